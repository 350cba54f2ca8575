#include "folstartup.h"

#include "folicon.h"
#include "folprojectmanager.h"
#include "folsingleapplication.h"
#include "folsnapshotkeyfilter.h"
#include "folstyle.h"
#include "foltabstop.h"
#include "foltextkeyfilter.h"
#include "foltrace.h"
#include "folwriterinput.h"

#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTextOption>
#include <QTimer>
#include <QTranslator>
#include <QVariant>

#include <cstdlib>

namespace {

void step(int number)
{
    folTraceStart(QStringLiteral("step %1").arg(number));
}

// What the tests check of a started program, from inside it, once the event loop runs.
void traceState()
{
    bool tabStreams = false;
    {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << QVariant::fromValue(QTextOption::Tab(12.5, QTextOption::DelimiterTab, QLatin1Char(',')));
        QDataStream in(bytes);
        QVariant read;
        in >> read;
        const auto tab = read.value<QTextOption::Tab>();
        tabStreams =
            in.status() == QDataStream::Ok && tab.position == 12.5 && tab.delimiter == QLatin1Char(',');
    }
    folTrace(QStringLiteral("name %1").arg(QCoreApplication::applicationName()));
    folTrace(QStringLiteral("data %1").arg(
        QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)));
    folTrace(QStringLiteral("style %1").arg(QLatin1String(QApplication::style()->metaObject()->className())));
    folTrace(QStringLiteral("menuicons %1")
                 .arg(QCoreApplication::testAttribute(Qt::AA_DontShowIconsInMenus) ? 0 : 1));
    folTrace(QStringLiteral("quitonlastwindow %1").arg(QApplication::quitOnLastWindowClosed() ? 1 : 0));
    folTrace(QStringLiteral("tabstreams %1").arg(tabStreams ? 1 : 0));
    folTrace(QStringLiteral("ready"));
}

} // namespace

int folianterMain(int argc, char **argv, void (*installBuild)())
{
    step(1);
    QElapsedTimer ticks; // the monotonic clock counts from system start
    ticks.start();
    std::srand(uint(ticks.msecsSinceReference()));

    step(2);
    FOLSingleApplication app(argc, argv);

    step(3);
    const QStringList arguments = QCoreApplication::arguments();
    const QString path = arguments.size() > 1 ? arguments.at(1) : QString();

    step(4);
    registerTabStopType();

    step(5);
    if (app.isRunning()) {
        // The running instance has its own working folder: hand it a path that does not depend on ours.
        const QString message =
            path.isEmpty() ? QString() : QDir::cleanPath(QDir::current().absoluteFilePath(path));
        // A running program busy opening a project answers once it is back in its event loop.
        if (app.sendMessage(message, 10000))
            return 0;
        // Handed to nobody: the writer is told rather than left without a window.
        QMessageBox box(QMessageBox::Critical, QObject::tr("Folianter"),
                        QObject::tr("Folianter seems to be running already, but it did not answer. "
                                    "Close it, or end it if it no longer responds, and start Folianter "
                                    "again."),
                        QMessageBox::Ok);
        box.exec();
        return 1;
    }

    step(6);
    const QString localeName = QLocale::system().name();
    QTranslator qtTranslator;
    qtTranslator.load(QLatin1String("qt_") + localeName,
                      QLibraryInfo::location(QLibraryInfo::TranslationsPath));
    QCoreApplication::installTranslator(&qtTranslator);

    step(7);
    // Taken before the application name is set, so the folder lies directly in the data location.
    const QString translations = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                                 QLatin1String("/Translations");
    QTranslator translator;
    translator.load(QLatin1String("Folianter_") + localeName, translations);
    QCoreApplication::installTranslator(&translator);

    step(8);
    QCoreApplication::setApplicationName(QObject::tr("Folianter"));

    step(9);
    QCoreApplication::setAttribute(Qt::AA_DontShowIconsInMenus);

    step(10);
    QApplication::setStyle(new FOLStyle(QApplication::style()));
    FOLSnapshotKeyFilter::install();
    FOLTextKeyFilter::install();
    // Last, so that it sees every key and click first.
    FOLWriterInput::install();

    step(11);
    registerBinderIcons();
    if (installBuild)
        installBuild();

    step(12);
    FOLProjectManager::instance()->start(path);

    step(13);
    QApplication::setQuitOnLastWindowClosed(true);

    step(14);
    if (folTraceEnabled())
        QTimer::singleShot(0, &app, traceState);
    const int code = QApplication::exec();
    folTraceQuit(QStringLiteral("event-loop-ended"));
    return code;
}
