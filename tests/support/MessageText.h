#pragma once

#include <QChar>
#include <QMessageBox>
#include <QString>

namespace testsupport {

/// A message box's text as the player reads it: without the invisible word joiners (U+2060) the
/// default error box puts between the characters of each word, so that it breaks lines only at
/// spaces.
inline QString ShownText(const QMessageBox* box) {
    return box->text().remove(QChar(0x2060));
}

} // namespace testsupport
