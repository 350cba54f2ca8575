// What counts as the program's answer to a key or click of the writer's:
// whatever is done while it is handled, and the repaint of its window it
// asked for; not what a timer, a queued call or a loop run inside that
// handling does, nor a key the program sends itself, nor the repaint of
// another window.
#include "folpostedevents.h"
#include "folwriterinput.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace {

// Delivers every event under a FOLWriterInput::Delivery, as the program's
// application does.
class DeliveringApplication : public QApplication
{
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override
    {
        const FOLWriterInput::Delivery delivery(receiver, event);
        return QApplication::notify(receiver, event);
    }
};

// A window that runs what it is told when a key or a mouse button is
// pressed in it, and notes whether its paints answer the writer.
class Probe : public QWidget
{
public:
    std::function<void()> onPress;
    int paints = 0;
    bool paintAnswered = false;

protected:
    void keyPressEvent(QKeyEvent *) override { run(); }
    void mousePressEvent(QMouseEvent *) override { run(); }
    void paintEvent(QPaintEvent *) override
    {
        ++paints;
        paintAnswered = FOLWriterInput::isAnswering();
    }

private:
    void run()
    {
        if (onPress)
            onPress();
    }
};

} // namespace

class tst_WriterInput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void whatAnswersTheWriter_data();
    void whatAnswersTheWriter();

private:
    std::unique_ptr<Probe> m_probe;
    std::unique_ptr<Probe> m_other;
};

void tst_WriterInput::initTestCase()
{
    FOLWriterInput::install();
    QVERIFY(!FOLWriterInput::isAnswering());
}

void tst_WriterInput::init()
{
    m_probe = std::make_unique<Probe>();
    m_other = std::make_unique<Probe>();
    for (Probe *probe : {m_probe.get(), m_other.get()}) {
        probe->resize(200, 100);
        probe->show();
        QVERIFY(QTest::qWaitForWindowExposed(probe));
    }
    // Whatever showing them asked for is done.
    QTRY_VERIFY(m_probe->paints > 0 && m_other->paints > 0);
    FOLPostedEvents::settle();
}

void tst_WriterInput::cleanup()
{
    m_probe.reset();
    m_other.reset();
}

void tst_WriterInput::whatAnswersTheWriter_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("answers");

    QTest::newRow("while a key is handled") << QStringLiteral("key") << true;
    QTest::newRow("while a click is handled") << QStringLiteral("click") << true;
    QTest::newRow("while a key the program sends is handled") << QStringLiteral("sent key") << false;
    QTest::newRow("a timer a key started") << QStringLiteral("timer") << false;
    QTest::newRow("a call a key queued") << QStringLiteral("queued call") << false;
    QTest::newRow("a timer in a loop run while a key is handled")
        << QStringLiteral("timer in a loop") << false;
    QTest::newRow("a key in a loop run while a key is handled") << QStringLiteral("key in a loop") << true;
    QTest::newRow("while a key is handled, after a loop run in it") << QStringLiteral("after a loop") << true;
    QTest::newRow("a timer in a loop run while a key is handled, after a loop run before")
        << QStringLiteral("timer in a second loop") << false;
    QTest::newRow("while the action of a key taken by a shortcut is handled")
        << QStringLiteral("shortcut") << true;
    QTest::newRow("while the action of a shortcut is handled, after a loop run in it")
        << QStringLiteral("shortcut after a loop") << true;
    QTest::newRow("the repaint a click asked for") << QStringLiteral("repaint") << true;
    QTest::newRow("the repaint of another window a click asked for")
        << QStringLiteral("other window's repaint") << false;
    QTest::newRow("a later repaint of the window of a click that asked for none")
        << QStringLiteral("later repaint") << false;
}

void tst_WriterInput::whatAnswersTheWriter()
{
    QFETCH(QString, what);
    QFETCH(bool, answers);

    // -1 until it is seen.
    int seen = -1;
    const auto see = [&seen] { seen = FOLWriterInput::isAnswering() ? 1 : 0; };
    if (what == QLatin1String("key") || what == QLatin1String("click") || what == QLatin1String("sent key")) {
        m_probe->onPress = see;
    } else if (what == QLatin1String("timer")) {
        m_probe->onPress = [&] { QTimer::singleShot(0, m_probe.get(), see); };
    } else if (what == QLatin1String("queued call")) {
        m_probe->onPress = [&] { QMetaObject::invokeMethod(m_probe.get(), see, Qt::QueuedConnection); };
    } else if (what == QLatin1String("timer in a loop") || what == QLatin1String("key in a loop")) {
        // A menu's or a dialog's own loop, run while the key is handled.
        m_other->onPress = see;
        m_probe->onPress = [&] {
            QEventLoop loop;
            QTimer::singleShot(0, &loop, [&] {
                if (what == QLatin1String("timer in a loop"))
                    see();
                else if (what == QLatin1String("key in a loop"))
                    QTest::keyClick(m_other.get(), Qt::Key_A);
                loop.quit();
            });
            loop.exec();
        };
    } else if (what == QLatin1String("after a loop") || what == QLatin1String("timer in a second loop") ||
               what.startsWith(QLatin1String("shortcut"))) {
        // A dialog's own loop, run while the key is handled and ended before
        // the handling goes on (a command that asks for a file name first);
        // then, for the timer, a second one.
        const auto handle = [&] {
            {
                QEventLoop loop;
                QTimer::singleShot(0, &loop, &QEventLoop::quit);
                loop.exec();
            }
            if (what != QLatin1String("timer in a second loop")) {
                see();
                return;
            }
            QEventLoop loop;
            QTimer::singleShot(0, &loop, [&] {
                see();
                loop.quit();
            });
            loop.exec();
        };
        if (what.startsWith(QLatin1String("shortcut"))) {
            auto *action = new QAction(m_probe.get());
            action->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_B));
            m_probe->addAction(action);
            connect(action, &QAction::triggered, m_probe.get(), [&] {
                if (what == QLatin1String("shortcut"))
                    see();
                else
                    handle();
            });
        } else {
            m_probe->onPress = handle;
        }
    } else if (what == QLatin1String("later repaint")) {
        m_probe->onPress = nullptr;
    } else {
        m_probe->onPress = [&] {
            (what == QLatin1String("other window's repaint") ? m_other : m_probe)->update();
        };
    }

    Probe *painted = what == QLatin1String("other window's repaint") ? m_other.get() : m_probe.get();
    const int paintsBefore = painted->paints;
    if (what == QLatin1String("click") || what.contains(QLatin1String("repaint"))) {
        QTest::mouseClick(m_probe.get(), Qt::LeftButton);
    } else if (what == QLatin1String("sent key")) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QCoreApplication::sendEvent(m_probe.get(), &key);
    } else if (what.startsWith(QLatin1String("shortcut"))) {
        m_probe->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_probe.get()));
        QTest::keyClick(m_probe.get(), Qt::Key_B, Qt::ControlModifier);
    } else {
        QTest::keyClick(m_probe.get(), Qt::Key_A);
    }
    if (what == QLatin1String("later repaint")) {
        // What the click left waiting is done; then something else asks.
        FOLPostedEvents::settle();
        QCOMPARE(painted->paints, paintsBefore);
        painted->update();
    }

    if (what.contains(QLatin1String("repaint"))) {
        QTRY_VERIFY(painted->paints > paintsBefore);
        QCOMPARE(painted->paintAnswered, answers);
    } else {
        QTRY_VERIFY(seen != -1);
        QCOMPARE(seen == 1, answers);
    }
    // Nothing answers the writer once it is all done.
    FOLPostedEvents::settle();
    QVERIFY(!FOLWriterInput::isAnswering());
}

int main(int argc, char **argv)
{
    DeliveringApplication application(argc, argv);
    tst_WriterInput test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_writerinput.moc"
