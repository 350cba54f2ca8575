// The project model's documents and snapshots read in part or not at all:
// noted, and told in the writer's words.
#include "folprojectmodel.h"

#include "foldocumentrecords.h"
#include "folmessagebox.h"
#include "folnonrichtext.h"
#include "folpartialreadnotices.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "foltextdocument.h"
#include "folwriterinput.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <utility>

namespace {

// The title a notice gives a document: its item's, or the project note's.
QString titleOfDocument(const QTextDocument *document)
{
    const auto *itemDocument = qobject_cast<const FOLTextDocument *>(document);
    const BinderItem *item = itemDocument ? itemDocument->item() : nullptr;
    const QString title = item ? item->title : document->metaInformation(QTextDocument::DocumentTitle);
    return title.isEmpty() ? FOLProjectModel::tr("Untitled") : title;
}

} // namespace

void FOLProjectModel::noteReading(int itemId, const QTextDocument *document) const
{
    // What this reading found is what the file is now, whatever an earlier
    // one found.
    const auto *itemDocument = qobject_cast<const FOLTextDocument *>(document);
    if (!itemDocument)
        return;
    const QString name = documentFileName(itemId, itemDocument->kind());
    if (FOLProjectFolderFormat::readNotWhole(document))
        m_filesNotReadWhole.insert(name);
    else
        m_filesNotReadWhole.remove(name);
}

void FOLProjectModel::noteOwnTextSaved(int itemId, FOLTextDocument *document)
{
    // Nothing typed into a document of which nothing could be read is
    // written: its file is as it was.
    if (!document || FOLProjectFolderFormat::documentUnreadable(document))
        return;
    m_filesNotReadWhole.remove(documentFileName(itemId, document->kind()));
    // Once saved, it is the text it is, here as after a new start: no mark,
    // and no copy or compile takes it for a fragment. One whose file could
    // not be kept aside stays marked until a save did keep it.
    if (FOLProjectFolderFormat::partialRead(document).fileName.isEmpty() ||
        FOLProjectFolderFormat::documentReadFailed(document))
        return;
    FOLProjectFolderFormat::setPartialRead(document, FOLProjectFolderFormat::PartialRead());
    // Its views drop the mark, and its counts the note of a text read in
    // part, with the next batch of changes.
    if (document->item())
        queueItemChanged(indexForItem(document->item()));
}

QString FOLProjectModel::toldDamageKey(const QString &fileName, const QString &damage, const QString &keptAs)
{
    // Parted by a character no file name holds, so that a copy of the
    // project can take each part to its own place (carryToldDamage).
    return fileName.isEmpty() ? QString() : fileName + QChar(0) + damage + QChar(0) + keptAs;
}

void FOLProjectModel::carryToldDamage(const QString &from)
{
    const QString folder = from + QLatin1Char('/');
    const auto moved = [&](const QString &file) {
        return file.startsWith(folder) ? m_path + file.mid(from.size()) : file;
    };
    // What the writer was told of a file here is told of the same file in
    // the copy, with the copy kept of it there: the window shows the copy
    // now, and it is the same damage. Not a file that could not be read:
    // the copy could not take it, and lacks it (below); one that cannot be
    // read there later is damage of the copy's own.
    const QSet<QString> told = m_toldPartialReads;
    for (const QString &key : told) {
        const QStringList parts = key.split(QChar(0));
        if (parts.size() == 3 && parts.at(0).startsWith(folder) && parts.at(1) != QLatin1String("unreadable"))
            m_toldPartialReads.insert(toldDamageKey(moved(parts.at(0)), parts.at(1), moved(parts.at(2))));
    }
    // The copy's box names each file it lacks, and says that its document
    // shows as missing there; and each file of which nothing could be read,
    // which it took as it stands. Nothing else of the copy counts as told:
    // damage it has of its own is told when it is read.
    for (const QStringList *files : {&m_filesLeftOut, &m_filesMissing, &m_filesGone}) {
        for (const QString &entry : *files)
            m_toldPartialReads.insert(toldDamageKey(moved(entry.section(QStringLiteral(": "), 0, 0)),
                                                    QStringLiteral("missing"), QString()));
    }
    for (const QString &entry : qAsConst(m_filesNothingRead))
        m_toldPartialReads.insert(toldDamageKey(moved(entry.section(QStringLiteral(": "), 0, 0)),
                                                QStringLiteral("nothing read"), QString()));
}

QString FOLProjectModel::toldDamageKey(const QTextDocument *document)
{
    const FOLProjectFolderFormat::PartialRead read = FOLProjectFolderFormat::partialRead(document);
    if (!document || read.fileName.isEmpty())
        return QString();
    // What became of the file: a file cut short that is gone now is told
    // of again.
    const QLatin1String damage =
        !FOLProjectFolderFormat::documentUnreadable(document)
            ? (read.plainText ? QLatin1String("plain text") : QLatin1String("in part"))
        : read.missing ? QLatin1String("missing")
        : read.damaged ? QLatin1String("nothing read")
                       : QLatin1String("unreadable");
    return toldDamageKey(read.fileName, damage, read.keptAs);
}

void FOLProjectModel::notePartialReadNamed(const QTextDocument *document)
{
    const QString key = toldDamageKey(document);
    if (!key.isEmpty())
        m_toldPartialReads.insert(key);
}

void FOLProjectModel::noticePartialRead(const QTextDocument *document)
{
    const QString key = toldDamageKey(document);
    if (key.isEmpty() || m_toldPartialReads.contains(key))
        return;
    m_toldPartialReads.insert(key);
    const FOLProjectFolderFormat::PartialRead read = FOLProjectFolderFormat::partialRead(document);
    // Each case in its own words: what happened to one document is never
    // said of another. Told in one box with whatever else is found before
    // it is closed.
    FOLPartialReadNotices::of(this)->add(read.fileName,
                                         FOLProjectFolderFormat::documentUnreadable(document)
                                             ? FOLPartialReadNotices::NotRead
                                         : read.plainText ? FOLPartialReadNotices::ReadAsPlainText
                                                          : FOLPartialReadNotices::ReadInPart,
                                         partialReadText(document));
}

void FOLProjectModel::noticeSnapshotRead(const QString &key, const QString &text, SnapshotRead read)
{
    if (m_toldPartialReads.contains(key))
        return;
    m_toldPartialReads.insert(key);
    if (m_snapshotReadNotices.isEmpty())
        QTimer::singleShot(0, this, &FOLProjectModel::tellSnapshotReads);
    m_snapshotReadNotices.append(text);
    // Told once the event loop has come round, when whether it answers the
    // writer is no longer known: known now.
    if (FOLWriterInput::isAnswering())
        m_snapshotNoticesAnswer = true;
    if (read == SnapshotReadAsPlainText)
        ++m_plainSnapshotNotices;
    if (read == SnapshotNotRead || read == SnapshotMissing)
        ++m_unreadSnapshotNotices;
    if (read == SnapshotMissing)
        ++m_missingSnapshotNotices;
}

void FOLProjectModel::tellSnapshotReads()
{
    const QStringList texts = m_snapshotReadNotices;
    // The title says what became of all of them; read in part when they differ.
    const bool missing = m_missingSnapshotNotices == texts.size();
    const bool noneRead = m_unreadSnapshotNotices == texts.size();
    const bool plainText = m_plainSnapshotNotices == texts.size();
    const bool answering = std::exchange(m_snapshotNoticesAnswer, false);
    m_snapshotReadNotices.clear();
    m_plainSnapshotNotices = 0;
    m_unreadSnapshotNotices = 0;
    m_missingSnapshotNotices = 0;
    if (texts.isEmpty())
        return;
    const QString title = missing     ? tr("Snapshot Missing")
                          : noneRead  ? tr("Snapshot Could Not Be Read")
                          : plainText ? tr("Snapshot Read as Plain Text")
                                      : tr("Snapshot Read in Part");
    FOLMessageBox::notify(QMessageBox::Warning, qobject_cast<QWidget *>(QObject::parent()), title,
                          texts.join(QStringLiteral("\n\n")), answering);
}

QString FOLProjectModel::partialReadText(const QTextDocument *document)
{
    const FOLProjectFolderFormat::PartialRead read = FOLProjectFolderFormat::partialRead(document);
    if (!document || read.fileName.isEmpty())
        return QString();
    const auto *itemDocument = qobject_cast<const FOLTextDocument *>(document);
    const QString title = titleOfDocument(document);
    const QString fileName = QDir::toNativeSeparators(read.fileName);
    if (read.plainText) {
        switch (itemDocument ? itemDocument->kind() : -1) {
        case -1:
            return tr("The project note \"%1\" is plain text: %2 Its file is %3.")
                .arg(title, read.problem, fileName);
        case FOLTextDocument::Notes:
            return tr("The notes of \"%1\" are plain text: %2 Their file is %3.")
                .arg(title, read.problem, fileName);
        default:
            return tr("The text of \"%1\" is plain text: %2 Its file is %3.")
                .arg(title, read.problem, fileName);
        }
    }
    if (FOLProjectFolderFormat::documentUnreadable(document) && read.missing) {
        QString which;
        switch (itemDocument ? itemDocument->kind() : -1) {
        case -1:
            which = tr("The project note \"%1\" is missing from this project.").arg(title);
            break;
        case FOLTextDocument::MainText:
            which = tr("The text of \"%1\" is missing from this project.").arg(title);
            break;
        case FOLTextDocument::Notes:
            which = tr("The notes of \"%1\" are missing from this project.").arg(title);
            break;
        default:
            which = tr("The synopsis of \"%1\" is missing from this project.").arg(title);
            break;
        }
        return which + QLatin1Char(' ') + unreadableReason(document) + QLatin1Char(' ') +
               tr("It is shown empty and cannot be edited, and the rest of the project saves as usual.");
    }
    if (FOLProjectFolderFormat::documentUnreadable(document)) {
        QString which;
        switch (itemDocument ? itemDocument->kind() : -1) {
        case -1:
            which = tr("The project note \"%1\" could not be read: %2").arg(title, read.problem);
            break;
        case FOLTextDocument::MainText:
            which = tr("The text of \"%1\" could not be read: %2").arg(title, read.problem);
            break;
        case FOLTextDocument::Notes:
            which = tr("The notes of \"%1\" could not be read: %2").arg(title, read.problem);
            break;
        default:
            which = tr("The synopsis of \"%1\" could not be read: %2").arg(title, read.problem);
            break;
        }
        // A file of no text is there to be put right, not made readable.
        if (read.damaged)
            return which + QLatin1Char(' ') +
                   tr("Nothing of it could be read. Its file %1 stays as it is: it is shown empty and cannot "
                      "be edited, and the rest of the project saves as usual. To work on it, put a readable "
                      "copy of the file in its place (from a backup), then close the project and open it "
                      "again.")
                       .arg(fileName);
        return which + QLatin1Char(' ') +
               tr("Its file %1 stays as it is: it is shown empty and cannot be edited, and the rest of the "
                  "project saves as usual. To work on it, make the file readable for your account (its "
                  "owner can change its permissions), then close the project and open it again.")
                   .arg(fileName);
    }
    // The writer knows a text by its words: how many came, and the last;
    // as they came from the file, whatever was typed since.
    // Of which nothing came, it is not said to be read in part; one that
    // gave only marks such as "—" or "..." was, though they are no words.
    const bool noWords = read.words <= 0 && !read.textRead;
    QString which;
    switch (itemDocument ? itemDocument->kind() : -1) {
    case -1:
        which = noWords ? tr("The project note \"%1\" could not be read: %2").arg(title, read.problem)
                        : tr("The project note \"%1\" could not be read whole: %2").arg(title, read.problem);
        break;
    case FOLTextDocument::MainText:
        which = noWords ? tr("The text of \"%1\" could not be read: %2").arg(title, read.problem)
                        : tr("The text of \"%1\" could not be read whole: %2").arg(title, read.problem);
        break;
    case FOLTextDocument::Notes:
        which = noWords ? tr("The notes of \"%1\" could not be read: %2").arg(title, read.problem)
                        : tr("The notes of \"%1\" could not be read whole: %2").arg(title, read.problem);
        break;
    default:
        which = noWords ? tr("The synopsis of \"%1\" could not be read: %2").arg(title, read.problem)
                        : tr("The synopsis of \"%1\" could not be read whole: %2").arg(title, read.problem);
        break;
    }
    QString what;
    if (noWords) {
        what = tr("Nothing of it could be read.");
    } else if (read.words <= 0) {
        what = tr("What could be read is shown: it holds no words.");
    } else {
        QString last = read.lastWords;
        if (read.words > FOLProjectFolderFormat::lastWordsShown)
            last.prepend(QChar(0x2026));
        what = read.words == 1 ? tr("What could be read is shown: one word, \"%1\".").arg(last)
                               : tr("What could be read is shown: %1 words, up to \"%2\".")
                                     .arg(QString::number(read.words), last);
    }

    const QString where =
        read.keptAs.isEmpty()
            ? tr("Its file %1 could not be copied aside, so no save will replace it.").arg(fileName)
            : tr("Its file %1 is kept as it was, as %2; saving the text does not change that copy.")
                  .arg(fileName, QDir::toNativeSeparators(read.keptAs));
    return which + QLatin1Char(' ') + what + QLatin1Char(' ') + where;
}

bool FOLProjectModel::readInPart(const QTextDocument *document)
{
    const FOLProjectFolderFormat::PartialRead read = FOLProjectFolderFormat::partialRead(document);
    return document && !read.fileName.isEmpty() && !read.plainText &&
           !FOLProjectFolderFormat::documentUnreadable(document);
}

QString FOLProjectModel::readInPartMark(const QTextDocument *document)
{
    if (!readInPart(document))
        return QString();
    const FOLProjectFolderFormat::PartialRead read = FOLProjectFolderFormat::partialRead(document);
    return read.keptAs.isEmpty()
               ? tr("Read only in part: what could be read is shown, and its file is not replaced.")
               : tr("Read only in part: what could be read is shown, and its file as it was is kept as %1.")
                     .arg(QFileInfo(read.keptAs).fileName());
}

QString FOLProjectModel::unreadableReason(const QTextDocument *document)
{
    if (!FOLProjectFolderFormat::documentUnreadable(document))
        return QString();
    const FOLProjectFolderFormat::PartialRead read = FOLProjectFolderFormat::partialRead(document);
    const QString fileName = QDir::toNativeSeparators(read.fileName);
    if (read.deletedElsewhere)
        return tr("Another program deleted this document and saved the project; its file %1 went with it. "
                  "This window lets it go too when it saves, unless you changed it here.")
            .arg(fileName);
    if (read.gone)
        return tr("Its file %1 is not there: it was deleted or lost after the project last had it. To work "
                  "on it, put the file back in its place from a backup of the project, then close the "
                  "project "
                  "and open it again.")
            .arg(fileName);
    if (read.missing && FOLDocumentRecords::saysGoneBeforeCopy(read.problem))
        return tr("Its file %1 is not there: this copy of the project was made without it, as "
                  "the file it was to be copied from, %2, was already gone (deleted or lost from that "
                  "project). To work on it, put the file back in its place from a backup made before it "
                  "was lost, then close the project and open it again.")
            .arg(fileName, QDir::toNativeSeparators(FOLDocumentRecords::fileGoneBeforeCopy(read.problem)));
    if (read.missing)
        return tr("Its file %1 was left out when the project was copied, because the file it was to be "
                  "copied from could not be read (%2). To work on it, copy that file, once it is readable, "
                  "to %1, then close the project and open it again.")
            .arg(fileName, read.problem);
    if (read.damaged)
        return tr("Its file %1 could not be read: %2 The file stays as it is. Put a readable copy of it in "
                  "its "
                  "place (from a backup), then close the project and open it again.")
            .arg(fileName, read.problem);
    return tr("Its file %1 could not be read: %2 The file stays as it is. Make it readable for your account, "
              "then close the project and open it again.")
        .arg(fileName, read.problem);
}

QString FOLProjectModel::splitRefusal(const QTextDocument *document)
{
    const FOLProjectFolderFormat::PartialRead read = FOLProjectFolderFormat::partialRead(document);
    const bool unreadable = FOLProjectFolderFormat::documentUnreadable(document);
    // Plain text read whole is the whole text.
    if (!document || (!unreadable && (read.fileName.isEmpty() || read.plainText)))
        return QString();
    const QString title = titleOfDocument(document);
    if (unreadable)
        return (read.missing ? tr("\"%1\" was not split: its text is missing from this project, so a new "
                                  "document would hold none of it.")
                             : tr("\"%1\" was not split: its text could not be read, so a new document "
                                  "would hold none of it."))
                   .arg(title) +
               QLatin1Char(' ') + unreadableReason(document);
    return tr("\"%1\" was not split: its text could be read only in part, so a new document would hold a "
              "fragment of it as if it were whole.")
               .arg(title) +
           QLatin1Char(' ') + partialReadText(document) + QLatin1Char(' ') +
           tr("The text shown stays as it is, and you can copy from it by hand. Edited and saved, it is "
              "taken as the text of \"%1\" from then on, and it can be split then.")
               .arg(title);
}

QString FOLProjectModel::unreadableDocumentText(const QTextDocument *document, bool named)
{
    if (!FOLProjectFolderFormat::documentUnreadable(document))
        return QString();
    const FOLProjectFolderFormat::PartialRead read = FOLProjectFolderFormat::partialRead(document);
    const auto *own = qobject_cast<const FOLTextDocument *>(document);
    const bool synopsis = own && own->kind() == FOLTextDocument::Synopsis;
    if (named && own && own->kind() == FOLTextDocument::MainText) {
        // Which text it is comes first, as in every notice of it.
        const QString title = titleOfDocument(document);
        if (read.missing)
            return tr("The text of \"%1\" cannot be edited: it is missing from this project, and nothing "
                      "typed "
                      "here could be saved.")
                       .arg(title) +
                   QLatin1Char(' ') + unreadableReason(document);
        if (read.damaged)
            return tr("The text of \"%1\" cannot be edited: nothing of its file could be read, and nothing "
                      "typed here could be saved.")
                       .arg(title) +
                   QLatin1Char(' ') + unreadableReason(document);
        return tr("The text of \"%1\" cannot be edited: its file %2 could not be read: %3 The file stays as "
                  "it "
                  "is, and nothing typed here could be saved. Make the file readable for your account, then "
                  "close the project and open it again.")
            .arg(title, QDir::toNativeSeparators(read.fileName), read.problem);
    }
    if (read.missing)
        return (synopsis
                    ? tr("This synopsis cannot be edited: it is missing from this project, and nothing "
                         "typed here could be saved.")
                    : tr("This text cannot be edited: it is missing from this project, and nothing typed "
                         "here could be saved.")) +
               QLatin1Char(' ') + unreadableReason(document);
    if (read.damaged)
        return (synopsis
                    ? tr("This synopsis cannot be edited: nothing of its file could be read, and nothing "
                         "typed here could be saved.")
                    : tr("This text cannot be edited: nothing of its file could be read, and nothing "
                         "typed here could be saved.")) +
               QLatin1Char(' ') + unreadableReason(document);
    if (synopsis) {
        // Said first where it has little room (a card): why nothing can be typed.
        return tr("This synopsis cannot be edited: its file could not be read: %2 Nothing typed here could "
                  "be saved, and the file stays as it is. Make %1 readable for your account, then close the "
                  "project and open it again.")
            .arg(QDir::toNativeSeparators(read.fileName), read.problem);
    }
    return tr("This text cannot be edited: its file %1 could not be read: %2 The file stays as it is, "
              "and nothing typed here could be saved. Make the file readable for your account, then close "
              "the project and open it again.")
        .arg(QDir::toNativeSeparators(read.fileName), read.problem);
}

bool FOLProjectModel::documentUnreadable(const QModelIndex &index, int kind) const
{
    const BinderItem *item = ownItem(index);
    if (!item || !index.isValid() || isRootFolderType(item->type))
        return false;
    const FOLTextDocument *loaded = kind == FOLTextDocument::Notes      ? item->notesDocument
                                    : kind == FOLTextDocument::Synopsis ? item->synopsisDocument
                                                                        : item->textDocument;
    if (item->synopsisDocument)
        return FOLProjectFolderFormat::documentUnreadable(loaded);
    const QDir docs = docsPathOf(m_path);
    const QFileInfo file(docs.filePath(documentFileName(item->ID, kind)));
    if (file.exists() && kind != FOLTextDocument::Synopsis && file.isReadable()) {
        // An empty file, or one of no text, gives nothing to read.
        QFile head(file.filePath());
        if (!head.open(QIODevice::ReadOnly))
            return true;
        const FOLNonRichText::Nature nature = FOLNonRichText::examine(&head).nature;
        return nature == FOLNonRichText::Empty || nature == FOLNonRichText::NotText;
    }
    if (file.exists() && kind == FOLTextDocument::Synopsis && file.isReadable() && file.size() > 0) {
        // No synopsis holds a zero byte: another kind of file stands there.
        QFile synopsis(file.filePath());
        if (!synopsis.open(QIODevice::ReadOnly))
            return true;
        return synopsis.readAll().contains('\0');
    }
    // An empty synopsis is one the writer cleared, unless the records hold
    // the bytes the program saved there.
    if (file.exists() && kind == FOLTextDocument::Synopsis && file.isReadable() && file.size() == 0) {
        return FOLDocumentRecords::differsFromRecords(m_path, file.fileName(), QByteArray());
    }
    if (file.exists())
        return !file.isReadable();
    // A file this window knew the document by is missing too, as it is once
    // the document is read (loadItemDocuments), whatever the records say.
    const bool known = kind == FOLTextDocument::MainText ? item->hasTextFile
                       : kind == FOLTextDocument::Notes  ? item->hasNotesFile
                                                         : item->hasSynopsisFile;
    return !file.isSymLink() &&
           (known || QFileInfo::exists(docs.filePath(missingDocumentNoteName(item->ID, kind))) ||
            FOLDocumentRecords::recordsDocsFile(m_path, file.fileName()));
}
