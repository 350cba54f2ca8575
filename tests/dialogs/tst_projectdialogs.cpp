#include "folapplicationoptions.h"
#include "folimportwarningbox.h"
#include "folnewprojectassistant.h"
#include "foloptions.h"
#include "folprojectmodel.h"
#include "usertemplatesfolder.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>

// The import warning and the new-project window as the project manager and
// the project model use them.
class tst_ProjectDialogs : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void warningNamesTheProjectsFolders();
    void tickingTheBoxSwitchesTheWarningOffAtOnce();

    void templatesAreListedWithTheDefaultChosen();
    void openRecentFollowsItsMenu();
    void openExistingIsReported();

private:
    static void writeTemplate(const QString &fileName, const QString &title, const QString &description);
};

void tst_ProjectDialogs::init()
{
    applicationOptions()->reset();
}

void tst_ProjectDialogs::writeTemplate(const QString &fileName, const QString &title,
                                       const QString &description)
{
    QFile file(QDir(userTemplatesFolder()).absoluteFilePath(fileName));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(
        QStringLiteral("<FolianterTemplate Version=\"1.0\"><Title>%1</Title><Description>%2</Description>"
                       "<Category>Fiction</Category><ImageName>TemplateNovel</ImageName>"
                       "<ProjectZipData>504b0506</ProjectZipData></FolianterTemplate>")
            .arg(title, description)
            .toUtf8());
}

void tst_ProjectDialogs::warningNamesTheProjectsFolders()
{
    FOLImportWarningBox box;
    QLabel *label = box.findChild<QLabel *>(QStringLiteral("label"));
    QVERIFY(label);
    QVERIFY(label->text().contains(QStringLiteral("the Draft folder does not support media files")));
    QVERIFY(label->text().contains(QStringLiteral("moved to the Research Folder")));
    QCOMPARE(box.windowTitle(), QStringLiteral("Import Files"));

    FOLProjectModel model(QStringLiteral("/nonexistent/Novel.folia"), nullptr);
    model.setUpProject();
    model.setTitle(model.draftFolderIndex(), QStringLiteral("Manuscript"));
    model.setTitle(model.researchFolderIndex(), QStringLiteral("Sources"));
    box.setModel(&model);
    box.updateText();
    const QString text = label->text();
    QCOMPARE(text.count(QStringLiteral("Manuscript")), 2);
    QCOMPARE(text.count(QStringLiteral("Sources")), 1);
    QVERIFY(text.contains(QStringLiteral("into the Manuscript folder will be moved to the Sources Folder")));
    QVERIFY(text.contains(QStringLiteral("for editing.  This")));
}

void tst_ProjectDialogs::tickingTheBoxSwitchesTheWarningOffAtOnce()
{
    QVERIFY(FOLImportWarningBox::warningEnabled());
    FOLImportWarningBox box;
    QCheckBox *check = box.findChild<QCheckBox *>(QStringLiteral("checkBox"));
    QVERIFY(check);
    QVERIFY(!check->isChecked());

    // Ticked and unticked again before the box is closed: the warning stays.
    check->setChecked(true);
    QVERIFY(!FOLImportWarningBox::warningEnabled());
    check->setChecked(false);
    QVERIFY(FOLImportWarningBox::warningEnabled());

    // Ticked, then cancelled: the next import shows no warning.
    check->setChecked(true);
    box.reject();
    QVERIFY(!FOLImportWarningBox::warningEnabled());
    QVERIFY(!applicationOptions()->boolValue(FOLSettings::ShowImportWarning));
}

void tst_ProjectDialogs::templatesAreListedWithTheDefaultChosen()
{
    writeTemplate(QStringLiteral("Mystery.foliatemplate"), QStringLiteral("Mystery"),
                  QStringLiteral("Clues"));
    writeTemplate(QStringLiteral("Epic.foliatemplate"), QStringLiteral("Epic"), QStringLiteral("Long"));
    QFile broken(QDir(userTemplatesFolder()).absoluteFilePath(QStringLiteral("Broken.foliatemplate")));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not a template");
    broken.close();

    FOLNewProjectAssistant assistant;
    QListView *view = assistant.findChild<QListView *>(QStringLiteral("itemsView"));
    QTextBrowser *description = assistant.findChild<QTextBrowser *>(QStringLiteral("itemsDescription"));
    QVERIFY(view && description);

    // Without a default the blank project is chosen.
    assistant.populateTemplates();
    QStringList titles;
    for (int row = 0; row < view->model()->rowCount(); ++row)
        titles << view->model()->index(row, 0).data().toString();
    QCOMPARE(titles,
             (QStringList{QStringLiteral("Blank"), QStringLiteral("Epic"), QStringLiteral("Mystery")}));
    QCOMPARE(assistant.currentTemplatePath(), QString());
    QCOMPARE(assistant.templates().size(), 2);

    const QString mystery =
        QDir(userTemplatesFolder()).absoluteFilePath(QStringLiteral("Mystery.foliatemplate"));
    applicationOptions()->setString(FOLSettings::DefaultTemplatePath, mystery);
    assistant.populateTemplates();
    QCOMPARE(assistant.currentTemplatePath(), mystery);
    QCOMPARE(description->toPlainText(), QStringLiteral("Clues"));
    QCOMPARE(view->model()->rowCount(), 3);
}

void tst_ProjectDialogs::openRecentFollowsItsMenu()
{
    FOLNewProjectAssistant assistant;
    QPushButton *openRecent = assistant.findChild<QPushButton *>(QStringLiteral("openRecent"));
    QVERIFY(openRecent);
    assistant.updateRecentMenu();
    QVERIFY(!openRecent->isEnabled());

    assistant.setRecentMenuFactory([](QWidget *parent) {
        auto *menu = new QMenu(parent);
        menu->addAction(QStringLiteral("/home/writer/Novel.folia"));
        return menu;
    });
    assistant.updateRecentMenu();
    QPointer<QMenu> first = openRecent->menu();
    QVERIFY(first);
    QVERIFY(openRecent->isEnabled());
    assistant.updateRecentMenu();
    QVERIFY(openRecent->menu() != first);
    QTRY_VERIFY(!first);
}

void tst_ProjectDialogs::openExistingIsReported()
{
    FOLNewProjectAssistant assistant;
    QSignalSpy spy(&assistant, &FOLNewProjectAssistant::openExistingProject);
    QPushButton *button = assistant.findChild<QPushButton *>(QStringLiteral("openExisting"));
    QVERIFY(button);
    button->click();
    QCOMPARE(spy.count(), 1);
}

QTEST_MAIN(tst_ProjectDialogs)

#include "tst_projectdialogs.moc"
