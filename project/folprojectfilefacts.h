#ifndef FOLPROJECTFILEFACTS_H
#define FOLPROJECTFILEFACTS_H

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

// What a project file says, piece by piece: each item's title, its parent,
// its place among its siblings and each of its settings, and each of the
// project's sections. An item is known by its ID together with when it was
// made and its kind, so that two items that took one ID are told apart.
// When an item was last changed is no piece of it: it follows the texts,
// not the writer's choices.
//
// Made to tell whether a project file that another program saved holds
// anything that a save of this window's would lose: what that program
// changed or added since the version both started from, where this
// window's version has it otherwise or not at all.
class FOLProjectFileFacts
{
public:
    FOLProjectFileFacts() = default;
    explicit FOLProjectFileFacts(const QByteArray &bytes);

    // Whether the bytes were a whole project file.
    bool isValid() const { return m_valid; }

    // The pieces that theirs changed or added since base and that ours
    // does not hold as theirs does (a piece that theirs dropped is none).
    // An invalid base counts as a file that says nothing; an invalid
    // theirs or ours leaves out everything.
    static QStringList leftOut(const FOLProjectFileFacts &base, const FOLProjectFileFacts &theirs,
                               const FOLProjectFileFacts &ours);

private:
    void read(const QByteArray &bytes);

    QHash<QString, QString> m_facts;
    QHash<QString, QString> m_parents;      // item → its parent ("" at the top of the binder)
    QHash<QString, QStringList> m_children; // parent → its items in their order
    bool m_valid = false;
};

#endif // FOLPROJECTFILEFACTS_H
