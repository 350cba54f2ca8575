#include "earlierbuild.h"
#include "folscriptelements.h"
#include "rtfearlierdialect.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

// What the earlier program puts in place at start-up.
class TestEarlierBuild : public QObject
{
    Q_OBJECT

private slots:
    void installsItsOwnWays()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir::setCurrent(dir.path()));
        QVERIFY(!dynamic_cast<const RTFEarlierDialect *>(&RTFDialect::current()));

        installEarlierBuild();
        QVERIFY(dynamic_cast<const RTFEarlierDialect *>(&RTFDialect::current()));
        QCOMPARE(FOLScriptElements::instance()->store()->location(),
                 QDir(dir.path()).absoluteFilePath(QStringLiteral("script.ini")));
        QCOMPARE(FOLScriptElements::instance()->count(), 7);
        RTFDialect::install(nullptr);
    }
};

QTEST_MAIN(TestEarlierBuild)
#include "tst_earlierbuild.moc"
