#ifndef FORMCHILD_H
#define FORMCHILD_H

#include <QObject>

// The form's widget of that type and name; the test stops when there is none.
template <typename T> T *formChild(QObject *owner, const char *name)
{
    T *found = owner->findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("no %s named %s", T::staticMetaObject.className(), name);
    return found;
}

#endif // FORMCHILD_H
