// The new-project window and the Template Info dialog in real windows on an X
// screen, driven with real mouse and key events through the window system and
// photographed from outside the program. The screenshots stay in the build
// folder (tests/dialogs/screenshots) for a person to look at.
#include "folapplicationoptions.h"
#include "folnewprojectassistant.h"
#include "foloptions.h"
#include "folscreen.h"
#include "folstyle.h"
#include "foltemplateinfodialog.h"
#include "usertemplatesfolder.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStyleFactory>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

class tst_TemplatesOnScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void aWriterStartsAScreenplay();
    void aWriterDescribesATemplate();
    void aFolderOfTheWritersIsCalledNoProject();

private:
    static bool clickRow(QListView *view, int row);
};

void tst_TemplatesOnScreen::initTestCase()
{
    QString why;
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("runs on an X screen only (tests/run-on-screen.sh)");
    QVERIFY2(FOLScreen::isAvailable(&why), qPrintable(why));
    QApplication::setStyle(new FOLStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    applicationOptions()->reset();
    QVERIFY(QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)));
}

bool tst_TemplatesOnScreen::clickRow(QListView *view, int row)
{
    const QRect rect = view->visualRect(view->model()->index(row, 0));
    return !rect.isEmpty() && FOLScreen::click(view->viewport()->mapToGlobal(rect.center()));
}

void tst_TemplatesOnScreen::aWriterStartsAScreenplay()
{
    FOLNewProjectAssistant assistant;
    // At the size the project manager gives it on this screen.
    assistant.resize(assistant.sizeHint());
    assistant.populateTemplates();
    QVERIFY(FOLScreen::showWindow(&assistant));
    auto *categories = assistant.findChild<QListView *>(QStringLiteral("categoryView"));
    auto *templates = assistant.findChild<QListView *>(QStringLiteral("itemsView"));
    auto *description = assistant.findChild<QTextBrowser *>(QStringLiteral("itemsDescription"));
    auto *name = assistant.findChild<QLineEdit *>(QStringLiteral("nameEdit"));
    auto *create = assistant.findChild<QPushButton *>(QStringLiteral("createButton"));
    // Nothing chosen yet: the blank project, and no name to create it under.
    QCOMPARE(categories->currentIndex().row(), 0);
    QVERIFY(!create->isEnabled());
    QVERIFY(FOLScreen::showsWindow(&assistant, QStringLiteral("new-project-blank")));

    // The writer picks Scriptwriting, then the Screenplay among its templates.
    QVERIFY(clickRow(categories, 4));
    QTRY_COMPARE(categories->currentIndex().row(), 4);
    QCOMPARE(templates->model()->rowCount(), 6);
    int screenplay = -1;
    for (int row = 0; row < templates->model()->rowCount(); ++row) {
        if (templates->model()->index(row, 0).data().toString() == QLatin1String("Screenplay"))
            screenplay = row;
    }
    QVERIFY(screenplay > 0);
    QVERIFY(clickRow(templates, screenplay));
    QTRY_COMPARE(templates->currentIndex().row(), screenplay);
    QVERIFY(!description->toPlainText().isEmpty());
    // Every template of the category is in sight, under its picture.
    for (int row = 0; row < templates->model()->rowCount(); ++row)
        QVERIFY(
            templates->viewport()->rect().contains(templates->visualRect(templates->model()->index(row, 0))));

    // Types a name and presses Return: Create is the default button.
    QVERIFY(FOLScreen::click(name->mapToGlobal(name->rect().center())));
    QTRY_VERIFY(name->hasFocus());
    QVERIFY(FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
                                QStringLiteral("Night Shift")}));
    QTRY_COMPARE(name->text(), QStringLiteral("Night Shift"));
    QVERIFY(create->isEnabled());
    QVERIFY(FOLScreen::showsWindow(&assistant, QStringLiteral("new-project-screenplay")));

    QSignalSpy created(&assistant, &FOLNewProjectAssistant::newProject);
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QTRY_COMPARE(created.count(), 1);
    QCOMPARE(created.first().at(0).toString(),
             QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                 .absoluteFilePath(QStringLiteral("Night Shift.folia")));
    QCOMPARE(created.first().at(1).toString(), QStringLiteral(":/StandardTemplates/Screenplay"));
    // The window waits for whoever makes the project to close it.
    QVERIFY(assistant.isVisible());

    // Escape puts it away.
    QVERIFY(FOLScreen::key(QStringLiteral("Escape")));
    QTRY_VERIFY(!assistant.isVisible());
}

void tst_TemplatesOnScreen::aWriterDescribesATemplate()
{
    FOLTemplateInfoDialog dialog;
    TemplateInfo info;
    info.setTitle(QStringLiteral("Radio Hour"));
    info.setDescription(QStringLiteral("An hour of radio in three parts."));
    info.setCategory(QStringLiteral("Scriptwriting"));
    info.setImageName(QStringLiteral("TemplateRadio"));
    dialog.setTemplateInfo(info);
    QVERIFY(FOLScreen::showWindow(&dialog));
    auto *display = dialog.findChild<QLabel *>(QStringLiteral("iconDisplay"));
    auto *icons = dialog.findChild<QComboBox *>(QStringLiteral("iconCombo"));
    auto *categories = dialog.findChild<QComboBox *>(QStringLiteral("categoryCombo"));
    // The picture stands in the middle of its frame.
    QVERIFY(!display->pixmap(Qt::ReturnByValue).isNull());
    QVERIFY(display->width() >= 138 && display->height() >= 138);
    QVERIFY(FOLScreen::showsWindow(&dialog, QStringLiteral("template-info-radio")));

    // The writer chooses the comic picture from the list with the keyboard.
    QVERIFY(FOLScreen::click(icons->mapToGlobal(icons->rect().center())));
    QTRY_VERIFY(icons->view()->isVisible());
    const int comic = icons->findData(QStringLiteral("TemplateComic"));
    const int radio = icons->currentIndex();
    QVERIFY(comic < radio);
    QString ups;
    for (int i = comic; i < radio; ++i)
        ups += QStringLiteral("Up ");
    QVERIFY(FOLScreen::key(ups + QStringLiteral("Return")));
    QTRY_COMPARE(icons->currentIndex(), comic);
    const QImage comicPicture(QStringLiteral(":/TemplateIcons/TemplateComic"));
    QTRY_COMPARE(
        display->pixmap(Qt::ReturnByValue).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
        comicPicture.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    // And Fiction for the category.
    QVERIFY(FOLScreen::click(categories->mapToGlobal(categories->rect().center())));
    QTRY_VERIFY(categories->view()->isVisible());
    QVERIFY(FOLScreen::key(QStringLiteral("Up Up Return")));
    QTRY_COMPARE(categories->currentData().toString(), QStringLiteral("Fiction"));
    QVERIFY(FOLScreen::showsWindow(&dialog, QStringLiteral("template-info-comic")));

    // OK takes what the writer chose.
    QPushButton *ok = dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
    QVERIFY(FOLScreen::click(ok->mapToGlobal(ok->rect().center())));
    QTRY_VERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const TemplateInfo taken = dialog.templateInfo();
    QCOMPARE(taken.title(), QStringLiteral("Radio Hour"));
    QCOMPARE(taken.category(), QStringLiteral("Fiction"));
    QCOMPARE(taken.imageName(), QStringLiteral("TemplateComic"));
    QVERIFY(taken.customImage().isNull());
}

// The writer names a new project after a folder of their own: the box says
// the folder is no project and was left as it was, and the folder is.
void tst_TemplatesOnScreen::aFolderOfTheWritersIsCalledNoProject()
{
    const QDir documents(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    const QString folder = documents.absoluteFilePath(QStringLiteral("HasMine.folia"));
    QVERIFY(QDir().mkpath(folder));
    QFile mine(folder + QStringLiteral("/mine.txt"));
    QVERIFY(mine.open(QIODevice::WriteOnly) && mine.write("mine") == 4);
    mine.close();

    FOLNewProjectAssistant assistant;
    assistant.resize(assistant.sizeHint());
    assistant.populateTemplates();
    QVERIFY(FOLScreen::showWindow(&assistant));
    auto *name = assistant.findChild<QLineEdit *>(QStringLiteral("nameEdit"));
    QVERIFY(FOLScreen::click(name->mapToGlobal(name->rect().center())));
    QVERIFY(QTest::qWaitFor([name] { return name->hasFocus(); }, 60000));
    QVERIFY(FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
                                QStringLiteral("HasMine")}));
    QVERIFY(QTest::qWaitFor([name] { return name->text() == QLatin1String("HasMine"); }, 60000));

    // The box is photographed as it shows, then put away with Return.
    QStringList seen;
    QPointer<QMessageBox> answered;
    QTimer boxes;
    boxes.setInterval(50);
    connect(&boxes, &QTimer::timeout, &assistant, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || box == answered || !box->isVisible())
            return;
        answered = box;
        seen << box->text() << box->informativeText();
        if (!FOLScreen::showsWindow(box, QStringLiteral("new-project-over-a-folder")))
            seen << QStringLiteral("no screenshot");
        FOLScreen::key(QStringLiteral("Return"));
    });
    boxes.start();
    QSignalSpy created(&assistant, &FOLNewProjectAssistant::newProject);
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QVERIFY(QTest::qWaitFor([&] { return !seen.isEmpty() && !answered; }, 60000));
    boxes.stop();

    QCOMPARE(seen.size(), 2);
    QCOMPARE(seen.at(0), QStringLiteral("\"HasMine.folia\" already exists and is not a project"));
    QCOMPARE(seen.at(1), QStringLiteral("%1 is a folder that holds no Folianter project. Folianter made no "
                                        "project there and left the folder, and everything in it, as it was. "
                                        "Choose another name or location for the new project.")
                             .arg(folder));
    QVERIFY(created.isEmpty());
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("mine.txt")});
    // The window stays for another name.
    QVERIFY(assistant.isVisible());
}

QTEST_MAIN(tst_TemplatesOnScreen)
#include "tst_templatesonscreen.moc"
