// The files a copy of the project leaves out or holds as read in part:
// which they are, and what the writer is told of them.
#include "folprojectmodel.h"

#include "binderitem.h"
#include "foldocumentrecords.h"
#include "folmessagebox.h"
#include "folnonrichtext.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectmodelpendingsave.h"
#include "folrichtextfileend.h"
#include "folsnapshotinfo.h"
#include "foltextdocument.h"
#include "foltextfiledecoder.h"
#include "folxmlvalues.h"
#include "rtfdocumentreader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTextDocument>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <tuple>

void FOLProjectModel::surveyFilesReadInPart()
{
    m_filesReadInPart.clear();
    m_filesNothingRead.clear();
    const QuietReading quiet(this);
    const QDir docs = docsPathOf(m_path);
    QSet<QString> named;
    const auto name = [&](const QString &entry, bool nothingRead = false) {
        if (!named.contains(entry.section(QStringLiteral(": "), 0, 0))) {
            named.insert(entry.section(QStringLiteral(": "), 0, 0));
            (nothingRead ? m_filesNothingRead : m_filesReadInPart) << entry;
        }
    };
    const auto note = [&](const QTextDocument *document) {
        const FOLProjectFolderFormat::PartialRead read = FOLProjectFolderFormat::partialRead(document);
        if (read.fileName.isEmpty() || read.plainText || read.missing ||
            (FOLProjectFolderFormat::documentUnreadable(document) && !read.damaged))
            return;
        // Changed since it was read, it goes into the copy as the writer's
        // text now, written whole; the copy kept of its file goes with it.
        const auto *itemDocument = qobject_cast<const FOLTextDocument *>(document);
        if (itemDocument && !itemDocument->unchanged() &&
            !FOLProjectFolderFormat::documentUnreadable(document))
            return;
        // So does an edited project note, once kept aside.
        if (!itemDocument && FOLProjectFolderFormat::documentReadFailed(document) && document->isModified() &&
            !FOLProjectFolderFormat::documentUnreadable(document))
            return;
        // Damage that left nothing to read makes the document unreadable.
        name(read.fileName + QStringLiteral(": ") + read.problem,
             FOLProjectFolderFormat::documentUnreadable(document));
    };
    QModelIndexList items;
    for (int row = 0; row < rowCount(); ++row)
        items << descendants(index(row, 0));
    for (const QModelIndex &each : qAsConst(items)) {
        BinderItem *item = ownItem(each);
        if (!item || isRootFolderType(item->type))
            continue;
        // Snapshots go into the copy as they are: a damaged one is named.
        const QDir snapshots(snapshotsPathOf(m_path, item->ID));
        for (const QFileInfo &snapshot : snapshots.entryInfoList({QStringLiteral("*.rtf")}, QDir::Files)) {
            QFile file(snapshot.absoluteFilePath());
            if (!file.open(QIODevice::ReadOnly))
                continue; // left out of the copy, and named so
            const FOLNonRichText::Result other = FOLNonRichText::examine(&file);
            if (other.nature == FOLNonRichText::PlainText ||
                (other.nature == FOLNonRichText::RichText &&
                 richTextFileEndsWhole(snapshot.absoluteFilePath())))
                continue;
            // Read as the Snapshots pane reads it, so that both say the same of
            // it: cut before any of its text, nothing of it could be read.
            if (other.nature == FOLNonRichText::RichText && file.seek(0)) {
                QTextDocument text;
                RTFDocumentReader reader(&file);
                const bool whole = reader.read(&text);
                name(snapshot.absoluteFilePath() + QStringLiteral(": ") +
                         (whole || reader.problem().isEmpty()
                              ? tr("a snapshot whose file ends before its text does")
                              : reader.problem()),
                     !whole && text.isEmpty());
                continue;
            }
            name(snapshot.absoluteFilePath() + QStringLiteral(": ") +
                     (other.problem.isEmpty() ? tr("a snapshot whose file ends before its text does")
                                              : other.problem),
                 other.nature != FOLNonRichText::RichText && other.nature != FOLNonRichText::CutPlainText);
        }
        // So is its list, read as the Snapshots pane reads it: one read in
        // part is kept aside first, and that copy goes with it. One that
        // cannot be opened is left out of the copy, and named so; one that
        // is gone is named once the copy is made.
        // A copy kept of a list that is still damaged is the same list: the
        // list is named.
        QList<FOLSnapshotInfo> listed;
        bool listDamaged = false;
        if (m_folderFormat && !m_folderFormat->snapshotList(m_path, item->ID, listed)) {
            const FOLProjectFolderFormat::SnapshotListDamage damage = m_folderFormat->snapshotListDamage();
            listDamaged = !damage.fileName.isEmpty() &&
                          damage.kind == FOLProjectFolderFormat::SnapshotListDamage::ReadInPart;
            if (listDamaged)
                name(damage.fileName + QStringLiteral(": ") + damage.problem, damage.listed == 0);
        }
        for (const QFileInfo &kept : snapshots.entryInfoList({QStringLiteral("*.damaged")}, QDir::Files)) {
            if (!listDamaged)
                name(kept.absoluteFilePath() + QStringLiteral(": ") +
                     tr("a copy kept of a file that could be read only in part, as it was then"));
        }
        // Shown here whole, unedited, while its file was cut short or emptied
        // since it was read: the copy takes the file as it stands, and names
        // it as a reading of it now would. One that cannot be opened is left
        // out of the copy, and named so.
        const auto stamps = m_documentStamps.constFind(item->ID);
        for (const FOLTextDocument *document :
             {item->textDocument, item->notesDocument, item->synopsisDocument}) {
            if (!m_folderFormat || stamps == m_documentStamps.cend() || !document || !document->unchanged() ||
                FOLProjectFolderFormat::documentUnreadable(document) ||
                !FOLProjectFolderFormat::partialRead(document).fileName.isEmpty())
                continue;
            const int kind = document->kind();
            const QString fileName = docs.filePath(documentFileName(item->ID, kind));
            const FOLFileStamp onDisk = FOLFileStamp::of(fileName);
            if (!onDisk.isValid() || onDisk == stamps->value(kind) ||
                !QFile(fileName).open(QIODevice::ReadOnly))
                continue;
            FOLTextDocument asItStands;
            asItStands.setKind(kind);
            m_folderFormat->readItemDocuments(m_path, item->ID,
                                              kind == FOLTextDocument::MainText ? &asItStands : nullptr,
                                              kind == FOLTextDocument::Notes ? &asItStands : nullptr,
                                              kind == FOLTextDocument::Synopsis ? &asItStands : nullptr);
            const FOLProjectFolderFormat::PartialRead read = FOLProjectFolderFormat::partialRead(&asItStands);
            if (!read.fileName.isEmpty() && !read.plainText && !read.missing)
                name(read.fileName + QStringLiteral(": ") + read.problem,
                     FOLProjectFolderFormat::documentUnreadable(&asItStands));
        }
        // Not read in this session: a file that does not end whole is read now.
        if (!item->synopsisDocument) {
            bool suspect = false;
            for (const int kind : {int(FOLTextDocument::MainText), int(FOLTextDocument::Notes)}) {
                const QString fileName = docs.filePath(documentFileName(item->ID, kind));
                if (QFileInfo(fileName).isFile() && !richTextFileEndsWhole(fileName))
                    suspect = true;
            }
            // A synopsis holds bytes that are no UTF-8 text where it was cut,
            // and a zero byte where another kind of file stands in its place.
            // Or other bytes than the records hold for it, which the program
            // did not write (cut between two letters, emptied).
            const QString synopsisName = documentFileName(item->ID, FOLTextDocument::Synopsis);
            const bool recorded = FOLDocumentRecords::vouchesForBytes(m_path, synopsisName);
            QFile synopsis(docs.filePath(synopsisName));
            if (!suspect && (synopsis.size() > 0 || recorded) && synopsis.size() < (1 << 20) &&
                synopsis.open(QIODevice::ReadOnly)) {
                const QByteArray bytes = synopsis.readAll();
                suspect = bytes.contains('\0') || FOLTextFileDecoder::decode(bytes).badBytes > 0 ||
                          FOLDocumentRecords::differsFromRecords(m_path, synopsisName, bytes);
            }
            if (!suspect)
                continue;
            loadItemDocuments(item);
        }
        for (const QTextDocument *document :
             {item->textDocument, item->notesDocument, item->synopsisDocument})
            note(document);
    }
    for (const QTextDocument *projectNote : qAsConst(m_projectNotes))
        note(projectNote);
    // The copies kept of damaged files go into the copy with the project.
    for (const QString &folder :
         {docs.absolutePath(),
          QFileInfo(filesEntryPath(m_path, QStringLiteral("ProjectNotes"))).absoluteFilePath()}) {
        for (const QFileInfo &kept : QDir(folder).entryInfoList({QStringLiteral("*.damaged")}, QDir::Files)) {
            name(kept.absoluteFilePath() + QStringLiteral(": ") +
                 tr("a copy kept of a file that could be read only in part, as it was then"));
        }
    }
}

bool FOLProjectModel::carriedByTemplate(const QString &entry)
{
    const QFileInfo info(entry.section(QStringLiteral(": "), 0, 0));
    return !info.fileName().endsWith(QLatin1String(".damaged")) &&
           !info.absoluteDir().dirName().endsWith(QLatin1String(".snapshots"));
}

QStringList FOLProjectModel::templateBlockers()
{
    surveyFilesReadInPart();
    QStringList found;
    // The copies kept of damaged files are no reason, nor are snapshots:
    // a template carries neither.
    for (const QString &file : m_filesReadInPart + m_filesNothingRead) {
        if (carriedByTemplate(file))
            found << file;
    }
    if (m_folderFormat)
        found << m_folderFormat->templateBlockers(this);

    // Where each file's document stands: its item's place in the binder,
    // the project notes after it, anything else last.
    QHash<int, int> places;
    QModelIndexList items;
    for (int row = 0; row < rowCount(); ++row)
        items << descendants(index(row, 0));
    for (const QModelIndex &each : qAsConst(items)) {
        if (const BinderItem *item = ownItem(each))
            places.insert(item->ID, places.size());
    }
    const int notesPlace = places.size();
    const QList<int> notes = m_projectNotes.keys();
    const auto placeOf = [&](const QString &entry) {
        const QFileInfo info(entry.section(QStringLiteral(": "), 0, 0));
        const QString folder = info.absoluteDir().dirName();
        if (folder == QLatin1String("Docs"))
            return places.value(itemIdOfDocsFile(info.fileName()), INT_MAX);
        if (folder.endsWith(QLatin1String(".snapshots")))
            return places.value(textToInt(folder.section(QLatin1Char('.'), 0, 0), -1), INT_MAX);
        if (folder == QLatin1String("ProjectNotes")) {
            const int note = notes.indexOf(projectNoteIdOfFile(info.fileName()));
            return note < 0 ? INT_MAX : notesPlace + note;
        }
        return INT_MAX;
    };
    // Each file once, under the first reason found for it.
    QStringList blockers;
    QSet<QString> named;
    for (const QString &entry : qAsConst(found)) {
        const QString file = entry.section(QStringLiteral(": "), 0, 0);
        if (!named.contains(file)) {
            named.insert(file);
            blockers << entry;
        }
    }
    // Within an item, its documents before its snapshots, by name.
    std::stable_sort(blockers.begin(), blockers.end(), [&](const QString &a, const QString &b) {
        const QString fileA = a.section(QStringLiteral(": "), 0, 0);
        const QString fileB = b.section(QStringLiteral(": "), 0, 0);
        const auto key = [&](const QString &entry, const QString &file) {
            return std::make_tuple(placeOf(entry), QFileInfo(file).absoluteDir().dirName().endsWith(
                                                       QLatin1String(".snapshots")));
        };
        if (key(a, fileA) != key(b, fileB))
            return key(a, fileA) < key(b, fileB);
        return QFileInfo(fileA).fileName() < QFileInfo(fileB).fileName();
    });
    return blockers;
}

QString FOLProjectModel::blockersText(const QStringList &files) const
{
    QStringList lines;
    // In the order given: each line a sentence with its reason inside.
    for (const QString &entry : files)
        lines << filesText({entry});
    return lines.join(QLatin1Char('\n'));
}

bool FOLProjectModel::filesReadInPartKept() const
{
    return std::any_of(m_filesReadInPart.cbegin(), m_filesReadInPart.cend(), [](const QString &file) {
        return file.section(QStringLiteral(": "), 0, 0).endsWith(QLatin1String(".damaged"));
    });
}

void FOLProjectModel::partFilesReadInPart(QStringList *cut, QStringList *kept) const
{
    for (const QString &file : m_filesReadInPart)
        (file.section(QStringLiteral(": "), 0, 0).endsWith(QLatin1String(".damaged")) ? kept : cut)
            ->append(file);
}

QStringList FOLProjectModel::filesReadInPartParagraphs(bool backup) const
{
    // A copy kept of a file once read in part is named as that copy: its
    // document is whole again once the writer saved it.
    QStringList cut;
    QStringList kept;
    partFilesReadInPart(&cut, &kept);
    QStringList told;
    if (cut.size() == 1)
        told << (backup ? tr("This file could be read only in part, and is in the backup as it stands:\n\n%1")
                        : tr("This file could be read only in part, and is in the copy as it stands:\n\n%1"))
                    .arg(filesText(cut));
    else if (!cut.isEmpty())
        told << (backup
                     ? tr("These files could be read only in part, and are in the backup as they "
                          "stand:\n\n%1")
                     : tr("These files could be read only in part, and are in the copy as they stand:\n\n%1"))
                    .arg(filesText(cut));
    if (!kept.isEmpty() && !cut.isEmpty())
        told << (kept.size() == 1
                     ? tr("The copy kept of a file read in part, as it was, is in it too:\n\n%1")
                     : tr("The copies kept of files read in part, as they were, are in it too:\n\n%1"))
                    .arg(filesText(kept));
    else if (!kept.isEmpty())
        told
            << (kept.size() == 1
                    ? tr("It holds this copy, kept as it was of a file that could once be read only in part; "
                         "the document it was kept from is in it as last saved:\n\n%1")
                    : tr("It holds these copies, kept as they were of files that could once be read only in "
                         "part; the documents they were kept from are in it as last saved:\n\n%1"))
                   .arg(filesText(kept));
    return told;
}

QString FOLProjectModel::filesLeftOutText() const
{
    return filesText(m_filesLeftOut);
}

QStringList FOLProjectModel::writersFilesLeftOut(const QString &source, QStringList *projects) const
{
    const QDir folder(projectDirectory(source).absolutePath());
    QStringList relative;
    for (const QString &entry : m_filesLeftOut)
        relative << folder.relativeFilePath(entry.section(QStringLiteral(": "), 0, 0));
    const QStringList writers = FOLProjectFolderFormat::writersEntriesAmong(folder.absolutePath(), relative);
    QStringList own;
    QStringList others;
    for (int i = 0; i < m_filesLeftOut.size(); ++i)
        (writers.contains(relative.at(i)) ? own : others) << m_filesLeftOut.at(i);
    if (projects)
        *projects = others;
    return own;
}

QStringList FOLProjectModel::takeSnapshotEntries(const QString &source, QStringList *entries)
{
    const QString snapshots =
        QDir::cleanPath(projectDirectory(source).absoluteFilePath(QStringLiteral("Snapshots")));
    QStringList taken;
    for (auto it = entries->begin(); it != entries->end();) {
        const QString file = QDir::cleanPath(it->section(QStringLiteral(": "), 0, 0));
        if (file == snapshots || file.startsWith(snapshots + QLatin1Char('/'))) {
            taken << *it;
            it = entries->erase(it);
        } else {
            ++it;
        }
    }
    return taken;
}

bool FOLProjectModel::entryIsFolder(const QString &entry)
{
    const QFileInfo info(entry.section(QStringLiteral(": "), 0, 0));
    return info.isDir() && !info.isSymLink();
}

QString FOLProjectModel::filesMissingText() const
{
    return filesText(m_filesMissing);
}

QString FOLProjectModel::filesGoneText() const
{
    return filesText(m_filesGone);
}

QStringList FOLProjectModel::ownGoneFiles() const
{
    QStringList files;
    if (!m_folderFormat)
        return files;
    const QString snapshotsSuffix = QStringLiteral(".snapshots");
    for (const QString &file : FOLDocumentRecords::goneFiles(m_path)) {
        const QFileInfo info(file.section(QStringLiteral(": "), 0, 0));
        const QString folder = info.absoluteDir().dirName();
        const bool own =
            folder == QLatin1String("Docs")
                ? ownItem(indexForIdentity(itemIdOfDocsFile(info.fileName()))) != nullptr
            : folder == QLatin1String("ProjectNotes")
                ? m_projectNotes.contains(projectNoteIdOfFile(info.fileName()))
                : folder.endsWith(snapshotsSuffix) &&
                      ownItem(indexForIdentity(textToInt(folder.chopped(snapshotsSuffix.size()), -1)));
        if (own && !folder.endsWith(snapshotsSuffix)) {
            files << file;
            continue;
        }
        // A snapshot a copy left out, alone, with its item's folder or with
        // the whole Snapshots folder, is no snapshot deleted or lost: it is
        // named as left out, with its note.
        QString from;
        QString why;
        const QFileInfo folderInfo(info.absolutePath());
        const bool leftOut =
            snapshotLeftOut(info.absoluteFilePath(), &from, &why) ||
            (!folderInfo.exists() && !folderInfo.isSymLink() &&
             QFileInfo::exists(
                 projectDirectory(m_path).absoluteFilePath(leftOutSnapshotsFolderNoteName()))) ||
            (QFileInfo::exists(info.absolutePath() + QStringLiteral("/index.xml.missing")) &&
             QDir(info.absolutePath()).entryList({QStringLiteral("*.rtf")}, QDir::Files).isEmpty());
        if (own && !leftOut)
            files << file;
    }
    return files;
}

QStringList FOLProjectModel::filesInBinderOrder(const QStringList &files) const
{
    QHash<int, int> positions; // of each item ID, where it stands in the binder
    forEachItem([&](const BinderItem *item) {
        if (!positions.contains(item->ID))
            positions.insert(item->ID, positions.size());
    });
    const QList<int> notes = m_projectNotes.keys();
    const QString snapshotsSuffix = QStringLiteral(".snapshots");
    // Of each file: the item's place (project notes after every item, other
    // files after them), then which of the item's files it is.
    const auto keyOf = [&](const QString &file) {
        const QFileInfo info(file.section(QStringLiteral(": "), 0, 0));
        QString name = info.fileName();
        // A copy kept of a file, or a note of one left out, stands by it.
        for (const QLatin1String suffix : {QLatin1String(".damaged"), QLatin1String(".missing")}) {
            while (name.endsWith(suffix))
                name.chop(suffix.size());
        }
        const QString folder = info.absoluteDir().dirName();
        const int others = positions.size() + notes.size();
        if (folder == QLatin1String("ProjectNotes")) {
            const int note = notes.indexOf(projectNoteIdOfFile(name));
            return qMakePair(note < 0 ? others : positions.size() + note, 0);
        }
        int ID = -1;
        int kind = 0;
        if (folder == QLatin1String("Docs")) {
            ID = itemIdOfDocsFile(name);
            kind = name.contains(QLatin1String("_notes."))      ? 1
                   : name.contains(QLatin1String("_synopsis.")) ? 2
                   : name.contains(QLatin1String("_icImages.")) ? 3
                                                                : 0;
            for (int each = 0; each < 3; ++each) {
                if (ID >= 0 && name == missingDocumentNoteName(ID, each))
                    kind = each;
            }
        } else if (folder.endsWith(snapshotsSuffix)) {
            ID = textToInt(folder.chopped(snapshotsSuffix.size()), -1);
            kind = 4;
        }
        return qMakePair(positions.value(ID, others), kind);
    };
    QList<QPair<QPair<int, int>, QString>> keyed;
    for (const QString &file : files)
        keyed.append(qMakePair(keyOf(file), file));
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) {
        if (a.first != b.first)
            return a.first < b.first;
        // Files of one place: a file before the copies kept of it, and
        // snapshots (named by when they were taken) in that order.
        const QString nameA = a.second.section(QStringLiteral(": "), 0, 0);
        const QString nameB = b.second.section(QStringLiteral(": "), 0, 0);
        return nameA.size() != nameB.size() ? nameA.size() < nameB.size() : nameA < nameB;
    });
    QStringList sorted;
    for (const auto &each : qAsConst(keyed))
        sorted << each.second;
    return sorted;
}

QString FOLProjectModel::fileSentence(const QString &file, const QString &owner, const QString &reason)
{
    QString line = QDir::toNativeSeparators(file);
    if (!owner.isEmpty())
        line += QStringLiteral(", ") + owner;
    const QString why = reason.trimmed();
    if (!why.isEmpty())
        line += QStringLiteral(": ") + why;
    // Reasons come from many places, some with their own full stop.
    if (!line.endsWith(QLatin1Char('.')) && !line.endsWith(QChar(0x2026)) &&
        !line.endsWith(QLatin1Char('!')) && !line.endsWith(QLatin1Char('?')))
        line += QLatin1Char('.');
    return line;
}

QString FOLProjectModel::filesText(const QStringList &files) const
{
    QStringList lines;
    for (const QString &entry : filesInBinderOrder(files)) {
        const QString file = entry.section(QStringLiteral(": "), 0, 0);
        const QString reason = entry.mid(file.size() + 2);
        // The writer knows a document by its item's title, a copy kept of
        // its file or a note of one left out too.
        const QFileInfo info(file);
        QString name = info.fileName();
        for (const QLatin1String suffix : {QLatin1String(".damaged"), QLatin1String(".missing")}) {
            while (name.endsWith(suffix))
                name.chop(suffix.size());
        }
        const QString folder = info.absoluteDir().dirName();
        const BinderItem *item =
            folder == QLatin1String("Docs") ? ownItem(indexForIdentity(itemIdOfDocsFile(name))) : nullptr;
        // A project note by its title.
        const QTextDocument *note = folder == QLatin1String("ProjectNotes")
                                        ? m_projectNotes.value(projectNoteIdOfFile(name))
                                        : nullptr;
        const QString noteTitle = note ? note->metaInformation(QTextDocument::DocumentTitle) : QString();
        // A snapshot by its item's title.
        const BinderItem *snapshotOf =
            folder.endsWith(QLatin1String(".snapshots"))
                ? ownItem(indexForIdentity(textToInt(folder.section(QLatin1Char('.'), 0, 0), -1)))
                : nullptr;
        // An item's whole folder of snapshots by the item's title.
        const BinderItem *folderOf =
            folder == QLatin1String("Snapshots") && name.endsWith(QLatin1String(".snapshots"))
                ? ownItem(indexForIdentity(textToInt(name.section(QLatin1Char('.'), 0, 0), -1)))
                : nullptr;
        QString owner;
        if (item && !item->title.isEmpty())
            owner = tr("of \"%1\"").arg(item->title);
        else if (snapshotOf && !snapshotOf->title.isEmpty() && name.startsWith(QLatin1String("index.xml")))
            owner = tr("the snapshot list of \"%1\"").arg(snapshotOf->title);
        else if (snapshotOf && !snapshotOf->title.isEmpty())
            owner = tr("a snapshot of \"%1\"").arg(snapshotOf->title);
        else if (folderOf && !folderOf->title.isEmpty())
            owner = tr("the snapshots of \"%1\"").arg(folderOf->title);
        else if (name == QLatin1String("Snapshots") &&
                 QFileInfo(info.absolutePath() + QStringLiteral("/Files")).isDir())
            owner = tr("the snapshots of every item");
        else if (!noteTitle.isEmpty())
            owner = tr("the project note \"%1\"").arg(noteTitle);
        lines << fileSentence(file, owner, entry.contains(QStringLiteral(": ")) ? reason : QString());
    }
    return lines.join(QLatin1Char('\n'));
}

void FOLProjectModel::tellUncopiedFiles(const QString &folder, const QString &source)
{
    if (m_filesLeftOut.isEmpty() && m_filesMissing.isEmpty() && m_filesGone.isEmpty() &&
        m_filesReadInPart.isEmpty() && m_filesNothingRead.isEmpty())
        return;
    QStringList told;
    QStringList cutFiles;
    QStringList keptCopies;
    partFilesReadInPart(&cutFiles, &keptCopies);
    // Where the copy is, once; then each list under what happened to it,
    // of one file or of several.
    told << tr("The project was saved at %1 with every edit.").arg(QDir::toNativeSeparators(folder));
    told << filesReadInPartParagraphs(false);
    if (!m_filesNothingRead.isEmpty())
        told << (m_filesNothingRead.size() == 1
                     ? tr("Nothing could be read of this file, for the reason it names; it is in the copy as "
                          "it stands, and shows there as it does here, with the reason:\n\n%1")
                     : tr("Nothing could be read of these files, for the reason each names; they are in the "
                          "copy as they stand, and show there as they do here, with the reason:\n\n%1"))
                    .arg(filesNothingReadText());
    const QString copy = QDir::toNativeSeparators(folder);
    const QString from = QDir::toNativeSeparators(source);
    QStringList documents;
    const QStringList writers = writersFilesLeftOut(source, &documents);
    const QStringList snapshots = takeSnapshotEntries(source, &documents);
    if (!documents.isEmpty())
        told << (documents.size() == 1
                     ? tr("The copy is without this file, which could not be read:\n\n%1\n\nIn the copy, its "
                          "document shows as missing: read-only, with the reason. The file stays as it is in "
                          "%2. To complete the copy, make it readable for your account, then copy it to the "
                          "same place in %3, and close the project and open it again.")
                     : tr("The copy is without these files, which could not be read:\n\n%1\n\nIn the copy, "
                          "each document among them shows as missing: read-only, with the reason. They stay "
                          "as they are in %2. To complete the copy, make each of them readable for your "
                          "account, then copy it to the same place in %3, and close the project and open it "
                          "again."))
                    .arg(filesText(documents), from, copy);
    // Snapshots are no documents: the copy tells them as left out of it.
    if (!snapshots.isEmpty())
        told
            << tr("The copy is without these snapshots, which could not be read:\n\n%1\n\nThey were left out "
                  "of the copy: where the snapshots of an item are shown in the copy, it says so, and where "
                  "they still stand; they cannot be shown nor rolled back to there. They stay as they are in "
                  "%2. To complete the copy, make them readable for your account, then copy them to the same "
                  "place in %3, and close the project and open it again.")
                   .arg(filesText(snapshots), from, copy);
    // The writer's own files beside the project's are no document of it.
    if (!writers.isEmpty())
        told
            << (writers.size() == 1
                    ? (entryIsFolder(writers.first())
                           ? tr("The copy is without this folder of yours, which could not be read:\n\n%1\n\n"
                                "It stays as it is in %2. To complete the copy, make it and all it holds "
                                "readable for your account, then copy it to the same place in %3.")
                           : tr("The copy is without this file of yours, which could not be read:\n\n%1\n\n"
                                "It stays as it is in %2. To complete the copy, make it readable for your "
                                "account, then copy it to the same place in %3."))
                : std::any_of(writers.cbegin(), writers.cend(), entryIsFolder)
                    ? tr("The copy is without these files and folders of yours, which could not be "
                         "read:\n\n%1\n\nThey stay as they are in %2. To complete the copy, make each of "
                         "them, with all a folder holds, readable for your account, then copy it to the same "
                         "place in %3.")
                    : tr("The copy is without these files of yours, which could not be read:\n\n%1\n\n"
                         "They stay as they are in %2. To complete the copy, make each of them readable for "
                         "your account, then copy it to the same place in %3."))
                   .arg(filesText(writers), from, copy);
    QStringList missing = m_filesMissing;
    const QStringList snapshotsMissing = takeSnapshotEntries(source, &missing);
    if (!snapshotsMissing.isEmpty())
        told
            << tr("The copy is without these snapshots, which %1 lacks itself since it was copied:\n\n%2\n\n"
                  "They were left out of the copy too: where the snapshots of an item are shown in the copy, "
                  "it says so, and where they still stand. To complete the copy, copy each of them from "
                  "where "
                  "it still stands, once it is readable, to its place in %3, and close the project and open "
                  "it again.")
                   .arg(from, filesText(snapshotsMissing), copy);
    if (!missing.isEmpty())
        told
            << (missing.size() == 1
                    ? tr("The copy is without this file, which %1 lacks itself since it was copied:\n\n%2"
                         "\n\nIn the copy too, its document shows as missing: read-only, with the reason. To "
                         "complete the copy, copy the file it was to be copied from, once it is readable, to "
                         "its place in %3, and close the project and open it again.")
                    : tr("The copy is without these files, which %1 lacks itself since it was copied:\n\n%2"
                         "\n\nIn the copy too, each document among them shows as missing: read-only, with "
                         "the reason. To complete the copy, copy the file each of them was to be copied "
                         "from, once it is readable, to its place in %3, and close the project and open it "
                         "again."))
                   .arg(from, filesText(missing), copy);
    if (!m_filesGone.isEmpty())
        told
            << (m_filesGone.size() == 1
                    ? tr("The copy is without this file, which is gone from %1 (deleted or lost), though its "
                         "records still list it:\n\n%2\n\nIn the copy too, its document shows as missing: "
                         "read-only, with the reason. To complete the copy, put the file back in its place "
                         "from a backup of the project, and close the project and open it again.")
                    : tr("The copy is without these files, which are gone from %1 (deleted or lost), though "
                         "its records still list them:\n\n%2\n\nIn the copy too, each document among them "
                         "shows as missing: read-only, with the reason. To complete the copy, put each file "
                         "back in its place from a backup of the project, and close the project and open it "
                         "again."))
                   .arg(from, filesGoneText());
    // The title counts the files of what it names.
    const int notCopied = int(m_filesLeftOut.size() + m_filesMissing.size() + m_filesGone.size());
    FOLMessageBox::notify(QMessageBox::Warning, qobject_cast<QWidget *>(QObject::parent()),
                          notCopied > 0 ? (notCopied == 1 ? tr("File Not Copied") : tr("Files Not Copied"))
                          : !cutFiles.isEmpty()
                              ? (cutFiles.size() == 1 ? tr("File Read in Part") : tr("Files Read in Part"))
                          : !m_filesNothingRead.isEmpty()
                              ? (m_filesNothingRead.size() == 1 ? tr("File That Could Not Be Read")
                                                                : tr("Files That Could Not Be Read"))
                          : keptCopies.size() == 1 ? tr("Copy Kept of a Damaged File")
                                                   : tr("Copies Kept of Damaged Files"),
                          told.join(QStringLiteral("\n\n")));
}
