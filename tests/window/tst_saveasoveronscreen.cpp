// Save As over a project that the earlier build wrote, in a real project window
// on an X screen, driven with real keys through the window system and
// photographed from outside the program. The screenshots stay in the build
// folder (tests/window/screenshots) for a person to look at.
#include "earlierprojects.h"
#include "folactionsetservice.h"
#include "folapplicationactions.h"
#include "folfiledialog.h"
#include "folmainwindow.h"
#include "folmainwindowhost.h"
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "folscreen.h"
#include "foltextdocument.h"
#include "folwindowactionsets.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTimer>

#include <memory>

namespace {

class Host : public FOLMainWindowHost
{
public:
    QList<FOLMainWindow *> windows;
    FOLApplicationActions actions;
    void windowOpened(FOLMainWindow *window) override { windows << window; }
    void windowClosed(FOLMainWindow *window) override { windows.removeAll(window); }
    FOLMainWindow *mainWindowForProject(const QString &) const override { return nullptr; }
    FOLApplicationActions *applicationActions() const override
    {
        return const_cast<FOLApplicationActions *>(&actions);
    }
};

// Types the text into the item's document, as the model holds it.
void type(FOLProjectModel *model, const QString &text)
{
    FOLTextDocument *document = model->textDocument(model->indexForIdentity(3));
    QTextCursor(document).insertText(text);
    model->releaseDocument(document);
}

} // namespace

class tst_SaveAsOverOnScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void theEarlierBuildsProjectIsReplacedAfterTheQuestion();

private:
    FOLWindowActionSets m_actionSets;
    std::unique_ptr<Host> m_host;
};

void tst_SaveAsOverOnScreen::initTestCase()
{
    QString why;
    if (!FOLScreen::isAvailable(&why))
        QSKIP(qPrintable(why));
    m_host = std::make_unique<Host>();
    FOLActionSetService::install(&m_actionSets);
    FOLMainWindowHost::install(m_host.get());
}

void tst_SaveAsOverOnScreen::cleanupTestCase()
{
    FOLMainWindowHost::install(nullptr);
    FOLActionSetService::install(nullptr);
    FOLFileDialog::setAnswer(nullptr);
}

// The writer saves their project over an earlier copy that the earlier build
// wrote, list of document files and all: the window asks whether to replace
// it, and on Yes the copy stands there, named as the writer chose.
void tst_SaveAsOverOnScreen::theEarlierBuildsProjectIsReplacedAfterTheQuestion()
{
    QTemporaryDir dir;
    const QString old = dir.filePath(QStringLiteral("EarlyMade.folia"));
    useEarlierProjects(true);
    {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> earlier(format.openProjectFolder(old, QString(), nullptr));
        QVERIFY(earlier);
        type(earlier.get(), QStringLiteral("Old words."));
        QVERIFY(earlier->save(true));
    }
    useEarlierProjects(false);
    QVERIFY(QFileInfo(old + QStringLiteral("/Files/Docs/docs.files")).isFile());

    FOLProjectFolderFormat format;
    QPointer<FOLMainWindow> window = new FOLMainWindow(
        format.openProjectFolder(dir.filePath(QStringLiteral("Novel.folia")), QString(), nullptr));
    FOLProjectModel *model = window->projectModel();
    type(model, QStringLiteral("Latest words."));
    window->resize(1000, 700);
    QVERIFY(FOLScreen::showWindow(window, QPoint(20, 20)));
    FOLFileDialog::setAnswer([old](const FOLFileDialog::Request &) { return QStringList{old}; });

    QStringList seen;
    QPointer<QMessageBox> answered;
    QTimer boxes;
    boxes.setInterval(50);
    connect(&boxes, &QTimer::timeout, window, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || box == answered || !box->isVisible())
            return;
        answered = box;
        seen << box->text();
        if (!FOLScreen::showsWindow(box, QStringLiteral("save-as-over-the-earlier-builds-project")))
            seen << QStringLiteral("no screenshot");
        QAbstractButton *yes = box->button(QMessageBox::Yes);
        if (yes)
            FOLScreen::click(yes->mapToGlobal(yes->rect().center()));
        else
            FOLScreen::key(QStringLiteral("Return"));
    });
    boxes.start();
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+shift+s")));
    QVERIFY(QTest::qWaitFor([&] { return model->path() == old; }, 60000));
    boxes.stop();
    FOLFileDialog::setAnswer(nullptr);

    QCOMPARE(seen, QStringList{QStringLiteral("Project EarlyMade Already Exists. Continue?")});
    QCOMPARE(window->windowTitle(), QStringLiteral("Folianter - EarlyMade[*]"));
    QCOMPARE(QDir(old).entryList({QStringLiteral("*.foliax")}, QDir::Files),
             QStringList{QStringLiteral("project.foliax")});
    QVERIFY(!QFileInfo::exists(old + QStringLiteral("/Files/Docs/docs.files")));
    QVERIFY(window->close());
    QVERIFY(QTest::qWaitFor([&] { return !window; }, 60000));
    std::unique_ptr<FOLProjectModel> copy(format.openProjectFolder(old, QString(), nullptr));
    QVERIFY2(copy, qPrintable(format.lastError()));
    QCOMPARE(copy->plainText(copy->indexForIdentity(3)), QStringLiteral("Latest words."));
}

QTEST_MAIN(tst_SaveAsOverOnScreen)
#include "tst_saveasoveronscreen.moc"
