/*
 * Checks the project templates built into the program's resources, from their listing to the
 * projects made from them. Each template is unpacked into a temporary folder and read back through
 * the same reader and model calls that serve an ordinary project. On the resulting model the tests
 * look at the sample texts, the script elements and the fonts a writer would see. A document
 * fetched from a model is released again after use, and the format object outlives the model that
 * was given it.
 */
#include "folapplicationoptions.h"
#include "foloptions.h"
#include "folprojectfilereader.h"
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "folscriptmode.h"
#include "foltextdocument.h"
#include "foltextedit.h"
#include "foltextformat.h"
#include "scriptelement.h"
#include "templateinfo.h"

#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include <memory>

namespace {

// The project in the folder, read and set up as the program opens it; none
// when its file cannot be read.
std::unique_ptr<FOLProjectModel> readProject(const QString &path, FOLProjectFolderFormat *format)
{
    // An unusable path shows up as a failed open, so callers have one null result to check,
    // whether the file or its contents could not be read.
    QFile projectFile(findProjectFile(QDir(path)));
    if (!projectFile.open(QIODevice::ReadOnly))
        return nullptr;
    // The reader may give no model, so the set-up step is guarded and a null result passes
    // straight on to the caller.
    std::unique_ptr<FOLProjectModel> model(
        FOLProjectFileReader::readProjectModel(&projectFile, QDir(path), format));
    if (model)
        model->setUpProject();
    return model;
}

} // namespace

// The templates built into the program, as the new-project window lists them
// and as projects are made from them.
class tst_StandardTemplates : public QObject
{
    Q_OBJECT

private slots:
    void theEightBuiltInTemplates();
    // Qt Test pairs a slot whose name ends in _data with the slot of the same name without it, and
    // runs that one once for each row. Renaming one of the two without the other breaks the pair.
    void aProjectMadeFromItOpens_data();
    void aProjectMadeFromItOpens();
    void theScreenplaysLinesAreScriptElements();
    void itsTextsLookLikeTheTextsTheWriterAdds_data();
    void itsTextsLookLikeTheTextsTheWriterAdds();
};

void tst_StandardTemplates::theEightBuiltInTemplates()
{
    // The comparison covers order as well as names. Sorting by name without regard to case gives
    // one fixed order, so a template added, dropped or renamed fails here.
    QCOMPARE(
        QDir(QStringLiteral(":/StandardTemplates")).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase),
        (QStringList{"BBC Radio Scene Style", "BBC Taped Drama", "Comic Script",
                     "Novel (Standard Manuscript Format)", "Screenplay", "Short Story Manuscript Format",
                     "Stageplay (UK)", "Stageplay (US)"}));
}

void tst_StandardTemplates::aProjectMadeFromItOpens_data()
{
    // The title is also the name of the resource file, so one column serves both to find the
    // template and to check the title stored inside it.
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("imageName");

    QTest::newRow("radio") << "BBC Radio Scene Style"
                           << "Scriptwriting"
                           << "TemplateRadioAlternative";
    QTest::newRow("television") << "BBC Taped Drama"
                                << "Scriptwriting"
                                << "TemplateScreenplay";
    QTest::newRow("comic") << "Comic Script"
                           << "Scriptwriting"
                           << "TemplateComic";
    QTest::newRow("novel") << "Novel (Standard Manuscript Format)"
                           << "Fiction"
                           << "TemplateNovel";
    QTest::newRow("screenplay") << "Screenplay"
                                << "Scriptwriting"
                                << "TemplateScreenplay";
    QTest::newRow("short story") << "Short Story Manuscript Format"
                                 << "Fiction"
                                 << "TemplateShortStory";
    QTest::newRow("British stage play") << "Stageplay (UK)"
                                        << "Scriptwriting"
                                        << "TemplatePlayUK";
    QTest::newRow("American stage play") << "Stageplay (US)"
                                         << "Scriptwriting"
                                         << "TemplatePlayUS";
}

void tst_StandardTemplates::aProjectMadeFromItOpens()
{
    QFETCH(QString, title);
    QFETCH(QString, category);
    QFETCH(QString, imageName);

    const QString templatePath = QStringLiteral(":/StandardTemplates/") + title;
    // Declared before the model, which is handed a pointer to it: locals are destroyed in reverse
    // order, so the model goes first.
    FOLProjectFolderFormat format;
    TemplateInfo info;
    // The description is read from the packed template itself, before anything is unpacked, as a
    // list of templates would need it.
    QVERIFY2(format.readTemplateInfoFile(templatePath, info), qPrintable(format.lastError()));
    QCOMPARE(info.title(), title);
    QCOMPARE(info.category(), category);
    QCOMPARE(info.imageName(), imageName);
    QVERIFY(!info.description().isEmpty());
    QVERIFY(!info.image().isNull());

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Mine.folia"));
    QVERIFY2(format.unpackTemplate(templatePath, path), qPrintable(format.lastError()));
    QVERIFY(isProjectPath(1, path));
    // The new project is the writer's: no lock, and no description of the
    // template it came from.
    QVERIFY(!userLockExists(path));
    QVERIFY(!QFile::exists(path + QStringLiteral("/Settings/templateinfo.xml")));

    const std::unique_ptr<FOLProjectModel> model = readProject(path, &format);
    QVERIFY(model);
    QVERIFY(model->rowCount(model->draftFolderIndex()) > 0);
    QVERIFY(model->rowCount(model->researchFolderIndex()) > 0);

    // Every sample text reads whole, and there is something to start from.
    int written = 0;
    const QModelIndexList documents = model->documentIndexes();
    for (const QModelIndex &index : documents) {
        FOLTextDocument *text = model->textDocument(index);
        QVERIFY(text);
        // A document can be returned although its file was not read whole, so a non-null pointer
        // is not enough and the failure is asked for separately.
        QVERIFY(!FOLProjectFolderFormat::documentReadFailed(text));
        if (!text->isEmpty())
            ++written;
        model->releaseDocument(text);
    }
    // At least two texts must have content. Empty ones are allowed, but a template whose samples
    // were all lost would give 0 and fail.
    QVERIFY(written >= 2);

    // A note tells how the template is meant to be used.
    ProjectNotes notes;
    // The notes come back as pointers that belong to this test, hence the qDeleteAll() once they
    // have been looked at.
    QVERIFY(format.readProjectNotes(path, notes));
    QCOMPARE(notes.size(), 1);
    QVERIFY(notes.first()->toPlainText().startsWith(QStringLiteral("About this template")));
    qDeleteAll(notes);
}

// The screenplay's scene opens in script mode, each line where its element
// puts it, and each line is taken for its element when the cursor enters it.
void tst_StandardTemplates::theScreenplaysLinesAreScriptElements()
{
    FOLProjectFolderFormat format;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Mine.folia"));
    QVERIFY2(format.unpackTemplate(QStringLiteral(":/StandardTemplates/Screenplay"), path),
             qPrintable(format.lastError()));
    const std::unique_ptr<FOLProjectModel> model = readProject(path, &format);
    QVERIFY(model);
    QModelIndex scene;
    for (const QModelIndex &index : model->documentIndexes()) {
        // If no document has this title the index is never assigned and stays invalid, which the
        // check after the loop reports.
        if (model->title(index) == QLatin1String("Scene 1"))
            scene = index;
    }
    QVERIFY(scene.isValid());
    QCOMPARE(model->textMode(scene), QStringLiteral("Script"));

    FOLTextDocument *text = model->textDocument(scene);
    QVERIFY(text);
    {
        // The editor has a block of its own so that it is destroyed before the document it shows
        // is released to the model.
        FOLTextEdit editor;
        editor.setTextDocument(text);
        QVERIFY(editor.scriptMode()->isEnabled());
        // One name for each line of the scene, in order. The block number is the index: block 3
        // must be "Character", and blocks 0 and 1 are both scene headings. The block count is
        // compared first so that the lookup cannot run past the end of the list.
        const QStringList elements{"Scene Heading", "Scene Heading", "Action",    "Character",
                                   "Parenthetical", "Dialogue",      "Transition"};
        QCOMPARE(text->blockCount(), elements.size());
        for (QTextBlock block = text->begin(); block.isValid(); block = block.next()) {
            QTextCursor cursor(block);
            cursor.movePosition(QTextCursor::EndOfBlock);
            // Placing the cursor in the line is what makes the script mode settle on an element,
            // so currentElement() must be asked after this call.
            editor.setTextCursor(cursor);
            const ScriptElement *element = editor.scriptMode()->currentElement();
            QVERIFY2(element, qPrintable(block.text()));
            QCOMPARE(element->name, elements.at(block.blockNumber()));
            // The indent is held twice, in a property of the program's own and in Qt's left
            // margin, which is what the layout uses. Both must agree with the element, or the line
            // would be stored in one place and drawn in another.
            QCOMPARE(block.blockFormat().doubleProperty(LeftIndentProperty), element->paragraphLeftIndent());
            QCOMPARE(block.blockFormat().leftMargin(), element->paragraphLeftIndent());
        }
    }
    model->releaseDocument(text);
}

void tst_StandardTemplates::itsTextsLookLikeTheTextsTheWriterAdds_data()
{
    QTest::addColumn<QString>("title");
    // Prose paragraphs are indented as a new text's; script lines have their own places.
    QTest::addColumn<bool>("prose");
    const QStringList titles =
        QDir(QStringLiteral(":/StandardTemplates")).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    // The rows come from the listing, so a new template is tested without a change here. Prose is
    // told by the title: "Novel (Standard Manuscript Format)" and "Short Story Manuscript Format"
    // contain the word, the six others do not.
    for (const QString &title : titles)
        QTest::newRow(qPrintable(title)) << title << title.contains(QLatin1String("Manuscript"));
}

// A writer who starts a novel from its template adds scenes beside the
// sample scene: the compiled manuscript must not mix two faces and sizes.
// A default font of the writer's own shows that the samples follow it.
void tst_StandardTemplates::itsTextsLookLikeTheTextsTheWriterAdds()
{
    QFETCH(QString, title);
    QFETCH(bool, prose);
    QTextCharFormat preferred;
    preferred.setFontFamily(QStringLiteral("DejaVu Serif"));
    preferred.setFontPointSize(13);
    applicationOptions()->setCharFormat(FOLSettings::DefaultCharFormat, preferred);
    // The options are shared by the whole process. The guard resets them on each way out,
    // including the early return of a failed check.
    const auto restore = qScopeGuard([] { applicationOptions()->reset(); });

    QTemporaryDir folder;
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model(
        format.openProjectFolder(folder.filePath(QStringLiteral("Mine.folia")),
                                 QStringLiteral(":/StandardTemplates/") + title, nullptr));
    QVERIFY2(model, qPrintable(format.lastError()));

    // A text the writer adds to the Draft, as it shows before a word is typed.
    const QModelIndex draft = model->draftFolderIndex();
    // The row count is the position just after the last child, so the new text is appended and the
    // same number then serves to find it.
    const int row = model->rowCount(draft);
    QVERIFY(model->insertRows(row, 1, draft));
    FOLTextDocument *added = model->textDocument(model->index(row, 0, draft));
    QVERIFY(added);
    // Resolving fills in what the character format leaves unset from the document's default font.
    // The result is the font seen on screen, wherever its parts are stored.
    const QFont addedFont = QTextCursor(added).charFormat().font().resolve(added->defaultFont());
    const qreal addedIndent = added->begin().blockFormat().textIndent();
    QCOMPARE(addedFont.family(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(addedFont.pointSizeF(), 13.0);
    model->releaseDocument(added);

    int paragraphs = 0;
    const QModelIndexList documents = model->documentIndexes();
    for (const QModelIndex &index : documents) {
        // A script's lines take their faces from their elements, as every
        // line the writer types with them does.
        if (model->textMode(index) == QLatin1String("Script"))
            continue;
        FOLTextDocument *text = model->textDocument(index);
        QVERIFY(text);
        for (QTextBlock block = text->begin(); block.isValid(); block = block.next()) {
            const QString where = model->title(index) + QStringLiteral(": ") + block.text();
            // A block is compared fragment by fragment, since one paragraph can hold several
            // formats. An empty paragraph has no fragments and so is not compared.
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QFont shown = it.fragment().charFormat().font().resolve(text->defaultFont());
                QVERIFY2(
                    shown.family() == addedFont.family() && shown.pointSizeF() == addedFont.pointSizeF(),
                    qPrintable(
                        where +
                        QStringLiteral(" shows in %1 %2 pt").arg(shown.family()).arg(shown.pointSizeF())));
            }
            const QTextBlockFormat paragraph = block.blockFormat();
            // Centred lines, such as a title, and empty ones carry no first-line indent to
            // compare, and texts outside the Draft are left out as well.
            const bool indentedProse = prose && model->isInDraft(index) && !block.text().isEmpty() &&
                                       !(paragraph.alignment() & Qt::AlignHCenter);
            if (indentedProse) {
                QVERIFY2(paragraph.textIndent() == addedIndent, qPrintable(where));
                ++paragraphs;
            }
        }
        model->releaseDocument(text);
    }
    // Without this count the indent check could pass by never running. A script template may have
    // no such paragraph; a prose template needs two.
    QVERIFY(!prose || paragraphs >= 2);
}

QTEST_MAIN(tst_StandardTemplates)

#include "tst_standardtemplates.moc"
