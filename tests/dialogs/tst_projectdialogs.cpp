/*
 * Checks the warning shown before files are imported, by building the box directly and reading its
 * child widgets by object name. One test compares its text before and after a model with renamed
 * folders is attached. The other ticks its check box and watches the shared application options
 * change while the box is still open.
 */
#include "folapplicationoptions.h"
#include "folimportwarningbox.h"
#include "foloptions.h"
#include "folprojectmodel.h"

#include <QCheckBox>
#include <QLabel>
#include <QTest>

// The import warning as the project model uses it.
class tst_ProjectDialogs : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void warningNamesTheProjectsFolders();
    void tickingTheBoxSwitchesTheWarningOffAtOnce();
};

void tst_ProjectDialogs::init()
{
    // The check box writes to options shared by the whole process, so a warning switched off by
    // one test would stay off in the next.
    applicationOptions()->reset();
}

void tst_ProjectDialogs::warningNamesTheProjectsFolders()
{
    FOLImportWarningBox box;
    QLabel *label = box.findChild<QLabel *>(QStringLiteral("label"));
    QVERIFY(label);
    QVERIFY(label->text().contains(QStringLiteral("the Draft folder does not support media files")));
    QVERIFY(label->text().contains(QStringLiteral("moved to the Research Folder")));
    QCOMPARE(box.windowTitle(), QStringLiteral("Import Files"));

    // A null format and a path that need not exist will do: only the titles held in memory matter
    // here.
    FOLProjectModel model(QStringLiteral("/nonexistent/Novel.folia"), nullptr);
    model.setUpProject();
    model.setTitle(model.draftFolderIndex(), QStringLiteral("Manuscript"));
    model.setTitle(model.researchFolderIndex(), QStringLiteral("Sources"));
    box.setModel(&model);
    box.updateText();
    const QString text = label->text();
    // Counting catches a mention that kept the default folder name.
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

QTEST_MAIN(tst_ProjectDialogs)

#include "tst_projectdialogs.moc"
