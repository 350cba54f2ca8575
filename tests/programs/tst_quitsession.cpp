// Quitting the real program on a virtual X screen: a session that changed
// nothing leaves every file of the project and of the settings as it was,
// not rewritten with the same bytes (each rewrite waits for the disk, and on
// a busy disk the writer waits seconds for Ctrl+Q); and a program that plays
// a sound when it is asked to end still ends.
#include "folapplicationoptions.h"
#include "foloptions.h"
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "folrunningprogram.h"
#include "folscreen.h"
#include "foltextdocument.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <sys/stat.h>

#include <memory>

namespace {

// What tells a file rewritten from one left alone: a replaced file has a new
// inode, a rewritten one a new change time, even with the same bytes.
struct FileState
{
    qint64 inode = 0;
    qint64 changedNs = 0;
    qint64 modifiedNs = 0;
    QByteArray sha1;

    bool operator==(const FileState &other) const
    {
        return inode == other.inode && changedNs == other.changedNs && modifiedNs == other.modifiedNs &&
               sha1 == other.sha1;
    }
};

QMap<QString, FileState> filesUnder(const QStringList &folders)
{
    QMap<QString, FileState> files;
    for (const QString &folder : folders) {
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            struct stat status;
            if (lstat(QFile::encodeName(path).constData(), &status) != 0)
                continue;
            FileState state;
            state.inode = qint64(status.st_ino);
            state.changedNs = qint64(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec;
            state.modifiedNs = qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                state.sha1 = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex();
            files.insert(path, state);
        }
    }
    return files;
}

// The files that were added, removed or touched, one a line.
QString differences(const QMap<QString, FileState> &before, const QMap<QString, FileState> &after)
{
    QStringList lines;
    for (auto it = before.constBegin(); it != before.constEnd(); ++it) {
        if (!after.contains(it.key()))
            lines << QStringLiteral("removed: ") + it.key();
        else if (!(after.value(it.key()) == it.value()))
            lines << QStringLiteral("rewritten: ") + it.key();
    }
    for (auto it = after.constBegin(); it != after.constEnd(); ++it) {
        if (!before.contains(it.key()))
            lines << QStringLiteral("added: ") + it.key();
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

class tst_QuitSession : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void quittingWithNothingChangedRewritesNothing();

private:
    // Starts the program on the project, waits for its window and ends it
    // with Ctrl+Q.
    void openAndQuit();
    QString projectPath() const { return m_dir.filePath(QStringLiteral("Novel.folia")); }

    QTemporaryDir m_dir;
    std::unique_ptr<FOLRunningProgram> m_process;
};

void tst_QuitSession::initTestCase()
{
    QString why;
    if (!FOLScreen::isAvailable(&why))
        QSKIP(qPrintable(why));
    QVERIFY(m_dir.isValid());
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(projectPath(), QString(), nullptr));
    QVERIFY(model);
    const QModelIndex draft = model->draftFolderIndex();
    QVERIFY(model->insertRows(0, 2, draft));
    for (int row = 0; row < 2; ++row) {
        FOLTextDocument *text = model->textDocument(model->index(row, 0, draft));
        QTextCursor(text).insertText(QStringLiteral("The ferry left at dawn, scene %1.").arg(row + 1));
        model->releaseDocument(text);
    }
    QVERIFY(model->save(true));
    // Closing the last project ends the program instead of offering a new one.
    applicationOptions()->setBool(FOLSettings::ShowStartPanel, false);
    QVERIFY(applicationOptions()->sync());
}

void tst_QuitSession::cleanup()
{
    m_process.reset();
}

void tst_QuitSession::openAndQuit()
{
    m_process = std::make_unique<FOLRunningProgram>();
    QVERIFY(m_process->launch(QStringLiteral(FOLIANTER_PROGRAM), {projectPath()}));
    QVERIFY2(!m_process->focusWindow(QStringLiteral("^Folianter - Novel")).isEmpty(),
             qPrintable(m_process->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_process->waitForEnd(), qPrintable(m_process->failure()));
}

void tst_QuitSession::quittingWithNothingChangedRewritesNothing()
{
    // The first sessions leave what a session leaves: the window's layout,
    // the recent projects, the search index. (The panes the writer never
    // showed get their sizes only in the second: the first keeps none.)
    for (int session = 0; session < 2; ++session) {
        openAndQuit();
        if (QTest::currentTestFailed())
            return;
    }
    const QStringList folders = {projectPath(),
                                 QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
                                 QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)};
    const QMap<QString, FileState> before = filesUnder(folders);
    QVERIFY(before.contains(projectPath() + QStringLiteral("/Settings/ui.ini")));
    QVERIFY(before.contains(projectPath() + QStringLiteral("/Files/search.indexes")));

    // A second one that only looks finds all of it still right.
    openAndQuit();
    if (QTest::currentTestFailed())
        return;
    const QString changed = differences(before, filesUnder(folders));
    QVERIFY2(changed.isEmpty(), qPrintable(changed));
}

QTEST_MAIN(tst_QuitSession)
#include "tst_quitsession.moc"
