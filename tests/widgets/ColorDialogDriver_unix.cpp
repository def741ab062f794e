/*
 * Checks once for a visible modal QColorDialog, notes its state in the visit, then answers it with
 * simulated mouse or key input.
 */
#include "support/Controls.h"
#include "widgets/ColorDialogDriver.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>

namespace testsupport {

bool ColorDialogCanBeAnswered() {
    return true;
}

bool AnswerOpenColorDialog(ColorDialogVisit& visit, const QColor& choice, bool accept) {
    auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible())
        return false;
    visit.seen = true;
    visit.openedOn = dialog->currentColor();
    // A parent that is a child widget is recorded as its top-level window.
    visit.owner = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    visit.ownerBlocked = visit.owner && dialog->isModal();
    // Must come after currentColor() is read, or openedOn would hold the choice.
    dialog->setCurrentColor(choice);
    if (accept) {
        QTest::mouseClick(FindOnly<QDialogButtonBox>(dialog)->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
    } else {
        QTest::keyClick(dialog, Qt::Key_Escape);
    }
    return true;
}

} // namespace testsupport
