// Makes the built-in project templates: for each one a small sample project
// is built through the project model, saved, and packed by the project
// folder format into a template file; the compiled-in templates carry the
// name of their built-in picture instead of the picture itself.
//
//   make-templates RESOURCES_FOLDER
//
// writes RESOURCES_FOLDER/templates/<title>.foliatemplate and
// RESOURCES_FOLDER/templates.qrc, which lists them under ":/StandardTemplates".
// resources/tools/make-templates.sh builds and runs it.
#include "folparagraphindents.h"
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "foltextdocument.h"
#include "foltextformat.h"
#include "sampleproject.h"
#include "templateinfo.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>

#include <cstdio>
#include <functional>

namespace {

// Builds a block format from indents and space in points. A value of zero or less leaves its
// property out altogether instead of storing 0, so indents(0, 0, Qt::AlignHCenter) holds nothing
// but the alignment.
QTextBlockFormat indents(qreal left, qreal right = 0, Qt::Alignment alignment = Qt::AlignLeft,
                         qreal spaceBefore = 0)
{
    QTextBlockFormat format;
    format.setAlignment(alignment);
    if (left > 0)
        format.setProperty(LeftIndentProperty, left);
    if (right > 0)
        format.setProperty(RightIndentProperty, right);
    if (spaceBefore > 0)
        format.setTopMargin(spaceBefore);
    return format;
}

// The samples' text has no face or size of its own: it shows in the default
// font of the Options, as every text the writer adds to the project does,
// and a compiled manuscript does not mix the samples' face with the writer's.
QTextCharFormat plain(bool bold = false, bool italic = false)
{
    // Weight and slant are set only when asked for. With neither, the format is empty and leaves
    // every choice to the default font.
    QTextCharFormat format;
    if (bold)
        format.setFontWeight(QFont::Bold);
    if (italic)
        format.setFontItalic(true);
    return format;
}

// Prose: each paragraph indented as a new text's paragraphs are (the
// default paragraph format of the Options, half an inch).
Paragraph prose(const QString &text)
{
    // The 36 points are half of the 72 that make an inch, and a text indent moves only the
    // paragraph's first line.
    QTextBlockFormat block;
    block.setTextIndent(36);
    return {text, block, plain()};
}

Paragraph centred(const QString &text)
{
    return {text, indents(0, 0, Qt::AlignHCenter), plain()};
}

// Script lines, placed by their indents (in points).
Paragraph line(const QString &text, qreal left = 0, qreal right = 0, Qt::Alignment alignment = Qt::AlignLeft,
               qreal spaceBefore = 0)
{
    return {text, indents(left, right, alignment, spaceBefore), plain()};
}

// Stage and camera directions: always italic and without space before, so they follow directly on
// the line above.
Paragraph direction(const QString &text, qreal left, qreal right = 0)
{
    return {text, indents(left, right), plain(false, true)};
}

// A bold label with 6 points above it. The sheets put an empty prose() paragraph after each one as
// the place to write in.
Paragraph field(const QString &label)
{
    return {label, indents(0, 0, Qt::AlignLeft, 6), plain(true)};
}

// Short names for the two item types that the builders below pass to the sample project.
const BinderItemType Folder = BinderItemType::Folder;
const BinderItemType TextItem = BinderItemType::Text;

// Five labels, each followed by an empty paragraph, give ten paragraphs. The empty ones carry the
// prose indent already, so that an answer typed there is set like other prose.
Text characterSheet()
{
    return {field(QStringLiteral("Name:")),
            prose(QString()),
            field(QStringLiteral("Age and appearance:")),
            prose(QString()),
            field(QStringLiteral("What they want:")),
            prose(QString()),
            field(QStringLiteral("What stands in their way:")),
            prose(QString()),
            field(QStringLiteral("How they change:")),
            prose(QString())};
}

// Built like characterSheet(): four labels and four empty paragraphs to fill in.
Text placeSheet()
{
    return {field(QStringLiteral("Name:")),
            prose(QString()),
            field(QStringLiteral("What it looks like:")),
            prose(QString()),
            field(QStringLiteral("What it sounds and smells like:")),
            prose(QString()),
            field(QStringLiteral("Why the story comes here:")),
            prose(QString())};
}

// Characters and places, which every template offers in its Research folder.
void addSheets(SampleProject &project, const QString &placeTitle)
{
    // The folder is added first because its index is the parent under which the sheet is then
    // placed. The place sheet's title comes from the caller, since a novel speaks of settings, a
    // script of locations and a play of sets.
    const QModelIndex characters = project.add(project.research(), Folder, QStringLiteral("Characters"),
                                               QStringLiteral("One sheet for each character."));
    project.add(characters, TextItem, QStringLiteral("Character Sketch"),
                QStringLiteral("Copy this sheet for every new character."), characterSheet());
    const QModelIndex places = project.add(project.research(), Folder, QStringLiteral("Places"),
                                           QStringLiteral("Where the story happens."));
    project.add(places, TextItem, placeTitle, QStringLiteral("Copy this sheet for every new place."),
                placeSheet());
}

// Three paragraphs without indents: a bold title, the caller's sentence on how the template is
// arranged, and a closing one that is the same for every template.
Text usageNote(const QString &how)
{
    return {{QStringLiteral("About this template"), QTextBlockFormat(), plain(true)},
            {how, QTextBlockFormat(), plain()},
            {QStringLiteral(
                 "Replace the sample texts with your own, and delete this note when you no longer need "
                 "it."),
             QTextBlockFormat(), plain()}};
}

void novel(SampleProject &project)
{
    // The returned index is kept as the parent for the scene, which puts the text inside the
    // chapter folder.
    const QModelIndex chapter = project.first(Folder, QStringLiteral("Chapter 1"),
                                              QStringLiteral("The first chapter: what it sets in motion."));
    project.add(
        chapter, TextItem, QStringLiteral("Scene 1"),
        QStringLiteral("Who is in this scene, what they want, and what goes wrong."),
        {prose(QStringLiteral("Write the scene here. Each chapter is a folder in the Draft and each scene "
                              "a text inside it, so scenes can be moved and rearranged freely.")),
         prose(QStringLiteral("The text shows in the default font of the Options, as every scene you add "
                              "does, with every paragraph indented."))});
    addSheets(project, QStringLiteral("Setting Sketch"));
    project.note(
        usageNote(QStringLiteral("Add a folder to the Draft for each chapter and a text to the chapter "
                                 "for each scene.")));
}

void shortStory(SampleProject &project)
{
    // The story is a single text, with no folder around it. The empty paragraph after the byline
    // sets the title lines apart from the story.
    project.first(
        TextItem, QStringLiteral("Story"), QStringLiteral("The whole story, start to finish."),
        {centred(QStringLiteral("Title of the Story")), centred(QStringLiteral("by Your Name")),
         prose(QString()),
         prose(QStringLiteral("Begin the story here. A short story usually fits in one text; split it "
                              "into several texts when you want to move its parts around.")),
         prose(QStringLiteral("The text shows in the default font of the Options, as every text you add "
                              "does, with every paragraph indented."))});
    addSheets(project, QStringLiteral("Setting Sketch"));
    project.note(usageNote(QStringLiteral("Write the story in the text in the Draft.")));
}

// A screenplay's line as script mode's built-in element of that name sets it:
// in Courier at 12 points, marked with the element, its lines from the left
// indent (in points), the lines of space before it and one after.
Paragraph element(const QString &name, const QString &text, qreal left, int linesBefore,
                  Qt::Alignment alignment = Qt::AlignLeft)
{
    // Unlike indents(), this stores every value, zeros included, so that the paragraph states the
    // whole layout of its element. The left indent, space before and alignment come from the
    // caller and have to match what script mode uses for that element name.
    QTextBlockFormat block;
    block.setAlignment(alignment);
    setParagraphLeftIndent(block, left);
    block.setTextIndent(0);
    // A line is taken as 12 points, the size of the type: two lines before a scene heading give a
    // top margin of 24, none before dialogue gives 0.
    block.setTopMargin(linesBefore * 12);
    block.setBottomMargin(12);
    block.setTabPositions({});
    QTextCharFormat chars = font(QStringLiteral("Courier"));
    // The name is stored with the characters as a property, so it must be spelled exactly like the
    // script element, as in "Scene Heading".
    chars.setProperty(ScriptElementProperty, name);
    return {text, block, chars};
}

void screenplay(SampleProject &project)
{
    // The scene's index is kept as well as the act's, because its text mode is set once the text
    // exists. At 72 points to the inch the indents are half an inch for headings and action, 1.5
    // for dialogue, 2 for parentheticals and 2.5 for character names.
    const QModelIndex act = project.first(Folder, QStringLiteral("Act One"), QStringLiteral("The set-up."));
    const QModelIndex scene = project.add(
        act, TextItem, QStringLiteral("Scene 1"), QStringLiteral("Where we meet the hero."),
        {element(QStringLiteral("Scene Heading"), QStringLiteral("FADE IN:"), 36, 2),
         element(QStringLiteral("Scene Heading"), QStringLiteral("INT. KITCHEN - NIGHT"), 36, 2),
         element(QStringLiteral("Action"),
                 QStringLiteral("Describe what we see and hear, in the present tense."), 36, 1),
         element(QStringLiteral("Character"), QStringLiteral("CHARACTER"), 180, 1),
         element(QStringLiteral("Parenthetical"), QStringLiteral("(quietly)"), 144, 0),
         element(QStringLiteral("Dialogue"),
                 QStringLiteral("What the character says goes here, in a column of its own."), 108, 0),
         element(QStringLiteral("Transition"), QStringLiteral("CUT TO:"), 324, 1, Qt::AlignRight)});
    // The scene opens in script mode.
    project.model()->setTextMode(scene, QStringLiteral("Script"));
    // The other two acts are empty folders. They are added to the Draft after the first one has
    // been filled.
    project.add(project.draft(), Folder, QStringLiteral("Act Two"), QStringLiteral("The confrontation."));
    project.add(project.draft(), Folder, QStringLiteral("Act Three"), QStringLiteral("The resolution."));
    addSheets(project, QStringLiteral("Location Sketch"));
    project.note(
        usageNote(QStringLiteral("Each act is a folder in the Draft and each scene a text inside it. "
                                 "Scene headings, action, character names, dialogue and transitions each "
                                 "have their own indents.")));
}

// Names and speech share a left indent of 216 points, three inches, while headings and directions
// stay at 0. Lines that open a new block get 12 points before them; the speech gets none and so
// stays close to its speaker's name.
void tapedDrama(SampleProject &project)
{
    const QModelIndex episode =
        project.first(Folder, QStringLiteral("Episode 1"), QStringLiteral("The first episode."));
    project.add(
        episode, TextItem, QStringLiteral("Scene 1"), QStringLiteral("The opening scene."),
        {line(QStringLiteral("1. INT. STATION PLATFORM. DAY."), 0, 0, Qt::AlignLeft, 12),
         direction(QStringLiteral("Describe what the camera sees. Directions stand at the left margin, "
                                  "dialogue to the right."),
                   0),
         line(QStringLiteral("CHARACTER"), 216, 0, Qt::AlignLeft, 12),
         line(QStringLiteral("What the character says goes here."), 216),
         line(QStringLiteral("CUT TO:"), 0, 0, Qt::AlignLeft, 12)});
    addSheets(project, QStringLiteral("Location Sketch"));
    project.note(
        usageNote(QStringLiteral("Each episode is a folder in the Draft and each scene a numbered text "
                                 "inside it.")));
}

// The scene is a text with no folder around it, as the note tells the writer. Speakers stand at
// the margin; cues and speech are indented by 72 points, one inch.
void radio(SampleProject &project)
{
    project.first(
        TextItem, QStringLiteral("Scene 1"), QStringLiteral("The opening scene."),
        {line(QStringLiteral("SCENE 1. INT. A BUSY MARKET. MORNING."), 0, 0, Qt::AlignLeft, 12),
         line(QStringLiteral("SOUND: Stallholders calling; a bicycle bell."), 72, 0, Qt::AlignLeft, 12),
         line(QStringLiteral("CHARACTER:"), 0, 0, Qt::AlignLeft, 12),
         line(QStringLiteral("What the character says goes here. Listeners only hear: say where we "
                             "are through sounds and voices."),
              72),
         line(QStringLiteral("MUSIC: A short sting."), 72, 0, Qt::AlignLeft, 12)});
    addSheets(project, QStringLiteral("Location Sketch"));
    project.note(usageNote(QStringLiteral("Each scene is a text in the Draft. Sound and music cues stand on "
                                          "lines of their own.")));
}

void comic(SampleProject &project)
{
    // The page's index serves as parent for both panels. Within the first panel, headings and the
    // description stand at 0, and what is lettered into the drawing at 36 points.
    const QModelIndex page =
        project.first(Folder, QStringLiteral("Page One"), QStringLiteral("The first page."));
    project.add(
        page, TextItem, QStringLiteral("Panel 1"), QStringLiteral("The opening panel."),
        {line(QStringLiteral("PAGE ONE"), 0, 0, Qt::AlignLeft, 12),
         line(QStringLiteral("PANEL 1"), 0, 0, Qt::AlignLeft, 12),
         line(QStringLiteral("Describe what the artist draws: the setting, who is in the panel and what "
                             "they do."),
              0),
         line(QStringLiteral("CAPTION: Narration in a box."), 36, 0, Qt::AlignLeft, 12),
         line(QStringLiteral("CHARACTER: Words in a balloon."), 36),
         line(QStringLiteral("SFX: CRASH!"), 36)});
    // The second panel is given no paragraphs; it only shows that panels sit side by side within a
    // page.
    project.add(page, TextItem, QStringLiteral("Panel 2"), QStringLiteral("The next panel."));
    addSheets(project, QStringLiteral("Location Sketch"));
    project.note(
        usageNote(QStringLiteral("Each page is a folder in the Draft and each panel a text inside it.")));
}

// A speaker's name and words share one paragraph at the margin, parted by spaces and not by a tab
// or an indent. Directions are set one inch in, at 72 points.
void stageplayUK(SampleProject &project)
{
    const QModelIndex act =
        project.first(Folder, QStringLiteral("Act One"), QStringLiteral("The first act."));
    project.add(
        act, TextItem, QStringLiteral("Scene 1"), QStringLiteral("The opening scene."),
        {line(QStringLiteral("SCENE ONE"), 0, 0, Qt::AlignLeft, 12),
         direction(QStringLiteral("A sitting room. Describe the set and who is on stage as the lights come "
                                  "up."),
                   72),
         line(QStringLiteral("CHARACTER   What the character says goes here, after the name."), 0, 0,
              Qt::AlignLeft, 12),
         direction(QStringLiteral("She crosses to the window."), 72)});
    addSheets(project, QStringLiteral("Set Sketch"));
    project.note(
        usageNote(QStringLiteral("Each act is a folder in the Draft and each scene a text inside it. "
                                 "Names stand at the margin before their lines; directions are "
                                 "indented.")));
}

// Here the name has a centred paragraph of its own, and the speech below is narrowed by 72 points
// on both sides. Directions start at 216 points, three inches in.
void stageplayUS(SampleProject &project)
{
    const QModelIndex act =
        project.first(Folder, QStringLiteral("Act One"), QStringLiteral("The first act."));
    project.add(
        act, TextItem, QStringLiteral("Scene 1"), QStringLiteral("The opening scene."),
        {line(QStringLiteral("ACT ONE"), 0, 0, Qt::AlignHCenter, 12),
         line(QStringLiteral("Scene 1"), 0, 0, Qt::AlignHCenter),
         direction(QStringLiteral("(A porch at dusk. Describe the set and who is on stage.)"), 216, 0),
         line(QStringLiteral("CHARACTER"), 0, 0, Qt::AlignHCenter, 12),
         line(QStringLiteral("What the character says goes here, across the page."), 72, 72),
         direction(QStringLiteral("(He sits down.)"), 216)});
    addSheets(project, QStringLiteral("Set Sketch"));
    project.note(
        usageNote(QStringLiteral("Each act is a folder in the Draft and each scene a text inside it. "
                                 "Names are centred above their lines; directions are indented.")));
}

// One built-in template: what describes it, and the function that fills its sample project.
// makeTemplate() turns each into a file and refuses one whose title, category or picture name does
// not survive being read back.
struct Template
{
    // Also serves as the file's name and its resource alias, and goes into the XML of
    // templates.qrc unescaped. It must therefore be unique and free of characters that a path or
    // XML treats specially, such as "/", "&" or "<".
    QString title;
    // Must be one of TemplateInfo::templateCategories(). setCategory() would clear another value,
    // and the check at the end of makeTemplate() would then fail.
    QString category;
    // Must be one of TemplateInfo::templateIconNames(), since a TemplateInfo never holds another
    // name and the file would not read back with it. Two templates may share a picture, as the
    // screenplay and the taped drama do.
    QString imageName;
    QString description;
    // Called once for each run, on a project that has just been set up.
    std::function<void(SampleProject &)> build;
};

const QList<Template> &templates()
{
    // The values stand in the order of the struct's members, with the builder last. The order of
    // the rows is also the order in which the files are made and listed in templates.qrc. To add a
    // template, write its builder above and add a row here.
    static const QList<Template> list{
        {QStringLiteral("BBC Radio Scene Style"), QStringLiteral("Scriptwriting"),
         QStringLiteral("TemplateRadioAlternative"),
         QStringLiteral(
             "A radio play laid out scene by scene: scene headings, sound and music cues on lines of "
             "their own, and each speaker's name before their words."),
         radio},
        {QStringLiteral("BBC Taped Drama"), QStringLiteral("Scriptwriting"),
         QStringLiteral("TemplateScreenplay"),
         QStringLiteral(
             "A television drama script: numbered scene headings, directions at the left margin and "
             "dialogue in a column to the right, an episode to a folder."),
         tapedDrama},
        {QStringLiteral("Comic Script"), QStringLiteral("Scriptwriting"), QStringLiteral("TemplateComic"),
         QStringLiteral(
             "A script for a comic or graphic novel: a folder for each page and a text for each panel, "
             "with descriptions for the artist, captions, balloons and sound effects."),
         comic},
        {QStringLiteral("Novel (Standard Manuscript Format)"), QStringLiteral("Fiction"),
         QStringLiteral("TemplateNovel"),
         QStringLiteral(
             "A novel set out as a manuscript for agents and publishers: indented paragraphs in the "
             "default font of the Options. A folder for each chapter, a text for each scene, and sheets for "
             "characters and places in Research."),
         novel},
        {QStringLiteral("Screenplay"), QStringLiteral("Scriptwriting"), QStringLiteral("TemplateScreenplay"),
         QStringLiteral("A film script with scene headings, action, character names, dialogue and "
                        "transitions at their usual indents, and three acts to fill."),
         screenplay},
        {QStringLiteral("Short Story Manuscript Format"), QStringLiteral("Fiction"),
         QStringLiteral("TemplateShortStory"),
         QStringLiteral(
             "A short story set out as a manuscript for magazines and competitions: title and byline, "
             "then the story in indented paragraphs in the default font of the Options."),
         shortStory},
        {QStringLiteral("Stageplay (UK)"), QStringLiteral("Scriptwriting"), QStringLiteral("TemplatePlayUK"),
         QStringLiteral(
             "A play for the stage as it is often set out in Britain: names at the margin before their "
             "lines, stage directions indented and in italics."),
         stageplayUK},
        {QStringLiteral("Stageplay (US)"), QStringLiteral("Scriptwriting"), QStringLiteral("TemplatePlayUS"),
         QStringLiteral(
             "A play for the stage as it is often set out in America: names centred above their lines, "
             "stage directions indented, in parentheses and in italics."),
         stageplayUS},
    };
    return list;
}

// Prints the message and returns false, so that a caller can report and give up in one statement.
bool fail(const QString &message)
{
    std::fprintf(stderr, "make-templates: %s\n", qPrintable(message));
    return false;
}

// The compiled-in templates name their picture, which the program has
// anyway, rather than carrying a copy of it.
bool nameThePicture(const QString &fileName, const QString &imageName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1").arg(fileName));
    // The file is edited as raw bytes, so nothing but the inserted line changes.
    QByteArray bytes = file.readAll();
    file.close();
    const QByteArray category = "</Category>\n";
    // Finds the first closing Category tag together with its line end. The match is exact: if the
    // format wrote the tag or the line break differently, nothing would be found and the template
    // would be refused, not left without a picture.
    const int at = bytes.indexOf(category);
    if (at < 0)
        return fail(QStringLiteral("no category in %1").arg(fileName));
    // The tag and its line end are 12 bytes, so a match at 500 puts the new line at 512, the start
    // of the line that follows. Latin-1 is enough because the picture names are plain ASCII.
    bytes.insert(at + category.size(), "    <ImageName>" + imageName.toLatin1() + "</ImageName>\n");
    // QSaveFile puts the new content in place only when commit() succeeds; after a failed write
    // the template stays as it was. The reading file was closed before, as some systems refuse to
    // replace an open one.
    QSaveFile out(fileName);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        return fail(QStringLiteral("cannot write %1").arg(fileName));
    return true;
}

// Builds the sample project in the given folder, saves it, packs it into the template file, adds
// the picture's name and reads the result back. The order matters: packing comes after the save
// and after the description is in the model, and the name can only be added to a finished file.
// Any failure is reported and gives false; a file already written is not removed.
bool makeTemplate(const Template &sample, const QString &folder, const QString &fileName)
{
    const QString projectPath = QDir(folder).absoluteFilePath(QStringLiteral("Sample.folia"));
    // The model is given this object's address, so the format is declared first and outlives it.
    FOLProjectFolderFormat format;
    FOLProjectModel model(projectPath, &format);
    // The project is set up before the sample is built in it, since the builders add their items
    // to its Draft and Research folders.
    model.setUpProject();
    SampleProject project(&model);
    sample.build(project);
    if (!model.forceSave())
        return fail(
            QStringLiteral("cannot save the sample project of %1: %2").arg(sample.title, format.lastError()));

    TemplateInfo info;
    info.setTitle(sample.title);
    info.setDescription(sample.description);
    info.setCategory(sample.category);
    // A new TemplateInfo names "TemplateBlank" as its picture. Clearing that leaves neither a name
    // nor a custom image, so the right name can be added by nameThePicture() afterwards.
    info.setImageName(QString());
    // saveAsTemplate() gets only the file name and the model, so the description has to be in the
    // model by now.
    model.setTemplateInfo(info);
    if (!format.saveAsTemplate(fileName, &model))
        return fail(QStringLiteral("cannot write %1: %2").arg(fileName, format.lastError()));
    if (!nameThePicture(fileName, sample.imageName))
        return false;

    // Reads the finished file through the same format class, which shows that the line inserted by
    // hand is understood. Title, category and picture name are compared; the description is not.
    TemplateInfo read;
    if (!format.readTemplateInfoFile(fileName, read) || read.title() != sample.title ||
        read.category() != sample.category || read.imageName() != sample.imageName)
        return fail(QStringLiteral("%1 does not read back").arg(fileName));
    return true;
}

} // namespace

// Makes every template in turn and writes the resource list last. Returns 0 when all of it
// succeeded, 1 when a folder or file could not be made, and 2 for wrong arguments.
int main(int argc, char *argv[])
{
    // The sample projects must not depend on the preferences of whoever runs this.
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    // Runs before QApplication is created, so that the application starts with the isolation in
    // place. The temporary folder is declared earlier still and so is removed only after the
    // application is gone.
    isolateFromTheBuilder(home);
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-templates RESOURCES_FOLDER\n");
        return 2;
    }
    const QDir resources(QString::fromLocal8Bit(argv[1]));
    const QString outFolder = resources.absoluteFilePath(QStringLiteral("templates"));
    // mkpath() also succeeds when the folder is there already, so the tool can be run again over
    // earlier results.
    if (!QDir().mkpath(outFolder)) {
        fail(QStringLiteral("cannot make %1").arg(outFolder));
        return 1;
    }

    // The prefix "/" and an alias such as "StandardTemplates/Comic Script" together give the path
    // ":/StandardTemplates/Comic Script", without the file's extension.
    QString qrc = QStringLiteral("<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/\">\n");
    for (const Template &sample : templates()) {
        // Each template gets a new folder, because every sample project is saved under the same
        // name, Sample.folia. The folder is removed at the end of each round.
        QTemporaryDir work;
        const QString fileName = sample.title + QStringLiteral(".foliatemplate");
        // The first failure ends the run before templates.qrc is touched, so the earlier list
        // stays, while templates already made in this run remain in the folder.
        if (!work.isValid() || !makeTemplate(sample, work.path(), QDir(outFolder).absoluteFilePath(fileName)))
            return 1;
        // Passing both texts to one arg() call fills the places in a single pass, so a "%"
        // followed by a digit in a title would not be taken for a place itself.
        qrc += QStringLiteral("    <file alias=\"StandardTemplates/%1\">templates/%2</file>\n")
                   .arg(sample.title, fileName);
        std::printf("%s\n", qPrintable(fileName));
    }
    qrc += QStringLiteral("</qresource>\n</RCC>\n");

    QSaveFile file(resources.absoluteFilePath(QStringLiteral("templates.qrc")));
    // The list replaces the old one only when commit() succeeds, so a failure here cannot leave
    // half a list behind.
    if (!file.open(QIODevice::WriteOnly) || file.write(qrc.toUtf8()) < 0 || !file.commit()) {
        fail(QStringLiteral("cannot write templates.qrc"));
        return 1;
    }
    return 0;
}
