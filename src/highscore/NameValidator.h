#pragma once

#include <QValidator>

namespace zalindo {

/// Guards the player-name edit: a name may hold only what a name in a list may hold
/// (MayStandInName, the lists' rule: no "=", no control characters such as line breaks, nothing
/// the list files' code page cannot store).
///
/// A change that would bring in such a character is refused as a whole (typed or pasted): the
/// edit keeps its text and nothing is silently altered. Any other text is Acceptable, the empty
/// text included, so the player can clear the field. The length limit is the edit's own.
class NameValidator : public QValidator {
    Q_OBJECT
public:
    explicit NameValidator(QObject* parent);

    State validate(QString& input, int& pos) const override;
};

} // namespace zalindo
