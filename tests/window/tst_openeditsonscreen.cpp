#include "folapplicationoptions.h"
#include "foloptions.h"
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "folrunningprogram.h"
#include "folscreen.h"
#include "foltextdocument.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <algorithm>
#include <memory>

namespace {

// Places in the project window, from its top left corner, on the test's
// screen (a window of 1000 x 800 with its parts at their first sizes).
const QPoint DraftRow(60, 80);
// The binder's row below the Draft: its first scene.
const QPoint SceneRow(86, 99);
// On the Draft's first card in the first pane: its title and its synopsis.
const QPoint FirstCardTitle(230, 160);
const QPoint FirstCardSynopsis(230, 200);
// The first row of the outliner in the first pane, in its synopsis column.
const QPoint FirstOutlineSynopsis(411, 162);
// In the inspector: the card's synopsis, and the notes below.
const QPoint InspectorSynopsis(860, 240);
const QPoint InspectorNotes(860, 660);
// The main tool bar's "+" (Add New Item).
const QPoint AddButton(72, 45);
// The inspector's references: the button below that shows them, their "+"
// (a menu whose last entry makes an empty reference to fill in), and the
// first reference in the list.
const QPoint ReferencesButton(786, 785);
const QPoint AddReferenceButton(957, 556);
const QPoint FirstReference(826, 584);

const QString Typed = QStringLiteral("Typed while open");

enum class Field {
    CardTitle,
    CardSynopsis,
    OutlinerSynopsis,
    InspectorSynopsis,
    InspectorNotes,
    InspectorReference
};
enum class Trigger { Save, NewItemKey, AddButton, Autosave };

} // namespace

Q_DECLARE_METATYPE(Field)
Q_DECLARE_METATYPE(Trigger)

// In the real program, driven from outside with the mouse and the keyboard:
// words typed into a card's title or synopsis, the outliner's synopsis cell,
// the inspector's synopsis, notes or a reference's title, the field still
// open, put the modified mark in the window's title as they are typed, and
// are in the save that Ctrl+S makes, once the mark is gone: the machine
// stopped at once (kill -9) leaves them on disk. So they are when Ctrl+N or
// the tool bar's "+" made a new item first, and in the autosave that follows
// a pause in the typing.
class tst_OpenEditsOnScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void openFieldIsSaved_data();
    void openFieldIsSaved();

private:
    void shoot(const QString &name);

    QTemporaryDir m_dir;
    std::unique_ptr<FOLRunningProgram> m_program;
    QRect m_window;
    int m_projects = 0;
    int m_shots = 0;
};

void tst_OpenEditsOnScreen::initTestCase()
{
    QString why;
    if (!FOLScreen::isAvailable(&why))
        QSKIP(qPrintable(why));
    QVERIFY(m_dir.isValid());
    // No autosave while a test runs: what reaches the disk was saved by a key.
    applicationOptions()->setInt(FOLSettings::SaveInterval, 3600);
    applicationOptions()->sync();
}

void tst_OpenEditsOnScreen::cleanup()
{
    m_program.reset();
}

void tst_OpenEditsOnScreen::shoot(const QString &name)
{
    FOLScreen::save(FOLScreen::grabScreen(m_window),
                    QStringLiteral("%1-%2-%3").arg(m_projects).arg(++m_shots).arg(name));
}

void tst_OpenEditsOnScreen::openFieldIsSaved_data()
{
    QTest::addColumn<Field>("field");
    QTest::addColumn<Trigger>("trigger");

    const QList<QPair<Field, const char *>> fields{
        {Field::CardTitle, "card title"},
        {Field::CardSynopsis, "card synopsis"},
        {Field::OutlinerSynopsis, "outliner synopsis"},
        {Field::InspectorSynopsis, "inspector synopsis"},
        {Field::InspectorNotes, "inspector notes"},
        {Field::InspectorReference, "inspector reference"},
    };
    const QList<QPair<Trigger, const char *>> triggers{
        {Trigger::Save, "Ctrl+S"},
        {Trigger::NewItemKey, "Ctrl+N"},
        {Trigger::AddButton, "+"},
        {Trigger::Autosave, "autosave"},
    };
    for (const auto &field : fields) {
        for (const auto &trigger : triggers)
            QTest::addRow("%s, %s", field.second, trigger.second) << field.first << trigger.first;
    }
}

void tst_OpenEditsOnScreen::openFieldIsSaved()
{
    QFETCH(Field, field);
    QFETCH(Trigger, trigger);

    // A project of its own for each row.
    const QString name = QStringLiteral("Novel%1").arg(++m_projects);
    const QString path = m_dir.filePath(name + QStringLiteral(".folia"));
    int sceneID = -1;
    {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(model);
        const QModelIndex scene = model->index(0, 0, model->draftFolderIndex());
        model->setTitle(scene, QStringLiteral("Crossing"));
        model->setSynopsis(scene, QStringLiteral("The ferry."));
        sceneID = model->identity(scene);
        FOLTextDocument *text = model->textDocument(scene);
        QTextCursor(text).insertText(QStringLiteral("The ferry left at dawn."));
        model->releaseDocument(text);
        QVERIFY(model->save(true));
        format.waitForBackgroundWrites();
    }

    // The autosave after a pause of two seconds; else none while the test runs.
    applicationOptions()->setInt(FOLSettings::SaveInterval, trigger == Trigger::Autosave ? 2 : 3600);
    applicationOptions()->sync();

    m_program = std::make_unique<FOLRunningProgram>();
    QVERIFY(m_program->launch(QStringLiteral(FOLIANTER_PROGRAM), {path}));
    const QString title = QStringLiteral("^Folianter - %1$").arg(name);
    m_window = m_program->focusWindow(title);
    QVERIFY2(m_window.size() == QSize(1000, 800), qPrintable(m_program->failure()));
    const QPoint at = m_window.topLeft();

    // The field open, the words typed into it.
    auto focusOn = [&](const QString &className, int mark) {
        return m_program->waitForTrace({QStringLiteral("focus ") + className}, mark);
    };
    int mark = m_program->traceLines().size();
    switch (field) {
    case Field::CardTitle:
    case Field::CardSynopsis:
        QVERIFY(FOLScreen::click(at + DraftRow));
        QVERIFY(FOLScreen::click(at + (field == Field::CardTitle ? FirstCardTitle : FirstCardSynopsis),
                                 Qt::LeftButton, 2));
        QVERIFY2(focusOn(field == Field::CardTitle ? QStringLiteral("QLineEdit")
                                                   : QStringLiteral("FOLRuledPlainTextEdit"),
                         mark),
                 qPrintable(m_program->failure()));
        break;
    case Field::OutlinerSynopsis: {
        QVERIFY(FOLScreen::click(at + DraftRow));
        QVERIFY(FOLScreen::key(QStringLiteral("ctrl+3")));
        QVERIFY(FOLScreen::click(at + FirstOutlineSynopsis, Qt::LeftButton, 2));
        QVERIFY2(focusOn(QStringLiteral("QPlainTextEdit"), mark), qPrintable(m_program->failure()));
        break;
    }
    case Field::InspectorSynopsis:
        // The scene is the one chosen as the window opens; the click keeps it so.
        QVERIFY(FOLScreen::click(at + SceneRow));
        QVERIFY(FOLScreen::click(at + InspectorSynopsis, Qt::LeftButton, 2));
        QVERIFY2(focusOn(QStringLiteral("FOLRuledPlainTextEdit"), mark), qPrintable(m_program->failure()));
        break;
    case Field::InspectorNotes:
        QVERIFY(FOLScreen::click(at + SceneRow));
        QVERIFY(FOLScreen::click(at + InspectorNotes));
        QVERIFY2(focusOn(QStringLiteral("FOLNotesEdit"), mark), qPrintable(m_program->failure()));
        break;
    case Field::InspectorReference:
        QVERIFY(FOLScreen::click(at + SceneRow));
        QVERIFY(FOLScreen::click(at + ReferencesButton));
        QVERIFY(FOLScreen::click(at + AddReferenceButton));
        QVERIFY2(m_program->waitForPopups(1), qPrintable(m_program->failure()));
        QVERIFY(FOLScreen::key(QStringLiteral("Up Return")));
        QVERIFY2(m_program->waitForPopups(0), qPrintable(m_program->failure()));
        // Its title and address open in a pop-up over the row.
        QVERIFY(FOLScreen::click(at + FirstReference, Qt::LeftButton, 2));
        QVERIFY2(focusOn(QStringLiteral("QLineEdit"), mark), qPrintable(m_program->failure()));
        break;
    }
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+a")));
    QVERIFY(
        FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), Typed}));
    // The title's modified mark, as for typing in a text.
    QVERIFY2(!FOLScreen::findWindow(QStringLiteral("^Folianter - %1\\*$").arg(name)).isEmpty(),
             "no modified mark while the field is typed in");
    mark = m_program->traceLines().size();
    shoot(QStringLiteral("typed"));

    // A new item made, from the keyboard or the tool bar: its title opens.
    if (trigger == Trigger::NewItemKey || trigger == Trigger::AddButton) {
        mark = m_program->traceLines().size();
        if (trigger == Trigger::NewItemKey) {
            QVERIFY(FOLScreen::key(QStringLiteral("ctrl+n")));
        } else {
            // A click beside a pop-up only closes it, what it shows kept.
            if (field == Field::InspectorReference) {
                QVERIFY(FOLScreen::click(at + AddButton));
                QVERIFY2(
                    m_program->waitForTrace({QStringLiteral("focus FOLInspectorReferencesListView")}, mark),
                    qPrintable(m_program->failure()));
            }
            QVERIFY(FOLScreen::click(at + AddButton));
        }
        QVERIFY2(m_program->waitUntil(
                     [&] {
                         const QStringList lines = m_program->traceLines().mid(mark);
                         return std::any_of(lines.cbegin(), lines.cend(), [](const QString &line) {
                             return line.startsWith(QLatin1String("focus ")) &&
                                    line.endsWith(QLatin1String("LineEdit"));
                         });
                     },
                     QStringLiteral("the new item's title open")),
                 qPrintable(m_program->failure()));
        shoot(QStringLiteral("new-item"));
    }

    // Saved, the mark gone from the title: then the machine stops.
    if (trigger != Trigger::Autosave) {
        mark = m_program->traceLines().size();
        QVERIFY(FOLScreen::key(QStringLiteral("ctrl+s")));
    }
    QVERIFY2(m_program->waitForTrace({QStringLiteral("save finished")}, mark),
             qPrintable(m_program->failure()));
    QVERIFY2(!FOLScreen::findWindow(title).isEmpty(), "the modified mark stays");
    shoot(QStringLiteral("saved"));
    m_program->kill();
    QVERIFY(m_program->waitForFinished(FOLRunningProgram::Deadline));

    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(model);
    const QModelIndex scene = model->indexForIdentity(sceneID);
    QString stored;
    switch (field) {
    case Field::CardTitle:
        stored = model->title(scene);
        break;
    case Field::CardSynopsis:
    case Field::OutlinerSynopsis:
    case Field::InspectorSynopsis:
        stored = model->synopsisText(scene);
        break;
    case Field::InspectorNotes: {
        FOLTextDocument *notes = model->notesDocument(scene);
        QVERIFY(notes);
        stored = notes->toPlainText();
        model->releaseDocument(notes);
        break;
    }
    case Field::InspectorReference: {
        const QList<FOLReference> references = model->references(scene);
        QCOMPARE(references.size(), 1);
        stored = references.first().title;
        break;
    }
    }
    QCOMPARE(stored, Typed);
}

QTEST_MAIN(tst_OpenEditsOnScreen)
#include "tst_openeditsonscreen.moc"
