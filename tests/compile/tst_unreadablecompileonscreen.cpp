#include "folformatcombobox.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectmodel.h"
#include "folprojectsettings.h"
#include "folrunningprogram.h"
#include "folscreen.h"
#include "foltextdocument.h"
#include "pdfwords.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <memory>

#include <sys/stat.h>

// A scene whose file this account may not read, compiled to PDF in the real
// program: before anything is written the writer is asked, over the Compile
// dialog, whether to compile without it, the scene's file named. Cancel
// writes nothing and leaves the Compile dialog open; going on writes the
// manuscript without the scene.
//
// What the question named is not told again by a box over the next dialog;
// and a notice already on the screen when a dialog opens goes over that
// dialog, where its button and the keys still answer it.
class tst_UnreadableCompileOnScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void compileAsksBeforeWritingWithoutTheScene();
    void nextDialogAfterTheQuestion_data();
    void nextDialogAfterTheQuestion();
    void noticeUpWhenCompileOpens();

private:
    // Draft > Landing, Crossing, Harbour shown as cards at the start (or,
    // with sceneShown, Crossing in the editor), compiled to plain text; the
    // file of Crossing's text is damaged as said (gone, unreadable, cut).
    QString makeProject(const QString &damage, bool sceneShown = false);

    QTemporaryDir m_dir;
    QString m_locked;
    std::unique_ptr<FOLRunningProgram> m_program;
};

void tst_UnreadableCompileOnScreen::initTestCase()
{
    QString why;
    if (!FOLScreen::isAvailable(&why))
        QSKIP(qPrintable(why));
    QVERIFY(m_dir.isValid());
}

void tst_UnreadableCompileOnScreen::cleanup()
{
    m_program.reset();
    if (!m_locked.isEmpty())
        ::chmod(QFile::encodeName(m_locked).constData(), 0644);
}

// The scene that could not be read is told as the project opens, whichever
// part of the program reads it first; the notice takes the keys, and Return
// closes it before the compile is asked for.
static bool closeOpeningNotice(FOLRunningProgram &program, const QString &project)
{
    const QString notices = QStringLiteral("^Documents? (Could Not Be Read|Read in Part|Not Read Whole)$");
    return !program.focusWindow(notices).isEmpty() && FOLScreen::key(QStringLiteral("Return")) &&
           program.waitForNoWindow(notices) && !program.focusWindow(project).isEmpty();
}

void tst_UnreadableCompileOnScreen::compileAsksBeforeWritingWithoutTheScene()
{
    const QString path = m_dir.filePath(QStringLiteral("Novel.folia"));
    {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(model);
        model->projectSettings()->setCompileFormat(1); // "PDF (.pdf)"
        const QModelIndex draft = model->draftFolderIndex();
        QVERIFY(model->insertRows(1, 1, draft));
        const struct
        {
            int row;
            const char *title;
            const char *text;
        } scenes[] = {{0, "Landing", "The quay was empty."}, {1, "Crossing", "Hidden words inside."}};
        for (const auto &scene : scenes) {
            const QModelIndex index = model->index(scene.row, 0, draft);
            model->setTitle(index, QString::fromLatin1(scene.title));
            FOLTextDocument *text = model->textDocument(index);
            QTextCursor(text).insertText(QString::fromLatin1(scene.text));
            model->releaseDocument(text);
        }
        m_locked = docsPathOf(path).filePath(
            documentFileName(model->identity(model->index(1, 0, draft)), FOLTextDocument::MainText));
        QVERIFY(model->save(true));
        format.waitForBackgroundWrites();
    }
    QCOMPARE(::chmod(QFile::encodeName(m_locked).constData(), 0), 0);
    const QString manuscript = m_dir.filePath(QStringLiteral("Manuscript.pdf"));

    m_program = std::make_unique<FOLRunningProgram>();
    QVERIFY(m_program->launch(QStringLiteral(FOLIANTER_PROGRAM), {path}));
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Folianter - Novel")).isEmpty(),
             qPrintable(m_program->failure()));
    QVERIFY2(closeOpeningNotice(*m_program, QStringLiteral("^Folianter - Novel")),
             qPrintable(m_program->failure()));

    // Compile, its file dialog, and the manuscript's name typed there. No
    // notice of the file comes up over the file dialog: the compile names
    // the scene itself, before anything is written.
    const auto chooseFile = [&]() {
        if (!FOLScreen::key(QStringLiteral("ctrl+e")) ||
            m_program->focusWindow(QStringLiteral("^Compile$")).isEmpty() ||
            !FOLScreen::key(QStringLiteral("Return")) ||
            FOLScreen::findWindow(QStringLiteral("^Save As PDF$")).isEmpty())
            return false;
        return !m_program->focusWindow(QStringLiteral("^Save As PDF$")).isEmpty() &&
               FOLScreen::key(QStringLiteral("ctrl+a")) &&
               FOLScreen::xdotool({QStringLiteral("type"), manuscript}) &&
               FOLScreen::key(QStringLiteral("Return"));
    };
    QVERIFY2(chooseFile(), qPrintable(m_program->failure()));
    // Asked of the one scene: the title speaks of one document.
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Document Could Not Be Read$")).isEmpty(),
             qPrintable(m_program->failure()));
    FOLScreen::parkMouse();
    FOLScreen::save(FOLScreen::grabScreen(QRect()), QStringLiteral("1-asked"));

    // Cancel, the default: nothing written, and the Compile dialog stays.
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QVERIFY2(m_program->waitForNoWindow(QStringLiteral("^Document Could Not Be Read$")),
             qPrintable(m_program->failure()));
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Compile$")).isEmpty(),
             qPrintable(m_program->failure()));
    QVERIFY(!QFileInfo::exists(manuscript));
    FOLScreen::save(FOLScreen::grabScreen(QRect()), QStringLiteral("2-cancelled"));

    // Again, and "Compile Without It", the button before Cancel.
    QVERIFY(FOLScreen::key(QStringLiteral("Escape")));
    QVERIFY2(m_program->waitForNoWindow(QStringLiteral("^Compile$")), qPrintable(m_program->failure()));
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Folianter - Novel")).isEmpty(),
             qPrintable(m_program->failure()));
    QVERIFY2(chooseFile(), qPrintable(m_program->failure()));
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Document Could Not Be Read$")).isEmpty(),
             qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("shift+Tab")));
    FOLScreen::save(FOLScreen::grabScreen(QRect()), QStringLiteral("3-going-on"));
    QVERIFY(FOLScreen::key(QStringLiteral("space")));
    QVERIFY2(m_program->waitUntil([&] { return QFileInfo(manuscript).size() > 0; },
                                  QStringLiteral("the manuscript written")),
             qPrintable(m_program->failure()));
    QVERIFY2(m_program->waitForNoWindow(QStringLiteral("^Compile$")), qPrintable(m_program->failure()));
    FOLScreen::save(FOLScreen::grabScreen(QRect()), QStringLiteral("4-written"));
    QStringList words;
    for (const PdfWord &word : pdfWords(manuscript))
        words << word.text;
    QVERIFY2(words.contains("quay") && !words.contains("Hidden"), qPrintable(words.join(' ')));

    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Folianter - Novel")).isEmpty(),
             qPrintable(m_program->failure()));

    // The counts name the scene they could not count, beside their figures.
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+shift+t")));
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Project Statistics$")).isEmpty(),
             qPrintable(m_program->failure()));
    FOLScreen::parkMouse();
    FOLScreen::save(FOLScreen::grabScreen(QRect()), QStringLiteral("5-project-statistics"));
    QVERIFY(FOLScreen::key(QStringLiteral("Escape")));
    QVERIFY2(m_program->waitForNoWindow(QStringLiteral("^Project Statistics$")),
             qPrintable(m_program->failure()));
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Folianter - Novel")).isEmpty(),
             qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+t")));
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Project Targets$")).isEmpty(),
             qPrintable(m_program->failure()));
    FOLScreen::parkMouse();
    FOLScreen::save(FOLScreen::grabScreen(QRect()), QStringLiteral("6-project-targets"));
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Folianter - Novel")).isEmpty(),
             qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));
}

QString tst_UnreadableCompileOnScreen::makeProject(const QString &damage, bool sceneShown)
{
    const QString path = m_dir.filePath(QStringLiteral("Harbour.folia"));
    QDir(path).removeRecursively();
    QString damaged;
    {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
        if (!model)
            return QString();
        model->projectSettings()->setCompileFormat(FOLFormatComboBox::PlainText);
        const QModelIndex draft = model->draftFolderIndex();
        if (!model->insertRows(1, 2, draft))
            return QString();
        const char *const scenes[][2] = {{"Landing", "The quay was empty at dawn."},
                                         {"Crossing", "Hidden words inside the crossing, and more of them "
                                                      "so that a file cut in half still holds some."},
                                         {"Harbour", "Boats came in."}};
        for (int row = 0; row < 3; ++row) {
            const QModelIndex index = model->index(row, 0, draft);
            model->setTitle(index, QString::fromLatin1(scenes[row][0]));
            model->setSynopsis(index,
                               QStringLiteral("Synopsis of %1.").arg(QString::fromLatin1(scenes[row][0])));
            FOLTextDocument *text = model->textDocument(index);
            QTextCursor(text).insertText(QString::fromLatin1(scenes[row][1]));
            model->releaseDocument(text);
        }
        const QModelIndex crossing = model->index(1, 0, draft);
        model->projectSettings()->setIntList(FOLSettings::FirstEditorSource,
                                             {model->identity(sceneShown ? crossing : draft)});
        damaged =
            docsPathOf(path).filePath(documentFileName(model->identity(crossing), FOLTextDocument::MainText));
        if (!model->save(true))
            return QString();
        format.waitForBackgroundWrites();
    }
    QFile file(damaged);
    if (damage == QLatin1String("gone")) {
        if (!file.remove())
            return QString();
    } else if (damage == QLatin1String("unreadable")) {
        if (::chmod(QFile::encodeName(damaged).constData(), 0) != 0)
            return QString();
        m_locked = damaged;
    } else if (damage == QLatin1String("cut short")) {
        if (!file.resize(file.size() / 2))
            return QString();
    }
    return path;
}

// Compiled without the damaged scene (or with what was read of it), the
// next dialog opened over the corkboard that shows the scene's card comes
// up alone: the question named the scene, and no box tells of it again,
// over that dialog or behind it. Escape closes the dialog.
void tst_UnreadableCompileOnScreen::nextDialogAfterTheQuestion_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("dialog");
    for (const char *damage : {"gone", "unreadable", "cut short"}) {
        QTest::addRow("%s, compile again", damage) << damage << "ctrl+e"
                                                   << "^Compile$";
        QTest::addRow("%s, export files", damage) << damage << "ctrl+alt+e"
                                                  << "^Export Files$";
    }
}

void tst_UnreadableCompileOnScreen::nextDialogAfterTheQuestion()
{
    QFETCH(QString, damage);
    QFETCH(QString, keys);
    QFETCH(QString, dialog);
    const QString path = makeProject(damage);
    QVERIFY(!path.isEmpty());
    const QString manuscript = m_dir.filePath(QStringLiteral("Harbour.txt"));
    QFile::remove(manuscript);
    const QString project = QStringLiteral("^Folianter - Harbour");
    const QString notices = QStringLiteral("^Documents? (Could Not Be Read|Read in Part|Not Read Whole)$");

    m_program = std::make_unique<FOLRunningProgram>();
    QVERIFY(m_program->launch(QStringLiteral(FOLIANTER_PROGRAM), {path}));
    QVERIFY2(!m_program->focusWindow(project).isEmpty(), qPrintable(m_program->failure()));
    QVERIFY2(closeOpeningNotice(*m_program, project), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+e")));
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Compile$")).isEmpty(),
             qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Save As Plain Text$")).isEmpty(),
             qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+a")));
    QVERIFY(FOLScreen::xdotool({QStringLiteral("type"), manuscript}));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    // Asked, and answered with the button that goes on.
    QVERIFY2(!m_program->focusWindow(notices).isEmpty(), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("shift+Tab")));
    QVERIFY(FOLScreen::key(QStringLiteral("space")));
    QVERIFY2(m_program->waitUntil([&] { return QFileInfo(manuscript).size() > 0; },
                                  QStringLiteral("the manuscript written")),
             qPrintable(m_program->failure()));
    QVERIFY2(m_program->waitForNoWindow(QStringLiteral("^Compile$")), qPrintable(m_program->failure()));

    const int mark = m_program->traceLines().size();
    QVERIFY2(!m_program->focusWindow(project).isEmpty(), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(keys));
    QVERIFY2(!m_program->focusWindow(dialog).isEmpty(), qPrintable(m_program->failure()));
    FOLScreen::parkMouse();
    QVERIFY(FOLScreen::flush());
    FOLScreen::save(FOLScreen::grabScreen(QRect()),
                    QStringLiteral("next-") +
                        QString(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
    QVERIFY(FOLScreen::key(QStringLiteral("Escape")));
    QVERIFY2(m_program->waitForNoWindow(dialog), qPrintable(m_program->failure()));
    QVERIFY2(!m_program->focusWindow(project).isEmpty(), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::flush());
    // Nothing over the dialog, nothing left behind it.
    const QStringList told = m_program->traceLines().mid(mark).filter(QStringLiteral("notice "));
    QVERIFY2(told.isEmpty(), qPrintable(told.join(QLatin1Char('\n'))));
    QVERIFY2(m_program->waitForNoWindow(notices), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));
}

// The scene whose file is gone is shown at the start, and its notice comes
// up beside the project window. Compile opened while it is up: the notice
// stands over the Compile dialog, and a click on its button closes it; the
// Compile dialog, which kept the keys, then closes with Escape.
void tst_UnreadableCompileOnScreen::noticeUpWhenCompileOpens()
{
    const QString path = makeProject(QStringLiteral("gone"), true);
    QVERIFY(!path.isEmpty());
    const QString project = QStringLiteral("^Folianter - Harbour");
    const QString notice = QStringLiteral("^Document Could Not Be Read$");
    m_program = std::make_unique<FOLRunningProgram>();
    QVERIFY(m_program->launch(QStringLiteral(FOLIANTER_PROGRAM), {path}));
    QVERIFY2(m_program->waitUntil(
                 [&] {
                     return !m_program->traceLines()
                                 .filter(QStringLiteral("notice Document Could Not Be Read"))
                                 .isEmpty();
                 },
                 QStringLiteral("the notice of the scene")),
             qPrintable(m_program->failure()));
    QVERIFY2(!m_program->focusWindow(project).isEmpty(), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+e")));
    QVERIFY2(
        m_program->waitUntil([] { return !FOLScreen::findWindow(QStringLiteral("^Compile$"), 0).isEmpty(); },
                             QStringLiteral("the Compile dialog")),
        qPrintable(m_program->failure()));
    FOLScreen::parkMouse();
    QVERIFY(FOLScreen::flush());
    FOLScreen::save(FOLScreen::grabScreen(QRect()), QStringLiteral("notice-over-compile"));
    const QRect box = FOLScreen::findWindow(notice, 0);
    QVERIFY(!box.isEmpty());
    // Its OK button stands in its bottom right corner.
    QVERIFY(FOLScreen::click(box.bottomRight() - QPoint(40, 20)));
    QVERIFY2(m_program->waitForNoWindow(notice), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::flush());
    QVERIFY2(m_program->waitForNoWindow(QStringLiteral("^Save As")), qPrintable(m_program->failure()));
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Compile$")).isEmpty(),
             qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("Escape")));
    QVERIFY2(m_program->waitForNoWindow(QStringLiteral("^Compile$")), qPrintable(m_program->failure()));
    QVERIFY2(!m_program->focusWindow(project).isEmpty(), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));
}

QTEST_MAIN(tst_UnreadableCompileOnScreen)
#include "tst_unreadablecompileonscreen.moc"
