#include "widgets/ColorDialogDriver.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace testsupport {

bool ColorDialogCanBeAnswered() {
    return true;
}

std::shared_ptr<ColorDialogVisit> AnswerNextColorDialog(const QColor& choice, bool accept) {
    auto visit = std::make_shared<ColorDialogVisit>();
    std::weak_ptr<ColorDialogVisit> watched = visit;
    auto* timer = new QTimer(qApp);
    auto waited = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, waited, watched, choice, accept] {
        const auto visit = watched.lock();
        auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        *waited += 5;
        if (!visit || dialog || *waited > 5000) {
            timer->stop();
            timer->deleteLater();
        }
        if (!visit || !dialog || !dialog->isVisible())
            return;
        visit->seen = true;
        visit->openedOn = dialog->currentColor();
        visit->owner = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
        visit->ownerBlocked = visit->owner && dialog->isModal();
        dialog->setCurrentColor(choice);
        if (accept) {
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        } else {
            QTest::keyClick(dialog, Qt::Key_Escape);
        }
    });
    timer->start(5);
    return visit;
}

} // namespace testsupport
