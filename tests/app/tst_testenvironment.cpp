// Every test must run away from the real user's files: its HOME and XDG folders
// are fresh temporary folders, and the locale and time zone are fixed.
#include <QDir>
#include <QStandardPaths>
#include <QTest>

class tst_TestEnvironment : public QObject
{
    Q_OBJECT
private slots:
    void isolatedFolders_data()
    {
        QTest::addColumn<QString>("variable");
        QTest::newRow("home") << "HOME";
        QTest::newRow("config") << "XDG_CONFIG_HOME";
        QTest::newRow("data") << "XDG_DATA_HOME";
        QTest::newRow("runtime") << "XDG_RUNTIME_DIR";
    }
    void isolatedFolders()
    {
        QFETCH(QString, variable);
        const QString value = qEnvironmentVariable(variable.toLatin1().constData());
        QVERIFY2(value.contains(QLatin1String("folianter-test.")), qPrintable(value));
        QVERIFY(QDir(value).exists());
    }
    void settingsStayInTheTemporaryHome()
    {
        const QString config = QStandardPaths::writableLocation(QStandardPaths::ConfigLocation);
        QVERIFY(config.startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")));
    }
    void fixedLocaleAndTimeZone()
    {
        QCOMPARE(qEnvironmentVariable("LANG"), QStringLiteral("C.UTF-8"));
        QCOMPARE(qEnvironmentVariable("TZ"), QStringLiteral("UTC"));
        QCOMPARE(qEnvironmentVariable("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }
};

QTEST_GUILESS_MAIN(tst_TestEnvironment)
#include "tst_testenvironment.moc"
