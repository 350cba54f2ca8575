#include "folpreferencesdialog.h"

#include "folappearancesettings.h"
#include "folapplicationoptions.h"
#include "folautocorrectionsettings.h"
#include "folcorkboardoptions.h"
#include "foleditorpreferences.h"
#include "folfiledialog.h"
#include "folgeneralsettings.h"
#include "folicon.h"
#include "folmessagebox.h"
#include "folnavigationsettings.h"
#include "foloptions.h"
#include "ui_folpreferencesdialog.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

QString documentsFolder()
{
    return FOLFileDialog::documentsFolder();
}

} // namespace

FOLPreferencesDialog::FOLPreferencesDialog(QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::FOLPreferencesDialog>())
{
    m_ui->setupUi(this);

    // The dialog's own texts are set once; the pages translate themselves.
    QTabWidget *tabs = m_ui->tabWidget;
    const auto icon = [](const char *name) {
        return namedIcon(QStringLiteral("PreferenceIcons"), QLatin1String(name)).icon;
    };
    tabs->addTab(new FOLGeneralSettings(tabs), icon("General"), tr("General"));
    tabs->addTab(new FOLAppearanceSettings(tabs), icon("Appearance"), tr("Appearance"));
    tabs->addTab(new FOLCorkboardOptions(tabs), icon("Corkboard"), tr("Corkboard"));
    tabs->addTab(new FOLNavigationSettings(tabs), icon("Navigation"), tr("Navigation"));
    tabs->addTab(new FOLEditorPreferences(tabs), icon("Editor"), tr("Editor"));
    tabs->addTab(new FOLAutoCorrectionSettings(tabs), icon("AutoCorrect"), tr("Auto-Correction"));
    // The dialog is as wide as all its tabs, so that none hides behind scroll buttons.
    tabs->setUsesScrollButtons(false);

    auto *load = new QAction(tr("Load Preferences..."), this);
    connect(load, &QAction::triggered, this, &FOLPreferencesDialog::loadSettings);
    auto *save = new QAction(tr("Save Preferences..."), this);
    connect(save, &QAction::triggered, this, &FOLPreferencesDialog::saveSettings);

    auto *manage = new QPushButton(QStringLiteral("Manage..."), this);
    manage->setObjectName(QStringLiteral("manageButton"));
    auto *menu = new QMenu(manage);
    menu->addAction(load);
    menu->addAction(save);
    manage->setMenu(menu);

    auto *defaults = new QPushButton(tr("Defaults"), this);
    defaults->setObjectName(QStringLiteral("defaultsButton"));
    connect(defaults, &QPushButton::clicked, this, &FOLPreferencesDialog::resetToDefaults);

    QDialogButtonBox *buttons = m_ui->buttonBox;
    buttons->addButton(manage, QDialogButtonBox::ActionRole);
    buttons->addButton(defaults, QDialogButtonBox::ActionRole);
    connect(buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, this,
            &FOLPreferencesDialog::apply);
    connect(buttons, &QDialogButtonBox::accepted, this, &FOLPreferencesDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &FOLPreferencesDialog::reject);
}

FOLPreferencesDialog::~FOLPreferencesDialog() = default;

namespace {

FOLPreferencesDialog::Maker &installedMaker()
{
    static FOLPreferencesDialog::Maker maker = nullptr;
    return maker;
}

} // namespace

FOLPreferencesDialog *FOLPreferencesDialog::create(QWidget *parent)
{
    if (Maker maker = installedMaker())
        return maker(parent);
    return new FOLPreferencesDialog(parent);
}

void FOLPreferencesDialog::setMaker(Maker maker)
{
    installedMaker() = maker;
}

QTabWidget *FOLPreferencesDialog::tabWidget() const
{
    return m_ui->tabWidget;
}

void FOLPreferencesDialog::readPanes(FOLOptions *store)
{
    if (!store)
        return;
    for (int tab = 0; tab < m_ui->tabWidget->count(); ++tab) {
        if (auto *pane = qobject_cast<FOLPreferencesPane *>(m_ui->tabWidget->widget(tab)))
            pane->readSettings(store);
    }
}

void FOLPreferencesDialog::writePanes(FOLOptions *store)
{
    if (!store)
        return;
    for (int tab = 0; tab < m_ui->tabWidget->count(); ++tab) {
        if (auto *pane = qobject_cast<FOLPreferencesPane *>(m_ui->tabWidget->widget(tab)))
            pane->writeSettings(store);
    }
}

void FOLPreferencesDialog::showEvent(QShowEvent *event)
{
    // Edits that were not applied before the dialog was closed are dropped.
    readPanes(applicationOptions());
    QDialog::showEvent(event);
}

void FOLPreferencesDialog::resetToDefaults()
{
    if (FOLMessageBox::confirmReset(this, FOLMessageBox::ApplicationSettings,
                                    QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    FOLOptions *options = applicationOptions();
    if (!options)
        return;
    const QStringList stored = options->allKeys();
    options->reset();
    // The open windows (a text's margin, the ruler, spelling and the
    // corrections) follow the groups that change; a reset names none, so
    // each group that held a preference is told it changed back.
    for (const QString &key : stored)
        options->removeAndNotify(key);
    readPanes(options);
}

void FOLPreferencesDialog::loadSettings()
{
    const QString path =
        FOLFileDialog::getOpenFileName(this, tr("load"), documentsFolder(), tr("Settings (*.prefs)"));
    if (path.isEmpty())
        return;
    // The file's values go into a store of their own, so that the preferences
    // change only when the writer applies them.
    QTemporaryDir folder;
    bool read = false;
    if (folder.isValid()) {
        FOLOptions file(folder.filePath(QStringLiteral("loaded.prefs")));
        read = file.importFromFile(path);
        if (read)
            readPanes(&file);
    }
    // A file that cannot be read leaves the pages as they were: showing the
    // defaults instead would reset every preference at the next Apply.
    if (!read)
        FOLMessageBox::couldNotRead(this, FOLMessageBox::ApplicationSettings, path, QMessageBox::Ok);
}

QString FOLPreferencesDialog::preferenceFileToSave()
{
    // The only question about replacing a file is asked below, about the
    // name the file is given: the file dialog's own would ask about another.
    QString path = FOLFileDialog::getSaveFileName(
        this, tr("Save"), documentsFolder(), tr("Settings (*.prefs)"), QFileDialog::DontConfirmOverwrite);
    if (path.isEmpty())
        return QString();
    if (QFileInfo(path).suffix().compare(QLatin1String("prefs"), Qt::CaseInsensitive) != 0)
        path += QStringLiteral(".prefs");
    if (QFileInfo::exists(path) &&
        FOLMessageBox::alreadyExists(this, FOLMessageBox::ApplicationSettings, path,
                                     QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return QString();
    return path;
}

void FOLPreferencesDialog::saveSettings()
{
    const QString path = preferenceFileToSave();
    if (path.isEmpty())
        return;
    QTemporaryDir folder;
    bool written = false;
    QString error;
    if (folder.isValid()) {
        FOLOptions file(folder.filePath(QStringLiteral("saved.prefs")));
        // Keys of an existing file that the pages do not write stay in it.
        if (QFileInfo(path).isFile())
            file.importFromFile(path);
        writePanes(&file);
        written = file.exportToFile(path, &error);
    }
    if (!written)
        FOLMessageBox::couldNotSave(this, FOLMessageBox::ApplicationSettings, path,
                                    error.isEmpty() ? QStringList() : QStringList{error}, QMessageBox::Ok);
}

void FOLPreferencesDialog::accept()
{
    writePanes(applicationOptions());
    QDialog::accept();
}

void FOLPreferencesDialog::apply()
{
    writePanes(applicationOptions());
}
