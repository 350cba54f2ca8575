#ifndef FOLMISSINGDOCUMENTS_H
#define FOLMISSINGDOCUMENTS_H

#include <QCoreApplication>
#include <QModelIndex>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTextDocument>

class FOLProjectModel;
class QWidget;

// The documents a compile, an export or a count had to leave out because
// their files could not be read (this account may not read them, say, or
// they are gone), and those it took as far as their files could be read (cut
// short). A document left out holds none of its text: it is never passed off
// as an empty one; one taken in part is never passed off as whole. What the
// operation wrote, printed or counted names every one of them.
class FOLMissingDocuments
{
    Q_DECLARE_TR_FUNCTIONS(FOLMissingDocuments)
public:
    // Notes the document when its file could not be read; true then, and
    // the caller leaves it out. A null document is no missing one. A
    // document read in part is noted as taken in part; false for it: the
    // caller takes what could be read.
    bool leavesOut(const QTextDocument *document);
    // The same for the item's synopsis (read with the item's documents).
    bool leavesOutSynopsis(FOLProjectModel *model, const QModelIndex &index);

    // Adds what another operation left out, each document once.
    void add(const FOLMissingDocuments &other);

    // Nothing left out and nothing taken in part.
    bool isEmpty() const { return m_lines.isEmpty() && m_cutLines.isEmpty(); }
    // Of the documents left out.
    int count() const { return m_lines.size(); }
    // Of those, the texts of items (the rest are notes and synopses: the
    // text of their item is not left out with them).
    int textCount() const { return int(m_texts.count(true)); }
    // Of the documents taken in part.
    int cutCount() const { return m_cutLines.size(); }
    // Of those, the texts of items (the rest are notes and synopses).
    int cutTextCount() const { return int(m_cutTexts.count(true)); }
    void clear();
    // Of the documents read whole as the plain text their files hold in
    // place of rich text: nothing of them is left out, but the writer
    // hears what was taken. One sentence for each, naming its file.
    QStringList plainTextLines() const { return m_plainLines; }
    // Those sentences as a notice for the writer, after what was done
    // ("The manuscript was written to ..."); empty without such documents.
    QString plainTextNote(const QString &done) const;
    // Shows that notice, when there is anything to say.
    void tellPlainText(QWidget *parent, const QString &done) const;
    // For an operation that ends without that notice (nothing was written,
    // the writer cancelled): its documents of plain text are left to the
    // views that show them, which tell of them then; no other reader, later
    // and for something else, tells of what this one read.
    void leavePlainTextToViews() const { noteNamed(true); }
    // The writer was shown the documents left out and those taken in part,
    // each with what became of its file (in a box, or in a list beside what
    // an operation counted or found): that was the writer's word of them,
    // and no box tells of the same damage again.
    void noteTold() const { noteNamed(false); }
    // One sentence for each document left out, in the order they were met:
    // which document of which item, its file and why it could not be read.
    QStringList lines() const { return m_lines; }
    // Every line, then what the writer can do about them.
    QString text() const;
    // The same for an operation that took nothing: what was read of each
    // document taken in part is described, not said to be taken.
    QString untakenText() const;
    // The lines of the documents left out, then what the writer can do.
    QString leftOutText() const;
    // What a count or a search shows beside its results: the lines under the
    // heading ("Not counted:" for a count); empty when nothing was left out.
    // The documents taken in part follow under cutHeading ("Read only in
    // part:" when empty); an operation that takes nothing of them (taken
    // false) says what was read of each rather than that it was taken.
    QString note(const QString &heading, const QString &cutHeading = QString(), bool taken = true) const;
    QString countNote() const { return note(tr("Not counted:")); }
    // The statistics' note: countNote, then those read whole as the plain
    // text their files hold, each with its file, under "Read as plain
    // text:" (every word of them was counted). The statistics may be the
    // first to read them.
    QString statisticsNote() const;
    // Whether the statistics' note has anything to say.
    bool hasStatisticsNote() const { return !isEmpty() || !m_plainLines.isEmpty(); }
    // The statistics' note was shown: noteTold, for the documents of plain
    // text too.
    void noteStatisticsTold() const
    {
        noteNamed(false);
        noteNamed(true);
    }
    // The same in a few words, for a narrow window: a sentence for each
    // document, which of which item and why, without its file (countNote
    // says that).
    QString briefCountNote() const;

    // Asks whether to go on without the documents: what is at stake names
    // what would be written ("The manuscript will be written to ..."), and
    // goOn is the button that does it. True when the writer chose it; with
    // nothing missing, true at once.
    // With documents taken in part only, cutAtStake ("The manuscript will
    // be written to ... with the document below as far as it could be
    // read.") and cutGoOn say what would be done. With both, bothAtStake
    // says only what would be written ("The manuscript will be written to
    // ..."), and each list stands under a sentence of what happens to it.
    // The title is the caller's for several documents left out; the box
    // says "Document" of one.
    bool askToGoOn(QWidget *parent, const QString &title, const QString &atStake, const QString &goOn,
                   const QString &cutAtStake = QString(), const QString &cutGoOn = QString(),
                   const QString &bothAtStake = QString()) const;

private:
    // Tells the project of the documents the writer has now been told of:
    // those of plain text, or all the others.
    void noteNamed(bool plainText) const;
    QString text(const QStringList &cutLines) const;
    // The lines of the documents taken in part, then what the writer can do.
    QString cutText(const QStringList &cutLines) const;
    // Why a document was left out: its file could not be read, it was left
    // out of a copy of the project, it holds nothing that could be read, or it
    // is gone (deleted or lost).
    // (A document taken in part is CutShort.)
    enum Why { Unreadable, Missing, Damaged, Gone, CutShort };
    // What briefCountNote says of one document.
    static QString briefLine(int kind, const QString &title, Why why);
    QStringList m_lines;
    QStringList m_briefLines;
    QList<int> m_missing; // of each line: why (Why) it was left out
    QList<bool> m_texts;  // of each line: whether it is an item's text
    QList<int> m_kinds;   // of each line: the kind of document (FOLTextDocument::Kind)
    QStringList m_cutLines;
    QStringList m_cutBriefLines;
    QStringList m_cutUntakenLines; // m_cutLines for an operation that took nothing
    QList<bool> m_cutTexts;        // of each cut line: whether it is an item's text
    QStringList m_plainLines;
    QSet<const QTextDocument *> m_documents;
    QList<QPointer<const QTextDocument>> m_named; // m_documents, as long as each lives
};

#endif // FOLMISSINGDOCUMENTS_H
