#pragma once

// Helpers for widget tests that open modal windows and message boxes: the modal loop blocks the
// test, so the action on the window is queued before it opens and runs inside its event loop.

#include "support/MessageText.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace testsupport {

/// Calls `tryOnce` every 5 ms, from whichever event loop runs (a modal window's, or a system
/// dialog's own, which runs Qt's timers too), until it returns true or `timeoutMs` have passed.
/// The timer is stopped while `tryOnce` runs, so an action that opens a window of its own is not
/// tried again meanwhile. The timer belongs to the application and deletes itself once done.
inline void PollUntil(std::function<bool()> tryOnce, int timeoutMs = 5000) {
    constexpr int IntervalMs = 5;
    auto* timer = new QTimer(qApp);
    auto waited = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, waited, tryOnce, timeoutMs] {
        timer->stop();
        *waited += IntervalMs;
        if (tryOnce() || *waited > timeoutMs)
            timer->deleteLater();
        else
            timer->start();
    });
    timer->start(IntervalMs);
}

/// Runs `action` on the first modal window that is shown after this call (polled every 5 ms,
/// giving up after `timeoutMs`). The window is passed as it is found.
inline void OnNextModal(std::function<void(QWidget*)> action, int timeoutMs = 5000) {
    QWidget* before = QApplication::activeModalWidget();
    PollUntil(
        [before, action] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal == before || !modal->isVisible())
                return false;
            action(modal);
            return true;
        },
        timeoutMs);
}

/// Text and title of a message box, recorded by AcceptNextMessageBox.
struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool seen = false;
};

/// Presses OK on the next message box and records what it said.
inline std::shared_ptr<SeenBox> AcceptNextMessageBox() {
    auto seen = std::make_shared<SeenBox>();
    OnNextModal([seen](QWidget* w) {
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            seen->title = box->windowTitle();
            seen->text = ShownText(box);
            seen->icon = box->icon();
            seen->seen = true;
            box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)->click() : box->accept();
        } else {
            w->close();
        }
    });
    return seen;
}

} // namespace testsupport
