/*
 * Lets the writer pick a template, a name and a location, and then asks for the project by signal
 * instead of making it. populateTemplates reads the template files into m_templates and
 * m_categories; choosing a category fills the template rows from these, and choosing a row updates
 * the description and the buttons. accept works out the path and decides whether to open a
 * project, replace one, refuse, or ask for a new one. The refusal helpers read m_projectPath, so
 * accept has to set it first. The host may be absent, and each use of it allows for that.
 */
#include "folnewprojectassistant.h"

#include "folapplicationoptions.h"
#include "folfilenames.h"
#include "folmessagebox.h"
#include "folnewprojecthost.h"
#include "foloptions.h"
#include "folprojectfolderformat.h"
#include "folprojectlock.h"
#include "foltakenplace.h"
#include "ui_folnewprojectassistant.h"
#include "usertemplatesfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QStandardItemModel>

namespace {

// Both roles have the same number, which does no harm as they belong to different models: paths to
// the template rows, keys to the category rows.
constexpr int PathRole = Qt::UserRole;
constexpr int KeyRole = Qt::UserRole;

// The category rows: the first stands for the blank project.
const struct
{
    // The text is only marked for translation here and translated in fillCategories. The key is
    // not translated, as it is compared with the category a template names.
    const char *text;
    const char *key;
    const char *icon;
} categoryRows[] = {
    {QT_TRANSLATE_NOOP("FOLNewProjectAssistant", "Blank"), "", ":/TemplateCategories/Blank"},
    {QT_TRANSLATE_NOOP("FOLNewProjectAssistant", "Fiction"), "Fiction", ":/TemplateCategories/Fiction"},
    {QT_TRANSLATE_NOOP("FOLNewProjectAssistant", "Non-Fiction"), "NonFiction",
     ":/TemplateCategories/NonFiction"},
    {QT_TRANSLATE_NOOP("FOLNewProjectAssistant", "Poetry & Lyrics"), "Poetry", ":/TemplateCategories/Poetry"},
    {QT_TRANSLATE_NOOP("FOLNewProjectAssistant", "Scriptwriting"), "Scriptwriting",
     ":/TemplateCategories/Scripts"},
    {QT_TRANSLATE_NOOP("FOLNewProjectAssistant", "Miscellaneous"), "Miscellaneous",
     ":/TemplateCategories/Misc"},
};

// A template may name this category outright; it is then filed under the empty key, which stands
// for the blank project's row.
const QString BlankCategory = QStringLiteral("Blank");

// The size a picture of the resources is shown at, no larger than the box.
QSize iconSize(const QString &resource, const QSize &box)
{
    const QSize size = QIcon(resource).actualSize(box);
    return size.isValid() ? size : box;
}

// Whether anything lies at the path, a link that leads nowhere included.
bool existsAt(const QString &path)
{
    const QFileInfo info(path);
    // exists() follows a link and is false when its target is gone, so isSymLink has to be asked
    // as well.
    return info.exists() || info.isSymLink();
}

} // namespace

FOLNewProjectAssistant::FOLNewProjectAssistant(QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::FOLNewProjectAssistant>()),
      m_templateModel(new QStandardItemModel(this)), m_categoryModel(new QStandardItemModel(this))
{
    m_ui->setupUi(this);
    // Closing only hides the window, so the same one can be shown again.
    setAttribute(Qt::WA_DeleteOnClose, false);

    m_ui->categoryView->setViewMode(QListView::ListMode);
    m_ui->categoryView->setIconSize(iconSize(QStringLiteral(":/TemplateCategories/Blank"), QSize(50, 55)));
    m_ui->itemsView->setViewMode(QListView::IconMode);
    m_ui->itemsView->setMovement(QListView::Static);
    m_ui->itemsView->setIconSize(iconSize(QStringLiteral(":/TemplateIcons/TemplateBlank"), QSize(128, 128)));
    m_ui->itemsView->setModel(m_templateModel);
    fillCategories();
    m_ui->categoryView->setModel(m_categoryModel);

    connect(m_ui->browseButton, &QPushButton::clicked, m_ui->locationCombo, &FOLLocationCombo::browse);
    connect(m_ui->setAsDefaultButton, &QPushButton::clicked, this,
            &FOLNewProjectAssistant::setCurrentAsDefault);
    connect(m_ui->openExisting, &QPushButton::clicked, this, &FOLNewProjectAssistant::openExistingProject);
    connect(m_ui->createButton, &QPushButton::clicked, this, &FOLNewProjectAssistant::accept);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &FOLNewProjectAssistant::reject);
    // The selection models exist only once the views have their item models, so these connections
    // come after both setModel calls.
    connect(m_ui->categoryView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &FOLNewProjectAssistant::setCurrentCategory);
    connect(m_ui->itemsView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &FOLNewProjectAssistant::setCurrentItem);
    connect(m_ui->nameEdit, &QLineEdit::textChanged, this, &FOLNewProjectAssistant::setProjectName);

    QPalette palette = m_ui->itemsView->palette();
    const QColor midlight = this->palette().color(QPalette::Midlight);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, midlight);
    m_ui->itemsView->setPalette(palette);

    m_ui->tempateCheck->hide();
    // So that the application's shortcuts work while the window has the focus.
    if (FOLNewProjectHost *host = FOLNewProjectHost::instance())
        addActions(host->sharedActions());

    m_ui->openRecent->setEnabled(false);
    // No signal has come yet, so this gives the buttons and the description their state for no
    // selection.
    setCurrentItem(QModelIndex());
}

FOLNewProjectAssistant::~FOLNewProjectAssistant()
{
    delete m_recentMenu;
}

QSize FOLNewProjectAssistant::sizeHint() const
{
    // Room for two rows of four templates, each titled in up to three lines,
    // so that a category's templates are seen without scrolling; whoever
    // shows the window bounds it by the screen.
    const QSize cell = m_ui->itemsView->iconSize() + QSize(16, 3 * fontMetrics().lineSpacing() + 16);
    const QSize wanted(4 * cell.width(), 2 * cell.height());
    // Adds only what the view lacks in each direction; a view already larger than wanted does not
    // shrink the window.
    return QDialog::sizeHint() + (wanted - m_ui->itemsView->sizeHint()).expandedTo(QSize(0, 0));
}

// The rows are made once and afterwards only given their titles again, so a change of language
// keeps the current category. Titles are matched by position, so the model has to keep the order
// of categoryRows.
void FOLNewProjectAssistant::fillCategories()
{
    if (m_categoryModel->rowCount() == 0) {
        for (const auto &row : categoryRows) {
            auto *item = new QStandardItem(QIcon(QString::fromLatin1(row.icon)), QString());
            item->setData(QString::fromLatin1(row.key), KeyRole);
            item->setEditable(false);
            m_categoryModel->appendRow(item);
        }
    }
    for (int row = 0; row < m_categoryModel->rowCount(); ++row)
        m_categoryModel->item(row)->setText(tr(categoryRows[row].text));
}

// Gives the row of a category key, such as 3 for "Poetry", or -1 for a key no row has. "Blank" is
// looked up as the empty key.
int FOLNewProjectAssistant::categoryRow(const QString &key) const
{
    const QString rowKey = key == BlankCategory ? QString() : key;
    for (int row = 0; row < m_categoryModel->rowCount(); ++row) {
        if (m_categoryModel->item(row)->data(KeyRole).toString() == rowKey)
            return row;
    }
    return -1;
}

// Asks the host for a fresh menu and disables the button when there is none or it is empty.
void FOLNewProjectAssistant::updateRecentMenu()
{
    QMenu *old = m_recentMenu;
    FOLNewProjectHost *host = FOLNewProjectHost::instance();
    QMenu *menu = host ? host->recentProjectsMenu(this) : nullptr;
    m_ui->openRecent->setMenu(menu);
    m_recentMenu = menu;
    m_ui->openRecent->setEnabled(menu && !menu->isEmpty());
    // The host may hand back the same menu, which must then live on. An old one goes only after
    // the button has let go of it, and through deleteLater, so not while an event is still being
    // handled.
    if (old && old != menu)
        old->deleteLater();
}

// Reads the built-in templates and then the user's, and selects the default one. It starts by
// emptying both tables, so it can run again before each showing.
void FOLNewProjectAssistant::populateTemplates()
{
    const FOLOptions *options = applicationOptions();
    const QString defaultPath = options ? options->stringValue(FOLSettings::DefaultTemplatePath) : QString();

    m_templates.clear();
    m_categories.clear();

    QStringList files;
    const QDir builtIn(QStringLiteral(":/StandardTemplates"));
    for (const QString &name : builtIn.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase))
        files.append(builtIn.absoluteFilePath(name));
    const QDir user(userTemplatesFolder());
    for (const QString &name :
         user.entryList({QStringLiteral("*.foliatemplate")}, QDir::Files, QDir::Name | QDir::IgnoreCase))
        files.append(user.absoluteFilePath(name));

    FOLProjectFolderFormat format;
    int defaultCategory = -1;
    for (const QString &path : qAsConst(files)) {
        TemplateInfo info;
        // A template that cannot be read is left out without a word.
        if (!format.readTemplateInfoFile(path, info))
            continue;
        m_templates.insert(path, info);
        const QString category = info.category() == BlankCategory ? QString() : info.category();
        m_categories.insert(category, path);
        // Stays -1 when the default template is gone, cannot be read or names an unknown category;
        // the first row is then chosen below.
        if (path == defaultPath)
            defaultCategory = categoryRow(category);
    }

    // The rows are filled again even when the category stays the same, so
    // that a template saved since the last showing is listed.
    const QModelIndex category = m_categoryModel->index(qMax(0, defaultCategory), 0);
    // Setting the index that is already current sends no currentChanged, so the slot is called
    // directly in that case.
    if (m_ui->categoryView->currentIndex() == category)
        setCurrentCategory(category);
    else
        m_ui->categoryView->setCurrentIndex(category);

    // Comes after the category is set, because setCurrentCategory fills these rows and selects the
    // first. If no row matches, that first row stays selected.
    for (int row = 0; row < m_templateModel->rowCount(); ++row) {
        const QModelIndex index = m_templateModel->index(row, 0);
        // The blank project's row has no path, so it is the one that matches when no default path
        // is stored.
        if (index.data(PathRole).toString() == defaultPath) {
            m_ui->itemsView->setCurrentIndex(index);
            break;
        }
    }
}

void FOLNewProjectAssistant::setCurrentCategory(const QModelIndex &index)
{
    m_templateModel->clear();
    const QString key = index.data(KeyRole).toString();
    // An invalid index also gives an empty key, so validity is checked too; otherwise the blank
    // project would be offered with no category chosen.
    if (key.isEmpty() && index.isValid()) {
        auto *blank = new QStandardItem(QIcon(QStringLiteral(":/TemplateIcons/TemplateBlank")), tr("Blank"));
        blank->setEditable(false);
        m_templateModel->appendRow(blank);
    }
    if (index.isValid()) {
        for (const QString &path : m_categories.values(key)) {
            const auto found = m_templates.constFind(path);
            if (found == m_templates.constEnd())
                continue;
            auto *item = new QStandardItem(QIcon(QPixmap::fromImage(found->image())), found->title());
            item->setData(path, PathRole);
            item->setEditable(false);
            m_templateModel->appendRow(item);
        }
    }
    // Selecting the first row brings setCurrentItem through the signal. Clearing the model sends
    // none, so for an empty category it is called by hand, or the old description and enabled
    // buttons would remain.
    if (m_templateModel->rowCount() > 0)
        m_ui->itemsView->setCurrentIndex(m_templateModel->index(0, 0));
    else
        setCurrentItem(QModelIndex());
}

// The blank project's row has no path and so is not found in m_templates: its description is
// empty, but it can still be made the default.
void FOLNewProjectAssistant::setCurrentItem(const QModelIndex &index)
{
    updateCreateButton();
    m_ui->setAsDefaultButton->setEnabled(index.isValid());
    const auto found = m_templates.constFind(index.data(PathRole).toString());
    if (found != m_templates.constEnd())
        m_ui->itemsDescription->setPlainText(found->description());
    else
        m_ui->itemsDescription->clear();
}

void FOLNewProjectAssistant::setProjectName(const QString &)
{
    updateCreateButton();
}

// Tests the name after safeFileName, as accept does, so a name of which nothing usable is left
// keeps Create disabled.
void FOLNewProjectAssistant::updateCreateButton()
{
    m_ui->createButton->setEnabled(m_ui->itemsView->currentIndex().isValid() &&
                                   !safeFileName(m_ui->nameEdit->text()).isEmpty());
}

void FOLNewProjectAssistant::setCurrentAsDefault()
{
    const QModelIndex current = m_ui->itemsView->currentIndex();
    FOLOptions *options = applicationOptions();
    // For the blank project this stores an empty path, which populateTemplates matches to the
    // blank row at the next showing.
    if (current.isValid() && options)
        options->setString(FOLSettings::DefaultTemplatePath, current.data(PathRole).toString());
}

// Does not call QDialog::accept, so the window stays open unless whoever receives openProject or
// newProject closes it. After a refusal the writer can therefore change the name or location and
// try again.
void FOLNewProjectAssistant::accept()
{
    // As Create is disabled without a template row: a category without
    // templates offers nothing to create from.
    const QModelIndex current = m_ui->itemsView->currentIndex();
    if (!current.isValid())
        return;
    m_templatePath = current.data(PathRole).toString();
    const QString location = m_ui->locationCombo->currentLocation();
    const QString name = safeFileName(m_ui->nameEdit->text());
    // Without a name the path would be the location folder itself.
    if (name.isEmpty() || location.isEmpty())
        return;
    m_projectPath = QDir(location).absoluteFilePath(name);
    // "Novel" becomes "Novel.folia", while a name already ending in .folia or .foliax is kept as
    // typed.
    if (!m_projectPath.endsWith(QLatin1String(".folia")) && !m_projectPath.endsWith(QLatin1String(".foliax")))
        m_projectPath += QLatin1String(".folia");

    FOLNewProjectHost *host = FOLNewProjectHost::instance();
    // Asked before anything on disk is looked at: if the host gives a path, that project is opened
    // and nothing is replaced.
    const QString openPath = host ? host->openProjectPath(m_projectPath) : QString();
    if (!openPath.isEmpty()) {
        emit openProject(openPath);
        return;
    }

    const bool exists = existsAt(m_projectPath);
    if (exists && isProjectPath(1, m_projectPath)) {
        // Files of the writer's own in the project are not the project's to
        // remove: the writer is told which, and the project stays.
        if (refuseWritersFiles() || refuseOpenElsewhere())
            return;
        if (FOLMessageBox::alreadyExists(this, FOLMessageBox::Project, m_projectPath,
                                         QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            return;
        // The old project must be gone whole, or the new one would be made
        // among its remains.
        FOLProjectFolderFormat *format = host ? host->projectFolderFormat() : nullptr;
        // The question may have stood open for a long time, and files or a lock may have appeared
        // meanwhile, so both checks are made again just before the removal.
        if (refuseWritersFiles() || refuseOpenElsewhere())
            return;
        // The new project is asked for only after the old one was removed. Without a host there is
        // no format to remove it with, and the writer gets the same message as for a failed
        // removal.
        if (format && isProjectPath(2, m_projectPath) && format->removeProject(m_projectPath))
            emit newProject(m_projectPath, m_templatePath);
        else
            FOLMessageBox::couldNotRemove(this, FOLMessageBox::Project, m_projectPath, QMessageBox::Ok);
        return;
    }
    // What is there but is not a project is never removed; the writer only gets an explanation.
    if (exists) {
        refuseWhatIsThere();
        return;
    }
    emit newProject(m_projectPath, m_templatePath);
}

void FOLNewProjectAssistant::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        m_ui->retranslateUi(this);
        fillCategories();
        // The blank row's title is set in code, so retranslateUi does not reach it. It can only be
        // the first row and is known by its missing path; a template's title is left alone.
        const QModelIndex first = m_templateModel->index(0, 0);
        if (first.isValid() && first.data(PathRole).toString().isEmpty())
            m_templateModel->setData(first, tr("Blank"));
    }
}

// Returns true when the writer has been told and accept has to stop. Only a project with other
// files in it is refused here; other findings return false and are left to the caller.
bool FOLNewProjectAssistant::refuseWritersFiles()
{
    if (FOLProjectFolderFormat::placeTaken(m_projectPath) !=
        FOLProjectFolderFormat::PlaceTaken::ByProjectWithOthers)
        return false;
    QMessageBox box(this);
    box.setIcon(QMessageBox::Critical);
    box.setWindowTitle(tr("Project Not Created"));
    box.setStandardButtons(QMessageBox::Ok);
    box.setText(
        tr("\"%1\" holds files of yours and cannot be replaced").arg(QFileInfo(m_projectPath).fileName()));
    box.setInformativeText(FOLProjectFolderFormat::placeTakenReason(m_projectPath));
    FOLMessageBox::run(&box);
    return true;
}

bool FOLNewProjectAssistant::refuseOpenElsewhere()
{
    // What another program has open there, and saves into, is not replaced;
    // a lock left by a program that ended is no obstacle.
    if (!userLockHeldElsewhere(m_projectPath))
        return false;
    // completeBaseName drops the last suffix, so the title says "Novel" for Novel.folia, while the
    // text below gives the full path.
    FOLMessageBox::refuse(this, tr("Project Not Created"),
                          tr("\"%1\" is open in another program and cannot be replaced")
                              .arg(QFileInfo(m_projectPath).completeBaseName()),
                          tr("The project at %1 is open in another program. Close it there first: only then "
                             "can a new project take its place.")
                              .arg(QDir::toNativeSeparators(m_projectPath)));
    return true;
}

void FOLNewProjectAssistant::refuseWhatIsThere()
{
    // isDir follows links, so links are ruled out first: a link to a folder holding a .foliax file
    // gets the general message below, not the one about versions.
    const QFileInfo info(m_projectPath);
    // A project of another version: the box says so itself.
    if (!info.isSymLink() && info.isDir() &&
        !QDir(m_projectPath)
             .entryList({QStringLiteral("*.foliax")}, QDir::Files | QDir::Hidden | QDir::System)
             .isEmpty()) {
        FOLMessageBox::projectIncompatible(this, FOLMessageBox::Project, m_projectPath, QMessageBox::Ok);
        return;
    }
    // Anything else is no project at all, and is called so.
    QMessageBox box(this);
    box.setIcon(QMessageBox::Warning);
    box.setWindowTitle(tr("Project Not Created"));
    box.setStandardButtons(QMessageBox::Ok);
    box.setText(tr("\"%1\" already exists and is not a project").arg(info.fileName()));
    // Two sentences joined by a space: what becomes of the thing already there, then what the
    // writer can do.
    box.setInformativeText(FOLTakenPlace::keptText(m_projectPath, FOLTakenPlace::Made::Project) +
                           QLatin1Char(' ') + tr("Choose another name or location for the new project."));
    FOLMessageBox::run(&box);
}
