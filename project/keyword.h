#ifndef KEYWORD_H
#define KEYWORD_H

#include <QColor>
#include <QList>
#include <QString>

// One keyword of the project. The tree of keywords lives in FOLKeywordModel,
// which keeps parentID and childIDs consistent.
class Keyword
{
public:
    Keyword() = default;
    Keyword(int id, int parent, const QString &text = QString(), const QColor &colour = QColor())
        : ID(id), title(text), color(colour), parentID(parent)
    {}

    bool operator==(const Keyword &other) const
    {
        return ID == other.ID && title == other.title && color == other.color && parentID == other.parentID &&
               childIDs == other.childIDs;
    }
    bool operator!=(const Keyword &other) const { return !(*this == other); }

    int ID = -1;
    QString title;
    QColor color;
    int parentID = -1; // -1 at the top level
    QList<int> childIDs;
};

#endif // KEYWORD_H
