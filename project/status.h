#ifndef STATUS_H
#define STATUS_H

#include <QMetaType>
#include <QString>

// One entry of the project's status list; ID -1 is "No Status".
class Status
{
public:
    Status() = default;
    Status(int id, const QString &text) : ID(id), title(text) {}

    bool operator==(const Status &other) const { return ID == other.ID && title == other.title; }
    bool operator!=(const Status &other) const { return !(*this == other); }

    int ID = -1;
    QString title;
};

Q_DECLARE_METATYPE(Status)

#endif // STATUS_H
