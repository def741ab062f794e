#pragma once

#include <QObject>
#include <QPointer>

class QAbstractButton;
class QKeyEvent;
class QMenu;
class QPoint;
class QWidget;

namespace zalindo {

/// Routes the mouse and the keyboard of a window to its context menu and its default button, the
/// way the game's main window expects them:
///  - the menu opens where the right button is released, over the window or any of its
///    controls (not on the press), and at once for the keyboard's menu key;
///  - the menu's shortcuts are tried before a key reaches a focused text edit, so Shift+R runs
///    the menu item instead of typing "R", and Ctrl+A is the menu's, not "select all";
///  - Enter that no control took presses the default button, if it is shown and enabled.
///
/// An event filter on the window and on the controls it holds when route() is called. The menu's
/// actions must be added to the window (QWidget::addAction) for their shortcuts to work with the
/// menu closed.
class MenuRouting : public QObject {
    Q_OBJECT
public:
    MenuRouting(QWidget* window, QMenu* menu, QAbstractButton* defaultButton);

    /// Installs the routing on the window and its controls. Windows of their own (a colour box's
    /// dropped-down list) keep their clicks.
    void route();

    /// Opens the menu at `globalPos` unless it is open already.
    void popupAt(const QPoint& globalPos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isMenuShortcut(const QKeyEvent* key) const;

    QWidget* m_window;
    QMenu* m_menu;
    QPointer<QAbstractButton> m_defaultButton;
};

} // namespace zalindo
