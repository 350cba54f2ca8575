#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "folrunningprogram.h"
#include "folscreen.h"
#include "foltextdocument.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include <memory>

// A writer formats text through the menu bar of the running program: the text
// selected in the editor, Format > Font > Bold from the keyboard, and the
// bold text is there when the project opens again.
class tst_FormatMenuOnScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void boldFromTheFormatMenu();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<FOLRunningProgram> m_program;
};

void tst_FormatMenuOnScreen::initTestCase()
{
    QString why;
    if (!FOLScreen::isAvailable(&why))
        QSKIP(qPrintable(why));
    QVERIFY(m_dir.isValid());
}

void tst_FormatMenuOnScreen::cleanup()
{
    m_program.reset();
}

void tst_FormatMenuOnScreen::boldFromTheFormatMenu()
{
    const QString path = m_dir.filePath(QStringLiteral("Novel.folia"));
    const QString text = QStringLiteral("It was a dark and stormy night.");
    {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(model);
        FOLTextDocument *document = model->textDocument(model->index(0, 0, model->draftFolderIndex()));
        QVERIFY(document);
        QTextCursor(document).insertText(text);
        model->releaseDocument(document);
        QVERIFY(model->save(true));
    }

    m_program = std::make_unique<FOLRunningProgram>();
    QVERIFY(m_program->launch(QStringLiteral(FOLIANTER_PROGRAM), {path}));
    const QRect window = m_program->focusWindow(QStringLiteral("^Folianter - Novel"));
    QVERIFY2(!window.isEmpty(), "no window for the project");

    // Into the editor, below the text; select it all. The X server hands the
    // program the click and the keys in the order they were sent.
    QVERIFY(FOLScreen::click(window.topLeft() + QPoint(window.width() / 2 - 100, window.height() / 2)));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+a")));
    // The pointer out of the way before the menus open: a move while a menu
    // holds the pointer closes its submenu after a moment.
    FOLScreen::parkMouse();
    // Format (Alt+R), its first entry Font, opened with Right, then Bold by its mnemonic.
    QVERIFY(FOLScreen::key(QStringLiteral("alt+r")));
    QVERIFY2(m_program->waitForPopups(1), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("Right")));
    QVERIFY2(m_program->waitForPopups(2), qPrintable(m_program->failure()));
    FOLScreen::save(FOLScreen::grabScreen(window), QStringLiteral("tst_formatmenuonscreen-fontmenu"));
    QVERIFY(FOLScreen::key(QStringLiteral("b")));
    QVERIFY2(m_program->waitForPopups(0), qPrintable(m_program->failure()));
    FOLScreen::save(FOLScreen::grabScreen(window), QStringLiteral("tst_formatmenuonscreen-bold"));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));

    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(model);
    FOLTextDocument *document = model->textDocument(model->index(0, 0, model->draftFolderIndex()));
    QVERIFY(document);
    QCOMPARE(document->toPlainText(), text);
    QTextCursor cursor(document);
    cursor.setPosition(text.size() / 2);
    QCOMPARE(cursor.charFormat().fontWeight(), int(QFont::Bold));
    model->releaseDocument(document);
}

QTEST_MAIN(tst_FormatMenuOnScreen)
#include "tst_formatmenuonscreen.moc"
