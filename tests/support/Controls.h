#pragma once

#include <QByteArray>
#include <QObject>
#include <QRect>
#include <QWidget>
#include <QtGlobal>

namespace testsupport {

/// The control named `name` (its layout name) under `root`. A control that is not there ends
/// the test program: every test that asks for one needs it.
template <typename T> T* Find(const QObject* root, const char* name) {
    T* found = root->findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("no %s named \"%s\" under %s", T::staticMetaObject.className(), name,
               qPrintable(root->objectName()));
    return found;
}

/// Where `control` lies in its window, in the window's coordinates.
inline QRect InWindow(const QWidget* control) {
    return QRect(control->mapTo(control->window(), QPoint(0, 0)), control->size());
}

} // namespace testsupport
