// Makes the tutorial project that Help > Open Tutorial copies for the writer:
// a short tour of the program, written as a project of its own through the
// project model, so that it is always in the form this build reads.
//
//   make-tutorial FOLDER...
//
// writes FOLDER/Tutorial.folia for each folder given (the build gives the
// folders of both programs), replacing an older one. The project file is
// named after the folder ("Tutorial.foliax"), which both programs find.
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectmodel.h"
#include "foltextformat.h"
#include "sampleproject.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Turns a fixed script of titles, paragraphs and exercises into a saved project on disk, once for
// each folder named on the command line. main() first redirects settings to a temporary home and
// registers the project file name, then calls makeTutorial() per folder. That function opens a
// model on a temporary sibling folder, lets build() fill it through SampleProject, saves, checks
// the result and swaps it into place. The small paragraph helpers supply the formatting, so
// build() holds only wording, structure and metadata. Failures travel up as false and end as exit
// code 1.
const QString Body = QStringLiteral("DejaVu Serif");
const QString Heading = QStringLiteral("DejaVu Sans");

// Gives an item's opening line its look: the heading font at 16 points with 6 points of space
// below. The braces fill Paragraph in the order words, block format, character format, which the
// two helpers below follow too.
Paragraph title(const QString &text)
{
    QTextBlockFormat block;
    block.setBottomMargin(6);
    QTextCharFormat chars = font(Heading, true);
    chars.setFontPointSize(16);
    return {text, block, chars};
}

// Plain running text. It uses the same bottom margin of 6 as titles and exercises, so the spacing
// stays even whichever kinds of paragraph follow each other.
Paragraph text(const QString &words)
{
    QTextBlockFormat block;
    block.setBottomMargin(6);
    return {words, block, font(Body)};
}

// Something to do, set apart from the text around it.
Paragraph tryIt(const QString &words)
{
    QTextBlockFormat block;
    block.setBottomMargin(6);
    // The indent is set by property id and not through setLeftMargin() or setIndent(), so code
    // that asks the block format for those two Qt values will not find the 24 there.
    block.setProperty(LeftIndentProperty, 24);
    return {words, block, font(Body, false, true)};
}

// The project file is named after the folder it ends up in ("Tutorial.folia"),
// as the earlier build expects; the main program takes a folder's one
// project file whatever its name.
QString tutorialProjectFile(const QDir &folder)
{
    // The name is a constant and is not derived from the folder passed in, because the project is
    // written while its folder still has a temporary name. For out/Tutorial.folia.new this gives
    // out/Tutorial.folia.new/Tutorial.foliax, and after the rename the same file is
    // out/Tutorial.folia/Tutorial.foliax, with no second rename inside.
    return folder.absoluteFilePath(QStringLiteral("Tutorial.foliax"));
}

const BinderItemType Folder = BinderItemType::Folder;
const BinderItemType TextItem = BinderItemType::Text;

// Statuses every new project knows.
enum Status { ToDo = 1, FirstDraft = 2, RevisedDraft = 3, FinalDraft = 4, Done = 5 };

// Fills an already set up project in reading order and leaves saving to the caller. The texts
// refer to one another by title and to menus and shortcuts by name, all as plain literals: nothing
// here notices when a menu entry, a key or an item's title changes, so the wording has to be
// changed by hand along with it.
void build(SampleProject &project)
{
    FOLProjectModel *model = project.model();
    // Takes a Status and not a bare number, so a stray integer does not compile; the enum value
    // then converts to the ID that setStatusID() receives. The model is captured as a pointer, so
    // the lambda is good for as long as the caller's model lives.
    const auto status = [model](const QModelIndex &index, Status value) { model->setStatusID(index, value); };

    // The closing exercise here sends the reader to "The Binder", so the title of that item, added
    // below, must stay the same as the one quoted.
    const QModelIndex welcome = project.first(
        TextItem, QStringLiteral("Welcome"), QStringLiteral("What this project is and how to read it."),
        {title(QStringLiteral("Welcome to Folianter")),
         text(
             QStringLiteral("This project is a short tour of Folianter. It is made of the same things as any "
                            "work of yours: texts and folders, kept in the binder on the left. Read the "
                            "texts from top to bottom; each one shows a part of the program.")),
         text(
             QStringLiteral("The project is your own copy, so change whatever you like while you read: type "
                            "into the texts, move them, delete them. Help > Open Tutorial makes a fresh copy "
                            "whenever you want to start over.")),
         text(
             QStringLiteral("Folianter keeps your work safe by itself: it saves a few seconds after you stop "
                            "typing, and again when you close the window. File > Save (Ctrl+S) saves at "
                            "once.")),
         tryIt(QStringLiteral("Click \"The Binder\" in the binder on the left to go on."))});
    // Each status is set directly after its item is added, while the index is fresh. A plain
    // QModelIndex does not follow its item when rows are inserted or removed elsewhere in the
    // model.
    status(welcome, Done);

    // This index serves as the parent for the next three texts. Adding children beneath the folder
    // does not shift the folder's own row, which is what lets one index be used for all three.
    // Later exercises quote the title "Finding Your Way" too.
    const QModelIndex finding = project.add(
        project.draft(), Folder, QStringLiteral("Finding Your Way"),
        QStringLiteral("The binder, the editor and the inspector: the three parts of the window."));
    // The exercise at the end has the reader create "My First Scene". The texts on the inspector
    // and on targets build on that item by name, so this text has to come before both of them.
    const QModelIndex binder = project.add(
        finding, TextItem, QStringLiteral("The Binder"),
        QStringLiteral("Where everything of one work is kept, and how to arrange it."),
        {title(QStringLiteral("The Binder")),
         text(QStringLiteral(
             "The column on the left is the binder. It holds everything that belongs to one "
             "work, in three folders that are always there: the Draft, which is the manuscript "
             "itself; Research, for whatever you gather along the way; and the Trash, where "
             "deleted items wait until you empty it.")),
         text(
             QStringLiteral("Click an item to show it beside the binder. Drag items to put them in another "
                            "order or into another folder. Documents > Move does the same from the keyboard: "
                            "Ctrl+Up and Ctrl+Down move an item among its neighbours, Ctrl+Left and "
                            "Ctrl+Right take it out of its folder or into the folder above it.")),
         text(
             QStringLiteral("Project > New Text (Ctrl+N) adds a text after the item you are in, and "
                            "Project > New Folder (Ctrl+Alt+N) adds a folder. Double-click a title to change "
                            "it.")),
         tryIt(QStringLiteral("Make a new text now, call it \"My First Scene\" and type a line into it. Then "
                              "drag it into the folder \"Finding Your Way\"."))});
    status(binder, Done);

    // Added after "The Binder" and before "The Inspector". The corkboard exercise asks for the
    // Inspector card to be dragged in front of the Editor card, which only makes sense while the
    // two are in this order.
    const QModelIndex editor = project.add(
        finding, TextItem, QStringLiteral("The Editor"),
        QStringLiteral("Writing and formatting text, notes inside the text, and two texts side by side."),
        {title(QStringLiteral("The Editor")),
         text(QStringLiteral(
             "The editor shows the text chosen in the binder. Type as you would anywhere else. "
             "The format bar above the text and the Format menu set the font, bold and "
             "italic, the alignment, indents and lists; the ruler shows the indents and tab "
             "stops of the paragraph you are in, and you can drag them there.")),
         text(QStringLiteral("The line under the text counts its words and characters while you type.")),
         text(QStringLiteral("Some words are for you and not for your readers. Select them and choose "
                             "Format > Annotation: they become a note inside the text, which compiling "
                             "leaves out unless you ask for it. Format > Footnote turns them into a "
                             "footnote instead.")),
         text(QStringLiteral("View > Layout > Split Horizontally (Ctrl+=) opens a second editor below the "
                             "first, so that you can read one text while you write another; No Split "
                             "(Ctrl+') closes it again.")),
         tryIt(QStringLiteral("Select the words of this sentence and make them an annotation."))});
    // The statuses differ from text to text on purpose of the tour: the outline exercise points at
    // the Status column and says the tutorial is not quite finished, which would be untrue if
    // everything were Done.
    status(editor, RevisedDraft);

    const QModelIndex inspector = project.add(
        finding, TextItem, QStringLiteral("The Inspector"),
        QStringLiteral(
            "Everything the project knows about one item: synopsis, label, status, notes and more."),
        {title(QStringLiteral("The Inspector")),
         text(QStringLiteral("The inspector on the right tells about the item chosen in the binder. "
                             "View > Layout > Show Inspector (Shift+Ctrl+I) shows and hides it.")),
         text(QStringLiteral("At its top is the synopsis: a few words on what the item is about. The "
                             "synopsis is also what the item's index card shows on the corkboard. Below it "
                             "you choose the item's label and status, and whether it goes into the compiled "
                             "manuscript; further down are the item's own notes, its keywords, its "
                             "references to other places, and its snapshots.")),
         tryIt(
             QStringLiteral("Write a synopsis for \"My First Scene\"; one sentence is plenty. You will meet "
                            "it again on the corkboard."))});
    status(inspector, FirstDraft);

    const QModelIndex whole =
        project.add(project.draft(), Folder, QStringLiteral("Seeing the Whole"),
                    QStringLiteral("Index cards and an outline: two ways to look at many items at once."));
    // Works on the folder "Finding Your Way" and not on its own folder, because the reader already
    // knows the three texts there and has written a synopsis for one more item.
    const QModelIndex corkboard = project.add(
        whole, TextItem, QStringLiteral("Corkboard"),
        QStringLiteral("Every item of a folder as an index card: read the synopses, drag the cards."),
        {title(QStringLiteral("Corkboard")),
         text(QStringLiteral("Choose a folder in the binder, such as \"Finding Your Way\", and then "
                             "View > Corkboard (Ctrl+2). Each item of the folder becomes an index card with "
                             "its title and its synopsis, in binder order.")),
         text(QStringLiteral("Drag a card to another place and the binder follows: the cards are the items "
                             "themselves. Double-click a card's title or synopsis to change it there.")),
         tryIt(
             QStringLiteral("Show \"Finding Your Way\" as a corkboard and drag \"The Inspector\" in front of "
                            "\"The Editor\"."))});
    status(corkboard, FirstDraft);

    const QModelIndex outliner = project.add(
        whole, TextItem, QStringLiteral("Outliner"),
        QStringLiteral("The same items as rows, with columns for what the inspector holds."),
        {title(QStringLiteral("Outliner")),
         text(QStringLiteral("View > Outline (Ctrl+3) shows the items of a folder as the rows of an outline, "
                             "with their synopses under their titles and columns for the label, the status, "
                             "word counts and more. A right click on the column titles chooses the columns. "
                             "Folders open and close as they do in the binder.")),
         text(QStringLiteral("View > Combined Text (Ctrl+1) shows the texts of a folder one after the other, "
                             "as though they were one text; each part still belongs to its own item.")),
         tryIt(QStringLiteral("Show the Draft as an outline and look at the Status column: this tutorial is "
                              "not quite finished either."))});
    status(outliner, ToDo);

    const QModelIndex keeping = project.add(
        project.draft(), Folder, QStringLiteral("Keeping and Counting"),
        QStringLiteral("Snapshots keep older versions of a text; targets keep count of the words."));
    const QModelIndex snapshots = project.add(
        keeping, TextItem, QStringLiteral("Snapshots"),
        QStringLiteral("A copy of a text as it stands, to go back to later."),
        {title(QStringLiteral("Snapshots")),
         text(
             QStringLiteral("Before you take a scene apart, take a snapshot of it: Documents > Snapshots > "
                            "Take Snapshot (Ctrl+D) keeps a copy of the text as it stands now, with the date "
                            "and time. Take Snapshot With Title (Ctrl+Shift+D) lets you name it.")),
         text(QStringLiteral("The inspector's snapshots list every snapshot of the item. From there you can "
                             "read an older version beside the text, or roll the text back to it.")),
         tryIt(QStringLiteral(
             "Take a snapshot of this text, delete this paragraph, and roll the text back."))});
    status(snapshots, RevisedDraft);
    // Taken once the item has its text, so the snapshot holds the complete wording. The reader
    // then finds an entry in the inspector's snapshot list before taking one, and can still get
    // the delivered text back after the exercise below has deleted a paragraph.
    model->takeSnapshot(snapshots, QStringLiteral("As the tutorial came"));

    const QModelIndex targets = project.add(
        keeping, TextItem, QStringLiteral("Targets"),
        QStringLiteral("How many words the draft, today's session or one text should have."),
        {title(QStringLiteral("Targets")),
         text(QStringLiteral("Project > Project Targets (Ctrl+T) sets how many words the whole draft should "
                             "reach and how many you mean to write in this session, and follows both while "
                             "you write.")),
         text(QStringLiteral("A single text can have a target of its own: click the target button at the end "
                             "of the line under the editor. This text has a target of 200 words; the bar "
                             "there shows how far it has come.")),
         tryIt(QStringLiteral("Give \"My First Scene\" a target of 500 words."))});
    model->setTargetType(targets, TargetType::Words);
    // Must match the "target of 200 words" that the item's own text announces. The count is given
    // together with the type Words above; change the number in both places or the target bar
    // contradicts the sentence about it.
    model->setTargetCount(targets, 200);
    status(targets, FirstDraft);

    // Goes directly into the Draft, not into one of the three folders, as does "Where Next" after
    // it. In binder order both therefore follow the folders and close the tour.
    const QModelIndex compile = project.add(
        project.draft(), TextItem, QStringLiteral("Compile"),
        QStringLiteral("The Draft gathered into one document, printed or saved."),
        {title(QStringLiteral("Compile")),
         text(QStringLiteral("When the manuscript is ready to leave the house, File > Compile (Ctrl+E) "
                             "gathers the texts of the Draft in binder order into one document, and prints "
                             "it or saves it as PDF, RTF, plain text or HTML.")),
         text(QStringLiteral("The Compile dialog chooses which items go in, how titles and texts look, what "
                             "stands between one text and the next, and what becomes of annotations and "
                             "footnotes. An item whose \"Include in Compile\" is off in the inspector stays "
                             "out, and nothing from Research is ever part of the manuscript.")),
         tryIt(QStringLiteral("Compile this tutorial as a PDF and look at it."))});
    status(compile, RevisedDraft);

    const QModelIndex next =
        project.add(project.draft(), TextItem, QStringLiteral("Where Next"),
                    QStringLiteral("Starting a work of your own."),
                    {title(QStringLiteral("Where Next")),
                     text(QStringLiteral(
                         "That is the whole tour. File > New Project (Ctrl+Shift+N) starts a work of your "
                         "own, from an empty project or from a template for a novel, a short story, a "
                         "screenplay or a stage play. Edit > Options sets the program's preferences.")),
                     text(QStringLiteral("Happy writing."))});
    status(next, Done);

    // The only item placed outside the Draft, so the research folder is not empty when its text is
    // read. The returned index is dropped because no status or target is set on it.
    project.add(
        project.research(), TextItem, QStringLiteral("About Research"),
        QStringLiteral("What the Research folder takes."),
        {title(QStringLiteral("About Research")),
         text(QStringLiteral("Research takes whatever helps the work along: texts, pictures, PDF "
                             "files, sound and video (File > Import > Files..., Ctrl+Alt+I), and web "
                             "pages, kept as they were on the day you saved them (File > Import > Web "
                             "Page..., Ctrl+Alt+W). Each opens beside the binder in a viewer of its "
                             "own.")),
         text(QStringLiteral("Nothing in Research goes into the compiled manuscript, and no research "
                             "file can be moved into the Draft."))});

    // These paragraphs belong to no binder item, which is why the call takes neither a parent nor
    // a title and synopsis.
    project.note({text(QStringLiteral("These are the project's own notes, for whatever belongs to the whole "
                                      "work rather than to one item."))});
}

// Returns false every time, so a caller can report and give up in one statement: return fail(...).
// The message goes to stderr, converted to the local 8-bit encoding by qPrintable().
bool fail(const QString &message)
{
    std::fprintf(stderr, "make-tutorial: %s\n", qPrintable(message));
    return false;
}

// Builds the tutorial beside the old one and only then puts it in its place.
bool makeTutorial(const QString &folder)
{
    // mkpath() creates missing parents as well and also succeeds when the folder is already there,
    // so a first run and a repeated run take the same path.
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("cannot make %1").arg(folder));
    const QDir target(folder);
    // The working folder is a sibling of the final one, so the last step is a rename within one
    // directory and not a copy across file systems.
    const QString made = target.absoluteFilePath(QStringLiteral("Tutorial.folia.new"));
    const QString tutorial = target.absoluteFilePath(QStringLiteral("Tutorial.folia"));
    // A run that failed after this point leaves its half-made folder behind. It is cleared here so
    // that the new project does not start on top of old files.
    if (QFileInfo::exists(made) && !QDir(made).removeRecursively())
        return fail(QStringLiteral("cannot remove %1").arg(made));
    {
        // The block ends the lives of these objects before the folder is checked and renamed. They
        // are destroyed in reverse order, first project, then model, then format, so the format
        // outlives the model that was given its address. Moving the rename inside the block would
        // rename the folder under a live model.
        FOLProjectFolderFormat format;
        FOLProjectModel model(made, &format);
        model.setUpProject();
        SampleProject project(&model);
        build(project);
        if (!model.forceSave())
            return fail(QStringLiteral("cannot save %1").arg(made));
    }
    // Confirms that the save produced a file under the expected name before the existing tutorial
    // is touched. If the naming function had not been registered in main(), this is where a
    // differently named project file would be noticed.
    if (!QFileInfo(tutorialProjectFile(QDir(made))).isFile())
        return fail(QStringLiteral("no project file in %1").arg(made));
    // The old folder has to go first, since a rename does not replace a directory that has files
    // in it. Every check that can be made on the new project has passed by now; if the rename
    // itself fails, the new project is still there under its temporary name.
    if (QFileInfo::exists(tutorial) && !QDir(tutorial).removeRecursively())
        return fail(QStringLiteral("cannot remove %1").arg(tutorial));
    if (!QDir().rename(made, tutorial))
        return fail(QStringLiteral("cannot rename %1").arg(made));
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    // The tutorial must not depend on the preferences of whoever builds it.
    QTemporaryDir home;
    // Without the temporary home the run stops, because it would otherwise fall back on the
    // builder's own settings.
    if (!home.isValid())
        return 1;
    // Called before the application object or any model exists, so that neither is created with
    // the builder's settings in view. As home is declared before the application, it is also
    // destroyed after it, and the folder lasts for the whole run.
    isolateFromTheBuilder(home);
    QApplication application(argc, argv);
    // Counted after QApplication has taken its own options out of argc and argv. With
    // "make-tutorial -platform offscreen out" argc drops from 4 to 2 and argv[1] is "out";
    // counting earlier would let a call without any folder through.
    if (argc < 2) {
        std::fprintf(stderr, "usage: make-tutorial FOLDER...\n");
        return 2;
    }
    // Has to come before the first makeTutorial(), since the name is needed when a project is
    // saved.
    setProjectFileNaming(&tutorialProjectFile);
    // Stops at the first folder that fails. With folders A, B and C and a failure at B, A already
    // has its new tutorial, C is untouched and the exit code is 1, which sets it apart from the 2
    // for wrong usage.
    for (int i = 1; i < argc; ++i) {
        if (!makeTutorial(QString::fromLocal8Bit(argv[i])))
            return 1;
    }
    return 0;
}
