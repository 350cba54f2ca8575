#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectmodel.h"
#include "folrunningprogram.h"
#include "folscreen.h"
#include "foltextdocument.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <memory>

#include <sys/stat.h>

namespace {

// Places in the project window, from its top left corner, on the test's
// screen (a window of 1000 x 800 with its parts at their first sizes).
const QPoint DraftRow(60, 80);
const QPoint InTheText(450, 450);

QByteArray fileBytes(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

} // namespace

// The writer types on while the project's folder takes no more writes (a
// full disk, a medium gone read-only): the first autosave that fails says
// so in a box of its own, with what failed and what to do; the next ones
// keep quiet, and once the folder takes writes again, Save writes all that
// was typed. A notice still on screen when a save succeeds goes with it.
class tst_AutosaveOnScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void aFailedAutosaveIsToldOnce();

private:
    void setWritable(bool writable);

    QTemporaryDir m_dir;
    std::unique_ptr<FOLRunningProgram> m_program;
    QStringList m_folders;
};

void tst_AutosaveOnScreen::initTestCase()
{
    QString why;
    if (!FOLScreen::isAvailable(&why))
        QSKIP(qPrintable(why));
    QVERIFY(m_dir.isValid());
}

void tst_AutosaveOnScreen::cleanup()
{
    m_program.reset();
    setWritable(true);
}

void tst_AutosaveOnScreen::setWritable(bool writable)
{
    for (const QString &folder : qAsConst(m_folders))
        ::chmod(QFile::encodeName(folder).constData(), writable ? 0755 : 0555);
}

void tst_AutosaveOnScreen::aFailedAutosaveIsToldOnce()
{
    const QString path = m_dir.filePath(QStringLiteral("Novel.folia"));
    int scene = -1;
    {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(model);
        const QModelIndex first = model->index(0, 0, model->draftFolderIndex());
        model->setTitle(first, QStringLiteral("Crossing"));
        scene = model->identity(first);
        FOLTextDocument *text = model->textDocument(first);
        QTextCursor(text).insertText(QStringLiteral("The ferry left at dawn."));
        model->releaseDocument(text);
        QVERIFY(model->save(true));
        format.waitForBackgroundWrites();
    }
    const QString docs = docsPathOf(path).path();
    const QString sceneFile = docs + QLatin1Char('/') + QString::number(scene) + QStringLiteral(".rtf");
    m_folders = QStringList{path, docs};

    m_program = std::make_unique<FOLRunningProgram>();
    QVERIFY(m_program->launch(QStringLiteral(FOLIANTER_PROGRAM), {path}));
    const QRect window = m_program->focusWindow(QStringLiteral("^Folianter - Novel"));
    QVERIFY2(!window.isEmpty(), qPrintable(m_program->failure()));
    const QPoint at = window.topLeft();
    QVERIFY(FOLScreen::click(at + DraftRow));
    QVERIFY(FOLScreen::key(QStringLiteral("Down")));
    QVERIFY(FOLScreen::click(at + InTheText));
    QVERIFY2(m_program->waitForFocus(QStringLiteral("FOLTextEdit")), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+Home")));

    // The project's folders take no more writes; the autosave of what is
    // typed fails and says so.
    setWritable(false);
    int mark = m_program->traceLines().size();
    QVERIFY(FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral("Rain ")}));
    const QRect notice = m_program->focusWindow(QStringLiteral("^Autosave Failed$"));
    QVERIFY2(!notice.isEmpty(), qPrintable(m_program->failure()));
    QVERIFY(m_program->traceLines().mid(mark).contains(QStringLiteral("save failed")));
    FOLScreen::save(FOLScreen::grabScreen(QRect()), QStringLiteral("1-autosave-failed"));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QVERIFY2(m_program->waitForNoWindow(QStringLiteral("^Autosave Failed$")),
             qPrintable(m_program->failure()));
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Folianter - Novel")).isEmpty(),
             qPrintable(m_program->failure()));
    QVERIFY2(m_program->waitForFocus(QStringLiteral("FOLTextEdit")), qPrintable(m_program->failure()));

    // Typed on: the next autosave fails too, without a word.
    mark = m_program->traceLines().size();
    QVERIFY(FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral("Fog ")}));
    QVERIFY2(m_program->waitForTrace({QStringLiteral("save failed")}, mark),
             qPrintable(m_program->failure()));
    FOLScreen::save(FOLScreen::grabScreen(QRect()), QStringLiteral("2-second-autosave-failed"));
    QVERIFY(m_program->waitForNoWindow(QStringLiteral("^Autosave Failed$"), 0));
    QVERIFY(!fileBytes(sceneFile).contains("Rain"));

    // Writable again, Save writes everything typed.
    setWritable(true);
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+s")));
    QVERIFY2(m_program->waitUntil([&] { return fileBytes(sceneFile).contains("Rain Fog The ferry"); },
                                  QStringLiteral("the typed words saved")),
             qPrintable(m_program->failure()));

    // After a save that worked, the next failure is told again. The writer
    // leaves that notice on screen and types on; once an autosave succeeds,
    // the notice (which says the changes are not saved) goes by itself.
    setWritable(false);
    mark = m_program->traceLines().size();
    QVERIFY(FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral("Hail ")}));
    QVERIFY2(m_program->waitForTrace({QStringLiteral("save failed")}, mark),
             qPrintable(m_program->failure()));
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Autosave Failed$")).isEmpty(),
             qPrintable(m_program->failure()));
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Folianter - Novel")).isEmpty(),
             qPrintable(m_program->failure()));
    QVERIFY2(m_program->waitForFocus(QStringLiteral("FOLTextEdit")), qPrintable(m_program->failure()));
    setWritable(true);
    QVERIFY(FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral("Snow ")}));
    QVERIFY2(
        m_program->waitUntil([&] { return fileBytes(sceneFile).contains("Rain Fog Hail Snow The ferry"); },
                             QStringLiteral("the autosave of the typed words")),
        qPrintable(m_program->failure()));
    QVERIFY2(m_program->waitForNoWindow(QStringLiteral("^Autosave Failed$")),
             qPrintable(m_program->failure()));
    FOLScreen::save(FOLScreen::grabScreen(QRect()), QStringLiteral("3-saved-again-notice-gone"));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));
}

QTEST_MAIN(tst_AutosaveOnScreen)
#include "tst_autosaveonscreen.moc"
