#include "../support/folpageserver.h"
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "folprojectsettings.h"
#include "folrunningprogram.h"
#include "folscreen.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// A writer adds a web page to the Research folder of the real program:
// File > Import > Web Page... (Ctrl+Alt+W) while the Research folder is
// selected, an address and a title typed into the dialog,
// and the page arrives as a new research item under that title.
class tst_WebPageImportOnScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void aPageBecomesAResearchItem();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<FOLRunningProgram> m_program;
};

void tst_WebPageImportOnScreen::initTestCase()
{
    QString why;
    if (!FOLScreen::isAvailable(&why))
        QSKIP(qPrintable(why));
    QVERIFY(m_dir.isValid());
}

void tst_WebPageImportOnScreen::cleanup()
{
    m_program.reset();
}

void tst_WebPageImportOnScreen::aPageBecomesAResearchItem()
{
    const QString path = m_dir.filePath(QStringLiteral("Novel.folia"));
    {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(model);
        QVERIFY(model->save(true));
        // The window opens with the Research folder in the pane, and so selected in the binder.
        FOLProjectSettings settings(FOLProjectSettings::settingsFilePath(path));
        settings.setIntList(FOLSettings::FirstEditorSource, {model->identity(model->researchFolderIndex())});
        settings.sync();
    }
    FOLPageServer server;
    QVERIFY(server.isListening());

    m_program = std::make_unique<FOLRunningProgram>();
    QVERIFY(m_program->launch(QStringLiteral(FOLIANTER_PROGRAM), {path}));
    const QRect window = m_program->focusWindow(QStringLiteral("^Folianter - Novel"));
    QVERIFY2(!window.isEmpty(), "no window for the project");
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+alt+w")));
    const QRect dialog =
        FOLScreen::findWindow(QStringLiteral("^Import Web Page$"), FOLRunningProgram::Deadline);
    if (dialog.isEmpty())
        FOLScreen::save(FOLScreen::grabScreen(), QStringLiteral("tst_webpageimportonscreen-nodialog"));
    QVERIFY2(!dialog.isEmpty(), "no Import Web Page dialog");
    QVERIFY(FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("10"),
                                server.address(QStringLiteral("/page"))}));
    QVERIFY(FOLScreen::key(QStringLiteral("Tab")));
    QVERIFY(FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("10"),
                                QStringLiteral("Lighthouses")}));
    FOLScreen::parkMouse();
    FOLScreen::save(FOLScreen::grabScreen(dialog), QStringLiteral("tst_webpageimportonscreen-dialog"));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QTRY_COMPARE_WITH_TIMEOUT(server.requests, QStringList{QStringLiteral("/page")},
                              FOLRunningProgram::Deadline);

    // Before the page goes into the project the writer is warned about
    // imports, as at every import while the preference is on; the page is
    // imported once the warning is answered.
    const QString warning = QStringLiteral("^Import Files$");
    QVERIFY2(!m_program->focusWindow(warning).isEmpty(), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QVERIFY2(m_program->waitForNoWindow(warning), qPrintable(m_program->failure()));
    // With no window manager the keyboard goes back to the window only when told.
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Folianter - Novel")).isEmpty(),
             qPrintable(m_program->failure()));
    FOLScreen::parkMouse();
    FOLScreen::save(FOLScreen::grabScreen(window), QStringLiteral("tst_webpageimportonscreen-binder"));
    // The new item's title is open for editing: keep it, and quit, which saves.
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));

    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(model);
    const QModelIndex research = model->researchFolderIndex();
    QCOMPARE(model->rowCount(research), 1);
    const QModelIndex page = model->index(0, 0, research);
    QCOMPARE(model->title(page), QStringLiteral("Lighthouses"));
    QCOMPARE(model->type(page), BinderItemType::WebArchive);
}

QTEST_MAIN(tst_WebPageImportOnScreen)
#include "tst_webpageimportonscreen.moc"
