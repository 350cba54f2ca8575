#include "folbinderitems.h"
#include "folboxrecorder.h"
#include "folkeptversiontitle.h"
#include "folmessagebox.h"
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "foltextdocument.h"
#include "saveleftovers.h"
#include "typingintoprojects.h"

#include <QMessageBox>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Two programs with one project open, each showing the scene: the writer of
// this window types into it (its text, its notes, its synopsis, or its title
// in the binder), and the other program saves its own change of the same
// part. Whoever saved first, the words this window's writer typed stay
// shown here and are on disk after this window's next save, the other's
// words are kept beside them, and each window's box names every version it
// tells of by the title the binder shows it under.
class tst_WordsSavedOver : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void theWritersWordsStayShownAndSaved_data();
    void theWritersWordsStayShownAndSaved();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QStringList m_boxes;
};

namespace {

// Every item's part (text, notes, synopsis) in the project, whatever its place.
QStringList partsOf(FOLProjectModel *model, const QString &part)
{
    QStringList found;
    for (const QModelIndex &index : FOLBinderItems::of(model))
        found << (part == QLatin1String("notes")      ? model->notesText(index)
                  : part == QLatin1String("synopsis") ? model->synopsisText(index)
                                                      : model->plainText(index));
    return found;
}

// The titles of kept versions that a box names, in double quotes.
QStringList versionsNamedIn(const QString &box)
{
    QStringList named;
    static const QRegularExpression quoted(QStringLiteral("\"([^\"]*\\(as [^\"]*saved it[^\"]*\\))\""));
    for (auto it = quoted.globalMatch(box); it.hasNext();)
        named << it.next().captured(1);
    return named;
}

// One program's side: the project, and the scene's documents it shows.
struct Window
{
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model;
    FOLTextDocument *text = nullptr;
    FOLTextDocument *notes = nullptr;

    bool open(const QString &path)
    {
        model.reset(format.openProjectFolder(path, QString(), nullptr));
        if (!model)
            return false;
        text = model->textDocument(model->indexForIdentity(3));
        notes = model->notesDocument(model->indexForIdentity(3));
        return text && notes;
    }
    ~Window()
    {
        if (model) {
            model->releaseDocument(text);
            model->releaseDocument(notes);
        }
    }
    // What the window shows of the part.
    QString shown(const QString &part) const
    {
        const QModelIndex scene = model->indexForIdentity(3);
        return part == QLatin1String("text")       ? text->toPlainText()
               : part == QLatin1String("notes")    ? notes->toPlainText()
               : part == QLatin1String("synopsis") ? model->synopsisText(scene)
                                                   : scene.data().toString();
    }
    // The writer adds words to the part.
    void type(const QString &part, const QString &words)
    {
        const QModelIndex scene = model->indexForIdentity(3);
        if (part == QLatin1String("text"))
            typeAtEnd(text, words);
        else if (part == QLatin1String("notes"))
            typeAtEnd(notes, words);
        else if (part == QLatin1String("synopsis"))
            model->setSynopsis(scene, model->synopsisText(scene) + words);
        else
            model->setTitle(scene, scene.data().toString() + words);
    }
};

} // namespace

void tst_WordsSavedOver::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_boxes.clear();
    FOLBoxRecorder::install(&m_boxes, QMessageBox::Ok);
}

void tst_WordsSavedOver::cleanup()
{
    FOLMessageBox::setAnswer(nullptr);
}

void tst_WordsSavedOver::theWritersWordsStayShownAndSaved_data()
{
    QTest::addColumn<QString>("part");
    QTest::addColumn<bool>("savedHereFirst"); // this window saved its words before the other saved

    for (const char *part : {"text", "notes", "synopsis", "title"}) {
        QTest::addRow("%s, saved here first", part) << part << true;
        QTest::addRow("%s, saved there first", part) << part << false;
    }
}

void tst_WordsSavedOver::theWritersWordsStayShownAndSaved()
{
    QFETCH(QString, part);
    QFETCH(bool, savedHereFirst);
    const bool title = part == QLatin1String("title");

    const QString path = m_dir->filePath(QStringLiteral("Novel.folia"));
    {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> made(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(made);
        const QModelIndex scene = made->indexForIdentity(3);
        made->setTitle(scene, QStringLiteral("Scene"));
        typeInScene(made.get(), QStringLiteral("The ferry left at dawn."));
        FOLTextDocument *notes = made->notesDocument(scene);
        typeAtEnd(notes, QStringLiteral("Check the tide tables."));
        made->releaseDocument(notes);
        made->setSynopsis(scene, QStringLiteral("They cross."));
        QVERIFY(made->save(true));
    }
    Window here;
    Window there;
    QVERIFY(here.open(path));
    QVERIFY(there.open(path));
    const QString before = here.shown(part);

    // This window's writer types; saved at once (as an autosave does), or not.
    here.type(part, QStringLiteral(" Ours"));
    const QString ours = here.shown(part);
    if (savedHereFirst)
        QVERIFY(saveToTheEnd(here.model.get(), false));
    // The other program, which never showed those words, saves its own.
    there.type(part, QStringLiteral(" Theirs"));
    const QString theirs = there.shown(part);
    QCOMPARE(theirs, before + QStringLiteral(" Theirs"));
    QVERIFY(saveToTheEnd(there.model.get(), false));

    // The writer comes back to this window: the words typed here stay.
    here.model->showDocumentsSavedElsewhere();
    QCOMPARE(here.shown(part), ours);

    // The next save here writes them, and keeps the other's beside them.
    int boxes = m_boxes.size();
    QVERIFY(saveToTheEnd(here.model.get(), false));
    QCOMPARE(here.shown(part), ours);
    const QString toldHere = m_boxes.mid(boxes).join(QLatin1Char('\n'));
    if (!title) {
        FOLProjectFolderFormat readFormat;
        std::unique_ptr<FOLProjectModel> read(readFormat.openProjectFolder(path, QString(), nullptr));
        QVERIFY(read);
        const QModelIndex scene = read->indexForIdentity(3);
        QCOMPARE(part == QLatin1String("text")    ? read->plainText(scene)
                 : part == QLatin1String("notes") ? read->notesText(scene)
                                                  : read->synopsisText(scene),
                 ours);
        const QStringList onDisk = partsOf(read.get(), part);
        QVERIFY2(onDisk.contains(theirs), qPrintable(onDisk.join(QLatin1String(" | "))));
        QVERIFY2(toldHere.contains(QLatin1String("Its version of a document")), qPrintable(toldHere));
    } else {
        // A title has no versions: where the other's stands, the box names
        // the one typed here.
        QVERIFY2(here.shown(part) == ours || toldHere.contains(ours), qPrintable(toldHere));
    }

    // The other program saves again: both windows' boxes name each version
    // as its binder shows it.
    boxes = m_boxes.size();
    QVERIFY(saveToTheEnd(there.model.get(), false));
    const QString toldThere = m_boxes.mid(boxes).join(QLatin1Char('\n'));
    for (const auto &[told, model] :
         {std::make_pair(toldHere, here.model.get()), std::make_pair(toldThere, there.model.get())}) {
        const QStringList binder = FOLBinderItems::titles(model);
        for (const QString &named : versionsNamedIn(told))
            QVERIFY2(binder.contains(named),
                     qPrintable(named + QLatin1String(" not in ") + binder.join(QLatin1String(" | "))));
    }
}

QTEST_MAIN(tst_WordsSavedOver)
#include "tst_wordssavedover.moc"
