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
class tst_UnreadableCompileOnScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void compileAsksBeforeWritingWithoutTheScene();

private:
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

QTEST_MAIN(tst_UnreadableCompileOnScreen)
#include "tst_unreadablecompileonscreen.moc"
