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
    const QStringList novel{"Novel.folia"};
    const QStringList both{"Novel.folia", "Copy.folia"};
    QTest::newRow("Save As") << "Save As" << both;
    QTest::newRow("backup") << "backup" << both;
    QTest::newRow("Save As over an earlier copy") << "Save As over a copy" << both;
    QTest::newRow("backup over an earlier copy") << "backup over a copy" << both;
    QTest::newRow("Duplicate, then save") << "Duplicate" << novel;
    QTest::newRow("import, then save") << "import" << novel;
    QTest::newRow("a new project from a template") << "template" << QStringList{"New.folia"};
    QTest::newRow("the backup dialog's copy") << "backup dialog" << QStringList{"Backup.folia"};
}

void tst_ProjectCopyPowerCut::survivesAPowerCut()
{
    QFETCH(QString, how);
    QFETCH(QStringList, projects);
    m_fixture.check(how, projects);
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
