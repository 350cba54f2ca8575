#ifndef FOLPROJECTFILEFACTS_H
#define FOLPROJECTFILEFACTS_H

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class QXmlStreamReader;

// What a project file says, piece by piece: each item's title, its parent,
// each of its settings, the order of the items in each parent, and each of
// the project's sections. An item is known by its ID together with when it
// was made and its kind, so that two items that took one ID are told apart.
// When an item was last changed is no piece of it: it follows the texts,
// not the writer's choices.
//
// Facts can gather several versions of the project file (add): those a
// window read, wrote, or found saved by another program. A project file
// that another program saved holds something that a save of this window's
// would lose when one of its pieces is in neither the save nor any version
// gathered: a piece the other program's file holds only because that
// program never took in this window's change of it is no news.
class FOLProjectFileFacts
{
public:
    FOLProjectFileFacts() = default;
    explicit FOLProjectFileFacts(const QByteArray &bytes);

    // Whether the bytes were a whole project file (for gathered facts,
    // whether every version added was).
    bool isValid() const { return m_valid; }

    // Gathers the pieces of another version.
    void add(const FOLProjectFileFacts &version);

    // The pieces of theirs that ours does not hold as theirs does and that
    // no version in known held either. An invalid theirs or ours leaves
    // out everything; known may be empty.
    static QStringList leftOut(const FOLProjectFileFacts &known, const FOLProjectFileFacts &theirs,
                               const FOLProjectFileFacts &ours);

private:
    void read(const QByteArray &bytes);
    // The entries of a section that lists them, each a piece of its own;
    // false when the file ends inside it or it nests too deep.
    bool readEntries(QXmlStreamReader &reader, const QString &section);
    // The collections, each a piece of its own, and each item in each:
    // what two programs each put in or took out of one are told apart.
    // False when the file ends inside them or they nest too deep.
    bool readCollections(QXmlStreamReader &reader);
    void insert(const QString &key, const QString &value);
    // Whether the piece of these facts (theirs) under key is an item's
    // keywords (its label and status) that ours holds once the keywords
    // (labels, statuses) ours renamed since a version known are named as
    // ours names them.
    bool renamedHere(const QString &key, const FOLProjectFileFacts &known,
                     const FOLProjectFileFacts &ours) const;

    // Each piece, by what it is, with the digests of the values it had.
    QHash<QString, QSet<QByteArray>> m_values;
    // Each parent's items in their order ("" for the top of the binder),
    // as each version had them.
    QHash<QString, QList<QStringList>> m_orders;
    bool m_valid = false;
    // While reading: the titles of the labels, statuses and keywords by
    // their IDs, by which the items name them.
    QHash<QString, QString> m_labelTitles;
    QHash<QString, QString> m_statusTitles;
    QHash<QString, QString> m_keywordTitles;
    // The labels', statuses' and keywords' titles by their IDs (of
    // gathered facts, every title each ID had), and the items' settings
    // that name them as the file does, by ID.
    QHash<QString, QSet<QString>> m_entryNames[3];
    QHash<QString, QString> m_itemEntries;
};

#endif // FOLPROJECTFILEFACTS_H
