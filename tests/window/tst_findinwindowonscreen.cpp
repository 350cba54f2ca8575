#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "folrunningprogram.h"
#include "folscreen.h"
#include "foltextdocument.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <memory>

// A writer searches the shown document of the running program: Edit > Find
// (Ctrl+F) opens the find dialog, Return finds the next match, which the
// editor shows in red, and Replace (Ctrl+H) replaces it; the change is saved.
class tst_FindInWindowOnScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void findAndReplaceInTheShownDocument();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<FOLRunningProgram> m_program;
};

namespace {

// How many pixels of the picture are strongly red: the colour of a found match.
int redPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            if (colour.red() > 200 && colour.green() < 60 && colour.blue() < 60)
                ++count;
        }
    }
    return count;
}

bool focusWindow(const QString &pattern)
{
    return FOLScreen::xdotool({QStringLiteral("search"), QStringLiteral("--name"), pattern,
                               QStringLiteral("windowfocus"), QStringLiteral("--sync")});
}

} // namespace

void tst_FindInWindowOnScreen::initTestCase()
{
    QString why;
    if (!FOLScreen::isAvailable(&why))
        QSKIP(qPrintable(why));
    QVERIFY(m_dir.isValid());
}

void tst_FindInWindowOnScreen::cleanup()
{
    m_program.reset();
}

void tst_FindInWindowOnScreen::findAndReplaceInTheShownDocument()
{
    const QString path = m_dir.filePath(QStringLiteral("Novel.folia"));
    {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(model);
        const QModelIndex scene = model->index(0, 0, model->draftFolderIndex());
        FOLTextDocument *document = model->textDocument(scene);
        QVERIFY(document);
        QTextCursor(document).insertText(
            QStringLiteral("It was a dark and stormy night; the stormy sea roared."));
        model->releaseDocument(document);
        QVERIFY(model->save(true));
    }

    m_program = std::make_unique<FOLRunningProgram>();
    QVERIFY(m_program->launch(QStringLiteral(FOLIANTER_PROGRAM), {path}));
    const QRect window = m_program->focusWindow(QStringLiteral("^Folianter - Novel"));
    QVERIFY2(!window.isEmpty(), "no window for the project");
    FOLScreen::parkMouse();
    const QImage before = FOLScreen::grabScreen(window);
    QCOMPARE(redPixels(before), 0);

    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+f")));
    const QRect dialog = FOLScreen::findWindow(QStringLiteral("^Find$"), FOLRunningProgram::Deadline);
    QVERIFY2(!dialog.isEmpty(), "no find dialog");
    QVERIFY(focusWindow(QStringLiteral("^Find$")));
    QVERIFY(FOLScreen::xdotool(
        {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("10"), QStringLiteral("stormy")}));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    FOLScreen::parkMouse();
    QImage found;
    const bool shown = m_program->waitForScreen(
        window, [](const QImage &shot) { return redPixels(shot) > 50; },
        QStringLiteral("no match marked in red"), &found);
    FOLScreen::save(FOLScreen::grabScreen(), QStringLiteral("tst_findinwindowonscreen-found"));
    QVERIFY2(shown, qPrintable(m_program->failure()));

    // Replace the match from the keyboard, then find the next one.
    QVERIFY(FOLScreen::key(QStringLiteral("Tab")));
    QVERIFY(FOLScreen::xdotool(
        {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("10"), QStringLiteral("calm")}));
    // The find window's own commands work from its keys, where the writer
    // typed the replacement. The program takes the keys in the order they
    // were sent: the replacement is made before Ctrl+Q arrives.
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+h")));
    QVERIFY(focusWindow(QStringLiteral("^Folianter - Novel")));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));

    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(model);
    FOLTextDocument *document = model->textDocument(model->index(0, 0, model->draftFolderIndex()));
    QVERIFY(document);
    QCOMPARE(document->toPlainText(), QStringLiteral("It was a dark and calm night; the stormy sea roared."));
    model->releaseDocument(document);
}

QTEST_MAIN(tst_FindInWindowOnScreen)
#include "tst_findinwindowonscreen.moc"
