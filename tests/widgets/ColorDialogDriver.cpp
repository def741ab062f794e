#include "widgets/ColorDialogDriver.h"

#include "support/ModalDriver.h"

namespace testsupport {

std::shared_ptr<ColorDialogVisit> AnswerNextColorDialog(const QColor& choice, bool accept) {
    auto visit = std::make_shared<ColorDialogVisit>();
    // The watch holds the visit weakly: a test that lets it go ends the watch.
    PollUntil([watched = std::weak_ptr<ColorDialogVisit>(visit), choice, accept] {
        const auto visit = watched.lock();
        return !visit || AnswerOpenColorDialog(*visit, choice, accept);
    });
    return visit;
}

} // namespace testsupport
