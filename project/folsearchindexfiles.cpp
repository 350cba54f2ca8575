// The search index's files in the project folder: Files/search.indexes with
// the values, Files/Docs/docs.checksum with the checksums of the document
// files they were taken from.
#include "folsearchindex.h"

#include "binderitem.h"
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "foltextdocument.h"
#include "folxmlreader.h"
#include "folxmlwriter.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

const QString IndexFileName = QStringLiteral("search.indexes");
const QString ChecksumFileName = QStringLiteral("docs.checksum");
const QString UnsavedChecksum = QString(40, QLatin1Char('0'));

// Larger files are not read: no project holds that much text, and a file
// that claims to must not fill the memory.
constexpr qint64 MaximumIndexFileSize = qint64(256) << 20;
constexpr qint64 MaximumChecksumFileSize = qint64(16) << 20;

// Where each stored value comes from: the element, the document file whose
// checksum guards it (by document kind), and the row it is restored into.
// Comments name a type that no row has; they are read and dropped.
struct StoredValue
{
    const char *element;
    int kind;
    int type;
};
const StoredValue StoredValues[] = {
    {"Synopsis", 2, FOLSearchIndex::Synopsis},
    {"Text", 0, FOLSearchIndex::Text},
    {"Comments", 0, 4},
    {"Notes", 1, FOLSearchIndex::Notes},
};

QString checksumText(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Sha1);
    if (!hash.addData(&file))
        return QString();
    return QString::fromLatin1(hash.result().toHex());
}

bool isChecksumText(const QString &text)
{
    static const QRegularExpression sha1(QStringLiteral("\\A[0-9a-fA-F]{40}\\z"));
    return sha1.match(text).hasMatch();
}

// File name to checksum text, as the file lists them.
QHash<QString, QString> readChecksums(const QString &fileName)
{
    QHash<QString, QString> checksums;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaximumChecksumFileSize)
        return checksums;
    static const QRegularExpression separator(QStringLiteral("\\s*=\\s*"));
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray &line : lines) {
        const QStringList parts = QString::fromUtf8(line).trimmed().split(separator, Qt::SkipEmptyParts);
        // A line without both is not one the program writes; it guards nothing.
        if (parts.size() >= 2)
            checksums.insert(parts.at(0), parts.at(1));
    }
    return checksums;
}

// The values of one Document element.
struct StoredDocument
{
    int ID = -1;
    QString values[4]; // in the order of StoredValues
};

// The documents of a whole, well-formed index file; false for anything else,
// so that nothing of a damaged or foreign file is trusted.
bool readIndexFile(const QByteArray &data, QList<StoredDocument> &documents)
{
    FOLXmlReader reader(data);
    if (!reader.readNextStartElement() || reader.name() != QLatin1String("SearchIndexes"))
        return false;
    if (!reader.readNextStartElement() || reader.name() != QLatin1String("Documents"))
        return false;
    while (reader.readNextStartElement()) {
        if (reader.name() != QLatin1String("Document")) {
            reader.skipCurrentElement();
            continue;
        }
        StoredDocument document;
        bool ok = false;
        document.ID = reader.attributes().value(QLatin1String("ID")).toInt(&ok);
        while (reader.readNextStartElement()) {
            int slot = -1;
            for (int i = 0; i < 4; ++i) {
                if (reader.name() == QLatin1String(StoredValues[i].element))
                    slot = i;
            }
            if (slot >= 0)
                document.values[slot] = reader.readElementText();
            else if (reader.name() != QLatin1String("Title"))
                reader.skipCurrentElement();
            else
                reader.readElementText(); // titles come from the project file
        }
        if (ok)
            documents << document;
    }
    // Whatever follows Documents must still be a well-formed end.
    while (!reader.atEnd() && !reader.hasError())
        reader.readNext();
    return !reader.hasError();
}

} // namespace

void FOLSearchIndex::load(const QString &path)
{
    QFile file(filesEntryPath(path, IndexFileName));
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug() << "could not read from search indexes file";
        return;
    }
    if (file.size() > MaximumIndexFileSize) {
        qDebug() << "search indexes file too large; it is rebuilt from the documents";
        return;
    }
    QList<StoredDocument> documents;
    if (!readIndexFile(file.readAll(), documents)) {
        qDebug() << "search indexes file damaged; it is rebuilt from the documents";
        return;
    }
    file.close();

    const QDir docs = docsPathOf(path);
    if (!docs.exists())
        return;
    const QHash<QString, QString> checksums = readChecksums(docs.absoluteFilePath(ChecksumFileName));
    QHash<QString, QString> currentChecksums; // the text and a comment share one file

    const bool begun = beginTransaction();
    for (const StoredDocument &document : qAsConst(documents)) {
        for (int i = 0; i < 4; ++i) {
            const StoredValue &stored = StoredValues[i];
            if (stored.type > Notes)
                continue;
            const QString name = documentFileName(document.ID, stored.kind);
            const QString fileName = docs.absoluteFilePath(name);
            bool unchanged = false;
            const auto entry = checksums.constFind(name);
            if (entry == checksums.constEnd()) {
                unchanged = !QFileInfo::exists(fileName);
            } else if (isChecksumText(*entry)) {
                auto current = currentChecksums.constFind(name);
                if (current == currentChecksums.constEnd())
                    current = currentChecksums.insert(name, checksumText(fileName));
                unchanged = !current->isEmpty() && current->compare(*entry, Qt::CaseInsensitive) == 0;
            }
            if (unchanged)
                setProperty(document.ID, stored.type, document.values[i]);
        }
    }
    commitTransaction(begun);
}

void FOLSearchIndex::save(const QString &path)
{
    refreshStaleProperties();

    bool ok = false;
    const QDir files = filesDirectory(path, &ok);
    QSaveFile file(files.absoluteFilePath(IndexFileName));
    if (!ok || !file.open(QIODevice::WriteOnly)) {
        qDebug() << "could not write to search indexes file";
        return;
    }
    FOLXmlWriter writer(&file);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("SearchIndexes"));
    writer.writeAttribute(QStringLiteral("Version"), QStringLiteral("1.0"));
    writer.writeStartElement(QStringLiteral("Documents"));

    QSqlQuery identities(m_connection);
    identities.prepare(QStringLiteral("SELECT DISTINCT identity FROM DocumentSearchProperties"));
    // Title, synopsis, text, comments, notes: the order of the elements.
    const int types[] = {Title, Synopsis, Text, 4, Notes};
    const char *const elements[] = {"Title", "Synopsis", "Text", "Comments", "Notes"};
    QSqlQuery values[5];
    for (int i = 0; i < 5; ++i) {
        values[i] = QSqlQuery(m_connection);
        values[i].prepare(QStringLiteral(
            "SELECT propertyValue FROM DocumentSearchProperties WHERE type=:t AND identity = :i"));
        values[i].bindValue(QStringLiteral(":t"), types[i]);
    }
    if (!identities.exec()) {
        qDebug() << "sql error" << identities.lastQuery() << identities.lastError().text();
        file.cancelWriting();
        return;
    }
    QList<int> IDs;
    while (identities.next())
        IDs << identities.value(0).toInt();
    for (int ID : qAsConst(IDs)) {
        writer.writeStartElement(QStringLiteral("Document"));
        writer.writeAttribute(QStringLiteral("ID"), QString::number(ID));
        for (int i = 0; i < 5; ++i) {
            values[i].bindValue(QStringLiteral(":i"), ID);
            QString value;
            if (values[i].exec() && values[i].next())
                value = values[i].value(0).toString();
            else if (values[i].lastError().isValid())
                qDebug() << "sql error" << values[i].lastQuery() << values[i].lastError().text();
            if (!value.isEmpty())
                writer.writeTextElement(QLatin1String(elements[i]), value);
        }
        writer.writeEndElement();
    }
    writer.writeEndElement();
    writer.writeEndElement();
    writer.writeEndDocument();
    if (writer.hasError() || !file.commit()) {
        // The old checksums stay with the old values.
        qDebug() << "could not write to search indexes file";
        return;
    }

    const QDir docs = docsDirectory(path, &ok);
    if (!ok)
        return;
    QMap<QString, QString> checksums; // sorted by file name
    for (int ID : qAsConst(IDs)) {
        const QModelIndex index = m_model ? m_model->indexForIdentity(ID) : QModelIndex();
        BinderItem *item = m_model ? m_model->itemForIndex(index) : nullptr;
        const FOLTextDocument *documents[] = {item ? item->textDocument : nullptr,
                                              item ? item->notesDocument : nullptr,
                                              item ? item->synopsisDocument : nullptr};
        for (int kind = 0; kind < 3; ++kind) {
            const QString name = documentFileName(ID, kind);
            // A document that could not be written is newer than its file:
            // a checksum that no file has makes the next open read it again.
            if (documents[kind] && !documents[kind]->unchanged()) {
                checksums.insert(name, UnsavedChecksum);
                continue;
            }
            const QString checksum = checksumText(docs.absoluteFilePath(name));
            if (!checksum.isEmpty())
                checksums.insert(name, checksum);
        }
    }
    QByteArray text;
    for (auto it = checksums.constBegin(); it != checksums.constEnd(); ++it)
        text += it.key().toUtf8() + '=' + it.value().toLatin1() + '\n';
    QSaveFile checksumFile(docs.absoluteFilePath(ChecksumFileName));
    if (!checksumFile.open(QIODevice::WriteOnly) || checksumFile.write(text) != text.size() ||
        !checksumFile.commit())
        qDebug() << "could not write" << checksumFile.fileName();
}
