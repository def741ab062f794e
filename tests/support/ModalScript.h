#pragma once

// Drives everything modal that a high-score window test opens: every message box is recorded
// and answered with OK, and a dialog that is shown next can be given an action. Unlike one-shot
// helpers it sees every box, so a test can state that no further box (a success message after a
// failure, say) appeared.

#include "support/MessageText.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <utility>
#include <vector>

namespace testsupport {

class ModalScript : public QObject {
public:
    struct Box {
        QString title;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        /// The window the box belongs to, which the desktop keeps it over.
        const QWindow* transientParent = nullptr;
    };

    ModalScript() { qApp->installEventFilter(this); }
    ~ModalScript() override { qApp->removeEventFilter(this); }
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    /// Every message box shown so far, in order.
    std::vector<Box> boxes;

    /// Runs as each message box shows, before it is answered: what the windows show behind it.
    std::function<void(QMessageBox*)> onBox;

    /// Runs `action` inside the event loop of the next dialog (not a message box) that is shown.
    void onNextDialog(std::function<void(QDialog*)> action) { nextDialog_ = std::move(action); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show)
            return false;
        if (auto* box = qobject_cast<QMessageBox*>(watched)) {
            boxes.push_back({box->windowTitle(), ShownText(box), box->icon(),
                             box->windowHandle()->transientParent()});
            if (onBox)
                onBox(box);
            QTimer::singleShot(0, box, [box] { box->button(QMessageBox::Ok)->click(); });
        } else if (auto* dialog = qobject_cast<QDialog*>(watched); dialog && nextDialog_) {
            QTimer::singleShot(
                0, dialog, [dialog, action = std::exchange(nextDialog_, {})] { action(dialog); });
        }
        return false;
    }

private:
    std::function<void(QDialog*)> nextDialog_;
};

} // namespace testsupport
