// The scratch pad: its text kept from run to run, sending it to the open
// projects, and how it fades while the application is not active.
#include "fullscreenproject.h"

#include "folmessagebox.h"
#include "folsavefile.h"
#include "folscratchpad.h"
#include "foltoggleviewaction.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextImageFormat>
#include <QUrl>

#include <memory>

namespace {

// Answers every box with Ok for as long as it lives, keeping each box's
// title, and its text and informative text.
struct AnsweredBoxes
{
    // The handler holds this, so the object has to stay where it was made until the destructor
    // takes the handler out again.
    AnsweredBoxes()
    {
        FOLMessageBox::setAnswer([this](QMessageBox *box) {
            titles << box->windowTitle();
            // One string holds both parts, so a test can look for a phrase without knowing which
            // part of the box carries it. startsWith() still tests the main text, as that comes
            // first.
            texts << box->text() + QLatin1Char('\n') + box->informativeText();
            return QMessageBox::Ok;
        });
    }
    // An empty Answer takes the handler's place. Without this, a box raised later would call into
    // a destroyed object.
    ~AnsweredBoxes() { FOLMessageBox::setAnswer(FOLMessageBox::Answer()); }

    QStringList titles;
    QStringList texts;
};

} // namespace

// The tests share no text: init() wipes the pad's folder before each one, and a test that needs an
// earlier file writes it first. A restart is played by destroying one FOLScratchPad and building
// another on the same path. Tests about sending use the projects in m_projects and reach the menu
// entries through entry(), after emitting aboutToShow by hand so that the menus are filled.
class tst_ScratchPad : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void aToolWindowOnTop();
    void textSurvivesARestart();
    void writtenWhenItHidesAndWhenTheApplicationQuits_data();
    void writtenWhenItHidesAndWhenTheApplicationQuits();
    void anUnreadableFileIsKeptAsideAndTheWriterTold();
    void aFileThatCannotBeKeptAsideIsNeverReplaced();
    void aFailedWriteIsReported();
    void selectionOnlyFollowsTheSelection();
    void sendToMenuListsEveryProjectsBinder();
    void sending_data();
    void sending();
    void picturesAreSentAlong_data();
    void picturesAreSentAlong();
    void aClosedProjectReceivesNothing();
    void fadesWhileTheApplicationIsInactive();

private:
    // A file that cannot be opened gives an empty array, the same as an empty file. Compare the
    // result with known, non-empty bytes when the file has to exist.
    static QByteArray bytesOf(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Latin-1 turns each byte into one character, so the RTF source can be searched as it stands,
    // markup included. A missing file gives an empty string, and contains() then fails as it
    // should.
    static QString readFile()
    {
        QFile file(FOLScratchPad::filePath());
        return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
    }
    // The entry for the item under the project's submenu of the action's menu.
    QAction *entry(QAction *sendAction, const QString &project, const QString &item) const;
    // Moves the edit's own cursor to the end first, which also drops any selection, so the text is
    // added and replaces nothing. No key events are sent: the pad learns of the change from its
    // document alone.
    void type(FOLScratchPad *pad, const QString &text)
    {
        pad->textEdit()->moveCursor(QTextCursor::End);
        pad->textEdit()->insertPlainText(text);
    }

    std::unique_ptr<ProjectWindows> m_projects;
};

void tst_ScratchPad::init()
{
    // Takes the whole folder, not just the file, so that copies kept as ".damaged" go too and the
    // pad has to make the folder itself. textSurvivesARestart() checks that the folder is gone
    // before it begins.
    QDir(QFileInfo(FOLScratchPad::filePath()).absolutePath()).removeRecursively();
    m_projects = std::make_unique<ProjectWindows>();
}

void tst_ScratchPad::cleanup()
{
    // Qt Test runs this after a failed test as well, so windows opened by one test do not appear
    // in the next one's menus.
    m_projects.reset();
}

// Returns null when the action has no menu, or when no project or item of that name is found. The
// pointer belongs to a menu that is rebuilt at the next showing, so fetch it after emitting
// aboutToShow and use it before emitting that again.
QAction *tst_ScratchPad::entry(QAction *sendAction, const QString &project, const QString &item) const
{
    QMenu *projects = sendAction->menu();
    if (!projects)
        return nullptr;
    for (QAction *projectEntry : projects->actions()) {
        if (projectEntry->text() != project || !projectEntry->menu())
            continue;
        // Depth first through the binder's submenus.
        QList<QMenu *> menus{projectEntry->menu()};
        // Menus are taken from the front of the list and submenus added at the back, so of two
        // items with the same text the one nearer the top is returned. The text is compared before
        // the submenu is queued, so an entry that has a submenu can itself be the match.
        while (!menus.isEmpty()) {
            QMenu *menu = menus.takeFirst();
            for (QAction *action : menu->actions()) {
                if (action->text() == item)
                    return action;
                if (action->menu())
                    menus << action->menu();
            }
        }
    }
    return nullptr;
}

void tst_ScratchPad::aToolWindowOnTop()
{
    FOLScratchPad pad;
    QCOMPARE(pad.windowType(), Qt::Tool);
    QVERIFY(pad.windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(pad.windowTitle(), QStringLiteral("Scratch Pad"));
    QCOMPARE(pad.size(), QSize(584, 439));
    // The pad's own shortcut: its toggle. Quit is the project windows' key,
    // as in every window that floats beside them.
    QVERIFY(pad.actions().contains(m_projects->host.actions.scratchPadToggleAction()));
    QVERIFY(!pad.actions().contains(m_projects->host.actions.quitAction()));
    QStringList entries;
    for (QAction *action : pad.sendToButton()->menu()->actions())
        entries << action->text();
    QCOMPARE(entries, QStringList({"Copy Document To", "Append Text To"}));
    QCOMPARE(pad.filePath(), QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
                                 QStringLiteral("/ScratchPad.rtf"));
}

void tst_ScratchPad::textSurvivesARestart()
{
    // Relies on init() having removed the folder. The inner block below then shows that the pad
    // can write with no folder there at first.
    QVERIFY(!QFileInfo::exists(QFileInfo(FOLScratchPad::filePath()).absolutePath()));
    {
        FOLScratchPad pad;
        QVERIFY(pad.textEdit()->document()->isEmpty());
        type(&pad, QStringLiteral("An idea: "));
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        // The text typed so far has 9 characters and these 14 bring it to 23, so the picture
        // inserted next is the character at index 23. The positions checked after the restart
        // follow from these lengths.
        pad.textEdit()->textCursor().insertText(QStringLiteral("the lighthouse"), bold);
        // A picture dropped in.
        QImage picture(12, 8, QImage::Format_RGB32);
        picture.fill(QColor(200, 30, 30));
        pad.textEdit()->document()->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("sketch")),
                                                picture);
        QTextImageFormat image;
        image.setName(QStringLiteral("sketch"));
        pad.textEdit()->textCursor().insertImage(image);
        // Going without having been shown still keeps the text, its folder made first.
    }
    QVERIFY(QFileInfo::exists(FOLScratchPad::filePath()));

    // The second pad is built only after the first has been destroyed at the end of the block, so
    // what it shows can only have come from the file.
    FOLScratchPad pad;
    QCOMPARE(pad.textEdit()->toPlainText(),
             QStringLiteral("An idea: the lighthouse") + QChar(QChar::ObjectReplacementCharacter));
    QTextCursor cursor(pad.textEdit()->document());
    // A cursor's charFormat() describes the character before it. Position 24 is therefore the
    // picture at index 23, position 12 lies within the bold words and position 3 within the plain
    // ones.
    cursor.setPosition(24);
    QVERIFY(cursor.charFormat().isImageFormat());
    const QVariant picture = pad.textEdit()->document()->resource(
        QTextDocument::ImageResource, QUrl(cursor.charFormat().toImageFormat().name()));
    // The document may hand the picture back as an image or as a pixmap, so the second form is
    // tried when the first gives nothing.
    QImage read = picture.value<QImage>();
    if (read.isNull())
        read = picture.value<QPixmap>().toImage();
    QCOMPARE(read.size(), QSize(12, 8));
    const QColor pixel = read.pixelColor(5, 5);
    // A few steps of difference in each channel are allowed, so a picture format that shifts
    // colours slightly still passes: a red of 197 would do, one of 190 would not.
    QVERIFY(qAbs(pixel.red() - 200) <= 4 && qAbs(pixel.green() - 30) <= 4 && qAbs(pixel.blue() - 30) <= 4);
    cursor.setPosition(12);
    QCOMPARE(cursor.charFormat().fontWeight(), int(QFont::Bold));
    cursor.setPosition(3);
    QCOMPARE(cursor.charFormat().fontWeight(), int(QFont::Normal));
}

// The column names the way the pad is left. The test branches on these words, and a word it does
// not know falls into the branch that waits for a pause.
void tst_ScratchPad::writtenWhenItHidesAndWhenTheApplicationQuits_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("hidden by its toggle") << "hide";
    QTest::newRow("closed with its button") << "close";
    QTest::newRow("the application quits (also after its last window closed)") << "quit";
    QTest::newRow("two seconds after the last key, shown all the while") << "pause";
}

void tst_ScratchPad::writtenWhenItHidesAndWhenTheApplicationQuits()
{
    QFETCH(QString, how);
    FOLScratchPad pad;
    pad.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pad));
    type(&pad, QStringLiteral("Remember the storm"));
    // Typing alone must not write at once. Without this check the rows below could pass on a file
    // written before the event they are about.
    QVERIFY(!QFileInfo::exists(FOLScratchPad::filePath()));

    // The quit row raises aboutToQuit by name while the application goes on running, and the
    // direct connection makes the call return only after directly connected slots have run. The
    // last branch does nothing but wait for the file to appear, with a long limit for a slow
    // machine.
    if (how == QLatin1String("hide"))
        pad.hide();
    else if (how == QLatin1String("close"))
        QTest::mouseClick(pad.findChild<QPushButton *>(QStringLiteral("closeButton")), Qt::LeftButton);
    else if (how == QLatin1String("quit"))
        QVERIFY(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
    else
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(FOLScratchPad::filePath()), 60000);

    QVERIFY(readFile().contains(QStringLiteral("Remember the storm")));
    // Quitting and pausing must write without hiding the pad; the other two rows must leave it
    // hidden.
    QCOMPARE(pad.isVisible(), how == QLatin1String("quit") || how == QLatin1String("pause"));
}

void tst_ScratchPad::anUnreadableFileIsKeptAsideAndTheWriterTold()
{
    AnsweredBoxes answered;
    QStringList &boxes = answered.texts;
    QDir().mkpath(QFileInfo(FOLScratchPad::filePath()).absolutePath());
    // Four braces are opened and none is closed, so the reader meets the end of the file inside a
    // group, yet there is plain text before that point to be recovered.
    const QByteArray broken("{\\rtf1 Remember the storm {{{ this never closes");
    QVERIFY(FOLSaveFile::writeFile(FOLScratchPad::filePath(), broken));
    const QString kept = FOLScratchPad::filePath() + QStringLiteral(".damaged");
    // The second pass finds the same broken file with its copy already beside it. The writer must
    // be told again, but the bytes must not be copied again.
    for (int run = 0; run < 2; ++run) {
        // Has to be set before the pad is built, as the file is read in the constructor. Qt Test
        // also fails the test if the announced message does not come, so this line checks the
        // warning as well as silencing it.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not be read whole")));
        FOLScratchPad pad;
        // What could be read is shown, as a project's document shows it.
        QVERIFY(pad.textEdit()->toPlainText().contains(QStringLiteral("Remember the storm")));
        QCOMPARE(bytesOf(kept), broken);
        // The copy exists as soon as the pad is built, but the box waits until the pad is shown,
        // so a pad that stays hidden does not interrupt the writer.
        QVERIFY(boxes.isEmpty());
        pad.show();
        QTRY_COMPARE(boxes.size(), 1);
        QCOMPARE(answered.titles.first(), QStringLiteral("Damaged File Kept"));
        QVERIFY2(boxes.first().contains(QDir::toNativeSeparators(kept)), qPrintable(boxes.first()));
        // Both lists are emptied so that the next pass again counts from none. Otherwise first()
        // would still read the box of the first pass.
        boxes.clear();
        answered.titles.clear();
        pad.hide();
        // Untouched, the file stays as it was; a second run keeps no second copy.
        QCOMPARE(bytesOf(FOLScratchPad::filePath()), broken);
    }
    QVERIFY(!QFileInfo::exists(FOLScratchPad::filePath() + QStringLiteral(".2.damaged")));

    // After two runs without a change, this one edits the text. Only now may the stored file be
    // replaced, and the copy must keep the broken bytes.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not be read whole")));
    FOLScratchPad pad;
    pad.show();
    // Waits for the box before typing, as it may come only once events are processed. This keeps
    // the notice about the damage apart from the edit that follows.
    QTRY_COMPARE(boxes.size(), 1);
    type(&pad, QStringLiteral(" Fresh start"));
    pad.hide();
    QVERIFY(readFile().contains(QStringLiteral("Fresh start")));
    QCOMPARE(bytesOf(kept), broken);
}

void tst_ScratchPad::aFileThatCannotBeKeptAsideIsNeverReplaced()
{
    AnsweredBoxes answered;
    QStringList &boxes = answered.texts;
    QDir().mkpath(QFileInfo(FOLScratchPad::filePath()).absolutePath());
    const QByteArray stored("{\\rtf1 A thought.}");
    QVERIFY(FOLSaveFile::writeFile(FOLScratchPad::filePath(), stored));
    // Write permission without read permission: the pad could overwrite the file but cannot copy
    // it. That is the case where saving would destroy text nobody has seen.
    QVERIFY(QFile::setPermissions(FOLScratchPad::filePath(), QFile::WriteOwner));
    // Gives the read permission back however the test ends, be it a failed check or the skip
    // below.
    const auto readable = qScopeGuard(
        [] { QFile::setPermissions(FOLScratchPad::filePath(), QFile::ReadOwner | QFile::WriteOwner); });
    // A privileged process can read the file whatever its permissions say. The situation under
    // test cannot be set up then, so the test is skipped rather than failed.
    if (QFile(FOLScratchPad::filePath()).open(QIODevice::ReadOnly))
        QSKIP("File permissions do not bind this process: the test needs an unprivileged user");

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not be read whole")));
    FOLScratchPad pad;
    pad.show();
    QTRY_COMPARE(boxes.size(), 1);
    QVERIFY2(boxes.first().contains(QStringLiteral("could not be kept aside")), qPrintable(boxes.first()));
    type(&pad, QStringLiteral("Typed over"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Could not write the scratch pad")));
    pad.hide();
    // The first box came when the pad was shown; the second comes from the refused write while it
    // hides. No waiting is needed here, because the box is answered before hide() returns.
    QCOMPARE(boxes.size(), 2);
    QVERIFY2(boxes.last().contains(QStringLiteral("not replaced")), qPrintable(boxes.last()));
    // The file must be readable again before its bytes can be compared. Without this, bytesOf()
    // would return an empty array and the comparison would fail for the wrong reason.
    QVERIFY(QFile::setPermissions(FOLScratchPad::filePath(), QFile::ReadOwner | QFile::WriteOwner));
    QCOMPARE(bytesOf(FOLScratchPad::filePath()), stored);
    QVERIFY(QDir(QFileInfo(FOLScratchPad::filePath()).absolutePath())
                .entryList({QStringLiteral("*.damaged")}, QDir::Files)
                .isEmpty());
}

void tst_ScratchPad::aFailedWriteIsReported()
{
    AnsweredBoxes answered;
    QStringList &boxes = answered.texts;
    // A folder stands where the file should go.
    QVERIFY(QDir().mkpath(FOLScratchPad::filePath()));
    FOLScratchPad pad;
    pad.show();
    type(&pad, QStringLiteral("Nowhere to go"));
    // Each failed write logs its own warning, and one call here covers one message. The test
    // therefore announces four: for save(), for the two calls of saveOrTell(), and for hiding the
    // pad.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Could not write the scratch pad")));
    QString reason;
    // save() only returns false and fills in the reason; it shows no box, as the check on boxes
    // below confirms. Telling the writer is left to saveOrTell() and to hiding the pad.
    QVERIFY(!pad.save(&reason));
    QVERIFY2(reason.startsWith(FOLScratchPad::filePath() + QStringLiteral(": ")), qPrintable(reason));
    // Still unsaved, so the next chance tries again.
    QVERIFY(pad.textEdit()->document()->isModified());
    QVERIFY(boxes.isEmpty());

    // The writes made while typing tell the writer once, with the reason...
    for (int i = 0; i < 2; ++i) {
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("Could not write the scratch pad")));
        // Both calls fail, but only the first shows a box. The count stays at 1, so a writer who
        // goes on typing is not stopped at each pause.
        QVERIFY(!pad.saveOrTell());
    }
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes.first().startsWith(QStringLiteral("Could Not Save the File ScratchPad.rtf.")) &&
                 boxes.first().contains(reason),
             qPrintable(boxes.first()));
    // ...and putting the pad away tells again.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Could not write the scratch pad")));
    pad.hide();
    QCOMPARE(boxes.size(), 2);

    // With the folder gone the path is free again. The same pad must now save the text it held
    // through the failures, with nothing typed in between.
    QVERIFY(QDir(FOLScratchPad::filePath()).removeRecursively());
    QVERIFY(pad.save());
    QVERIFY(readFile().contains(QStringLiteral("Nowhere to go")));
}

void tst_ScratchPad::selectionOnlyFollowsTheSelection()
{
    FOLScratchPad pad;
    QCheckBox *box = pad.selectionOnlyBox();
    QCOMPARE(box->text(), QStringLiteral("Selection Only"));
    QVERIFY(!box->isEnabled());
    type(&pad, QStringLiteral("Some words"));
    QVERIFY(!box->isEnabled());

    QTextCursor cursor = pad.textEdit()->textCursor();
    // The first setPosition() puts anchor and position at 0, and the second moves only the
    // position, so "Some" is selected. The edit does not see this until setTextCursor(), because
    // textCursor() returns a copy.
    cursor.setPosition(0);
    cursor.setPosition(4, QTextCursor::KeepAnchor);
    pad.textEdit()->setTextCursor(cursor);
    QVERIFY(box->isEnabled());
    box->setChecked(true);

    cursor.clearSelection();
    pad.textEdit()->setTextCursor(cursor);
    // Losing the selection must untick the box as well as disable it. A tick left behind would
    // come back into force with the next selection.
    QVERIFY(!box->isEnabled());
    QVERIFY(!box->isChecked());
}

void tst_ScratchPad::sendToMenuListsEveryProjectsBinder()
{
    FOLScratchPad pad;
    // Emitting the signal stands in for opening the menu, which is when the two submenus are
    // filled. With no project open they must exist but be empty.
    emit pad.sendToButton()->menu()->aboutToShow();
    QVERIFY(pad.appendAction()->menu()->actions().isEmpty());
    QVERIFY(pad.copyAction()->menu()->actions().isEmpty());

    QVERIFY(m_projects->open(QStringLiteral("Novel")));
    QVERIFY(m_projects->open(QStringLiteral("Essay")));
    emit pad.sendToButton()->menu()->aboutToShow();
    for (QAction *send : {pad.appendAction(), pad.copyAction()}) {
        QStringList projects;
        for (QAction *project : send->menu()->actions())
            projects << project->text();
        // The projects are listed in the order they were opened, not sorted: Novel comes before
        // Essay.
        QCOMPARE(projects, QStringList({"Novel", "Essay"}));
        QStringList roots;
        for (QAction *root : send->menu()->actions().first()->menu()->actions())
            roots << root->text();
        QCOMPARE(roots, QStringList({"Draft", "Research", "Trash"}));
        QAction *one = entry(send, QStringLiteral("Essay"), QStringLiteral("One"));
        QVERIFY(one);
        // The entry carries the item's identity number rather than a model index. The expected
        // value is looked up in the second window's model, as Essay was opened second.
        QCOMPARE(one->data().toInt(),
                 m_projects->host.windows.at(1)->projectModel()->identity(
                     ProjectWindows::find(m_projects->host.windows.at(1)->projectModel(), "One")));
    }

    // Built anew at each showing.
    QPointer<QMenu> before = pad.appendAction()->menu();
    emit pad.sendToButton()->menu()->aboutToShow();
    QVERIFY(pad.appendAction()->menu() != before.data());
    // No event loop runs here to carry out deleteLater(), so the pending deletions are delivered
    // by hand. Were the old menus kept instead, they would pile up with each showing.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!before);
}

// An empty expected text means that the target must stay as it was. newChildren is 1 where a copy
// makes a new document under the target and 0 elsewhere. The line break in an expected text stands
// for a new paragraph; Chapter has no text of its own, so its row has none.
void tst_ScratchPad::sending_data()
{
    QTest::addColumn<bool>("append");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("selectionOnly");
    QTest::addColumn<QString>("expected"); // the target's text, or the new child's
    QTest::addColumn<int>("newChildren");

    QTest::newRow("append to a document")
        << true << "Scene" << false << "It was a dark and stormy night.\nBold plan" << 0;
    QTest::newRow("append only the selection")
        << true << "Scene" << true << "It was a dark and stormy night.\nplan" << 0;
    QTest::newRow("append to an entry with children: the item itself")
        << true << "Chapter" << false << "Bold plan" << 0;
    QTest::newRow("append to a root folder: nothing") << true << "Draft" << false << QString() << 0;
    QTest::newRow("copy under a document") << false << "One" << false << "Bold plan" << 1;
    QTest::newRow("copy the selection under a root folder") << false << "Research" << true << "plan" << 1;
    QTest::newRow("copy into the Trash: nothing") << false << "Trash" << false << QString() << 0;
}

void tst_ScratchPad::sending()
{
    QFETCH(bool, append);
    QFETCH(QString, target);
    QFETCH(bool, selectionOnly);
    QFETCH(QString, expected);
    QFETCH(int, newChildren);

    FOLMainWindow *window = m_projects->open(QStringLiteral("Novel"));
    QVERIFY(window);
    FOLProjectModel *model = window->projectModel();
    // Clears the modified flag after opening, so that isModified() below speaks only of what the
    // sending did.
    model->markProjectAsUnmodified();
    FOLScratchPad pad;
    type(&pad, QStringLiteral("Bold plan"));
    QTextCursor cursor = pad.textEdit()->textCursor();
    cursor.setPosition(0);
    // Positions 0 to 4 cover "Bold". Further down 5 to 9 cover "plan", which leaves out the space
    // between the words.
    cursor.setPosition(4, QTextCursor::KeepAnchor);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.mergeCharFormat(bold);
    // The pad's own font, which is not the document's.
    QTextCursor whole(pad.textEdit()->document());
    whole.select(QTextCursor::Document);
    QTextCharFormat padFont;
    padFont.setFontFamily(QStringLiteral("DejaVu Sans Mono"));
    padFont.setFontPointSize(21);
    // Merging changes only the family and the size set in padFont. The bold weight given to the
    // first word stays, and is looked for in the target later.
    whole.mergeCharFormat(padFont);
    if (selectionOnly) {
        cursor.setPosition(5);
        cursor.setPosition(9, QTextCursor::KeepAnchor);
        pad.textEdit()->setTextCursor(cursor);
        // Ticked only after the selection is in place, since the box is disabled without one.
        pad.selectionOnlyBox()->setChecked(true);
    }

    const QModelIndex item = ProjectWindows::find(model, target);
    QVERIFY(item.isValid());
    // Row count and text are taken before the entry is triggered. The count also serves as the row
    // of a new child: with 2 children before, the copy is expected at row 2, the last.
    const int children = model->rowCount(item);
    const QString before = ProjectWindows::text(model, item);
    emit pad.sendToButton()->menu()->aboutToShow();
    QAction *chosen = entry(append ? pad.appendAction() : pad.copyAction(), QStringLiteral("Novel"), target);
    QVERIFY(chosen);
    chosen->trigger();

    QCOMPARE(model->rowCount(item), children + newChildren);
    // For a target that takes nothing, the text and the modified flag must both be untouched: a
    // project must not ask to be saved over a send that did nothing.
    if (expected.isEmpty()) {
        QCOMPARE(ProjectWindows::text(model, item), before);
        QVERIFY(!model->isModified());
        return;
    }
    QVERIFY(model->isModified());
    const QModelIndex changed = newChildren ? model->index(children, 0, item) : item;
    if (newChildren) {
        QCOMPARE(model->type(changed), BinderItemType::Text);
        QCOMPARE(ProjectWindows::text(model, item), before);
    }
    QCOMPARE(ProjectWindows::text(model, changed), expected);
    // The formatting goes with the text.
    FOLTextDocument *document = model->textDocument(changed);
    QTextCursor sent(document);
    // A paragraph break takes one position in the document, just as the line break does in the
    // string, so indexes agree. Scene's sentence has 31 characters, "Bold" starts at 32, and
    // position 34 lies inside it. When only "plan" was sent, "Bold" is not found and the position
    // becomes 1, but the check is skipped.
    sent.setPosition(expected.indexOf(QLatin1String("Bold")) + 2);
    if (!selectionOnly)
        QCOMPARE(sent.charFormat().fontWeight(), int(QFont::Bold));
    if (append && !before.isEmpty()) {
        // A paragraph of its own, in the font and paragraph format of the
        // document's text, not in the pad's.
        QCOMPARE(document->blockCount(), 2);
        QTextCursor own(document);
        own.setPosition(1);
        sent.setPosition(expected.indexOf(QLatin1String("plan")) + 2);
        QCOMPARE(sent.charFormat().font().family(), own.charFormat().font().family());
        QCOMPARE(sent.charFormat().font().pointSizeF(), own.charFormat().font().pointSizeF());
        QCOMPARE(sent.block().blockFormat(), own.block().blockFormat());
        QVERIFY(sent.charFormat().fontFamily() != QLatin1String("DejaVu Sans Mono"));
    }
    // Gives back the document taken with textDocument() above, once the cursors on it are no
    // longer used.
    model->releaseDocument(document);
}

namespace {

// A picture of one colour under the name the RTF reader gives the first
// picture of every document.
void insertPicture(QTextDocument *document, QTextCursor &cursor, const QColor &colour)
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(colour);
    document->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("rtf-picture-1")), image);
    QTextImageFormat picture;
    picture.setName(QStringLiteral("rtf-picture-1"));
    cursor.insertImage(picture);
}

// The colours of the document's pictures, in order.
QList<QColor> pictures(const QTextDocument *document)
{
    QList<QColor> colours;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            const QImage image = document->resource(QTextDocument::ImageResource,
                                                    QUrl(format.toImageFormat().name()))
                                     .value<QImage>();
            // A picture whose data is missing adds an invalid colour instead of being left out, so
            // the comparison fails visibly rather than on a shorter list.
            colours << (image.isNull() ? QColor() : image.pixelColor(0, 0));
        }
    }
    return colours;
}

} // namespace

void tst_ScratchPad::picturesAreSentAlong_data()
{
    QTest::addColumn<bool>("append");
    QTest::newRow("appended to a document") << true;
    QTest::newRow("copied under it") << false;
}

void tst_ScratchPad::picturesAreSentAlong()
{
    QFETCH(bool, append);

    FOLMainWindow *window = m_projects->open(QStringLiteral("Novel"));
    QVERIFY(window);
    FOLProjectModel *model = window->projectModel();
    const QModelIndex scene = ProjectWindows::find(model, QStringLiteral("Scene"));
    FOLTextDocument *document = model->textDocument(scene);
    QTextCursor end(document);
    end.movePosition(QTextCursor::End);
    // Blue goes into the project's document and red into the pad. If sending carried over only the
    // name, the target would show blue twice.
    insertPicture(document, end, Qt::blue);

    FOLScratchPad pad;
    type(&pad, QStringLiteral("Look: "));
    QTextCursor cursor = pad.textEdit()->textCursor();
    insertPicture(pad.textEdit()->document(), cursor, Qt::red);
    emit pad.sendToButton()->menu()->aboutToShow();
    QAction *chosen = entry(append ? pad.appendAction() : pad.copyAction(), QStringLiteral("Novel"),
                            QStringLiteral("Scene"));
    QVERIFY(chosen);
    chosen->trigger();

    // The pad's picture, not the document's own of the same name.
    if (append) {
        // Both pictures must be there in this order: the document's own keeps its data, and the
        // new one arrives with the pad's.
        QCOMPARE(pictures(document), (QList<QColor>{Qt::blue, Qt::red}));
    } else {
        // Row 0 is the new copy, as Scene has no children before the sending.
        FOLTextDocument *child = model->textDocument(model->index(0, 0, scene));
        QVERIFY(child);
        QCOMPARE(pictures(child), QList<QColor>{Qt::red});
        model->releaseDocument(child);
    }
    model->releaseDocument(document);
}

void tst_ScratchPad::aClosedProjectReceivesNothing()
{
    QVERIFY(m_projects->open(QStringLiteral("Novel")));
    FOLMainWindow *essay = m_projects->open(QStringLiteral("Essay"));
    QVERIFY(essay);
    FOLScratchPad pad;
    type(&pad, QStringLiteral("Lost?"));
    emit pad.sendToButton()->menu()->aboutToShow();
    // The entry is fetched while Essay is still open and kept past its closing, as in a menu that
    // stays open while a project goes away.
    QAction *chosen = entry(pad.appendAction(), QStringLiteral("Essay"), QStringLiteral("Scene"));
    QVERIFY(chosen);
    essay->close();
    // Lets the closed window really be deleted before the entry is triggered, so the entry meets a
    // project that is gone and not one merely hidden.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(m_projects->host.windows.size(), 1);
    chosen->trigger();
    FOLProjectModel *novel = m_projects->host.windows.first()->projectModel();
    // Novel has a Scene of its own. The text must not land there in place of the closed project's.
    QCOMPARE(ProjectWindows::text(novel, ProjectWindows::find(novel, "Scene")),
             QStringLiteral("It was a dark and stormy night."));
}

void tst_ScratchPad::fadesWhileTheApplicationIsInactive()
{
    FOLScratchPad pad;
    QCOMPARE(pad.windowOpacity(), 1.0);
    // The window keeps its opacity in 8 bits.
    const auto half = [](qreal opacity) { return qAbs(opacity - 0.5) < 0.01; };
    auto send = [](QObject *to, QEvent::Type type) {
        QEvent event(type);
        QCoreApplication::sendEvent(to, &event);
    };
    // Hidden or not.
    send(QCoreApplication::instance(), QEvent::ApplicationDeactivate);
    QVERIFY(half(pad.windowOpacity()));

    // A drag from another program over the faded pad.
    QWidget *viewport = pad.textEdit()->viewport();
    QMimeData data;
    data.setText(QStringLiteral("dragged"));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // The text edit's viewport is the widget a drag really enters. The pad turns opaque there
    // though the application is still inactive, so the writer can see where the text will fall.
    QCoreApplication::sendEvent(viewport, &enter);
    QCOMPARE(pad.windowOpacity(), 1.0);
    send(viewport, QEvent::DragLeave);
    QVERIFY(half(pad.windowOpacity()));

    send(QCoreApplication::instance(), QEvent::ApplicationActivate);
    QCOMPARE(pad.windowOpacity(), 1.0);
    // Leaving restores the fade only while the application is inactive. Here it is active again,
    // so the same event must leave the pad opaque.
    send(viewport, QEvent::DragLeave);
    QCOMPARE(pad.windowOpacity(), 1.0);

    // Events elsewhere change nothing.
    send(QCoreApplication::instance(), QEvent::ApplicationDeactivate);
    QWidget elsewhere;
    QDragEnterEvent other(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // The pad is faded at this point, and a drag over an unrelated widget must not wake it.
    QCoreApplication::sendEvent(&elsewhere, &other);
    QVERIFY(half(pad.windowOpacity()));
}

QTEST_MAIN(tst_ScratchPad)
#include "tst_scratchpad.moc"
