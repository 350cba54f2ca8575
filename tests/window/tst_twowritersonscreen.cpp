#include "earlierprojects.h"
#include "folapplicationoptions.h"
#include "foloptions.h"
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "folrunningprogram.h"
#include "folscreen.h"
#include "foltextdocument.h"

#include <QDir>
#include <QLabel>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <functional>
#include <memory>

namespace {

// Places in the project window, from its top left corner (a window of
// 1000 x 800 with its parts at their first sizes): the Draft in the binder,
// the editor, and a strip of the editor's first line over the words after
// "The ferry left at dawn.", left of where the cursor stands at its end.
const QPoint DraftRow(60, 80);
const QPoint EditorPoint(600, 300);
const QRect AfterTheFirstWords(365, 188, 70, 20);

// Every item's text in the project.
QStringList textsOf(FOLProjectModel *model)
{
    QStringList texts;
    const std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &parent) {
        for (int row = 0; row < model->rowCount(parent); ++row) {
            const QModelIndex index = model->index(row, 0, parent);
            texts << model->plainText(index);
            walk(index);
        }
    };
    walk(QModelIndex());
    return texts;
}

} // namespace

// The real program shows a scene whose words its writer typed and saved;
// another program with the project open, which never showed those words,
// saves its own text of the scene over them. The writer comes back to the
// window: the words typed here stay on the screen, and the next save writes
// them again, keeps the other's text beside them and says so. The same in
// both programs.
class tst_TwoWritersOnScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void wordsSavedOverStayOnScreen_data();
    void wordsSavedOverStayOnScreen();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<FOLRunningProgram> m_program;
    int m_saveInterval = 0;
};

void tst_TwoWritersOnScreen::initTestCase()
{
    QString why;
    if (!FOLScreen::isAvailable(&why))
        QSKIP(qPrintable(why));
    QVERIFY(m_dir.isValid());
    m_saveInterval = applicationOptions()->intValue(FOLSettings::SaveInterval);
}

void tst_TwoWritersOnScreen::cleanup()
{
    m_program.reset();
    useEarlierProjects(false);
    applicationOptions()->setInt(FOLSettings::SaveInterval, m_saveInterval);
    applicationOptions()->sync();
}

void tst_TwoWritersOnScreen::wordsSavedOverStayOnScreen_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<bool>("earlier");

    QTest::addRow("main program") << QStringLiteral(FOLIANTER_PROGRAM) << false;
    QTest::addRow("earlier build") << QStringLiteral(FOLIANTER_EARLY_PROGRAM) << true;
}

void tst_TwoWritersOnScreen::wordsSavedOverStayOnScreen()
{
    QFETCH(QString, executable);
    QFETCH(bool, earlier);
    const QString name =
        QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
    const QString path = m_dir.filePath(name + QStringLiteral("/Novel.folia"));
    // The program saves when the writer asks, not in between.
    applicationOptions()->setInt(FOLSettings::SaveInterval, 3600);
    applicationOptions()->sync();
    useEarlierProjects(earlier);
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> other(format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(other);
    const QModelIndex scene = other->index(0, 0, other->draftFolderIndex());
    other->setTitle(scene, QStringLiteral("Crossing"));
    FOLTextDocument *theirs = other->textDocument(scene);
    const auto release = qScopeGuard([&] { other->releaseDocument(theirs); });
    QTextCursor(theirs).insertText(QStringLiteral("The ferry left at dawn."));
    QVERIFY(other->save(true));
    format.waitForBackgroundWrites();

    // The scene on screen; the writer types and saves.
    m_program = std::make_unique<FOLRunningProgram>();
    QVERIFY(m_program->launch(executable, {path}));
    QRect window = m_program->focusWindow(QStringLiteral("^Folianter - Novel"));
    QVERIFY2(!window.isEmpty(), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::click(window.topLeft() + DraftRow) && FOLScreen::parkMouse() && FOLScreen::flush());
    const QImage onDraft = FOLScreen::grabScreen(window);
    QImage screen;
    QVERIFY(FOLScreen::key(QStringLiteral("Down")));
    QVERIFY2(m_program->waitForChange(window, onDraft, &screen), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::click(window.topLeft() + EditorPoint));
    QVERIFY2(m_program->waitForFocus(QStringLiteral("FOLTextEdit")), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+End")));
    QVERIFY(FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
                                QStringLiteral(" Typed here.")}));
    const QRect words = AfterTheFirstWords.translated(window.topLeft());
    QImage typed;
    QVERIFY2(m_program->waitForChange(words, screen.copy(AfterTheFirstWords), &typed),
             qPrintable(m_program->failure()));
    int mark = m_program->traceLines().size();
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+s")));
    QVERIFY2(m_program->waitForTrace({QStringLiteral("save finished")}, mark),
             qPrintable(m_program->failure()));
    FOLScreen::parkMouse();
    QVERIFY(FOLScreen::flush());
    typed = FOLScreen::grabScreen(words);
    FOLScreen::save(FOLScreen::grabScreen(window), name + QStringLiteral("-1-typed"));

    // The other program saves its own words over them.
    QTextCursor cursor(theirs);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral(" Theirs."));
    QVERIFY(other->save(true));
    format.waitForBackgroundWrites();

    // The writer goes to another window and comes back: the words typed
    // here are still on the screen.
    QLabel away(QStringLiteral("Another program"));
    away.resize(200, 100);
    QVERIFY(FOLScreen::showWindow(&away, QPoint(1000, 900)));
    mark = m_program->traceLines().size();
    window = m_program->focusWindow(QStringLiteral("^Folianter - Novel"));
    QVERIFY2(!window.isEmpty(), qPrintable(m_program->failure()));
    // Looked at once the window is back: kept as typed, or shown anew.
    const auto lookedAt = [&] {
        const QStringList lines = m_program->traceLines().mid(mark);
        return lines.contains(QStringLiteral("kept as typed here 1")) ||
               !lines.filter(QStringLiteral("shown as saved elsewhere")).isEmpty();
    };
    QVERIFY2(m_program->waitUntil(lookedAt, QStringLiteral("the texts looked at")),
             qPrintable(m_program->failure()));
    FOLScreen::parkMouse();
    QVERIFY(FOLScreen::flush());
    FOLScreen::save(FOLScreen::grabScreen(window), name + QStringLiteral("-2-back"));
    QVERIFY(FOLScreen::grabScreen(words) == typed);

    // Saved: told, and both texts are in the project.
    mark = m_program->traceLines().size();
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+s")));
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Project Changed by Another Program$")).isEmpty(),
             qPrintable(m_program->failure()));
    FOLScreen::parkMouse();
    FOLScreen::save(FOLScreen::grabScreen(), name + QStringLiteral("-3-told"));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QVERIFY2(m_program->waitForTrace({QStringLiteral("save finished")}, mark),
             qPrintable(m_program->failure()));
    QVERIFY(!m_program->focusWindow(QStringLiteral("^Folianter - Novel")).isEmpty());
    FOLScreen::parkMouse();
    QVERIFY(FOLScreen::flush());
    QVERIFY(FOLScreen::grabScreen(words) == typed);

    FOLProjectFolderFormat readFormat;
    std::unique_ptr<FOLProjectModel> read(readFormat.openProjectFolder(path, QString(), nullptr));
    QVERIFY(read);
    QCOMPARE(read->plainText(read->index(0, 0, read->draftFolderIndex())),
             QStringLiteral("The ferry left at dawn. Typed here."));
    const QStringList texts = textsOf(read.get());
    QVERIFY2(texts.contains(QStringLiteral("The ferry left at dawn. Theirs.")),
             qPrintable(texts.join(QLatin1String(" | "))));
}

QTEST_MAIN(tst_TwoWritersOnScreen)
#include "tst_twowritersonscreen.moc"
