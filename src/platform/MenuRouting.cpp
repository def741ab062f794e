#include "platform/MenuRouting.h"

#include <QAbstractButton>
#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QWidget>

namespace zalindo {

MenuRouting::MenuRouting(QWidget* window, QMenu* menu, QAbstractButton* defaultButton)
    : QObject(window), m_window(window), m_menu(menu), m_defaultButton(defaultButton) {}

void MenuRouting::route() {
    m_window->installEventFilter(this);
    for (QWidget* child : m_window->findChildren<QWidget*>())
        if (child->window() == m_window)
            child->installEventFilter(this);
}

void MenuRouting::popupAt(const QPoint& globalPos) {
    if (!m_menu->isVisible())
        m_menu->popup(globalPos);
}

bool MenuRouting::isMenuShortcut(const QKeyEvent* key) const {
    const QKeySequence pressed(key->keyCombination());
    for (const QAction* action : m_window->actions())
        if (!action->shortcut().isEmpty() && action->shortcut() == pressed)
            return true;
    return false;
}

bool MenuRouting::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton)
            popupAt(mouse->globalPosition().toPoint());
        break; // the release goes on to the control
    }
    case QEvent::ContextMenu: {
        const auto* request = static_cast<QContextMenuEvent*>(event);
        // This window system asks for the menu on the press; the game opens it on the release.
        // The menu key opens it at once.
        if (request->reason() != QContextMenuEvent::Mouse)
            popupAt(request->globalPos());
        return true;
    }
    case QEvent::ShortcutOverride:
        if (qobject_cast<QLineEdit*>(watched) && isMenuShortcut(static_cast<QKeyEvent*>(event))) {
            event->ignore();
            return true;
        }
        break;
    case QEvent::KeyPress: {
        // A key no control took comes to the window: Enter there presses the default button.
        if (watched != m_window)
            break;
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (!enter || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            break;
        if (m_defaultButton && m_defaultButton->isVisible() && m_defaultButton->isEnabled())
            m_defaultButton->click();
        event->accept();
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace zalindo
