#include "powercut.h"

// The project's own saves survive a power cut (powercut.h says how it is
// rebuilt): a save waited for, one left to the background, the save of a
// closing project and a save of one file, and the open that finishes a save
// a crash stopped, the moves it had made not yet on disk.
class tst_ProjectPowerCut : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { m_fixture.init(); }
    void aSaveSurvivesAPowerCut_data();
    void aSaveSurvivesAPowerCut();
    void finishingASaveSurvivesAPowerCut_data();
    void finishingASaveSurvivesAPowerCut();

private:
    PowerCutFixture m_fixture;
};

void tst_ProjectPowerCut::aSaveSurvivesAPowerCut_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("a save waited for") << "waited";
    QTest::newRow("a save in the background") << "background";
    QTest::newRow("close") << "close";
    QTest::newRow("a save of one file") << "one file";
}

void tst_ProjectPowerCut::aSaveSurvivesAPowerCut()
{
    QFETCH(QString, how);
    m_fixture.check(how, {"Novel.folia"});
}

void tst_ProjectPowerCut::finishingASaveSurvivesAPowerCut_data()
{
    QTest::addColumn<int>("stoppedAt");
    for (int move = 1; move <= 4; ++move)
        QTest::newRow(qPrintable(QStringLiteral("stopped before move %1").arg(move))) << move;
}

void tst_ProjectPowerCut::finishingASaveSurvivesAPowerCut()
{
    QFETCH(int, stoppedAt);
    m_fixture.check("finish", {"Novel.folia"}, stoppedAt);
}

int main(int argc, char **argv)
{
    if (isPowerCutChild(argc, argv))
        return runPowerCutChild(argc, argv);
    QApplication app(argc, argv);
    tst_ProjectPowerCut test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_projectpowercut.moc"
