#include "../compile/compileproject.h"

#include "earlierbuild.h"
#include "folactionsetservice.h"
#include "foldocument.h"
#include "foliniformat.h"
#include "folparagraphindents.h"
#include "folprojectproxymodel.h"
#include "folscriptaction.h"
#include "folscriptelements.h"
#include "folscriptinifile.h"
#include "folscriptmode.h"
#include "folscriptsettings.h"
#include "foltextdocument.h"
#include "foltextedit.h"
#include "foltextformat.h"
#include "folwindowactionsets.h"
#include "scriptelement.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QtTest>

#include <memory>

// Scriptwriting in the earlier program: the footer names the element the
// writer is in, the Script Settings dialog offers only what "script.ini"
// keeps, and switching script mode on leaves the element as it was.
class TestEarlierScript : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void footerNamesTheElementWithoutASelector();
    void switchingOnKeepsTheElement();
    void settingsOfferOnlyWhatTheFileKeeps();
    void capitalsChoiceIsKept_data();
    void capitalsChoiceIsKept();
    void showingAScriptTextChangesNothing();
    void insertChoiceForTabIsKept();

private:
    // The Script Settings dialog on the mode, shown with the element current.
    static bool showSettings(FOLScriptSettings &dialog, FOLScriptMode &mode, const QString &element)
    {
        mode.setCurrentElement(element);
        dialog.setScriptMode(&mode);
        dialog.show();
        return QTest::qWaitForWindowExposed(&dialog);
    }

    QString scriptFile() const
    {
        return QDir(m_folder.path()).absoluteFilePath(QStringLiteral("script.ini"));
    }

    QTemporaryDir m_folder;
    FOLWindowActionSets m_actionSets;
};

void TestEarlierScript::initTestCase()
{
    QVERIFY(m_folder.isValid());
    // The elements live in "script.ini" in the working folder.
    QVERIFY(QDir::setCurrent(m_folder.path()));
    installEarlierBuild();
    QCOMPARE(FOLScriptElements::instance()->store()->location(), scriptFile());
    FOLActionSetService::install(&m_actionSets);
}

void TestEarlierScript::cleanupTestCase()
{
    FOLActionSetService::install(nullptr);
}

void TestEarlierScript::footerNamesTheElementWithoutASelector()
{
    CompileProject project;
    project.text(3, QStringLiteral("Scene"), QString());
    project.open();
    FOLProjectProxyModel proxy;
    proxy.setSourceModel(project.model.get());
    FOLDocument view;
    view.resize(700, 400);
    view.setModel(&proxy);
    view.setProjectModel(project.model.get());
    proxy.setSourceRoot(QPersistentModelIndex(project.at(3)));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    FOLTextEdit *editor = view.textEditor();
    FOLScriptMode *mode = editor->scriptMode();
    mode->setEnabled(true);
    mode->setCurrentElement(QStringLiteral("Character"));
    editor->updateStatistics();
    // An empty line: what Tab turns it into, what Return starts, then the element itself.
    QCOMPARE(view.statisticsLabel()->text(),
             QStringLiteral("[Tab] Transition, [Enter] Dialogue                  Character"));
    QVERIFY(!view.selectorSlot()->isVisible());
    QVERIFY(!view.targetButton()->isVisible());

    QTextCursor cursor = editor->textCursor();
    cursor.insertText(QStringLiteral("ANNA"));
    editor->setTextCursor(cursor);
    editor->updateStatistics();
    // A line with text: what Tab starts after typing.
    QCOMPARE(view.statisticsLabel()->text(),
             QStringLiteral("[Tab] Parenthetical, [Enter] Dialogue                  Character"));

    // Script mode off: the counts and the target come back.
    mode->setEnabled(false);
    editor->updateStatistics();
    QCOMPARE(view.statisticsLabel()->text(), QStringLiteral("Words 1 Chars 4"));
    QVERIFY(view.targetButton()->isVisible());
    QVERIFY(!view.selectorSlot()->isVisible());
    view.setModel(nullptr);
}

void TestEarlierScript::switchingOnKeepsTheElement()
{
    FOLScriptMode mode;
    // A new editor starts in "Action".
    QVERIFY(mode.currentElement());
    QCOMPARE(mode.currentElement()->name, QStringLiteral("Action"));
    mode.setCurrentElement(QStringLiteral("Dialogue"));
    QSignalSpy update(&mode, &FOLScriptMode::update);
    mode.setEnabled(true);
    QCOMPARE(update.count(), 1);
    QVERIFY(mode.currentElement());
    QCOMPARE(mode.currentElement()->name, QStringLiteral("Dialogue"));
    mode.setEnabled(false);
    QCOMPARE(mode.currentElement()->name, QStringLiteral("Dialogue"));
}

void TestEarlierScript::settingsOfferOnlyWhatTheFileKeeps()
{
    FOLScriptMode mode;
    {
        FOLScriptSettings dialog;
        QVERIFY(showSettings(dialog, mode, QStringLiteral("Character")));
        // Neither shortcuts nor the tab choice are kept in "script.ini", and
        // there are no element files: none of them is offered.
        for (const char *name :
             {"fontMenuShortcut", "fontShortCutChar", "allowTabsCheckBox", "manageComboBox"}) {
            auto *control = dialog.findChild<QWidget *>(QLatin1String(name));
            QVERIFY2(control, name);
            QVERIFY2(!control->isVisible(), name);
        }
        // What the file keeps is edited as before: a Tab text with its own parentheses.
        auto *insert = dialog.findChild<QRadioButton *>(QStringLiteral("tabATInsertButton"));
        auto *text = dialog.findChild<QLineEdit *>(QStringLiteral("tabATLineEdit"));
        QVERIFY(insert && text && !text->isHidden());
        insert->click();
        text->clear();
        QTest::keyClicks(text, QStringLiteral("(CONT'D)"));
        dialog.accept();
    }
    QCOMPARE(mode.currentElement()->insertedTabText(), QStringLiteral("(CONT'D)"));

    // Stored in "script.ini" as the text Tab inserts, and read back as it was.
    QFile file(scriptFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QSettings::SettingsMap values = FOLIniFormat::parse(file.readAll());
    QCOMPARE(values.value(QStringLiteral("element3/name")).toString(), QStringLiteral("Character"));
    QCOMPARE(values.value(QStringLiteral("element3/tabATText")).toString(), QStringLiteral("(CONT'D)"));
    const FOLScriptStore::Loaded loaded = FOLScriptIniFile(scriptFile()).load();
    QCOMPARE(loaded.elements.at(2).insertedTabText(), QStringLiteral("(CONT'D)"));
}

void TestEarlierScript::capitalsChoiceIsKept_data()
{
    QTest::addColumn<QString>("choice"); // empty: "All Caps to:" unchecked
    QTest::addColumn<QString>("characters");
    QTest::addColumn<QString>("key");

    QTest::newRow("no capitals") << ""
                                 << ""
                                 << "";
    QTest::newRow("to the end of the line") << "fontEOL"
                                            << ""
                                            << "fontEOL";
    QTest::newRow("to the first tab") << "fontFirstTab"
                                      << ""
                                      << "fontFirstTab";
    QTest::newRow("for characters") << "fontChars"
                                    << "12"
                                    << "fontChars";
}

// The Caps choice reaches "script.ini" in its own key and shows again as it was chosen.
void TestEarlierScript::capitalsChoiceIsKept()
{
    QFETCH(QString, choice);
    QFETCH(QString, characters);
    QFETCH(QString, key);

    const auto showDialog = [](FOLScriptSettings &dialog, FOLScriptMode &mode) {
        return showSettings(dialog, mode, QStringLiteral("Dialogue"));
    };
    {
        FOLScriptMode mode;
        FOLScriptSettings dialog;
        QVERIFY(showDialog(dialog, mode));
        auto *capitals = dialog.findChild<QCheckBox *>(QStringLiteral("fontAllCaps"));
        QVERIFY(capitals);
        // Another choice first, so that each row changes the element.
        if (!capitals->isChecked())
            capitals->click();
        dialog
            .findChild<QRadioButton *>(choice == QLatin1String("fontChars") ? QStringLiteral("fontFirstTab")
                                                                            : QStringLiteral("fontChars"))
            ->click();
        if (choice.isEmpty()) {
            capitals->click();
        } else {
            auto *button = dialog.findChild<QRadioButton *>(choice);
            QVERIFY(button && button->isEnabled());
            button->click();
        }
        auto *count = dialog.findChild<QLineEdit *>(QStringLiteral("fontCharsNo"));
        QCOMPARE(count->isEnabled(), choice == "fontChars");
        if (count->isEnabled()) {
            count->clear();
            QTest::keyClicks(count, characters + QStringLiteral("x"));
            QCOMPARE(count->text(), characters);
        }
        dialog.accept();
    }

    QFile file(scriptFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QSettings::SettingsMap values = FOLIniFormat::parse(file.readAll());
    QCOMPARE(values.value(QStringLiteral("element5/name")).toString(), QStringLiteral("Dialogue"));
    for (const char *name : {"fontEOL", "fontFirstTab", "fontChars"})
        QCOMPARE(values.value(QStringLiteral("element5/") + name).toInt(), key == name ? 1 : 0);
    if (!characters.isEmpty())
        QCOMPARE(values.value(QStringLiteral("element5/fontCharsNo")).toString(), characters);

    // At the next start the dialog shows the choice made.
    const FOLScriptStore::Loaded loaded = FOLScriptIniFile(scriptFile()).load();
    QCOMPARE(loaded.status, FOLScriptStore::Loaded::Read);
    FOLScriptElements reread(std::make_unique<FOLScriptIniFile>(scriptFile()));
    FOLScriptMode mode(nullptr, &reread);
    FOLScriptSettings dialog;
    QVERIFY(showDialog(dialog, mode));
    QCOMPARE(dialog.findChild<QCheckBox *>(QStringLiteral("fontAllCaps"))->isChecked(), !choice.isEmpty());
    if (!choice.isEmpty())
        QVERIFY(dialog.findChild<QRadioButton *>(choice)->isChecked());
    QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("fontCharsNo"))->text(), characters);
}

// A script the writer laid out, shown in the document view: clicking it in
// the binder switches script mode on and shows its first paragraph, and no
// more.
void TestEarlierScript::showingAScriptTextChangesNothing()
{
    CompileProject project;
    project.add(3, 0, BinderItemType::Text, QStringLiteral("Scene"), [](QTextDocument *document) {
        QTextCursor cursor(document);
        QTextBlockFormat opening; // no indent, space around it
        opening.setTopMargin(24);
        opening.setBottomMargin(12);
        cursor.setBlockFormat(opening);
        cursor.insertText(QStringLiteral("FADE IN:"));
        QTextBlockFormat action;
        setParagraphLeftIndent(action, 36);
        cursor.insertBlock(action);
        cursor.insertText(QStringLiteral("Rain falls."));
    });
    project.open();
    project.model->setTextMode(project.at(3), QStringLiteral("Script"));
    project.model->markProjectAsUnmodified();
    // The text as it was read, before it is shown.
    FOLTextDocument *text = project.model->textDocument(project.at(3));
    QVERIFY(text);
    const auto layout = [](const QTextDocument *document) {
        QList<QMap<int, QVariant>> formats;
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            formats << block.blockFormat().properties();
            for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it)
                formats << it.fragment().charFormat().properties();
        }
        return formats;
    };
    const QList<QMap<int, QVariant>> before = layout(text);
    QVERIFY(!text->firstBlock().blockFormat().hasProperty(LeftIndentProperty));

    FOLProjectProxyModel proxy;
    proxy.setSourceModel(project.model.get());
    FOLDocument view;
    view.resize(700, 400);
    view.setModel(&proxy);
    view.setProjectModel(project.model.get());
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    proxy.setSourceRoot(QPersistentModelIndex(project.at(3)));
    FOLTextEdit *editor = view.textEditor();
    QTRY_VERIFY(editor->scriptMode()->isEnabled());

    QCOMPARE(editor->document(), text);
    QCOMPARE(text->toPlainText(), QStringLiteral("FADE IN:\nRain falls."));
    QVERIFY(layout(text) == before);
    QVERIFY(!text->isModified());
    QVERIFY(!project.model->isModified());
    project.model->releaseDocument(text);
    view.setModel(nullptr);
}

// Tab after typing set to insert a text is still so when "script.ini" is read
// again: the dialog shows "Insert:", and Tab inserts the text.
void TestEarlierScript::insertChoiceForTabIsKept()
{
    {
        FOLScriptMode mode;
        FOLScriptSettings dialog;
        QVERIFY(showSettings(dialog, mode, QStringLiteral("Action")));
        auto *insert = dialog.findChild<QRadioButton *>(QStringLiteral("tabATInsertButton"));
        auto *text = dialog.findChild<QLineEdit *>(QStringLiteral("tabATLineEdit"));
        QVERIFY(insert && text);
        insert->click();
        QVERIFY(insert->isChecked());
        QTest::keyClicks(text, QStringLiteral(" - "));
        dialog.accept();
    }

    FOLScriptElements reread(std::make_unique<FOLScriptIniFile>(scriptFile()));
    FOLScriptMode mode(nullptr, &reread);
    mode.setCurrentElement(QStringLiteral("Action"));
    {
        FOLScriptSettings dialog;
        dialog.setScriptMode(&mode);
        QVERIFY(dialog.findChild<QRadioButton *>(QStringLiteral("tabATInsertButton"))->isChecked());
        QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("tabATLineEdit"))->text(),
                 QStringLiteral(" - "));
    }

    FOLTextDocument document;
    FOLTextEdit editor;
    editor.setTextDocument(&document);
    FOLScriptAction action(&editor, &mode);
    mode.setEnabled(true);
    action.applyElement(QStringLiteral("Action"));
    editor.insertPlainText(QStringLiteral("Rain"));
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    QVERIFY(action.handleKeyPress(&tab));
    QCOMPARE(document.toPlainText(), QStringLiteral("Rain - "));
    QCOMPARE(document.blockCount(), 1);
}

QTEST_MAIN(TestEarlierScript)
#include "tst_earlierscript.moc"
