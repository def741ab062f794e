#include "platform/NameValidator.h"

#include "highscore/Codepage.h"

#include <QChar>
#include <QStringView>

namespace zalindo {

NameValidator::NameValidator(QObject* parent) : QValidator(parent) {}

bool NameValidator::IsAllowed(char32_t codePoint) {
    if (codePoint == U'=')
        return false;
    if (QChar::category(codePoint) == QChar::Other_Control)
        return false;
    return Cp1250CanEncode(codePoint);
}

QValidator::State NameValidator::validate(QString& input, int& /*pos*/) const {
    // toUcs4 joins surrogate pairs and turns a lone surrogate into U+FFFD, which the code page
    // lacks, so broken UTF-16 is refused too.
    for (char32_t codePoint : QStringView(input).toUcs4()) {
        if (!IsAllowed(codePoint))
            return Invalid;
    }
    return Acceptable;
}

} // namespace zalindo
