#pragma once

#include <QByteArray>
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

/// Where `control` lies in its window, in the window's coordinates.
inline QRect InWindow(const QWidget* control) {
    return QRect(control->mapTo(control->window(), QPoint(0, 0)), control->size());
}

} // namespace testsupport
