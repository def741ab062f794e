#include "highscore/NameValidator.h"

#include "highscore/PlayerName.h"

#include <QStringView>

namespace zalindo {

NameValidator::NameValidator(QObject* parent) : QValidator(parent) {}

QValidator::State NameValidator::validate(QString& input, int& /*pos*/) const {
    // toUcs4 joins surrogate pairs and turns a lone surrogate into U+FFFD, which the code page
    // lacks, so broken UTF-16 is refused too.
    for (char32_t codePoint : QStringView(input).toUcs4()) {
        if (!MayStandInName(codePoint))
            return Invalid;
    }
    return Acceptable;
}

} // namespace zalindo
