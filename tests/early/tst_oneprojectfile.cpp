// One project, one project file, whichever program made it and whichever
// saves it: the earlier build names a new project's file after its folder,
// the main program calls it "project.foliax", and each opens the one a
// project holds under the name it has. A project that holds both (as older
// versions of the programs left some) keeps both, and the writer is told.
#include "../project/typingintoprojects.h"

#include "earlierprojects.h"
#include "folbinderitems.h"
#include "folmessagebox.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectmodel.h"
#include "foltextdocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QString NovelTemplate = QStringLiteral(":/StandardTemplates/Novel (Standard Manuscript Format)");

const char *programName(bool earlier)
{
    return earlier ? "earlier build" : "main program";
}

// The project file each program gives a new project in P3.folia.
QString ownProjectFile(bool earlier)
{
    return earlier ? QStringLiteral("P3.foliax") : QStringLiteral("project.foliax");
}

QStringList projectFilesIn(const QString &path)
{
    return QDir(path).entryList({QStringLiteral("*.foliax")}, QDir::Files | QDir::Hidden | QDir::System,
                                QDir::Name);
}

QByteArray bytesOf(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// A new scene at the end of the Draft with its title and words.
void addScene(FOLProjectModel *model, const QString &title, const QString &words)
{
    const QModelIndex draft = model->draftFolderIndex();
    QVERIFY(model->insertRows(model->rowCount(draft), 1, draft));
    const QModelIndex added = model->index(model->rowCount(draft) - 1, 0, draft);
    model->setTitle(added, title);
    FOLTextDocument *text = model->textDocument(added);
    typeAtEnd(text, words);
    model->releaseDocument(text);
}

// The words of the scene of that title, or a note that there is none or
// more than one.
QString wordsOf(FOLProjectModel *model, const QString &title)
{
    QModelIndex found;
    const QModelIndex draft = model->draftFolderIndex();
    for (int row = 0; row < model->rowCount(draft); ++row) {
        const QModelIndex index = model->index(row, 0, draft);
        if (index.data().toString() != title)
            continue;
        if (found.isValid())
            return QStringLiteral("<more than one %1>").arg(title);
        found = index;
    }
    return found.isValid() ? model->plainText(found) : QStringLiteral("<no %1>").arg(title);
}

} // namespace

class tst_OneProjectFile : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void bothProgramsKeepToOneProjectFile_data();
    void bothProgramsKeepToOneProjectFile();
    void twoProjectFilesAreKeptAndTold_data();
    void twoProjectFilesAreKeptAndTold();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QStringList m_boxes;
};

void tst_OneProjectFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_boxes.clear();
    FOLMessageBox::setAnswer([this](QMessageBox *box) {
        m_boxes << box->windowTitle() + QLatin1Char('\n') + box->text() + QLatin1Char('\n') +
                       box->informativeText();
        return QMessageBox::Ok;
    });
}

void tst_OneProjectFile::cleanup()
{
    FOLMessageBox::setAnswer(nullptr);
    useEarlierProjects(false);
    m_dir.reset();
}

void tst_OneProjectFile::bothProgramsKeepToOneProjectFile_data()
{
    QTest::addColumn<bool>("madeEarlier");     // the program that made the project; the other opens it
    QTest::addColumn<QString>("templatePath"); // empty: a blank project
    QTest::addColumn<bool>("makerOpen");       // the maker still has it open, its first save to come

    for (const bool madeEarlier : {false, true}) {
        for (const bool fromTemplate : {false, true}) {
            for (const bool makerOpen : {false, true}) {
                QTest::addRow("%s by the %s, %s, opened by the %s",
                              fromTemplate ? "from a template" : "blank", programName(madeEarlier),
                              makerOpen ? "still open there unsaved" : "saved and closed",
                              programName(!madeEarlier))
                    << madeEarlier << (fromTemplate ? NovelTemplate : QString()) << makerOpen;
            }
        }
    }
}

// One program makes a project, the other opens it, adds a scene and saves;
// the maker (still open, or opened again) adds one of its own and saves.
// The project holds one project file all along, and each program sees
// both scenes, each once.
void tst_OneProjectFile::bothProgramsKeepToOneProjectFile()
{
    QFETCH(bool, madeEarlier);
    QFETCH(QString, templatePath);
    QFETCH(bool, makerOpen);
    const QString path = m_dir->filePath(QStringLiteral("P3.folia"));

    useEarlierProjects(madeEarlier);
    FOLProjectFolderFormat makerFormat;
    std::unique_ptr<FOLProjectModel> maker(makerFormat.openProjectFolder(path, templatePath, nullptr));
    QVERIFY2(maker, qPrintable(makerFormat.lastError()));
    if (!makerOpen) {
        QVERIFY(maker->save(true));
        maker.reset();
        QCOMPARE(projectFilesIn(path), QStringList{ownProjectFile(madeEarlier)});
    }
    // The project file the project keeps: the maker's, unless it had
    // none on disk when the other saved first.
    const QString kept = ownProjectFile(makerOpen && templatePath.isEmpty() ? !madeEarlier : madeEarlier);

    useEarlierProjects(!madeEarlier);
    {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> other(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY2(other, qPrintable(format.lastError()));
        addScene(other.get(), QStringLiteral("Theirs"), QStringLiteral("Their words."));
        QVERIFY(other->save(true));
    }
    QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join('\n')));
    QCOMPARE(projectFilesIn(path), QStringList{kept});

    useEarlierProjects(madeEarlier);
    if (makerOpen) {
        addScene(maker.get(), QStringLiteral("Mine"), QStringLiteral("My words."));
        QVERIFY(maker->save(true));
        // The usual box about the other's save.
        QCOMPARE(m_boxes.size(), 1);
        QVERIFY2(m_boxes.first().startsWith(QStringLiteral("Project Changed by Another Program\n")),
                 qPrintable(m_boxes.join('\n')));
        m_boxes.clear();
        maker.reset();
    } else {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> again(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY2(again, qPrintable(format.lastError()));
        QCOMPARE(wordsOf(again.get(), QStringLiteral("Theirs")), QStringLiteral("Their words."));
        addScene(again.get(), QStringLiteral("Mine"), QStringLiteral("My words."));
        QVERIFY(again->save(true));
    }
    QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join('\n')));
    QCOMPARE(projectFilesIn(path), QStringList{kept});

    // Each program, opening it now, sees both scenes.
    for (const bool earlier : {!madeEarlier, madeEarlier}) {
        useEarlierProjects(earlier);
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> opened(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY2(opened, qPrintable(format.lastError()));
        QVERIFY2(wordsOf(opened.get(), QStringLiteral("Theirs")) == QLatin1String("Their words.") &&
                     wordsOf(opened.get(), QStringLiteral("Mine")) == QLatin1String("My words."),
                 qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(programName(earlier)),
                                                         FOLBinderItems::titles(opened.get()).join('|'))));
        QVERIFY(opened->save(true));
        QCOMPARE(projectFilesIn(path), QStringList{kept});
    }
    QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join('\n')));
}

void tst_OneProjectFile::twoProjectFilesAreKeptAndTold_data()
{
    QTest::addColumn<bool>("earlier");     // the program that opens the project
    QTest::addColumn<bool>("writersCopy"); // a third, a copy the writer made there
    for (const bool earlier : {false, true}) {
        for (const bool writersCopy : {false, true})
            QTest::addRow("%s%s", programName(earlier), writersCopy ? ", and a copy of the writer's" : "")
                << earlier << writersCopy;
    }
}

// A project holding both programs' project files, each edited since by its
// own program (and perhaps a copy the writer made beside them): each
// program opens the one it names its own, as before, and the writer is told
// of the others by name; a save writes only its own and leaves the others,
// and the box comes at every open while they are there.
void tst_OneProjectFile::twoProjectFilesAreKeptAndTold()
{
    QFETCH(bool, earlier);
    QFETCH(bool, writersCopy);
    const QString path = m_dir->filePath(QStringLiteral("P3.folia"));
    {
        useEarlierProjects(false);
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> made(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(made);
        made->setTitle(made->indexForIdentity(3), QStringLiteral("Main scene"));
        QVERIFY(made->save(true));
    }
    // The earlier build's file, as an older version of it wrote it beside.
    const QString mainFile = path + QStringLiteral("/project.foliax");
    const QString earlierFile = path + QStringLiteral("/P3.foliax");
    {
        QFile out(earlierFile);
        const QByteArray bytes = bytesOf(mainFile).replace("Main scene", "Earlier scene");
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size());
    }
    const QString copyFile = path + QStringLiteral("/Old copy.foliax");
    if (writersCopy)
        QVERIFY(QFile::copy(mainFile, copyFile));
    const QString own = earlier ? earlierFile : mainFile;
    QStringList others{earlier ? mainFile : earlierFile};
    if (writersCopy)
        others << copyFile;
    QList<QByteArray> othersBytes;
    for (const QString &other : others)
        othersBytes << bytesOf(other);

    useEarlierProjects(earlier);
    for (int open = 0; open < 2; ++open) {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY2(model, qPrintable(format.lastError()));
        QCOMPARE(model->indexForIdentity(3).data().toString(),
                 earlier ? QStringLiteral("Earlier scene") : QStringLiteral("Main scene"));
        QCOMPARE(m_boxes.size(), 1);
        const QString told = m_boxes.takeFirst();
        QVERIFY2(told.startsWith(writersCopy ? QStringLiteral("Project Has 3 Project Files\n")
                                             : QStringLiteral("Project Has Two Project Files\n")),
                 qPrintable(told));
        QVERIFY2(told.contains(QFileInfo(own).fileName()), qPrintable(told));
        for (const QString &other : others)
            QVERIFY2(told.contains(QFileInfo(other).fileName()), qPrintable(told));
        addScene(model.get(), QStringLiteral("Scene %1").arg(open), QStringLiteral("Words."));
        QVERIFY(model->save(true));
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join('\n')));
    }
    QStringList all{QStringLiteral("P3.foliax"), QStringLiteral("project.foliax")};
    if (writersCopy)
        all.prepend(QStringLiteral("Old copy.foliax"));
    QCOMPARE(projectFilesIn(path), all);
    for (int i = 0; i < others.size(); ++i)
        QCOMPARE(bytesOf(others.at(i)), othersBytes.at(i));
    QVERIFY(bytesOf(own).contains("Scene 1"));
}

QTEST_MAIN(tst_OneProjectFile)
#include "tst_oneprojectfile.moc"
