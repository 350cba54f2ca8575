#include "folmissingdocuments.h"

#include "binderitem.h"
#include "folmessagebox.h"
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "foltextdocument.h"

#include <QDir>
#include <QMessageBox>
#include <QPushButton>

namespace {

// The writer knows a text by its words: how many came, and the last, as
// they came from the file (whatever was typed since). An operation that
// took nothing says what the part read holds instead.
QString wordsRead(const QTextDocument *document, bool taken)
{
    const FOLProjectFolderFormat::PartialRead read = FOLProjectFolderFormat::partialRead(document);
    if (read.words <= 0 && !read.textRead)
        return FOLMissingDocuments::tr("Nothing of it could be read.");
    // Only marks such as "—" or "...", which are no words.
    if (read.words <= 0)
        return taken ? FOLMissingDocuments::tr("What could be read is taken: it holds no words.")
                     : FOLMissingDocuments::tr("What could be read holds no words.");
    QString last = read.lastWords;
    if (read.words > FOLProjectFolderFormat::lastWordsShown)
        last.prepend(QChar(0x2026));
    if (!taken)
        return read.words == 1
                   ? FOLMissingDocuments::tr("What could be read holds one word, \"%1\".").arg(last)
                   : FOLMissingDocuments::tr("What could be read holds %1 words, up to \"%2\".")
                         .arg(QString::number(read.words), last);
    return read.words == 1
               ? FOLMissingDocuments::tr("What could be read is taken: one word, \"%1\".").arg(last)
               : FOLMissingDocuments::tr("What could be read is taken: %1 words, up to \"%2\".")
                     .arg(QString::number(read.words), last);
}

// Why a file could not be read, as the end of a sentence: with its stop.
QString ended(const QString &problem)
{
    const QString why = problem.trimmed();
    if (why.isEmpty())
        return FOLMissingDocuments::tr("the reason is not known.");
    return why.endsWith(QLatin1Char('.')) || why.endsWith(QLatin1Char('!')) || why.endsWith(QLatin1Char('?'))
               ? why
               : why + QLatin1Char('.');
}

// The same, to stand in brackets inside a sentence: without its stop.
QString bracketed(const QString &problem)
{
    QString why = ended(problem);
    why.chop(1);
    return why;
}

} // namespace

bool FOLMissingDocuments::leavesOut(const QTextDocument *document)
{
    if (!document)
        return false;
    const bool unreadable = FOLProjectFolderFormat::documentUnreadable(document);
    const FOLProjectFolderFormat::PartialRead read = FOLProjectFolderFormat::partialRead(document);
    if (!unreadable && read.fileName.isEmpty())
        return false;
    if (m_documents.contains(document))
        return unreadable;
    m_documents.insert(document);
    m_named.append(document);

    const auto *itemDocument = qobject_cast<const FOLTextDocument *>(document);
    const BinderItem *item = itemDocument ? itemDocument->item() : nullptr;
    QString title = item ? item->title : document->metaInformation(QTextDocument::DocumentTitle);
    if (title.isEmpty())
        title = tr("Untitled");
    const QString fileName = QDir::toNativeSeparators(read.fileName);
    // Plain text is read whole, every word: taken, and said so.
    if (!unreadable && read.plainText) {
        switch (itemDocument ? itemDocument->kind() : -1) {
        case -1:
            m_plainLines.append(tr("The project note \"%1\" is plain text, not rich text: its file %2 holds "
                                   "no formatting, and every word of it was taken as the plain text it is.")
                                    .arg(title, fileName));
            break;
        case FOLTextDocument::Notes:
            m_plainLines.append(tr("The notes of \"%1\" are plain text, not rich text: their file %2 holds "
                                   "no formatting, and every word of them was taken as the plain text they "
                                   "are.")
                                    .arg(title, fileName));
            break;
        default:
            m_plainLines.append(tr("The text of \"%1\" is plain text, not rich text: its file %2 holds no "
                                   "formatting, and every word of it was taken as the plain text it is.")
                                    .arg(title, fileName));
            break;
        }
        return false;
    }
    if (!unreadable) {
        QString which;
        switch (itemDocument ? itemDocument->kind() : FOLTextDocument::MainText) {
        case FOLTextDocument::Notes:
            which = tr("The notes of \"%1\" could only be read in part: %2").arg(title, ended(read.problem));
            break;
        case FOLTextDocument::Synopsis:
            which =
                tr("The synopsis of \"%1\" could only be read in part: %2").arg(title, ended(read.problem));
            break;
        default:
            which = tr("The text of \"%1\" could only be read in part: %2").arg(title, ended(read.problem));
            break;
        }
        const QString where = read.keptAs.isEmpty()
                                  ? tr("Its file %1 stays as it is.").arg(fileName)
                                  : tr("Its file %1 is kept as it was, as %2.")
                                        .arg(fileName, QDir::toNativeSeparators(read.keptAs));
        m_cutLines.append(which + QLatin1Char(' ') + wordsRead(document, true) + QLatin1Char(' ') + where);
        m_cutUntakenLines.append(which + QLatin1Char(' ') + wordsRead(document, false) + QLatin1Char(' ') +
                                 where);
        m_cutTexts.append(!itemDocument || itemDocument->kind() == FOLTextDocument::MainText);
        m_cutBriefLines.append(
            briefLine(itemDocument ? itemDocument->kind() : FOLTextDocument::MainText, title, CutShort));
        return false;
    }
    const Why why = read.gone ? Gone : read.missing ? Missing : read.damaged ? Damaged : Unreadable;
    m_missing.append(why);
    m_briefLines.append(
        briefLine(itemDocument ? itemDocument->kind() : FOLTextDocument::MainText, title, why));
    // A project note counts as a text: it is all there is of it.
    const int kind = itemDocument ? itemDocument->kind() : FOLTextDocument::MainText;
    m_texts.append(kind != FOLTextDocument::Notes && kind != FOLTextDocument::Synopsis);
    m_kinds.append(kind);
    if (read.gone) {
        switch (itemDocument ? itemDocument->kind() : FOLTextDocument::MainText) {
        case FOLTextDocument::Notes:
            m_lines.append(tr("The notes of \"%1\" are missing from this project: their file %2 is gone "
                              "(%3).")
                               .arg(title, fileName, bracketed(read.problem)));
            break;
        case FOLTextDocument::Synopsis:
            m_lines.append(
                tr("The synopsis of \"%1\" is missing from this project: its file %2 is gone (%3).")
                    .arg(title, fileName, bracketed(read.problem)));
            break;
        default:
            m_lines.append(tr("The text of \"%1\" is missing from this project: its file %2 is gone (%3).")
                               .arg(title, fileName, bracketed(read.problem)));
            break;
        }
        return true;
    }
    // A file left out of a copy of the project is not this project's to
    // make readable: its note names the file it was to be copied from.
    if (read.missing) {
        switch (itemDocument ? itemDocument->kind() : FOLTextDocument::MainText) {
        case FOLTextDocument::Notes:
            m_lines.append(tr("The notes of \"%1\" are missing from this project: their file %2 was left out "
                              "when the project was copied (%3).")
                               .arg(title, fileName, bracketed(read.problem)));
            break;
        case FOLTextDocument::Synopsis:
            m_lines.append(tr("The synopsis of \"%1\" is missing from this project: its file %2 was left out "
                              "when the project was copied (%3).")
                               .arg(title, fileName, bracketed(read.problem)));
            break;
        default:
            m_lines.append(
                tr("The text of \"%1\" is missing from this project: its file %2 was left out when "
                   "the project was copied (%3).")
                    .arg(title, fileName, bracketed(read.problem)));
            break;
        }
        return true;
    }
    switch (itemDocument ? itemDocument->kind() : FOLTextDocument::MainText) {
    case FOLTextDocument::Notes:
        m_lines.append(tr("The notes of \"%1\" could not be read from their file %2: %3")
                           .arg(title, fileName, ended(read.problem)));
        break;
    case FOLTextDocument::Synopsis:
        m_lines.append(tr("The synopsis of \"%1\" could not be read from its file %2: %3")
                           .arg(title, fileName, ended(read.problem)));
        break;
    default:
        m_lines.append(tr("The text of \"%1\" could not be read from its file %2: %3")
                           .arg(title, fileName, ended(read.problem)));
        break;
    }
    return true;
}

bool FOLMissingDocuments::leavesOutSynopsis(FOLProjectModel *model, const QModelIndex &index)
{
    BinderItem *item = model ? model->itemForIndex(index) : nullptr;
    // Root folders have no documents of their own.
    if (!item || !index.isValid() || isRootFolderType(item->type))
        return false;
    // The synopsis is read with the item's other documents.
    const FOLProjectModel::QuietReading quiet(model);
    model->loadItemDocuments(item);
    return leavesOut(item->synopsisDocument);
}

void FOLMissingDocuments::add(const FOLMissingDocuments &other)
{
    for (int i = 0; i < other.m_lines.size(); ++i) {
        if (!m_lines.contains(other.m_lines.at(i))) {
            m_lines.append(other.m_lines.at(i));
            m_briefLines.append(other.m_briefLines.at(i));
            m_missing.append(other.m_missing.at(i));
            m_texts.append(other.m_texts.at(i));
            m_kinds.append(other.m_kinds.at(i));
        }
    }
    for (int i = 0; i < other.m_cutLines.size(); ++i) {
        if (!m_cutLines.contains(other.m_cutLines.at(i))) {
            m_cutLines.append(other.m_cutLines.at(i));
            m_cutBriefLines.append(other.m_cutBriefLines.at(i));
            m_cutUntakenLines.append(other.m_cutUntakenLines.at(i));
            m_cutTexts.append(other.m_cutTexts.at(i));
        }
    }
    for (const QString &line : other.m_plainLines) {
        if (!m_plainLines.contains(line))
            m_plainLines.append(line);
    }
    for (const QPointer<const QTextDocument> &document : other.m_named) {
        if (document && !m_documents.contains(document))
            m_named.append(document);
    }
    m_documents.unite(other.m_documents);
}

QString FOLMissingDocuments::plainTextNote(const QString &done) const
{
    if (m_plainLines.isEmpty())
        return QString();
    return done + QStringLiteral("\n\n") + m_plainLines.join(QLatin1Char('\n'));
}

void FOLMissingDocuments::tellPlainText(QWidget *parent, const QString &done) const
{
    if (m_plainLines.isEmpty())
        return;
    noteNamed(true);
    // Every word was taken: told, never asked.
    QMessageBox box(QMessageBox::Information,
                    m_plainLines.size() == 1 ? tr("Document Read as Plain Text")
                                             : tr("Documents Read as Plain Text"),
                    plainTextNote(done), QMessageBox::Ok, parent);
    FOLMessageBox::run(&box);
}

void FOLMissingDocuments::noteNamed(bool plainText) const
{
    for (const QPointer<const QTextDocument> &document : m_named) {
        const auto *itemDocument = qobject_cast<const FOLTextDocument *>(document.data());
        auto *model = itemDocument ? dynamic_cast<FOLProjectModel *>(itemDocument->model()) : nullptr;
        if (!model)
            continue;
        const bool plain = !FOLProjectFolderFormat::documentUnreadable(document) &&
                           FOLProjectFolderFormat::partialRead(document).plainText;
        if (plain == plainText)
            model->notePartialReadNamed(document);
    }
}

void FOLMissingDocuments::clear()
{
    m_lines.clear();
    m_briefLines.clear();
    m_missing.clear();
    m_texts.clear();
    m_kinds.clear();
    m_cutLines.clear();
    m_cutBriefLines.clear();
    m_cutUntakenLines.clear();
    m_cutTexts.clear();
    m_plainLines.clear();
    m_documents.clear();
    m_named.clear();
}

QString FOLMissingDocuments::text() const
{
    return text(m_cutLines);
}

QString FOLMissingDocuments::untakenText() const
{
    return text(m_cutUntakenLines);
}

QString FOLMissingDocuments::text(const QStringList &cutLines) const
{
    QStringList parts;
    if (count() > 0)
        parts << leftOutText();
    if (cutCount() > 0)
        parts << cutText(cutLines);
    return parts.join(QStringLiteral("\n\n"));
}

QString FOLMissingDocuments::cutText(const QStringList &cutLines) const
{
    return cutLines.join(QLatin1Char('\n')) + QStringLiteral("\n\n") +
           (cutCount() == 1
                ? tr("The rest of that document is in none of its files. To take it whole, put a "
                     "whole copy of its file in its place (from a backup), then close the project "
                     "and open it again.")
                : tr("The rest of those documents is in none of their files. To take them whole, "
                     "put whole copies of their files in their places (from a backup), then close "
                     "the project and open it again."));
}

QString FOLMissingDocuments::leftOutText() const
{
    const int missing = int(m_missing.count(Missing));
    const int damaged = int(m_missing.count(Damaged));
    const int gone = int(m_missing.count(Gone));
    const int unreadable = count() - missing - damaged - gone;
    QStringList whatToDo;
    if (damaged > 0)
        whatToDo << (damaged == 1 ? tr("A file that holds nothing that could be read stays as it is. To "
                                       "include its document, put a readable copy of the file in its place "
                                       "(from a backup), then close the project and open it again.")
                                  : tr("The files that hold nothing that could be read stay as they are. To "
                                       "include their documents, put readable copies of the files in their "
                                       "places (from a backup), then close the project and open it again."));
    if (unreadable > 0 && unreadable == count()) {
        whatToDo << (count() == 1
                         ? tr("Its file stays as it is. To include it, make the file readable for your "
                              "account (its owner can change its permissions), then close the project "
                              "and open it again.")
                         : tr("Their files stay as they are. To include them, make the files readable "
                              "for your account (their owner can change their permissions), then close "
                              "the project and open it again."));
    } else if (unreadable == 1) {
        whatToDo << tr("The file that could not be read stays as it is. To include its document, make the "
                       "file readable for your account (its owner can change its permissions), then close "
                       "the project and open it again.");
    } else if (unreadable > 0) {
        whatToDo << tr(
            "The files that could not be read stay as they are. To include their documents, make the "
            "files readable for your account (their owner can change their permissions), then close "
            "the project and open it again.");
    }
    if (missing > 0) {
        whatToDo << (missing == 1
                         ? tr("To include the document missing from this project, copy the file it was "
                              "to be copied from, once it is readable, to its place in this project, "
                              "then close the project and open it again.")
                         : tr("To include the documents missing from this project, copy the files they "
                              "were to be copied from, once they are readable, to their places in this "
                              "project, then close the project and open it again."));
    }
    if (gone > 0) {
        // Named as what is gone: a synopsis or notes, or a document's text.
        QSet<int> goneKinds;
        for (int i = 0; i < m_missing.size(); ++i) {
            if (m_missing.at(i) == Gone)
                goneKinds.insert(m_kinds.at(i));
        }
        const int kind = goneKinds.size() == 1 ? *goneKinds.cbegin() : -1;
        if (kind == FOLTextDocument::Synopsis)
            whatToDo << (gone == 1 ? tr("To include the synopsis whose file is gone, put the file back in "
                                        "its place from a backup of the project, then close the project and "
                                        "open it again.")
                                   : tr("To include the synopses whose files are gone, put the files back in "
                                        "their places from a backup of the project, then close the project "
                                        "and open it again."));
        else if (kind == FOLTextDocument::Notes)
            whatToDo << (gone == 1 ? tr("To include the notes whose file is gone, put the file back in its "
                                        "place from a backup of the project, then close the project and open "
                                        "it again.")
                                   : tr("To include the notes whose files are gone, put the files back in "
                                        "their places from a backup of the project, then close the project "
                                        "and open it again."));
        else if (kind == -1)
            whatToDo << tr("To include what is missing with the files that are gone, put the files back in "
                           "their places from a backup of the project, then close the project and open it "
                           "again.");
        else
            whatToDo << (gone == 1 ? tr("To include the document whose file is gone, put the file back in "
                                        "its place from a backup of the project, then close the project and "
                                        "open it again.")
                                   : tr("To include the documents whose files are gone, put the files back "
                                        "in their places from a backup of the project, then close the "
                                        "project and open it again."));
    }
    return m_lines.join(QLatin1Char('\n')) + QStringLiteral("\n\n") + whatToDo.join(QLatin1Char(' '));
}

QString FOLMissingDocuments::note(const QString &heading, const QString &cutHeading, bool taken) const
{
    QStringList parts;
    if (count() > 0)
        parts << heading + QLatin1Char('\n') + m_lines.join(QLatin1Char('\n'));
    if (cutCount() > 0)
        parts << (cutHeading.isEmpty() ? tr("Read only in part:") : cutHeading) + QLatin1Char('\n') +
                     (taken ? m_cutLines : m_cutUntakenLines).join(QLatin1Char('\n'));
    return parts.join(QLatin1Char('\n'));
}

QString FOLMissingDocuments::statisticsNote() const
{
    const QString said = countNote();
    if (m_plainLines.isEmpty())
        return said;
    const QString plain =
        tr("Read as plain text:") + QLatin1Char('\n') + m_plainLines.join(QLatin1Char('\n'));
    return said.isEmpty() ? plain : said + QLatin1Char('\n') + plain;
}

QString FOLMissingDocuments::briefLine(int kind, const QString &title, Why why)
{
    // Notes are named in the plural, a text or a synopsis in the singular.
    const bool notes = kind == FOLTextDocument::Notes;
    const QString which = kind == FOLTextDocument::Notes      ? tr("The notes of \"%1\"").arg(title)
                          : kind == FOLTextDocument::Synopsis ? tr("The synopsis of \"%1\"").arg(title)
                                                              : tr("The text of \"%1\"").arg(title);
    switch (why) {
    case Gone:
    case Missing:
        return notes ? tr("%1 were not counted: their file is missing.").arg(which)
                     : tr("%1 was not counted: its file is missing.").arg(which);
    case Damaged:
        return notes ? tr("%1 were not counted: nothing of their file could be read.").arg(which)
                     : tr("%1 was not counted: nothing of its file could be read.").arg(which);
    case CutShort:
        return notes ? tr("%1 were counted as far as their file could be read.").arg(which)
                     : tr("%1 was counted as far as its file could be read.").arg(which);
    case Unreadable:
        break;
    }
    return notes ? tr("%1 were not counted: their file could not be read.").arg(which)
                 : tr("%1 was not counted: its file could not be read.").arg(which);
}

QString FOLMissingDocuments::briefCountNote() const
{
    // A sentence for each document, those of one fate together: a file that
    // is gone was not "could not be read", nor one that held nothing
    // readable.
    QStringList lines;
    for (const QList<int> &whys : {QList<int>{Unreadable}, QList<int>{Gone, Missing}, QList<int>{Damaged}}) {
        for (int i = 0; i < m_briefLines.size(); ++i) {
            if (whys.contains(m_missing.value(i)))
                lines << m_briefLines.at(i);
        }
    }
    return (lines + m_cutBriefLines).join(QLatin1Char('\n'));
}

bool FOLMissingDocuments::askToGoOn(QWidget *parent, const QString &title, const QString &atStake,
                                    const QString &goOn, const QString &cutAtStake, const QString &cutGoOn,
                                    const QString &bothAtStake) const
{
    if (isEmpty())
        return true;
    const bool cutOnly = count() == 0 && !cutAtStake.isEmpty();
    // What is left out and what is taken in part each stand under the
    // sentence that says what happens to them; with both, the first sentence
    // says only what would be written, so that it is true of both lists.
    QString said;
    if (cutOnly || cutCount() == 0) {
        said = (cutOnly ? cutAtStake : atStake) + QStringLiteral("\n\n") + text();
    } else {
        const QString leftOut =
            textCount() == count() ? (count() == 1 ? tr("The document below would be left out.")
                                                   : tr("The documents below would be left out."))
            : textCount() == 0     ? tr("The notes or synopses below would be left out.")
                                   : tr("The documents, notes and synopses below would be left out.");
        said = (bothAtStake.isEmpty() ? atStake : bothAtStake + QStringLiteral("\n\n") + leftOut) +
               QStringLiteral("\n\n") + leftOutText() + QStringLiteral("\n\n") +
               (cutCount() == 1 ? tr("The document below would be taken as far as it could be read.")
                                : tr("The documents below would be taken as far as they could be read.")) +
               QStringLiteral("\n\n") + cutText(m_cutLines);
    }
    // The title counts the documents it speaks of.
    const QString boxTitle =
        cutOnly          ? (cutCount() == 1 ? tr("Document Read in Part") : tr("Documents Read in Part"))
        : cutCount() > 0 ? tr("Documents Not Read Whole")
        : count() == 1   ? tr("Document Could Not Be Read")
                         : title;
    QMessageBox box(QMessageBox::Warning, boxTitle, said, QMessageBox::NoButton, parent);
    // With both lists, going on takes what was read of each: nothing of
    // those left out, and part of those cut short; "without it" would name
    // only the first list.
    const bool both = count() > 0 && cutCount() > 0 && !cutGoOn.isEmpty();
    QPushButton *goOnButton = box.addButton(cutOnly || both ? cutGoOn : goOn, QMessageBox::AcceptRole);
    // Named here, whatever the answer: no other box repeats it later.
    noteNamed(false);
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Cancel);
    FOLMessageBox::run(&box);
    return box.clickedButton() == goOnButton;
}
