// A notice that answers the writer has the keyboard, so that the next box
// the program raises as it goes on with the writer's act (a snapshot or a
// copy that could not be made) is made over the notice, as the active
// window. Both stand on the screen, the box on top: the key the writer
// presses closes the box, the next one the notice, and the program answers
// on. A box over the window beneath takes the notice along, on top of it.
// A program that loops instead is stopped by a watchdog, which fails the
// test.
#include "folmessagebox.h"
#include "folpostedevents.h"

#include <QApplication>
#include <QMessageBox>
#include <QMutex>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWaitCondition>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Ends the test program as failed when the test has not come back within
// the time given: a busy loop in the event loop's thread stops every timer
// of that thread too.
class Watchdog
{
public:
    explicit Watchdog(const char *what, unsigned long seconds)
    {
        m_thread.reset(QThread::create([this, what, seconds] {
            QMutexLocker lock(&m_mutex);
            if (!m_done && !m_released.wait(&m_mutex, seconds * 1000) && !m_done) {
                std::fprintf(stderr, "FAIL!  : %s: still not answered after %lu s\n", what, seconds);
                std::fflush(stderr);
                std::_Exit(1);
            }
        }));
        m_thread->start();
    }
    ~Watchdog()
    {
        {
            QMutexLocker lock(&m_mutex);
            m_done = true;
            m_released.wakeAll();
        }
        m_thread->wait();
    }

private:
    QMutex m_mutex;
    QWaitCondition m_released;
    bool m_done = false;
    std::unique_ptr<QThread> m_thread;
};

} // namespace

class tst_NoticeOverModal : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void aBoxOverTheNoticeLeavesBothAnswerable_data();
    void aBoxOverTheNoticeLeavesBothAnswerable();
};

void tst_NoticeOverModal::cleanup()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMessageBox *>(window))
            delete window;
    }
}

void tst_NoticeOverModal::aBoxOverTheNoticeLeavesBothAnswerable_data()
{
    QTest::addColumn<QString>("over");
    QTest::addColumn<bool>("overTheNotice");
    QTest::addColumn<Qt::Key>("firstKey");
    QTest::newRow("the notice, Return") << QStringLiteral("notice") << true << Qt::Key_Return;
    QTest::newRow("the notice, Escape") << QStringLiteral("notice") << true << Qt::Key_Escape;
    QTest::newRow("the notice's button, Return") << QStringLiteral("button") << true << Qt::Key_Return;
    QTest::newRow("the window beneath, Escape") << QStringLiteral("window") << false << Qt::Key_Escape;
}

// The writer's window, a notice that answers the writer with the keyboard,
// then a modal box made over the notice (or a widget of it) or over the
// window: the box comes up on top with the keys, the notice stays shown; the
// box closes with the key pressed, and the notice, shown still, closes
// after it.
void tst_NoticeOverModal::aBoxOverTheNoticeLeavesBothAnswerable()
{
    QFETCH(QString, over);
    QFETCH(bool, overTheNotice);
    QFETCH(Qt::Key, firstKey);

    const Watchdog watchdog(QTest::currentDataTag(), 60);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Writer's window"));
    window.resize(600, 400);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    const QPointer<QMessageBox> notice =
        FOLMessageBox::notify(QMessageBox::Warning, &window, QStringLiteral("Document Could Not Be Read"),
                              QStringLiteral("The text could not be read."), true);
    QVERIFY(notice);
    QVERIFY(QTest::qWaitFor([&] { return QApplication::activeWindow() == notice; }));

    QWidget *parent = over == QLatin1String("notice")   ? static_cast<QWidget *>(notice.data())
                      : over == QLatin1String("button") ? notice->button(QMessageBox::Ok)
                                                        : &window;
    QVERIFY(parent);
    {
        // Gone once answered, as a box of the program's: made over the
        // notice, it would go with it.
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Could Not Take Snapshot"),
                        QStringLiteral("Could Not Take Snapshot."), QMessageBox::Ok, parent);
        bool boxActive = false;
        bool noticeShown = false;
        bool noticeOnTop = false;
        QTimer::singleShot(0, &box, [&] {
            boxActive = QTest::qWaitFor([&] { return QApplication::activeWindow() == &box; });
            // What the box being shown left for the event loop (the notice
            // taken along, or left beneath).
            FOLPostedEvents::settle();
            noticeShown = notice && notice->isVisible();
            noticeOnTop = notice && notice->parentWidget() == &box;
            // The key the writer presses, where the keyboard is.
            QTest::keyPress(static_cast<QWidget *>(nullptr), firstKey);
        });
        FOLMessageBox::run(&box);
        QVERIFY(boxActive);
        QVERIFY(noticeShown);
        QCOMPARE(noticeOnTop, !overTheNotice);
        QVERIFY(!box.isVisible());
        QVERIFY(notice && notice->isVisible());
    }
    QVERIFY(notice && notice->isVisible());

    if (overTheNotice) {
        // The keys come back to the notice beneath the box.
        QVERIFY(QTest::qWaitFor([&] { return QApplication::activeWindow() == notice; }));
        // (Pressed only: the box it closes is gone before the key's
        // release.)
        QTest::keyPress(static_cast<QWidget *>(nullptr),
                        firstKey == Qt::Key_Return ? Qt::Key_Escape : Qt::Key_Return);
    } else {
        // Back on the window beneath, closed with a click on its button.
        QCOMPARE(notice->parentWidget(), &window);
        QTest::mouseClick(notice->button(QMessageBox::Ok), Qt::LeftButton);
    }
    QVERIFY(QTest::qWaitFor([&] { return !notice; }));
}

QTEST_MAIN(tst_NoticeOverModal)
#include "tst_noticeovermodal.moc"
