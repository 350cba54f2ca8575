#include "powercut.h"

// What the operations beside the save put on disk survives a power cut
// (powercut.h says how it is rebuilt): a copy of the project (Save As, a
// backup, the backup dialog's copy), a new project from a template, and the
// files that Duplicate and import add, with the save after them.
class tst_ProjectCopyPowerCut : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { m_fixture.init(); }
    void survivesAPowerCut_data();
    void survivesAPowerCut();

private:
    PowerCutFixture m_fixture;
};

void tst_ProjectCopyPowerCut::survivesAPowerCut_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("projects");
    QTest::addColumn<QString>("knownFault");
    const QStringList novel{"Novel.folia"};
    const QStringList both{"Novel.folia", "Copy.folia"};
    const QString docsUnsynced = "the new files are linked into Files/Docs and nothing syncs that folder";
    QTest::newRow("Save As") << "Save As" << both << QString();
    QTest::newRow("backup") << "backup" << both << QString();
    QTest::newRow("Save As over an earlier copy") << "Save As over a copy" << both << QString();
    QTest::newRow("backup over an earlier copy") << "backup over a copy" << both << QString();
    QTest::newRow("Duplicate, then save") << "Duplicate" << novel << docsUnsynced;
    QTest::newRow("import, then save") << "import" << novel << docsUnsynced;
    QTest::newRow("a new project from a template")
        << "template" << QStringList{"New.folia"} << "a project made from a template syncs no folder";
    QTest::newRow("the backup dialog's copy")
        << "backup dialog" << QStringList{"Backup.folia"} << "the backup dialog's copy syncs no folder";
}

void tst_ProjectCopyPowerCut::survivesAPowerCut()
{
    QFETCH(QString, how);
    QFETCH(QStringList, projects);
    QFETCH(QString, knownFault);
    m_fixture.check(how, projects, 0, knownFault);
}

int main(int argc, char **argv)
{
    if (isPowerCutChild(argc, argv))
        return runPowerCutChild(argc, argv);
    QApplication app(argc, argv);
    tst_ProjectCopyPowerCut test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_projectcopypowercut.moc"
