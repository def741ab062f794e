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

/// Runs `action` on the first modal window that is shown after this call (polled every 5 ms,
/// giving up after `timeoutMs`). The window is passed as it is found.
inline void OnNextModal(std::function<void(QWidget*)> action, int timeoutMs = 5000) {
    // The timer belongs to the application and deletes itself once done.
    auto* timer = new QTimer(qApp);
    auto waited = std::make_shared<int>(0);
    QWidget* before = QApplication::activeModalWidget();
    QObject::connect(timer, &QTimer::timeout, [timer, waited, before, action, timeoutMs] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != before && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            action(modal);
            return;
        }
        *waited += 5;
        if (*waited > timeoutMs) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(5);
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
