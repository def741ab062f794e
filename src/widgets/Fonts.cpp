/*
 * Builds the layout's fonts, registering the fallback families with Qt on the first call, so
 * callers need no set-up step.
 */
#include "widgets/Fonts.h"

#include <QString>
#include <QStringList>

namespace zalindo {

namespace {

const QString LayoutFamily = QStringLiteral("MS Sans Serif");

void InstallSubstitutes() {
    // Qt turns to this list only where the family itself is not installed.
    QFont::insertSubstitutions(LayoutFamily,
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                QStringLiteral("DejaVu Sans")});
}

} // namespace

QFont LayoutFont(int pixelSize, bool bold) {
    // Once, before the first font of the family is made.
    [[maybe_unused]] static const bool substituted = (InstallSubstitutes(), true);
    QFont font(LayoutFamily);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

} // namespace zalindo
