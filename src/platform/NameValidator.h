#pragma once

#include <QValidator>

namespace zalindo {

/// Guards the player-name edit. A name is stored as "name=score" on one line of a Windows-1250
/// file, so a name may not hold "=" (the name ends at the line's first "="), control characters
/// such as line breaks (they would split the line), or characters the code page cannot store
/// (they would come back as "?").
///
/// A change that would bring in such a character is refused as a whole (typed or pasted): the
/// edit keeps its text and nothing is silently altered. Any other text is Acceptable, the empty
/// text included, so the player can clear the field. The length limit is the edit's own.
class NameValidator : public QValidator {
    Q_OBJECT
public:
    explicit NameValidator(QObject* parent);

    /// Whether the name may hold this character.
    static bool IsAllowed(char32_t codePoint);

    State validate(QString& input, int& pos) const override;
};

} // namespace zalindo
