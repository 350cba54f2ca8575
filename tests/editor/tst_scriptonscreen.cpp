// Script mode in real windows on an X screen: a writer types a scene with the
// element keys, and changes an element in the Script Settings dialog, with real
// key and mouse events through the window system. The screenshots stay in the
// build folder (tests/editor/screenshots) for a person to look at.
#include "folscreen.h"
#include "folscriptaction.h"
#include "folscriptelements.h"
#include "folscriptformat.h"
#include "folscriptmode.h"
#include "folscriptsettings.h"
#include "foltextdocument.h"
#include "foltextedit.h"
#include "foltextformat.h"
#include "scriptelement.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>

class tst_ScriptOnScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void aWriterTypesAScene();
    void aWriterChangesAnElement();
    void theElementFollowsTheCursor();
};

void tst_ScriptOnScreen::initTestCase()
{
    QString why;
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("runs on an X screen only (tests/run-on-screen.sh)");
    QVERIFY2(FOLScreen::isAvailable(&why), qPrintable(why));
}

void tst_ScriptOnScreen::init()
{
    FOLScriptElements::instance()->replace(FOLScriptFormat::defaultElements());
}

void tst_ScriptOnScreen::aWriterTypesAScene()
{
    FOLTextDocument document;
    FOLTextEdit editor;
    editor.setTextDocument(&document);
    editor.resize(640, 420);
    QVERIFY(FOLScreen::showWindow(&editor));
    editor.scriptMode()->setEnabled(true);
    editor.scriptAction()->applyElement(QStringLiteral("Scene Heading"));
    QListWidget *popup = editor.scriptAction()->popup();

    // "int" offers the scene's openings in capitals.
    QVERIFY(FOLScreen::key(QStringLiteral("i n t")));
    QTRY_COMPARE(editor.toPlainText(), QStringLiteral("INT"));
    QTRY_VERIFY(popup->isVisible());
    QCOMPARE(popup->count(), 2);
    QVERIFY(FOLScreen::showsWindow(&editor, QStringLiteral("script-completions")));

    // Return takes the first; the place and time follow, Tab puts the dash between.
    QVERIFY(FOLScreen::key(QStringLiteral("Return h o u s e Tab n i g h t Return")));
    QTRY_COMPARE(editor.document()->blockCount(), 2);
    QCOMPARE(editor.document()->firstBlock().text(), QStringLiteral("INT. HOUSE - NIGHT"));
    QCOMPARE(editor.scriptMode()->currentElement()->name, QStringLiteral("Action"));

    // An action, then Return on the empty line offers the elements.
    QVERIFY(FOLScreen::key(QStringLiteral("shift+r a i n space f a l l s period Return Return")));
    QTRY_VERIFY(popup->isVisible());
    QVERIFY(editor.scriptAction()->popupShowsElements());
    QVERIFY(FOLScreen::showsWindow(&editor, QStringLiteral("script-elements")));
    QVERIFY(FOLScreen::key(QStringLiteral("Down Down Return")));
    QTRY_VERIFY(!popup->isVisible());
    QCOMPARE(editor.scriptMode()->currentElement()->name, QStringLiteral("Character"));

    QVERIFY(
        FOLScreen::key(QStringLiteral("a n n Return shift+w h o space i s space t h e r e question Return")));
    QTRY_COMPARE(editor.document()->blockCount(), 5);
    QStringList texts;
    QStringList elements;
    for (QTextBlock block = editor.document()->begin(); block.isValid(); block = block.next()) {
        texts.append(block.text());
        elements.append(block.begin().atEnd()
                            ? QString()
                            : block.begin().fragment().charFormat().stringProperty(ScriptElementProperty));
    }
    QCOMPARE(texts, QStringList({"INT. HOUSE - NIGHT", "Rain falls.", "ANN", "Who is there?", ""}));
    QCOMPARE(elements, QStringList({"Scene Heading", "Action", "Character", "Dialogue", ""}));
    QCOMPARE(editor.scriptMode()->currentElement()->name, QStringLiteral("Action"));
    // The character's name stands at its indent, further in than the action.
    const QTextBlock character = editor.document()->findBlockByNumber(2);
    QCOMPARE(character.blockFormat().doubleProperty(LeftIndentProperty), 180.0);
    QVERIFY(FOLScreen::showsWindow(&editor, QStringLiteral("script-scene")));
}

void tst_ScriptOnScreen::aWriterChangesAnElement()
{
    FOLScriptMode mode;
    FOLScriptSettings dialog;
    dialog.setScriptMode(&mode);
    QVERIFY(FOLScreen::showWindow(&dialog));
    QVERIFY(FOLScreen::showsWindow(&dialog, QStringLiteral("script-settings")));

    auto *list = dialog.findChild<QListView *>(QStringLiteral("listView"));
    const QRect character = list->visualRect(list->model()->index(2, 0));
    QVERIFY(FOLScreen::click(list->viewport()->mapToGlobal(character.center())));
    QTRY_COMPARE(dialog.editedRow(), 2);
    auto *italic = dialog.findChild<QCheckBox *>(QStringLiteral("fontItalic"));
    QVERIFY(FOLScreen::click(italic->mapToGlobal(QPoint(8, italic->height() / 2))));
    QTRY_VERIFY(italic->isChecked());
    QVERIFY(FOLScreen::showsWindow(&dialog, QStringLiteral("script-settings-character")));
    QVERIFY(!mode.elements().at(2)->font.italic());

    QPushButton *ok = dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
    QVERIFY(FOLScreen::click(ok->mapToGlobal(ok->rect().center())));
    QTRY_VERIFY(!dialog.isVisible());
    QVERIFY(mode.elements().at(2)->font.italic());
    QCOMPARE(mode.currentElement()->name, QStringLiteral("Character"));
    QVERIFY(FOLScriptFormat::read(FOLScriptFormat::userFilePath()).elements.at(2).font.italic());
}

// A writer goes back into a scene with the mouse and the arrow keys: Return
// starts what the paragraph under the cursor calls for.
void tst_ScriptOnScreen::theElementFollowsTheCursor()
{
    FOLTextDocument document;
    FOLTextEdit editor;
    editor.setTextDocument(&document);
    editor.resize(640, 420);
    QVERIFY(FOLScreen::showWindow(&editor));
    FOLScriptMode *mode = editor.scriptMode();
    mode->setEnabled(true);
    editor.scriptAction()->applyElement(QStringLiteral("Character"));
    QVERIFY(
        FOLScreen::key(QStringLiteral("a n n a Return shift+h e l l o period Return shift+r a i n period")));
    QTRY_COMPARE(document.toPlainText(), QStringLiteral("ANNA\nHello.\nRain."));
    QCOMPARE(mode->currentElement()->name, QStringLiteral("Action"));

    // A click on the name: the writer is in Character.
    const auto lineCentre = [&editor](int blockNumber) {
        QTextCursor cursor(editor.document()->findBlockByNumber(blockNumber));
        cursor.movePosition(QTextCursor::EndOfBlock);
        const QRect end = editor.cursorRect(cursor);
        return editor.viewport()->mapToGlobal(QPoint(end.left() - 4, end.center().y()));
    };
    QVERIFY(FOLScreen::click(lineCentre(0)));
    QTRY_COMPARE(editor.textCursor().blockNumber(), 0);
    QCOMPARE(mode->currentElement()->name, QStringLiteral("Character"));

    // Down to the speech, to its end, and Return: the action after it.
    QVERIFY(FOLScreen::key(QStringLiteral("Down")));
    QTRY_COMPARE(editor.textCursor().blockNumber(), 1);
    QCOMPARE(mode->currentElement()->name, QStringLiteral("Dialogue"));
    QVERIFY(FOLScreen::key(QStringLiteral("End Return")));
    QTRY_COMPARE(document.blockCount(), 4);
    QCOMPARE(mode->currentElement()->name, QStringLiteral("Action"));
    QCOMPARE(editor.textCursor().blockNumber(), 2);
    QCOMPARE(editor.textCursor().blockFormat().doubleProperty(LeftIndentProperty), 36.0);

    // A click into the speech, Return at its end again.
    QVERIFY(FOLScreen::click(lineCentre(1)));
    QTRY_COMPARE(editor.textCursor().blockNumber(), 1);
    QCOMPARE(mode->currentElement()->name, QStringLiteral("Dialogue"));
    QVERIFY(FOLScreen::showsWindow(&editor, QStringLiteral("script-cursor")));
}

QTEST_MAIN(tst_ScriptOnScreen)
#include "tst_scriptonscreen.moc"
