#include "earlierprojects.h"
#include "folapplicationoptions.h"
#include "folmessagebox.h"
#include "folnewprojectassistant.h"
#include "folnewprojecthost.h"
#include "foloptions.h"
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "foltextdocument.h"
#include "usertemplatesfolder.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTranslator>

#include <memory>

#include <unistd.h>

namespace {

// The project manager's side, as the window asks it.
class StandInHost : public FOLNewProjectHost
{
public:
    // A path that is no key gives an empty string, which stands for a project that no window
    // shows.
    QString openProjectPath(const QString &path) const override { return openProjects.value(path); }
    // A null format is how a test takes away the means of removing a project; createDecides() then
    // expects a second box and an untouched folder.
    FOLProjectFolderFormat *projectFolderFormat() const override { return hasFormat ? &format : nullptr; }
    QMenu *recentProjectsMenu(QWidget *parent) override
    {
        // Each call makes a new menu. With an empty recent list it has no actions, and
        // buttonsAndActions() then expects the Open Recent button to be disabled.
        auto *menu = new QMenu(parent);
        for (const QString &path : qAsConst(recent))
            menu->addAction(path);
        return menu;
    }
    // The addresses are those of the host's own members, so they stay good for as long as the host
    // lives, and a test can look for the very same pointers among the window's actions.
    QList<QAction *> sharedActions() const override { return {&openAction, &quitAction}; }

    // Project folder paths shown in a window, each with the path the window
    // gives for its project.
    QMap<QString, QString> openProjects;
    bool hasFormat = true;
    QStringList recent;
    // Mutable, like the two actions below, because the const getters hand out pointers through
    // which the caller may change the object.
    mutable FOLProjectFolderFormat format;
    mutable QAction openAction{QStringLiteral("&Open...")};
    mutable QAction quitAction{QStringLiteral("&Quit")};
};

// What lies at the chosen place before Create.
enum class InTheWay {
    Nothing,
    OpenProject,
    Project,
    ProjectAndWritersFiles,
    OlderProject,
    PlainFolder,
    File,
    DeadLink,
    EarlierProject, // as the earlier build writes it, to New Project in that program
    EarlierProjectAndWritersFile,
    EarlierProjectInMain, // the same, to New Project in the main program
    MainProjectInEarlier  // the main program's, to New Project in the earlier build
};

// Translates a few texts of one context, as a translation file would.
class SmallTranslator : public QTranslator
{
public:
    // The context is kept as a bare pointer and not copied, so the string must outlive the
    // translator. A string literal, as textsFollowTheLanguage() passes, does.
    SmallTranslator(const char *context, const QHash<QString, QString> &texts)
        : m_context(context), m_texts(texts)
    {}
    // This translator loads no file, so the base class would report it as empty, and Qt sends no
    // language change for an empty translator.
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        // A null string tells Qt that there is no translation here, so texts of other contexts
        // stay as they are. A source text missing from the hash gives the same result below.
        if (qstrcmp(context, m_context) != 0)
            return QString();
        return m_texts.value(QString::fromUtf8(source));
    }

private:
    const char *m_context;
    QHash<QString, QString> m_texts;
};

// Makes missing parent folders first, so callers can name a deep path in a folder that does not
// exist yet. An existing file is overwritten, and a short write counts as failure.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Reads the display text of the top-level rows in the order shown; an empty model gives an empty
// list. Tests call it as ::titles because a local variable of the same name would hide it.
QStringList titles(const QListView *view)
{
    QStringList list;
    for (int row = 0; row < view->model()->rowCount(); ++row)
        list << view->model()->index(row, 0).data().toString();
    return list;
}

} // namespace

// The enum travels through the data table as a QVariant, which needs this declaration. It has to
// stand at global scope, outside the unnamed namespace, and before the first use in addColumn() or
// QFETCH.
Q_DECLARE_METATYPE(InTheWay)

// The new-project window: its categories and templates, the default
// template, and what Create decides for the name and place chosen.
class tst_NewProjectAssistant : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the first test, while init() and cleanup() run around each
    // data row as well as around each test without data.
    void initTestCase();
    void init();
    void cleanup();

    void categoriesListTheirTemplates_data();
    void categoriesListTheirTemplates();
    void theDefaultTemplateIsChosen_data();
    void theDefaultTemplateIsChosen();
    void setAsDefaultStoresTheChoice();
    void aTemplateSavedMeanwhileIsListed();
    void createNeedsANameAndATemplate();

    void createDecides_data();
    void createDecides();
    void aProjectThatCannotBeRemovedIsKept();
    void filesThatLookLikeTheProjectsAreTheWriters_data();
    void filesThatLookLikeTheProjectsAreTheWriters();

    void buttonsAndActions();
    void textsFollowTheLanguage();

private:
    static QString documents();
    static QString userTemplate(const QString &name);
    static void writeTemplate(const QString &name, const QString &title, const QString &category,
                              const QString &description = QString());
    // Writes a project by hand, with one item of identity 3 and its document. The version text
    // decides how the window takes it: "16" is offered for replacement, "15" is called
    // incompatible.
    static void makeProject(const QString &path, const QByteArray &version);
    // The six categories shown, and then the user templates of the fixture.
    void populate(FOLNewProjectAssistant &assistant);
    QListView *categories(FOLNewProjectAssistant &assistant);
    QListView *items(FOLNewProjectAssistant &assistant);

    StandInHost *m_host = nullptr;
    // Main texts of the boxes in the order they were shown. Tests compare the whole list, so a box
    // too many or in another order fails as well.
    QStringList m_boxes;
    QStringList m_informativeTexts;
    // The answer to a box that has more than one button. A test sets it before it presses Create.
    QMessageBox::StandardButton m_answer = QMessageBox::NoButton;
};

void tst_NewProjectAssistant::initTestCase()
{
    m_host = new StandInHost;
    FOLNewProjectHost::install(m_host);
    // The hook reads m_answer when a box is shown, not when the hook is installed, so each test
    // can set its own answer later. A box with a single button leaves no choice and gets Ok
    // whatever m_answer says, which lets one test answer Yes to a question and still get past the
    // notice that follows it.
    FOLMessageBox::setAnswer([this](QMessageBox *box) {
        m_boxes << box->text();
        m_informativeTexts << box->informativeText();
        return box->buttons().size() == 1 ? QMessageBox::Ok : m_answer;
    });
}

void tst_NewProjectAssistant::init()
{
    // Drops a default template stored by an earlier test, which would otherwise change the
    // category and template that the next window starts with.
    applicationOptions()->reset();
    // Both folders go with all they hold, so that no row finds templates or projects of the row
    // before it. The documents folder is made again at once because the tests create their
    // projects in it.
    QDir(userTemplatesFolder()).removeRecursively();
    QDir(documents()).removeRecursively();
    QVERIFY(QDir().mkpath(documents()));
    m_host->openProjects.clear();
    m_host->hasFormat = true;
    m_host->recent.clear();
    m_boxes.clear();
    m_informativeTexts.clear();
    m_answer = QMessageBox::NoButton;
}

// Qt Test runs this after a failed test too. A failing check returns from the test at once, so
// what must be undone in any case belongs here and not at the end of a test.
void tst_NewProjectAssistant::cleanup()
{
    // Several tests leave the earlier program switched on when they end; the next one counts on
    // starting with the main program.
    useEarlierProjects(false);
    // The next init() can only empty the folder if its owner may write to it.
    QFile::setPermissions(documents(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString tst_NewProjectAssistant::documents()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString tst_NewProjectAssistant::userTemplate(const QString &name)
{
    return QDir(userTemplatesFolder()).absoluteFilePath(name + QStringLiteral(".foliatemplate"));
}

// A failing QVERIFY in this helper records the failure but returns only from the helper, so the
// calling test goes on. The same holds for makeProject() and populate().
void tst_NewProjectAssistant::writeTemplate(const QString &name, const QString &title,
                                            const QString &category, const QString &description)
{
    // Title and description are escaped because they become XML text: the bare ampersand in
    // "Voices & sounds" would make the file malformed. The category goes in as given, so callers
    // must pass one that needs no escaping.
    QVERIFY(writeFile(userTemplate(name),
                      QStringLiteral("<FolianterTemplate Version=\"1.0\"><Title>%1</Title>"
                                     "<Description>%2</Description><Category>%3</Category>"
                                     "<ImageName>TemplateGenericText</ImageName>"
                                     "<ProjectZipData>504b0506</ProjectZipData></FolianterTemplate>")
                          .arg(title.toHtmlEscaped(), description.toHtmlEscaped(), category)
                          .toUtf8()));
}

// The folder has the project file, the version and one document, 3.rtf, whose number is the ID of
// the item in the binder. Files that a test adds for item 3 can therefore pass as the project's,
// while those for an unknown number cannot.
void tst_NewProjectAssistant::makeProject(const QString &path, const QByteArray &version)
{
    QVERIFY(writeFile(path + QStringLiteral("/project.foliax"),
                      "<FolianterProject><Binder><BinderItem ID=\"3\" Type=\"Text\"><Title>Old</Title>"
                      "</BinderItem></Binder></FolianterProject>"));
    QVERIFY(writeFile(path + QStringLiteral("/Files/version.txt"), version));
    QVERIFY(writeFile(path + QStringLiteral("/Files/Docs/3.rtf"), "{\\rtf1 old}"));
}

void tst_NewProjectAssistant::populate(FOLNewProjectAssistant &assistant)
{
    // "Misc" is none of the categories shown, so this template is expected under Blank.
    // "Miscellaneous" further down is one, and its template is listed there.
    writeTemplate(QStringLiteral("Loose"), QStringLiteral("Loose"), QStringLiteral("Misc"));
    writeTemplate(QStringLiteral("My Radio"), QStringLiteral("My Radio"), QStringLiteral("Scriptwriting"),
                  QStringLiteral("Voices & sounds"));
    // "Blank" is the text shown for the first category, whose key is empty. A template saved with
    // that word has to end up in the same place.
    writeTemplate(QStringLiteral("Notebook"), QStringLiteral("Notebook"), QStringLiteral("Blank"));
    writeTemplate(QStringLiteral("Odds and Ends"), QStringLiteral("Odds and Ends"),
                  QStringLiteral("Miscellaneous"), QStringLiteral("Bits"));
    // Neither of these is listed.
    QVERIFY(writeFile(userTemplate(QStringLiteral("Broken")), "<FolianterTemplate><Title>Bro"));
    // Well-formed, but without the template ending in its name, while the one before has the right
    // ending and breaks off in the middle of its XML.
    QVERIFY(writeFile(QDir(userTemplatesFolder()).absoluteFilePath(QStringLiteral("Other.xml")),
                      "<FolianterTemplate><Title>Other</Title></FolianterTemplate>"));
    // Comes last because the window lists the template files that are there at the time of this
    // call.
    assistant.populateTemplates();
}

// The views are found by object name, so renaming them in the window makes this return null and
// the tests crash on first use.
QListView *tst_NewProjectAssistant::categories(FOLNewProjectAssistant &assistant)
{
    return assistant.findChild<QListView *>(QStringLiteral("categoryView"));
}

QListView *tst_NewProjectAssistant::items(FOLNewProjectAssistant &assistant)
{
    return assistant.findChild<QListView *>(QStringLiteral("itemsView"));
}

// The key is what the category holds under Qt::UserRole. It can differ from the text shown:
// "Poetry & Lyrics" has the key "Poetry", and Blank has an empty one.
void tst_NewProjectAssistant::categoriesListTheirTemplates_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QString>("description");

    // The blank project leads, and the rest follow in reverse name order, so Notebook comes before
    // Loose.
    QTest::newRow("Blank: the blank project, then templates without a category")
        << 0 << "Blank"
        << "" << QStringList{"Blank", "Notebook", "Loose"} << "";
    QTest::newRow("Fiction: the built-in ones in reverse name order")
        << 1 << "Fiction"
        << "Fiction" << QStringList{"Short Story Manuscript Format", "Novel (Standard Manuscript Format)"}
        << "A short story set out as a manuscript";
    QTest::newRow("Non-Fiction: none") << 2 << "Non-Fiction"
                                       << "NonFiction" << QStringList{} << "";
    QTest::newRow("Poetry & Lyrics: none") << 3 << "Poetry & Lyrics"
                                           << "Poetry" << QStringList{} << "";
    // The writer's template leads although its name would sort between the built-in ones. The six
    // built-in scripts after it run in reverse name order and, with the two under Fiction, make up
    // the eight built-in templates.
    QTest::newRow("Scriptwriting: the writer's first")
        << 4 << "Scriptwriting"
        << "Scriptwriting"
        << QStringList{"My Radio",     "Stageplay (US)",  "Stageplay (UK)",       "Screenplay",
                       "Comic Script", "BBC Taped Drama", "BBC Radio Scene Style"}
        << "Voices & sounds";
    QTest::newRow("Miscellaneous: a user template")
        << 5 << "Miscellaneous"
        << "Miscellaneous" << QStringList{"Odds and Ends"} << "Bits";
}

void tst_NewProjectAssistant::categoriesListTheirTemplates()
{
    QFETCH(int, row);
    QFETCH(QString, text);
    QFETCH(QString, key);
    QFETCH(QStringList, titles);
    QFETCH(QString, description);

    FOLNewProjectAssistant assistant;
    populate(assistant);
    // Eight built-in templates and four of the writer's.
    QCOMPARE(assistant.templates().size(), 12);
    // Create stays disabled without a name, so one is typed before the category is chosen below.
    // Whether the buttons are enabled then depends on the templates alone.
    QListView *categoryView = categories(assistant);
    QCOMPARE(categoryView->model()->rowCount(), 6);
    const QModelIndex category = categoryView->model()->index(row, 0);
    QCOMPARE(category.data().toString(), text);
    QCOMPARE(category.data(Qt::UserRole).toString(), key);
    QVERIFY(!category.data(Qt::DecorationRole).value<QIcon>().isNull());

    assistant.findChild<QLineEdit *>(QStringLiteral("nameEdit"))->setText(QStringLiteral("Novel"));
    // Only the category is set here. The window has to fill the item list and choose its first
    // entry by itself, which the checks below rely on.
    categoryView->setCurrentIndex(category);
    QListView *itemsView = items(assistant);
    QCOMPARE(::titles(itemsView), titles);
    for (int i = 0; i < itemsView->model()->rowCount(); ++i) {
        const QModelIndex item = itemsView->model()->index(i, 0);
        QVERIFY(!item.data(Qt::DecorationRole).value<QIcon>().isNull());
        // Only the blank project has no template file.
        QCOMPARE(item.data(Qt::UserRole).toString().isEmpty(),
                 item.data().toString() == QLatin1String("Blank"));
    }
    // An invalid index has row -1, which is what an empty category must leave; otherwise the first
    // template is current.
    QCOMPARE(itemsView->currentIndex().row(), titles.isEmpty() ? -1 : 0);
    QCOMPARE(assistant.findChild<QPushButton *>(QStringLiteral("createButton"))->isEnabled(),
             !titles.isEmpty());
    QCOMPARE(assistant.findChild<QPushButton *>(QStringLiteral("setAsDefaultButton"))->isEnabled(),
             !titles.isEmpty());
    // The description shown belongs to the first template of the category. Comparing only the
    // start lets a row give the opening words, and a row with an empty text accepts whatever is
    // shown.
    QVERIFY(assistant.findChild<QTextBrowser *>(QStringLiteral("itemsDescription"))
                ->toPlainText()
                .startsWith(description));
}

void tst_NewProjectAssistant::theDefaultTemplateIsChosen_data()
{
    QTest::addColumn<QString>("defaultPath");
    QTest::addColumn<int>("category");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("templatePath");

    QTest::newRow("none stored: the blank project") << "" << 0 << "Blank"
                                                    << "";
    QTest::newRow("a built-in script") << ":/StandardTemplates/Screenplay" << 4 << "Screenplay"
                                       << ":/StandardTemplates/Screenplay";
    // This function runs before init() and before populate() writes the template. That does no
    // harm, as the path is built from the folder and the name and needs no file.
    QTest::newRow("a template of the writer's")
        << userTemplate(QStringLiteral("Odds and Ends")) << 5 << "Odds and Ends"
        << userTemplate(QStringLiteral("Odds and Ends"));
    // No test writes a template named "Gone", so the stored path leads to nothing and the window
    // has to fall back to the blank project.
    QTest::newRow("a template deleted since: the blank project")
        << userTemplate(QStringLiteral("Gone")) << 0 << "Blank"
        << "";
}

void tst_NewProjectAssistant::theDefaultTemplateIsChosen()
{
    QFETCH(QString, defaultPath);
    QFETCH(int, category);
    QFETCH(QString, title);
    QFETCH(QString, templatePath);

    // Stored before the window is filled, because populateTemplates() is expected to select the
    // default.
    applicationOptions()->setString(FOLSettings::DefaultTemplatePath, defaultPath);
    FOLNewProjectAssistant assistant;
    populate(assistant);
    QCOMPARE(categories(assistant)->currentIndex().row(), category);
    QCOMPARE(items(assistant)->currentIndex().data().toString(), title);

    // The spy records only what is emitted after it is made, so it has to come before the click.
    // Argument 0 of the signal is the project path and argument 1 the template path, which is
    // empty for the blank project.
    QSignalSpy created(&assistant, &FOLNewProjectAssistant::newProject);
    assistant.findChild<QLineEdit *>(QStringLiteral("nameEdit"))->setText(QStringLiteral("Novel"));
    assistant.findChild<QPushButton *>(QStringLiteral("createButton"))->click();
    QCOMPARE(created.count(), 1);
    QCOMPARE(created.first().at(1).toString(), templatePath);
    QCOMPARE(assistant.templatePath(), templatePath);
}

void tst_NewProjectAssistant::setAsDefaultStoresTheChoice()
{
    FOLNewProjectAssistant assistant;
    populate(assistant);
    QPushButton *setAsDefault = assistant.findChild<QPushButton *>(QStringLiteral("setAsDefaultButton"));
    categories(assistant)->setCurrentIndex(categories(assistant)->model()->index(4, 0));
    // Row 4 counts the writer's My Radio as row 0: after it come the two stage plays, Screenplay,
    // and then Comic Script. The title is checked next, so a change in the list fails here and not
    // in the stored path.
    items(assistant)->setCurrentIndex(items(assistant)->model()->index(4, 0));
    QCOMPARE(items(assistant)->currentIndex().data().toString(), QStringLiteral("Comic Script"));
    setAsDefault->click();
    QCOMPARE(applicationOptions()->stringValue(FOLSettings::DefaultTemplatePath),
             QStringLiteral(":/StandardTemplates/Comic Script"));

    // The next showing starts there.
    FOLNewProjectAssistant next;
    // Uses populateTemplates() directly, as the template files written for the first window are
    // still in the folder.
    next.populateTemplates();
    QCOMPARE(items(next)->currentIndex().data().toString(), QStringLiteral("Comic Script"));

    // The blank project as the default is no template at all.
    categories(assistant)->setCurrentIndex(categories(assistant)->model()->index(0, 0));
    // Choosing the Blank category has made its first entry, the blank project, current, so
    // pressing the button must overwrite the Comic Script path with an empty one.
    setAsDefault->click();
    QCOMPARE(applicationOptions()->stringValue(FOLSettings::DefaultTemplatePath), QString());
}

// The current category is the same before and after the second call, so a list that is rebuilt
// only when the category changes would miss the new template.
void tst_NewProjectAssistant::aTemplateSavedMeanwhileIsListed()
{
    FOLNewProjectAssistant assistant;
    assistant.populateTemplates();
    QCOMPARE(categories(assistant)->currentIndex().row(), 0);
    QCOMPARE(::titles(items(assistant)), QStringList{QStringLiteral("Blank")});

    // Saved since with the category a new description starts with; the
    // Blank category is still the current one at the next showing.
    writeTemplate(QStringLiteral("Journal"), QStringLiteral("Journal"), QStringLiteral("Blank"));
    assistant.populateTemplates();
    QCOMPARE(::titles(items(assistant)), (QStringList{QStringLiteral("Blank"), QStringLiteral("Journal")}));
}

void tst_NewProjectAssistant::createNeedsANameAndATemplate()
{
    FOLNewProjectAssistant assistant;
    QPushButton *create = assistant.findChild<QPushButton *>(QStringLiteral("createButton"));
    QLineEdit *name = assistant.findChild<QLineEdit *>(QStringLiteral("nameEdit"));
    // As the default button, Create is also pressed by Enter in the window.
    QVERIFY(create->isDefault());
    QVERIFY(!create->isEnabled());
    assistant.populateTemplates();
    QVERIFY(!create->isEnabled());

    // Only an empty name disables Create. Spaces count as a name as far as the button goes.
    name->setText(QStringLiteral("   "));
    QVERIFY(create->isEnabled());
    name->clear();
    QVERIFY(!create->isEnabled());

    // A category without templates leaves nothing to create from.
    name->setText(QStringLiteral("Essay"));
    // Row 2 is Non-Fiction, for which there is no built-in template and, after init(), none of the
    // writer's.
    categories(assistant)->setCurrentIndex(categories(assistant)->model()->index(2, 0));
    QVERIFY(!create->isEnabled());
    QSignalSpy created(&assistant, &FOLNewProjectAssistant::newProject);
    // Calling accept() goes past the disabled button, so this checks that the window tests its
    // conditions again and does not rely on the button state.
    assistant.accept();
    QVERIFY(created.isEmpty());
    // Row 1 is Fiction, which has built-in templates. The name is still there, so choosing it is
    // enough to enable Create again.
    categories(assistant)->setCurrentIndex(categories(assistant)->model()->index(1, 0));
    QVERIFY(create->isEnabled());

    // Without a name Create does nothing, even when asked directly.
    name->clear();
    assistant.accept();
    QVERIFY(created.isEmpty());
    QVERIFY(m_boxes.isEmpty());
}

// In each row, "created" is the folder name expected in the newProject signal, empty if there must
// be no signal, and "boxes" lists the main texts in order. "kept" says whether something still
// lies at Novel.folia afterwards; it is not looked at when nothing was there to begin with.
void tst_NewProjectAssistant::createDecides_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<InTheWay>("inTheWay");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("hasFormat");
    QTest::addColumn<QString>("created");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<bool>("kept");

    // The column holds an int, so the button values are converted here and turned back into a
    // button in createDecides().
    const int none = QMessageBox::NoButton;
    const QString exists = QStringLiteral("Project Novel Already Exists. Continue?");
    const QString incompatible =
        QStringLiteral("Project Novel is incompatible with this version of Folianter.");

    // The dot in the name becomes an underscore before the ending is added. By the same rule
    // "Draft.folia" in the next row gives "Draft_folia.folia".
    QTest::newRow("a free place") << "My.Novel" << InTheWay::Nothing << none << true << "My_Novel.folia"
                                  << QStringList{} << false;
    QTest::newRow("a typed ending is no ending") << "Draft.folia" << InTheWay::Nothing << none << true
                                                 << "Draft_folia.folia" << QStringList{} << false;
    // The slash must not survive as a path separator: the result has to lie directly in the
    // documents folder.
    QTest::newRow("a name cannot leave the folder")
        << "../Escape" << InTheWay::Nothing << none << true << "_Escape.folia" << QStringList{} << false;
    // No question is asked about a project that a window already shows. The new-project window
    // asks for that one to be opened instead, through openProject.
    QTest::newRow("a project open in a window")
        << "Novel" << InTheWay::OpenProject << none << true << "" << QStringList{} << true;
    QTest::newRow("a project, replaced") << "Novel" << InTheWay::Project << int(QMessageBox::Yes) << true
                                         << "Novel.folia" << QStringList{exists} << false;
    QTest::newRow("a project, kept") << "Novel" << InTheWay::Project << int(QMessageBox::No) << true << ""
                                     << QStringList{exists} << true;
    // The question is answered with Yes, but the host gives no format, so a second box reports the
    // failure and the project has to remain.
    QTest::newRow("a project, and nothing to remove it with")
        << "Novel" << InTheWay::Project << int(QMessageBox::Yes) << false << ""
        << QStringList{exists, QStringLiteral("Could Not Remove Project Novel.")} << true;
    // The answer would be Yes, yet the question about replacing must not come up at all: the only
    // box is the refusal.
    QTest::newRow("a project that holds the writer's files")
        << "Novel" << InTheWay::ProjectAndWritersFiles << int(QMessageBox::Yes) << true << ""
        << QStringList{QStringLiteral("\"Novel.folia\" holds files of yours and cannot be replaced")} << true;
    QTest::newRow("an older project")
        << "Novel" << InTheWay::OlderProject << none << true << "" << QStringList{incompatible} << true;
    // What is no project is called so, never an incompatible project.
    const QString noProject = QStringLiteral("\"Novel.folia\" already exists and is not a project");
    QTest::newRow("a folder that is no project")
        << "Novel" << InTheWay::PlainFolder << none << true << "" << QStringList{noProject} << true;
    QTest::newRow("a file") << "Novel" << InTheWay::File << none << true << "" << QStringList{noProject}
                            << true;
    QTest::newRow("a link that leads nowhere")
        << "Novel" << InTheWay::DeadLink << none << true << "" << QStringList{noProject} << true;
    // The earlier build's project (its backup, say), with the list of
    // document files that program keeps: all of it the project's.
    QTest::newRow("the earlier build's project, replaced by it")
        << "Novel" << InTheWay::EarlierProject << int(QMessageBox::Yes) << true << "Novel.folia"
        << QStringList{exists} << false;
    QTest::newRow("the earlier build's project, kept by it")
        << "Novel" << InTheWay::EarlierProject << int(QMessageBox::No) << true << "" << QStringList{exists}
        << true;
    QTest::newRow("the earlier build's project, replaced by the main program")
        << "Novel" << InTheWay::EarlierProjectInMain << int(QMessageBox::Yes) << true << "Novel.folia"
        << QStringList{exists} << false;
    // The main program's project, whose file the earlier build opens too.
    QTest::newRow("the main program's project, replaced by the earlier build")
        << "Novel" << InTheWay::MainProjectInEarlier << int(QMessageBox::Yes) << true << "Novel.folia"
        << QStringList{exists} << false;
    QTest::newRow("the main program's project, kept by the earlier build")
        << "Novel" << InTheWay::MainProjectInEarlier << int(QMessageBox::No) << true << ""
        << QStringList{exists} << true;
    QTest::newRow("the earlier build's project with the writer's file beside its list")
        << "Novel" << InTheWay::EarlierProjectAndWritersFile << int(QMessageBox::Yes) << true << ""
        << QStringList{QStringLiteral("\"Novel.folia\" holds files of yours and cannot be replaced")} << true;
}

void tst_NewProjectAssistant::createDecides()
{
    QFETCH(QString, typed);
    QFETCH(InTheWay, inTheWay);
    QFETCH(int, answer);
    QFETCH(bool, hasFormat);
    QFETCH(QString, created);
    QFETCH(QStringList, boxes);
    QFETCH(bool, kept);

    // Each row that puts something in the way types "Novel", which leads to this path. The rows
    // with a free place type other names, so nothing is ever at this path for them.
    const QString path = QDir(documents()).absoluteFilePath(QStringLiteral("Novel.folia"));
    // Beside the project, reached from inside it through a link.
    const QString outside = QDir(documents()).absoluteFilePath(QStringLiteral("Research/keep.txt"));
    // Written in every row, and checked by its size of 4 bytes at the end. In the row with the
    // link, a removal that followed links would delete it.
    QVERIFY(writeFile(outside, "mine"));
    switch (inTheWay) {
    case InTheWay::Nothing:
        break;
    case InTheWay::OpenProject:
        makeProject(path, "16");
        // The key is the folder, and the value is the project file inside it. The values differ so
        // that the check at the end can tell that the window passes on what the host answered.
        m_host->openProjects.insert(path, path + QStringLiteral("/project.foliax"));
        break;
    case InTheWay::Project:
        makeProject(path, "16");
        // Notes and snapshots of item 3, which the project has, count as the project's own. They
        // must not keep it from being replaced.
        QVERIFY(writeFile(path + QStringLiteral("/Files/Docs/3_notes.rtf"), "{\\rtf1 notes}"));
        QVERIFY(writeFile(path + QStringLiteral("/Snapshots/3.snapshots/index.xml"), "<Snapshots/>"));
        break;
    case InTheWay::ProjectAndWritersFiles:
        // Hidden, deep, or a link to the writer's folder beside it.
        makeProject(path, "16");
        // One file at the top, one in a folder of its own, one among the documents and one hidden,
        // so that a search that skips any of these places is noticed.
        for (const char *name :
             {"/mynotes.txt", "/Extra/pic5.jpg", "/Files/Docs/my-draft5.txt", "/Files/.hidden"})
            QVERIFY(writeFile(path + QLatin1String(name), "mine"));
        QVERIFY(QFile::link(QFileInfo(outside).absolutePath(), path + QStringLiteral("/Files/Research")));
        break;
    case InTheWay::OlderProject:
        makeProject(path, "15");
        break;
    case InTheWay::PlainFolder:
        QVERIFY(writeFile(path + QStringLiteral("/notes.txt"), "x"));
        break;
    case InTheWay::File:
        QVERIFY(writeFile(path, "x"));
        break;
    case InTheWay::DeadLink:
        // For a link whose target is missing, exists() is false. Looking only at that would take
        // the place for free, which is why the checks below also ask isSymLink().
        QVERIFY(QFile::link(QDir(documents()).absoluteFilePath(QStringLiteral("nowhere")), path));
        break;
    case InTheWay::EarlierProject:
    case InTheWay::EarlierProjectAndWritersFile:
    case InTheWay::EarlierProjectInMain: {
        // Has to be set before the project is opened, since it decides which program writes the
        // folder. Nothing lies at the path yet, so opening it makes a new project, in which item 3
        // is expected to have a text.
        useEarlierProjects(true);
        // Written and closed by the program itself, with a document.
        std::unique_ptr<FOLProjectModel> earlier(m_host->format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(earlier);
        FOLTextDocument *text = earlier->textDocument(earlier->indexForIdentity(3));
        QTextCursor(text).insertText(QStringLiteral("Old words."));
        // The text is handed back before the save, and the model is destroyed before the files are
        // checked, so the window later meets a project that nobody holds open.
        earlier->releaseDocument(text);
        QVERIFY(earlier->save(true));
        earlier.reset();
        QVERIFY(QFileInfo(path + QStringLiteral("/Files/Docs/docs.files")).isFile());
        QVERIFY(QFileInfo(path + QStringLiteral("/Novel.foliax")).isFile());
        // The name starts like that of the list, docs.files, but is another file. It shows that
        // the project's files are not recognised by the start of their names.
        if (inTheWay == InTheWay::EarlierProjectAndWritersFile)
            QVERIFY(writeFile(path + QStringLiteral("/Files/Docs/docs.files.mine"), "mine"));
        // Of the three cases sharing this code, only EarlierProjectInMain goes back to the main
        // program, so that one program meets the other's project.
        useEarlierProjects(inTheWay != InTheWay::EarlierProjectInMain);
        break;
    }
    case InTheWay::MainProjectInEarlier: {
        // Written and closed by the main program itself, with a document.
        std::unique_ptr<FOLProjectModel> main(m_host->format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(main);
        FOLTextDocument *text = main->textDocument(main->indexForIdentity(3));
        QTextCursor(text).insertText(QStringLiteral("Old words."));
        main->releaseDocument(text);
        QVERIFY(main->save(true));
        main.reset();
        QVERIFY(QFileInfo(path + QStringLiteral("/project.foliax")).isFile());
        // Switched on only after the main program has written and closed the project; otherwise
        // the earlier one would have made it. The part before relies on cleanup() having switched
        // it off after the last row.
        useEarlierProjects(true);
        break;
    }
    }
    m_answer = QMessageBox::StandardButton(answer);
    m_host->hasFormat = hasFormat;
    // Boxes that came up while the project was being made do not count; only those of the window
    // are compared.
    m_boxes.clear();
    m_informativeTexts.clear();

    FOLNewProjectAssistant assistant;
    assistant.populateTemplates();
    assistant.show();
    bool goneWhenCreated = false;
    // The lambda runs while the signal is being emitted, so it sees the disk as whoever makes the
    // new project would find it. Looking after the click could not show that the old project was
    // gone in time.
    connect(&assistant, &FOLNewProjectAssistant::newProject, this,
            [&] { goneWhenCreated = !QFileInfo(path).exists() && !QFileInfo(path).isSymLink(); });
    QSignalSpy createdSpy(&assistant, &FOLNewProjectAssistant::newProject);
    QSignalSpy openedSpy(&assistant, &FOLNewProjectAssistant::openProject);
    assistant.findChild<QLineEdit *>(QStringLiteral("nameEdit"))->setText(typed);
    assistant.findChild<QPushButton *>(QStringLiteral("createButton"))->click();

    QCOMPARE(m_boxes, boxes);
    if (created.isEmpty()) {
        QVERIFY(createdSpy.isEmpty());
    } else {
        const QString createdPath = QDir(documents()).absoluteFilePath(created);
        QCOMPARE(createdSpy.count(), 1);
        QCOMPARE(createdSpy.first().at(0).toString(), createdPath);
        QCOMPARE(createdSpy.first().at(1).toString(), QString());
        // The window must answer with the same path that it sent in the signal.
        QCOMPARE(assistant.projectPath(), createdPath);
    }
    if (inTheWay == InTheWay::OpenProject) {
        QCOMPARE(openedSpy.count(), 1);
        QCOMPARE(openedSpy.first().at(0).toString(), path + QStringLiteral("/project.foliax"));
    } else {
        QVERIFY(openedSpy.isEmpty());
    }
    if ((inTheWay == InTheWay::Project || inTheWay == InTheWay::EarlierProject ||
         inTheWay == InTheWay::EarlierProjectInMain || inTheWay == InTheWay::MainProjectInEarlier) &&
        !kept)
        QVERIFY2(goneWhenCreated, "the old project is removed before the new one is asked for");
    // A dead link does not exist as far as exists() goes, so isSymLink() is needed to see that it
    // was kept.
    if (inTheWay != InTheWay::Nothing)
        QCOMPARE(QFileInfo(path).exists() || QFileInfo(path).isSymLink(), kept);
    // Whatever happened, the writer's other files are where they were.
    QCOMPARE(QFileInfo(outside).size(), 4);
    // What stands in the way and is no project is named for what it is,
    // and said to be left as it was.
    const QMap<InTheWay, QString> whatIsThere{
        {InTheWay::PlainFolder, QStringLiteral("%1 is a folder that holds no Folianter project.")},
        {InTheWay::File, QStringLiteral("%1 is a file, not a project folder.")},
        {InTheWay::DeadLink, QStringLiteral("%1 is a link, not a project folder.")},
        {InTheWay::OlderProject, QStringLiteral("The project at %1 is incompatible with this version")},
        {InTheWay::ProjectAndWritersFiles,
         QStringLiteral(
             "%1 is a project that also holds files that are not the project's: Extra, Files/.hidden, "
             "Files/Docs/my-draft5.txt, Files/Research, mynotes.txt.")},
        {InTheWay::EarlierProjectAndWritersFile,
         QStringLiteral("%1 is a project that also holds files that are not the project's: "
                        "Files/Docs/docs.files.mine.")}};
    // These cases each expect exactly one box, so there is one informative text. The project path
    // takes the place of %1, and only the start is compared, which leaves the window free to add
    // more. A folder the project does not know is named once, as "Extra", and the link is named
    // itself and not what lies behind it.
    if (whatIsThere.contains(inTheWay)) {
        QCOMPARE(m_informativeTexts.size(), 1);
        const QString informative = m_informativeTexts.first();
        QVERIFY2(informative.startsWith(whatIsThere.value(inTheWay).arg(path)), qPrintable(informative));
        // Only the plain folder, the file and the dead link must be described with these words;
        // the three excluded cases are projects.
        if (inTheWay != InTheWay::OlderProject && inTheWay != InTheWay::ProjectAndWritersFiles &&
            inTheWay != InTheWay::EarlierProjectAndWritersFile)
            QVERIFY2(informative.contains(QStringLiteral("as it was.")), qPrintable(informative));
    }
    if (inTheWay == InTheWay::EarlierProjectAndWritersFile)
        QCOMPARE(QFileInfo(path + QStringLiteral("/Files/Docs/docs.files.mine")).size(), 4);
    // The project's own 3.rtf is in this list too: a refusal must not remove even the part that
    // would have been allowed to go.
    if (inTheWay == InTheWay::ProjectAndWritersFiles)
        for (const char *name :
             {"/mynotes.txt", "/Extra/pic5.jpg", "/Files/Docs/my-draft5.txt", "/Files/Docs/3.rtf"})
            QVERIFY2(QFileInfo(path + QLatin1String(name)).size() > 0, name);
    // Hidden entries are included, so the folder must hold its one file and nothing that the
    // window might have left there.
    if (inTheWay == InTheWay::PlainFolder)
        QCOMPARE(QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{QStringLiteral("notes.txt")});
    // The window stays open; whoever makes the project closes it.
    QVERIFY(assistant.isVisible());
}

void tst_NewProjectAssistant::filesThatLookLikeTheProjectsAreTheWriters_data()
{
    QTest::addColumn<bool>("earlier"); // the program that wrote the project and makes the new one
    QTest::addColumn<QString>("file"); // the writer's, put in the project
    QTest::addColumn<QString>("named");
    // Seven file names and one snapshot folder for each of two programs make 16 rows.
    for (const bool earlier : {false, true}) {
        const char *program = earlier ? "earlier build" : "main program";
        for (const char *file : {"Files/Docs/3.rtf.bak", "Files/Docs/3.rtf.orig", "Files/Docs/99.rtf",
                                 "Files/Docs/3_synopsis.txt.old", "Files/Docs/.3.rtf.staged.bak",
                                 "Files/ProjectNotes/Note-77.rtf", "Files/ProjectNotes/Note-77.rtf.missing"})
            QTest::addRow("%s, %s", program, file) << earlier << file << file;
        // The project has no item 77, so the whole folder is the writer's and is named instead of
        // the file inside it.
        QTest::addRow("%s, snapshots of an item it does not have", program)
            << earlier << "Snapshots/77.snapshots/index.xml"
            << "Snapshots/77.snapshots";
    }
}

// Named as the project names its files, but not written by it for anything
// it has: the writer's, which New Project never removes.
void tst_NewProjectAssistant::filesThatLookLikeTheProjectsAreTheWriters()
{
    QFETCH(bool, earlier);
    QFETCH(QString, file);
    QFETCH(QString, named);
    const QString path = QDir(documents()).absoluteFilePath(QStringLiteral("Novel.folia"));
    // Stays on for the rest of the test, so the window works as the same program that wrote the
    // project.
    useEarlierProjects(earlier);
    {
        // The inner block destroys the model before the writer's file is added, so the project can
        // neither have written that file nor know of it.
        std::unique_ptr<FOLProjectModel> project(m_host->format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(project);
        FOLTextDocument *text = project->textDocument(project->indexForIdentity(3));
        QTextCursor(text).insertText(QStringLiteral("Old words."));
        project->releaseDocument(text);
        QVERIFY(project->save(true));
    }
    QVERIFY(writeFile(path + QLatin1Char('/') + file, "mine"));
    // With Yes set, a wrongly asked question about replacing would be agreed to and the project
    // removed, so the mistake would show in the checks below.
    m_answer = QMessageBox::Yes;

    FOLNewProjectAssistant assistant;
    populate(assistant);
    QSignalSpy created(&assistant, &FOLNewProjectAssistant::newProject);
    assistant.findChild<QLineEdit *>(QStringLiteral("nameEdit"))->setText(QStringLiteral("Novel"));
    assistant.findChild<QPushButton *>(QStringLiteral("createButton"))->click();

    QCOMPARE(m_boxes,
             QStringList{QStringLiteral("\"Novel.folia\" holds files of yours and cannot be replaced")});
    // The colon before the name and the full stop after it show that it is the only one listed. If
    // no box came, value(0) gives an empty string and the check fails without a crash.
    QVERIFY2(m_informativeTexts.value(0).contains(
                 QStringLiteral("holds files that are not the project's: %1.").arg(named)),
             qPrintable(m_informativeTexts.value(0)));
    QVERIFY(created.isEmpty());
    QCOMPARE(QFileInfo(path + QLatin1Char('/') + file).size(), 4);
    // The project stands as it was.
    std::unique_ptr<FOLProjectModel> project(m_host->format.openProjectFolder(path, QString(), nullptr));
    // Opening the project again and reading the text of item 3 shows that its contents survived,
    // not just that the folder is there.
    QVERIFY(project);
    QCOMPARE(project->plainText(project->indexForIdentity(3)), QStringLiteral("Old words."));
}

void tst_NewProjectAssistant::aProjectThatCannotBeRemovedIsKept()
{
    const QString path = QDir(documents()).absoluteFilePath(QStringLiteral("Novel.folia"));
    makeProject(path, "16");
    // Deleting a file needs write permission on the folder that holds it, so without it 3.rtf
    // cannot be removed although the rest of the project could be.
    QVERIFY(QFile::setPermissions(path + QStringLiteral("/Files/Docs"), QFile::ReadOwner | QFile::ExeOwner));
    m_answer = QMessageBox::Yes;

    FOLNewProjectAssistant assistant;
    assistant.populateTemplates();
    QSignalSpy created(&assistant, &FOLNewProjectAssistant::newProject);
    assistant.findChild<QLineEdit *>(QStringLiteral("nameEdit"))->setText(QStringLiteral("Novel"));
    assistant.accept();
    // Restored before any check, because a failing check returns at once and the next init() could
    // then not empty the documents folder.
    QFile::setPermissions(path + QStringLiteral("/Files/Docs"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The question comes first and is answered with Yes; the failure is reported afterwards, and
    // no newProject may follow.
    QCOMPARE(m_boxes, (QStringList{QStringLiteral("Project Novel Already Exists. Continue?"),
                                   QStringLiteral("Could Not Remove Project Novel.")}));
    QVERIFY(created.isEmpty());
    QVERIFY(QFile::exists(path + QStringLiteral("/Files/Docs/3.rtf")));
}

void tst_NewProjectAssistant::buttonsAndActions()
{
    FOLNewProjectAssistant assistant;
    // The application's Open and Quit work in the window.
    QVERIFY(assistant.actions().contains(&m_host->openAction));
    QVERIFY(assistant.actions().contains(&m_host->quitAction));
    QVERIFY(assistant.findChild<QWidget *>(QStringLiteral("tempateCheck"))->isHidden());

    // Open Recent carries a fresh menu at each showing; the old one goes.
    QPushButton *openRecent = assistant.findChild<QPushButton *>(QStringLiteral("openRecent"));
    assistant.updateRecentMenu();
    QVERIFY(!openRecent->isEnabled());
    m_host->recent = QStringList{QStringLiteral("/home/writer/Novel.folia")};
    assistant.updateRecentMenu();
    // The pointer turns null when the menu is destroyed, which is how the test learns that the old
    // menu has gone.
    QPointer<QMenu> first = openRecent->menu();
    QVERIFY(first);
    QVERIFY(openRecent->isEnabled());
    // The recent list has not changed, yet a new menu is expected, so the button cannot be keeping
    // the old one.
    assistant.updateRecentMenu();
    QVERIFY(openRecent->menu() && openRecent->menu() != first);
    // Retried while events are processed, since the old menu may be deleted later and not during
    // the update.
    QTRY_VERIFY(!first);

    QSignalSpy openExisting(&assistant, &FOLNewProjectAssistant::openExistingProject);
    assistant.findChild<QPushButton *>(QStringLiteral("openExisting"))->click();
    QCOMPARE(openExisting.count(), 1);

    // Cancel hides the window, which stays for the next showing.
    QPointer<FOLNewProjectAssistant> kept(&assistant);
    assistant.show();
    assistant.findChild<QPushButton *>(QStringLiteral("cancelButton"))->click();
    QVERIFY(!assistant.isVisible());
    // Carries out any deletion that Cancel might have put off with deleteLater(). Without it the
    // window could seem to survive only because its deletion was still waiting.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(kept);
}

void tst_NewProjectAssistant::textsFollowTheLanguage()
{
    FOLNewProjectAssistant assistant;
    assistant.populateTemplates();
    // "Blank" is both a category and the title of the blank project, so this one entry has to
    // change both lists, as the checks below expect.
    SmallTranslator german(
        "FOLNewProjectAssistant",
        {{QStringLiteral("Fiction"), QStringLiteral("Belletristik")},
         {QStringLiteral("Blank"), QStringLiteral("Leer")},
         {QStringLiteral("Create New Folianter Project"), QStringLiteral("Neues Projekt")}});
    QCoreApplication::installTranslator(&german);
    // The window is already filled when the translator is installed, so its texts have to change
    // in place. Retrying gives it time to handle the language change.
    QTRY_COMPARE(assistant.windowTitle(), QStringLiteral("Neues Projekt"));
    QCOMPARE(categories(assistant)->model()->index(1, 0).data().toString(), QStringLiteral("Belletristik"));
    QCOMPARE(categories(assistant)->model()->index(0, 0).data().toString(), QStringLiteral("Leer"));
    QCOMPARE(items(assistant)->model()->index(0, 0).data().toString(), QStringLiteral("Leer"));
    // After removal the source text must come back, which would fail if the window had replaced
    // its untranslated texts for good.
    QCoreApplication::removeTranslator(&german);
    QTRY_COMPARE(categories(assistant)->model()->index(1, 0).data().toString(), QStringLiteral("Fiction"));
}

// Makes a main() with the application object that widgets need. The include after it brings in the
// meta-object code, as a class with Q_OBJECT is defined here and not in a header.
QTEST_MAIN(tst_NewProjectAssistant)

#include "tst_newprojectassistant.moc"
