/*
 * Runs arbitrary bytes through the search index's file loading, its search and its word matcher.
 * Two entries build a temporary project for each call, write or search with the input, and ignore
 * what the search returns, since only a crash or a hang counts there. The third entry needs no
 * project: it compares two readers over the same bytes and aborts when they differ. The
 * application object is created once and shared by later calls.
 */
#include "folsearchindexfuzzing.h"

#include "folcollectionmetadata.h"
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "folsavefile.h"
#include "folsearchindex.h"
#include "folsearchindexfile.h"
#include "folsearchmatcher.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    // The platform has to be set before QApplication is constructed, because the constructor picks
    // the platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps a reference to argc and uses argv for as long as it lives, so both must
    // outlast this function.
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    new QApplication(argc, argv); // lives for the whole run
}

// A project of three texts with notes and a synopsis, its index saved.
class FuzzProject
{
public:
    FuzzProject() : m_path(m_folder.filePath(QStringLiteral("Fuzz.folia")))
    {
        m_model = std::make_unique<FOLProjectModel>(m_path, &m_format);
        m_model->setUpProject();
        const QModelIndex draft = m_model->draftFolderIndex();
        m_model->insertRows(0, 3, draft);
        bool ok = false;
        const QDir docs = docsDirectory(m_path, &ok);
        // Between them the samples hold an apostrophe, the characters % and _, which are wildcards
        // in SQL's LIKE, and RTF escapes for a letter outside ASCII (233 is é).
        const char *const texts[] = {"{\\rtf1 the keeper's lamp}", "{\\rtf1 100% done_}",
                                     "{\\rtf1 \\u233? t\\u233?}"};
        for (int row = 0; row < 3; ++row) {
            const int ID = m_model->identity(m_model->index(row, 0, draft));
            m_model->setTitle(m_model->index(row, 0, draft), QStringLiteral("Title %1").arg(row));
            // Kinds 0 and 1 both get the row's RTF and kind 2 the plain synopsis, so three rows
            // make nine files.
            for (int kind = 0; kind < 3; ++kind) {
                FOLSaveFile::writeFile(docs.absoluteFilePath(documentFileName(ID, kind)),
                                       kind == 2 ? QByteArray("a synopsis") : QByteArray(texts[row]));
            }
        }
        m_model->searchIndex()->save(m_path);
    }

    QString path() const { return m_path; }
    FOLProjectModel *model() const { return m_model.get(); }

private:
    // The order of these members matters: m_path is built from m_folder, and the model, declared
    // last, is destroyed before the format it was given and before the folder is deleted.
    QTemporaryDir m_folder;
    QString m_path;
    FOLProjectFolderFormat m_format;
    std::unique_ptr<FOLProjectModel> m_model;
};

QString textOf(const uint8_t *data, size_t size)
{
    // Capped at 16 MiB before the cast, so a huge size cannot turn into a negative int.
    return QString::fromUtf8(reinterpret_cast<const char *>(data), int(qMin(size, size_t(1) << 24)));
}

} // namespace

int fuzzSearchIndexFiles(const uint8_t *data, size_t size)
{
    ensureApplication();
    if (size < 1)
        return 0;
    FuzzProject project;
    const QString name = data[0] % 2 == 0 ? QStringLiteral("/Files/search.indexes")
                                          : QStringLiteral("/Files/Docs/docs.checksum");
    if (!FOLSaveFile::writeFile(project.path() + name,
                                QByteArray(reinterpret_cast<const char *>(data + 1), int(size - 1))))
        return 0;

    FOLSearchIndex index(project.model());
    index.load(project.path());
    index.refreshStaleProperties();
    FOLCollectionMetaData settings(CollectionType::RecentSearch);
    settings.searchText = QStringLiteral("keeper");
    settings.searchOperator = SearchOperator::Any;
    index.search(settings);
    return 0;
}

int fuzzSearchText(const uint8_t *data, size_t size)
{
    ensureApplication();
    if (size < 1)
        return 0;
    const QString text = textOf(data + 1, size - 1);
    FOLSearchMatcher(data[0], FOLSearchMatcher::splitWords(text))
        .matches(QStringLiteral("the keeper's lamp, 100% done_ (draft)"));

    FuzzProject project;
    FOLCollectionMetaData settings(CollectionType::RecentSearch);
    settings.searchText = text;
    // A first byte of 0x46 gives operator 2, type 1 and a case-sensitive search.
    settings.searchOperator = SearchOperator(data[0] & 0x03);
    settings.searchType = SearchType((data[0] >> 2) & 0x0f);
    settings.caseSensitive = data[0] & 0x40;
    project.model()->searchIndex()->search(settings);
    return 0;
}

int fuzzSearchIndexForms(const uint8_t *data, size_t size)
{
    ensureApplication();
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(qMin(size, size_t(1) << 24)));
    QVector<FOLSearchIndexFile::Value> straight;
    // Input the straight reader refuses ends the run without a verdict: the check goes one way
    // only, and the full reader may accept more.
    if (!FOLSearchIndexFile::readWritten(bytes, &straight))
        return 0;
    QVector<FOLSearchIndexFile::Value> full;
    if (!FOLSearchIndexFile::readAnyForm(bytes, &full) || full.size() != straight.size())
        abort();
    for (int i = 0; i < full.size(); ++i) {
        const FOLSearchIndexFile::Value &a = straight.at(i);
        const FOLSearchIndexFile::Value &b = full.at(i);
        // A null and an empty QString compare equal, so nullness is compared separately.
        if (a.ID != b.ID || a.slot != b.slot || a.text != b.text || a.text.isNull() != b.text.isNull())
            abort();
    }
    return 0;
}
