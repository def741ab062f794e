#pragma once

#include <QApplication>
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QRect>
#include <QString>
#include <QWidget>
#include <QtGlobal>

namespace testsupport {

/// The control named `name` (its layout name) under `root`. A control that is not there ends
/// the test program: every test that asks for one needs it.
template <typename T> T* Find(const QObject* root, const QString& name) {
    T* found = root->findChild<T*>(name);
    if (!found)
        qFatal("no %s named \"%s\" under %s", T::staticMetaObject.className(), qPrintable(name),
               qPrintable(root->objectName()));
    return found;
}

template <typename T> T* Find(const QObject* root, const char* name) {
    return Find<T>(root, QLatin1String(name));
}

/// The one control of its kind under `root`, for the parts of Qt's own dialogs that carry no
/// name. None, or more than one, ends the test program.
template <typename T> T* FindOnly(const QObject* root) {
    const QList<T*> found = root->findChildren<T*>();
    if (found.size() != 1)
        qFatal("%lld of %s under %s, not one", static_cast<long long>(found.size()),
               T::staticMetaObject.className(), qPrintable(root->objectName()));
    return found.front();
}

/// The control named `name` that lies in `window` itself, not in one of the windows it owns
/// (the game's other windows are the main window's children, and names repeat between
/// windows). One that is not there ends the test program.
template <typename T> T* FindInWindow(const QWidget* window, const QString& name) {
    for (T* found : window->findChildren<T*>(name))
        if (found->window() == window)
            return found;
    qFatal("no %s named \"%s\" in the window %s", T::staticMetaObject.className(), qPrintable(name),
           qPrintable(window->objectName()));
}

/// The application's window named `name` (its layout name): a top-level window, or a window
/// another one owns. One that is not there ends the test program.
inline QWidget* FindWindow(const QString& name) {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == name)
            return window;
    qFatal("no window named \"%s\"", qPrintable(name));
}

/// Where `control` lies in its window, in the window's coordinates.
inline QRect InWindow(const QWidget* control) {
    return QRect(control->mapTo(control->window(), QPoint(0, 0)), control->size());
}

} // namespace testsupport
