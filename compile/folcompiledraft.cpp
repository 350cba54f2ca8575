/*
 * Lets the writer choose compile settings on five pages, stores them with the project, and
 * compiles and prints or writes the manuscript. setProjectModel() must come first: it makes the
 * store the pages are filled from, and without a model accept() does nothing. Values move from
 * store to pages in showSettings() and back in saveSettings(), which also runs whenever the dialog
 * closes. Around both, a three-way comparison of the values last seen on disk, those on disk now
 * and those held here takes in what another program changed. Two choices, output format and
 * preset, live in the project's own settings and are followed separately from the pages.
 */
#include "folcompiledraft.h"
#include "ui_folcompiledraft.h"

#include "folcompilecontent.h"
#include "folcompileelements.h"
#include "folcompileengine.h"
#include "folcompileformatting.h"
#include "folcompilepresets.h"
#include "folcompileseparators.h"
#include "folcompilesettingnames.h"
#include "folcompilesettings.h"
#include "folcompiletextoptions.h"
#include "folfiledialog.h"
#include "folfilenames.h"
#include "foliniformat.h"
#include "folloadcompilesettings.h"
#include "follocationcombo.h"
#include "folmessagebox.h"
#include "folprojectmodel.h"
#include "folprojectsettings.h"
#include "folsavecompilesettings.h"
#include "folsavedcompilesettings.h"
#include "folsettingscarry.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStandardPaths>
#include <QTextDocument>

FOLCompileDraft::FOLCompileDraft(QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::FOLCompileDraft>())
{
    m_ui->setupUi(this);
    // The dialog starts folded. toggleDetails() keeps no flag of its own but reads the state from
    // whether detailsView is visible, so these four widgets have to be hidden and shown together.
    m_ui->categoryView->hide();
    m_ui->detailsView->hide();
    m_ui->loadButton->hide();
    m_ui->saveButton->hide();

    m_ui->buttonBox->setStandardButtons(QDialogButtonBox::Cancel);
    m_ui->buttonBox->addButton(tr("Compile"), QDialogButtonBox::AcceptRole);
    connect(m_ui->buttonBox, &QDialogButtonBox::accepted, this, &FOLCompileDraft::accept);
    connect(m_ui->buttonBox, &QDialogButtonBox::rejected, this, &FOLCompileDraft::reject);

    // The order in which the pages are added below is their index in the stack. It has to match
    // the names given to categoryView and the Page enum, because a row number is used directly as
    // a page index.
    m_content = new FOLCompileContent(this);
    m_formatting = new FOLCompileFormatting(this);
    m_elements = new FOLCompileElements(this);
    m_separators = new FOLCompileSeparators(this);
    m_textOptions = new FOLCompileTextOptions(this);
    for (QWidget *page : {static_cast<QWidget *>(m_content), static_cast<QWidget *>(m_formatting),
                          static_cast<QWidget *>(m_elements), static_cast<QWidget *>(m_separators),
                          static_cast<QWidget *>(m_textOptions)})
        m_ui->detailsView->addWidget(page);
    m_ui->categoryView->addItems(
        {tr("Content"), tr("Formatting"), tr("Elements"), tr("Separators"), tr("Text Options")});
    connect(m_ui->categoryView, &QListWidget::currentRowChanged, m_ui->detailsView,
            &QStackedWidget::setCurrentIndex);
    // Set after the connection above, so the list and the stack both start at the first page.
    m_ui->categoryView->setCurrentRow(0);

    connect(m_ui->detailsButton, &QToolButton::clicked, this, &FOLCompileDraft::toggleDetails);
    connect(m_ui->loadButton, &QPushButton::clicked, this, &FOLCompileDraft::loadSetting);
    connect(m_ui->saveButton, &QPushButton::clicked, this, &FOLCompileDraft::saveCurrentSetting);

    // The Load dialog owns the list of presets, and "Format As:" shows the same model. Whatever
    // rebuilds that list therefore resets the combo box too.
    m_loadDialog = new FOLLoadCompileSettings(this);
    m_ui->formatCombo->setModel(m_loadDialog->model());
    // activated comes only from a choice the user makes. The many setCurrentIndex() calls in this
    // class move the combo box without applying a preset to the store.
    connect(m_ui->formatCombo, QOverload<int>::of(&QComboBox::activated), this,
            &FOLCompileDraft::activatePreset);
    m_ui->formatCombo->setCurrentIndex(m_loadDialog->model()->customRow());
    // The Load dialog rebuilds the list after each import, export or removal;
    // "Format As:" keeps naming the preset applied last (or "Custom").
    FOLSavedCompileSettings *presets = m_loadDialog->model();
    // Rows may be numbered differently after a rebuild, so the choice is carried over as a file
    // path. It has to be read before the reset, while the combo box still has its current row.
    connect(presets, &QAbstractItemModel::modelAboutToBeReset, this,
            [this]() { m_shownPresetPath = shownPresetPath(); });
    connect(presets, &QAbstractItemModel::modelReset, this, [this, presets]() {
        const QModelIndex row =
            m_shownPresetPath.isEmpty() ? QModelIndex() : presets->rowOfPath(m_shownPresetPath);
        // A preset that is no longer in the list, for instance one just removed, falls back to
        // "Custom".
        m_ui->formatCombo->setCurrentIndex(row.isValid() ? row.row() : presets->customRow());
    });

    // Any edit on a page means the settings no longer match the named preset. Signals sent while
    // the pages are being filled are turned away in selectCustom() by m_loading.
    connect(m_content, &FOLCompileContent::contentsChanged, this, &FOLCompileDraft::selectCustom);
    connect(m_formatting, &FOLCompileFormatting::contentsChanged, this, &FOLCompileDraft::selectCustom);
    connect(m_elements, &FOLCompileElements::contentsChanged, this, &FOLCompileDraft::selectCustom);
    connect(m_separators, &FOLCompileSeparators::contentsChanged, this, &FOLCompileDraft::selectCustom);
    connect(m_textOptions, &FOLCompileTextOptions::contentsChanged, this, &FOLCompileDraft::selectCustom);
}

// Defined here and not in the header because unique_ptr needs the complete Ui class to delete it,
// and the header only declares that class.
FOLCompileDraft::~FOLCompileDraft() = default;

namespace {

// A static inside a function is initialised on first use, so a maker can be installed even during
// the start-up of other static objects.
FOLCompileDraft::Maker &installedMaker()
{
    static FOLCompileDraft::Maker maker = nullptr;
    return maker;
}

// The only two keys of the project settings that this dialog compares and takes over; the other
// keys in that file are left alone.
const QString compileFormatKey = QStringLiteral("compileFormat");
const QString compilePresetKey = QStringLiteral("compilePreset");

// Takes into settings, key by key, the value the file holds now (onDisk)
// where it differs from what this window read or wrote (before) while the
// settings still hold that; only those keys when given. A key both changed
// keeps the settings' value and is listed in kept; a key taken is listed in
// taken.
bool takeChanged(QSettings *settings, const QMap<QString, QVariant> &before,
                 const QMap<QString, QVariant> &onDisk, const QStringList &only, QStringList *kept,
                 QStringList *taken)
{
    // With no keys given, the union of both maps is needed: a key only in before was removed from
    // the file, and a key only in onDisk was added to it.
    QStringList keys = only;
    if (keys.isEmpty()) {
        keys = before.keys() + onDisk.keys();
        keys.removeDuplicates();
    }
    bool took = false;
    for (const QString &key : qAsConst(keys)) {
        // An invalid QVariant stands for "not there" in all three values, so adding and removing a
        // key are compared in the same way as changing one.
        const QVariant theirs = onDisk.value(key);
        const QVariant was = before.value(key);
        const QVariant ours = settings->contains(key) ? settings->value(key) : QVariant();
        // Nothing to do when the file still holds what was last seen, or when both sides arrived
        // at the same value.
        if (FOLSettingsCarry::sameValue(key, theirs, was) || FOLSettingsCarry::sameValue(key, ours, theirs))
            continue;
        // Both sides changed the key. With 1 last seen and 2 on disk, a store still holding 1
        // takes the 2, while a store holding 3 keeps its 3 and the key goes into kept.
        if (!FOLSettingsCarry::sameValue(key, ours, was)) {
            *kept << key;
            continue;
        }
        // An invalid value means the other program removed the key, so it is removed here too and
        // not stored as an empty value.
        if (theirs.isValid())
            settings->setValue(key, theirs);
        else
            settings->remove(key);
        *taken << key;
        took = true;
    }
    return took;
}

// Settings by their names, each once, in the order given: "A", "A and B",
// "A, B and C".
QStringList namesOf(const QStringList &keys)
{
    QStringList named;
    for (const QString &key : keys)
        named << QLatin1Char('"') + FOLCompileSettingNames::name(key) + QLatin1Char('"');
    // Duplicates are dropped by label, not by key: two keys may share one name, and the message
    // should count and show it once.
    named.removeDuplicates();
    return named;
}

QString listed(const QStringList &named)
{
    // value(0) gives the only name, or an empty string for an empty list, so callers need not
    // check the size.
    if (named.size() < 2)
        return named.value(0);
    // For A, B and C, mid(0, 2) joins to "A, B" and last() supplies C, which gives "A, B and C".
    return FOLCompileDraft::tr("%1 and %2", "the last two of several settings")
        .arg(QStringList(named.mid(0, named.size() - 1)).join(FOLCompileDraft::tr(", ", "between settings")),
             named.last());
}

// Keys missing from values stay missing from the result. takeChanged() reads that absence as "not
// set", so no empty entry may be put in their place.
QMap<QString, QVariant> onlyKeys(const QMap<QString, QVariant> &values, const QStringList &keys)
{
    QMap<QString, QVariant> some;
    for (const QString &key : keys) {
        if (values.contains(key))
            some.insert(key, values.value(key));
    }
    return some;
}

} // namespace

FOLCompileDraft *FOLCompileDraft::create(QWidget *parent)
{
    // Without an installed maker the plain dialog is built. Either way the parent is passed on,
    // and with it the usual Qt ownership.
    if (Maker maker = installedMaker())
        return maker(parent);
    return new FOLCompileDraft(parent);
}

void FOLCompileDraft::setMaker(Maker maker)
{
    // Affects only dialogs created from now on; passing nullptr brings back the plain dialog.
    installedMaker() = maker;
}

void FOLCompileDraft::setProjectModel(FOLProjectModel *model)
{
    // m_model is a QPointer and turns null when the old model is destroyed, in which case there is
    // nothing left to disconnect.
    if (m_model && m_model != model)
        disconnect(m_model, &FOLProjectModel::pathChanged, this, &FOLCompileDraft::followProjectPath);
    m_model = model;
    if (model) {
        // setProjectModel() may be called again with the same model. UniqueConnection keeps
        // followProjectPath() from then running twice for each change of path.
        connect(model, &FOLProjectModel::pathChanged, this, &FOLCompileDraft::followProjectPath,
                Qt::UniqueConnection);
    }
    // The store is made once. On later calls followProjectPath() replaces it only if the settings
    // file of the model lies elsewhere.
    if (model && !m_settings) {
        m_settings = new FOLCompileSettings(model->path(), this);
        rememberStoredValues();
        // The project's settings were read when the project opened: what
        // another program chose since is taken, and shown, as it is later.
        if (FOLProjectSettings *project = model->projectSettings()) {
            // The baseline becomes what the project settings hold in memory, not what
            // rememberStoredValues() just read from disk. With "a" in memory and "b" on disk, a
            // baseline of "a" shows that the file changed, and "b" is taken by loadSettings(). A
            // baseline of "b" would look like no change and the choice would be missed.
            m_storedProjectValues.clear();
            for (const QString &key : {compileFormatKey, compilePresetKey}) {
                if (project->contains(key))
                    m_storedProjectValues.insert(key, project->value(key));
            }
        }
    } else if (model) {
        followProjectPath();
    }
    loadSettings();
    showProjectChoices();
}

void FOLCompileDraft::followProjectPath()
{
    if (!m_model || !m_settings)
        return;
    const QString fileName = FOLCompileSettings::settingsFilePath(m_model->path());
    // Absolute paths are compared, so the same file spelled differently does not cause a needless
    // move of the store.
    if (QFileInfo(fileName).absoluteFilePath() == QFileInfo(m_settings->fileName()).absoluteFilePath())
        return;
    // The settings this dialog holds, written or not, go with the project to
    // its new place; the file it left keeps what it holds.
    FOLCompileSettings *left = m_settings;
    // The old store has to outlive this step, because its values, including those not yet written,
    // are copied out of it next.
    m_settings = new FOLCompileSettings(m_model->path(), this);
    QString error;
    // A failure here is only logged. The dialog goes on with the store at the new place either
    // way.
    if (!FOLSettingsCarry::carry(left, m_settings, &error))
        qWarning("Compile settings were not saved: %s", qPrintable(error));
    left->deleteLater();
    // rememberStoredValues() keeps the old baseline when a file cannot be read. Without clearing
    // it first, the values of the file left behind would be compared with the new file.
    m_storedValues.clear();
    m_storedProjectValues.clear();
    rememberStoredValues();
}

void FOLCompileDraft::showProjectChoices()
{
    // What the writer chose when the project was compiled last, also in an
    // earlier session.
    if (FOLProjectSettings *project = m_model ? m_model->projectSettings() : nullptr) {
        // findData() gives -1 for a format the combo box does not have; the combo box then stays
        // where it is.
        const int format = m_ui->compileCombo->findData(project->compileFormat());
        if (format >= 0)
            m_ui->compileCombo->setCurrentIndex(format);
        FOLSavedCompileSettings *presets = m_loadDialog->model();
        const QString preset = project->compilePreset();
        const QModelIndex row = preset.isEmpty() ? QModelIndex() : presets->rowOfPath(preset);
        m_ui->formatCombo->setCurrentIndex(row.isValid() ? row.row() : presets->customRow());
    }
    // A choice this program does not offer (a format it lacks, a preset it
    // does not have) shows as another, yet stays stored until the writer
    // chooses here.
    m_shownFormat = m_ui->compileCombo->currentFormat();
    // These are the values saveSettings() compares with to tell a choice made here from one merely
    // shown. They are read back from the combo boxes, not from the project, so that a fallback
    // shown in place of an unknown choice does not count as chosen.
    m_shownPreset = shownPresetPath();
    m_presetChosen = false;
}

void FOLCompileDraft::rememberStoredValues()
{
    bool read = false;
    if (m_settings) {
        // The file itself is read, not the settings object, whose values may include changes not
        // yet written. If the read fails the former baseline stays, since an empty one would make
        // every key in the file look newly added.
        const QMap<QString, QVariant> values = FOLSettingsCarry::keysOnDisk(m_settings->fileName(), &read);
        if (read)
            m_storedValues = values;
    }
    if (FOLProjectSettings *project = m_model ? m_model->projectSettings() : nullptr) {
        const QMap<QString, QVariant> values = FOLSettingsCarry::keysOnDisk(project->fileName(), &read);
        if (read)
            m_storedProjectValues = onlyKeys(values, {compileFormatKey, compilePresetKey});
    }
}

// Must run after the pages were written into the store, if they hold edits, and before sync().
// Only then does takeChanged() see the writer's edits as this window's own, and only then is the
// file still as the other program left it.
bool FOLCompileDraft::takeChangedElsewhere()
{
    QStringList kept;
    QStringList taken;
    bool took = false;
    bool read = false;
    // A file gone (the folder moved, or removed by hand) is no setting
    // changed: what this window holds is written again.
    if (m_settings && QFile::exists(m_settings->fileName())) {
        const QMap<QString, QVariant> values = FOLSettingsCarry::keysOnDisk(m_settings->fileName(), &read);
        if (read)
            took = takeChanged(m_settings, m_storedValues, values, {}, &kept, &taken);
    }
    bool tookChoice = false;
    FOLProjectSettings *project = m_model ? m_model->projectSettings() : nullptr;
    // Inside an open group QSettings would resolve the two keys relative to that group and compare
    // the wrong entries, so the project's choices are left for a later call.
    if (project && project->group().isEmpty() && QFile::exists(project->fileName())) {
        const QMap<QString, QVariant> values = FOLSettingsCarry::keysOnDisk(project->fileName(), &read);
        if (read)
            tookChoice = takeChanged(project, m_storedProjectValues, values,
                                     {compileFormatKey, compilePresetKey}, &kept, &taken);
    }
    // The project settings changed under the combo boxes. Showing them again also resets the
    // values saveSettings() compares with, so the choice taken is not overwritten by the one shown
    // before.
    if (tookChoice)
        showProjectChoices();
    // A conflict in which this window's value stood still goes on to the message, although nothing
    // was taken.
    if (!took && !tookChoice && kept.isEmpty())
        return false;
    // The log names the raw keys; the message below uses the labels the writer knows.
    qWarning() << "the compile settings of" << (m_model ? m_model->path() : QString())
               << "were changed by another program; taken:" << taken << "kept here:" << kept;
    // Each named once: a setting's choice and its text stand under one label.
    const QStringList named = namesOf(kept);
    const QStringList namedTaken = namesOf(taken);
    const QString between = tr(", ", "between settings");
    QString text;
    // Worded for one label or several. When nothing was taken it is built from an empty list, and
    // the branches for that case do not use it.
    const QString takenText = namedTaken.size() == 1 ? tr("its change to %1").arg(namedTaken.first())
                                                     : tr("its changes to %1").arg(listed(namedTaken));
    if (kept.isEmpty())
        text = tr("Another program changed the compile settings of this project since this window read "
                  "them: this window took %1.",
                  "its change or changes to the settings named")
                   .arg(takenText);
    else if (!took && !tookChoice && named.size() == 1)
        text = tr("Another program changed the compile setting %1 of this project, which this window changed "
                  "too: this window's stands.")
                   .arg(named.first());
    else if (!took && !tookChoice)
        text = tr("Another program changed %n compile settings of this project (%1), which this window "
                  "changed too: this window's stand.",
                  nullptr, named.size())
                   .arg(named.join(between));
    else if (named.size() == 1)
        text = tr("Another program changed the compile settings of this project since this window read "
                  "them. This window took %1; where both changed one, %2, this window's stands.",
                  "its change or changes to the settings named; the setting both changed")
                   .arg(takenText, named.first());
    else
        text = tr("Another program changed the compile settings of this project since this window read "
                  "them. This window took %1; where both changed the same %2 settings (%3), this window's "
                  "stand.",
                  "its change or changes to the settings named; how many both changed; their names")
                   .arg(takenText, QString::number(named.size()), named.join(between));
    FOLMessageBox::notifyAside(QMessageBox::Information, this,
                               tr("Compile Settings Changed by Another Program"), text);
    // Values merely kept do not count: the pages show them already, so saveSettings() need not
    // fill the pages again.
    return took || tookChoice;
}

// After this the baseline equals the files, also for keys where this window's value stood. The
// other program's value then no longer counts as new, and the same conflict is not told a second
// time.
void FOLCompileDraft::loadSettings()
{
    // The project's settings may have read another program's choices
    // already: shown as they stand, whatever was taken.
    takeChangedElsewhere();
    showProjectChoices();
    showSettings();
    // What was taken and told is what this window read: a change the writer
    // makes to it next is this window's own.
    rememberStoredValues();
}

void FOLCompileDraft::showSettings()
{
    // The former value is put back at the end, not simply false, so that a call from within
    // another load does not end the outer one's protection early.
    const bool wasLoading = m_loading;
    m_loading = true;
    // The content page gets its model before its settings are loaded, also when there is no store
    // and the other pages stay as they are.
    m_content->setProjectModel(m_model);
    if (m_settings) {
        m_content->loadSettings(m_settings);
        m_formatting->loadSettings(m_settings);
        m_elements->loadSettings(m_settings);
        m_textOptions->loadSettings(m_settings);
        m_separators->loadSettings(m_settings);
    }
    m_loading = wasLoading;
}

void FOLCompileDraft::saveSettings()
{
    if (!m_settings)
        return;
    // The pages go into the store first. takeChangedElsewhere() below compares the store with the
    // files, so an edit still only on a page would look unchanged, and the other program's value
    // would replace it.
    m_content->saveSettings(m_settings);
    m_formatting->saveSettings(m_settings);
    m_elements->saveSettings(m_settings);
    m_separators->saveSettings(m_settings);
    m_textOptions->saveSettings(m_settings);
    if (FOLProjectSettings *project = m_model ? m_model->projectSettings() : nullptr) {
        // Written only if it differs from what was shown. If the project stores a format the combo
        // box lacks, closing the dialog leaves that format stored.
        if (m_ui->compileCombo->currentFormat() != m_shownFormat)
            project->setCompileFormat(m_ui->compileCombo->currentFormat());
        // The paths alone do not tell everything. A stored preset missing here shows as "Custom",
        // with an empty path; after an edit on a page the path is still empty and equal to
        // m_shownPreset, but m_presetChosen makes the empty path replace the stored one.
        if (m_presetChosen || shownPresetPath() != m_shownPreset)
            project->setCompilePreset(shownPresetPath());
    }
    // What the pages show is compiled: they show what was taken.
    if (takeChangedElsewhere())
        showSettings();
    // sync() comes after the comparison, so another program's changes are taken or reported before
    // this window's values are written. A failure is logged and does not stop the choices below
    // from being written.
    if (!m_settings->sync())
        qWarning("Compile settings were not saved: %s", qPrintable(m_settings->lastError()));
    // The choices go to disk with the pages: another program compiling this
    // project next reads them.
    FOLProjectSettings *project = m_model ? m_model->projectSettings() : nullptr;
    if (project && !project->sync())
        qWarning("Compile choices were not saved: %s", qPrintable(project->lastError()));
    // Taken after both writes, so that the next comparison does not mistake this dialog's own
    // values for those of another program.
    rememberStoredValues();
}

QString FOLCompileDraft::shownPresetPath() const
{
    // The edit role of a row is read as the path of the preset's file. No row and the "Custom" row
    // both give an empty string, which is also how the project settings store "no preset".
    const FOLSavedCompileSettings *presets = m_loadDialog->model();
    const int row = m_ui->formatCombo->currentIndex();
    return row < 0 || row == presets->customRow() ? QString()
                                                  : presets->index(row, 0).data(Qt::EditRole).toString();
}

QModelIndexList FOLCompileDraft::compileItems() const
{
    return m_content->compileItems();
}

FOLCompileOptions FOLCompileDraft::options() const
{
    // Gathered afresh from the pages at each call, not from the store, so edits not yet saved
    // count as well. Each page fills in its own part of the same object.
    FOLCompileOptions options;
    options.documentSet = m_content->documentSet();
    m_formatting->fillOptions(options);
    m_elements->fillOptions(options);
    m_separators->fillOptions(options);
    m_textOptions->fillOptions(options);
    return options;
}

int FOLCompileDraft::conversionFlags() const
{
    return options().conversionFlags();
}

QTextDocument *FOLCompileDraft::compile(QObject *parent, const QModelIndexList &indexes, int flags,
                                        bool markReadInPart)
{
    // The engine lives only for this call, so the two callbacks can capture this. End notes and
    // missing documents are copied out before it goes, and replace those of the compile before.
    FOLCompileEngine engine(m_model, options());
    engine.setMarksReadInPart(markReadInPart);
    engine.setPageBreakBefore([this](const QModelIndex &index) { return m_content->pageBreakBefore(index); });
    engine.setCompileAsIs([this](const QModelIndex &index) { return m_content->compileAsIs(index); });
    QTextDocument *document = engine.compile(parent, indexes, flags);
    m_endNotes = engine.endNotes();
    m_missing = engine.missingDocuments();
    return document;
}

void FOLCompileDraft::selectCustom()
{
    // Filling the pages from the store can send the same signals as typing does. Without this
    // check, applying a preset would switch "Format As:" to "Custom" at once.
    if (m_loading)
        return;
    const int customRow = m_loadDialog->model()->customRow();
    if (customRow >= 0)
        m_ui->formatCombo->setCurrentIndex(customRow);
    // The pages no longer hold the preset applied last.
    m_presetChosen = true;
}

void FOLCompileDraft::activatePreset(int row)
{
    FOLSavedCompileSettings *presets = m_loadDialog->model();
    // Choosing "Custom" by hand leaves the pages alone. saveSettings() still notices it, because
    // the path shown is now empty and differs from m_shownPreset if a preset was shown.
    if (row < 0 || row == presets->customRow() || !m_settings)
        return;
    const QString path = presets->index(row, 0).data(Qt::EditRole).toString();
    // Set even when the preset chosen is the one already shown, so that it is stored anyway at the
    // next save.
    m_presetChosen = true;
    if (FOLCompilePresets::apply(m_settings, path, this))
        showSettings();
}

void FOLCompileDraft::loadSetting()
{
    if (m_loadDialog->exec() != QDialog::Accepted || !m_settings)
        return;
    const QString path = m_loadDialog->currentPath();
    // The file may have gone since the list was built; the store and the pages then stay as they
    // are.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    if (!FOLCompilePresets::apply(m_settings, path, this))
        return;
    // The Load dialog has a selection of its own, so "Format As:" has to be moved to the same
    // preset here. The pages are filled last, from the store the preset was applied to.
    const QModelIndex row = m_loadDialog->model()->rowOfPath(path);
    if (row.isValid())
        m_ui->formatCombo->setCurrentIndex(row.row());
    showSettings();
}

void FOLCompileDraft::saveCurrentSetting()
{
    if (!m_settings)
        return;
    // The preset is written from the store, so the pages have to be stored first. They stay stored
    // even if the dialog for the name is then cancelled.
    saveSettings();
    // The dialog for the name is made on first use and kept; later uses only clear what was typed
    // before.
    if (!m_saveDialog)
        m_saveDialog = new FOLSaveCompileSettings(this);
    else
        m_saveDialog->clear();
    if (m_saveDialog->exec() != QDialog::Accepted)
        return;
    const QString path = FOLCompilePresets::save(m_settings, m_saveDialog->name(), this);
    if (path.isEmpty())
        return;
    FOLSavedCompileSettings *presets = m_loadDialog->model();
    // The new file has no row until the list is rebuilt. The rebuild itself restores the preset
    // shown before, so the new one has to be selected afterwards.
    presets->rebuild();
    const QModelIndex row = presets->rowOfPath(path);
    m_ui->formatCombo->setCurrentIndex(row.isValid() ? row.row() : presets->customRow());
}

void FOLCompileDraft::toggleDetails()
{
    QScreen *screen = this->screen();
    // Without a screen the empty rectangle has height 0, which is treated below like a low screen.
    const QRect area = screen ? screen->availableGeometry() : QRect();
    if (m_ui->detailsView->isVisible()) {
        m_ui->categoryView->hide();
        m_ui->detailsView->hide();
        m_ui->loadButton->hide();
        m_ui->saveButton->hide();
        // On a screen with at most 700 pixels of usable height the icon and its label give way to
        // the open pages; here they come back.
        if (area.height() <= 700) {
            m_ui->iconLabel->show();
            m_ui->label->show();
        }
        return;
    }
    m_ui->categoryView->show();
    m_ui->detailsView->show();
    m_ui->loadButton->show();
    m_ui->saveButton->show();
    if (area.height() <= 700) {
        m_ui->iconLabel->hide();
        m_ui->label->hide();
    }
    // Called last, because the size asked for depends on which widgets are shown by now.
    keepOnScreen();
}

void FOLCompileDraft::keepOnScreen()
{
    QScreen *screen = this->screen();
    // Before the window is shown its frame is not known, so the sums below would have no sound
    // basis.
    if (!screen || !isVisible())
        return;
    const QRect area = screen->availableGeometry();
    // The layout has to take in the widgets just shown before sizeHint() is asked; otherwise it
    // could still answer for the folded dialog.
    updateGeometry();
    layout()->activate();
    // Opened where it stood folded, it grows down and to the right, past the
    // screen's edge on a screen of ordinary height.
    const QSize frame = frameGeometry().size() - geometry().size();
    // resize() sets the size without the window frame, while the screen has to hold it with the
    // frame. A usable area of 1366 by 728 and a frame adding 2 by 32 leave room for 1364 by 696.
    const QSize room = area.size() - frame;
    resize(sizeHint().expandedTo(minimumSizeHint()).boundedTo(room));
    // Read back after resize(), since the layout's minimum may have made the dialog larger than
    // asked.
    const QSize outer = size() + frame;
    // QRect::right() is left + width - 1, hence the + 1. On an area from 0 to 1920, a dialog 1000
    // wide standing at 1200 moves to 1920 - 1000 = 920. If it is wider than the area, qMax lets
    // the left edge win, and likewise the top edge below.
    const int x = qMax(area.left(), qMin(pos().x(), area.right() + 1 - outer.width()));
    const int y = qMax(area.top(), qMin(pos().y(), area.bottom() + 1 - outer.height()));
    move(x, y);
}

void FOLCompileDraft::done(int result)
{
    // accept() and reject() of QDialog both end here, so Cancel stores the pages too. It gives up
    // the compile, not the settings.
    saveSettings();
    QDialog::done(result);
}

void FOLCompileDraft::accept()
{
    if (!m_model)
        return;
    // Stored before compiling: saving may take in another program's changes and show them on the
    // pages, and options() then reads the pages.
    saveSettings();
    const QModelIndexList items = compileItems();
    // Only RTF has notes of its own; elsewhere kept notes become end notes.
    const bool formatHasNotes = m_ui->compileCombo->currentFormat() == FOLFormatComboBox::RichText;
    // Compiled without a parent, so the unique_ptr alone owns the document and frees it at every
    // return below.
    std::unique_ptr<QTextDocument> document(
        compile(nullptr, items, options().conversionFlags(formatHasNotes), true));
    // Whatever becomes of the manuscript, the documents of plain text it
    // took are told of by this compile or by their own views, never later
    // by some other reader over something else.
    const auto leftToViews = qScopeGuard([this] { m_missing.leavePlainTextToViews(); });
    // Separators alone (empty lines, page breaks) are no manuscript either;
    // a picture counts as text here.
    if (items.isEmpty() || document->toPlainText().trimmed().isEmpty()) {
        // An empty file or page would look like a compiled manuscript.
        QMessageBox box(QMessageBox::Information, tr("Compile"),
                        tr("There is nothing to compile. Choose the documents to compile on the "
                           "Content page, and the elements they write on the Elements page."),
                        QMessageBox::Ok, this);
        // With nothing to show for the compile, unreadable documents are the likelier reason, so
        // the box names them in place of the advice on what to choose.
        if (m_missing.count() > 0) {
            box.setIcon(QMessageBox::Warning);
            box.setWindowTitle(m_missing.count() == 1 ? tr("Document Could Not Be Read")
                                                      : tr("Documents Could Not Be Read"));
            box.setText((m_missing.count() == 1
                             ? tr("Nothing was compiled: the document to compile could not be read.")
                             : tr("Nothing was compiled: the documents to compile could not be read.")) +
                        QStringLiteral("\n\n") + m_missing.text());
            // Named here with why: no box tells of them again.
            m_missing.noteTold();
        }
        FOLMessageBox::run(&box);
        return;
    }
    FOLFormatComboBox *output = m_ui->compileCombo;
    // The file dialog below sees the name as typed, before the writer adds the
    // format's suffix; only the writer knows the file that would be replaced.
    output->setConfirmOverwrite(true);

    const int format = output->currentFormat();
    // A copy, because compile() replaces m_missing at each call, while the questions and messages
    // below have to speak of the documents of this compile.
    const FOLMissingDocuments missing = m_missing;
    // The wording follows what is missing. Of three items left out, textCount() 3 speaks of
    // documents only, 0 of notes or synopses only, and 1 of both. When whole texts are all there,
    // cutTextCount() tells whether some text was read only in part.
    if (format == FOLFormatComboBox::Print) {
        // Notes or a synopsis left out leave the text of their item in it.
        if (!missing.askToGoOn(
                this, tr("Documents Could Not Be Read"),
                missing.textCount() == missing.count()
                    ? (missing.count() == 1
                           ? tr("The manuscript would be printed without the document below.")
                           : tr("The manuscript would be printed without the documents below."))
                : missing.textCount() == 0 && missing.cutTextCount() > 0
                    ? tr("The manuscript would be printed without the notes or synopses below.")
                : missing.textCount() == 0
                    ? tr("The manuscript would be printed with the text of every document, but "
                         "without the notes or synopses below.")
                    : tr("The manuscript would be printed without the documents, notes and "
                         "synopses below."),
                missing.count() == 1 ? tr("Print Without It") : tr("Print Without Them"),
                missing.cutTextCount() == 0
                    ? tr("The manuscript would be printed with the text of every document, and the notes "
                         "or synopses below as far as they could be read.")
                : missing.cutCount() == 1
                    ? tr("The manuscript would be printed with the document below as far as "
                         "it could be read.")
                    : tr("The manuscript would be printed with the documents below as far as "
                         "they could be read."),
                tr("Print What Was Read"), tr("The manuscript would be printed.")))
            return;
        // Told before the print dialog, as the question is: the dialog may
        // be cancelled, and what was read is told as the compile read it.
        missing.tellPlainText(this, tr("The manuscript goes to the printer next."));
        // A failed print was told by the writer.
        output->printDocument(document.get(), m_model->printer());
        // Ends in done(), which stores the pages once more before closing.
        QDialog::accept();
        return;
    }
    // Indexed by the format's distance from PDF, so the rows have to follow the order of the
    // formats in FOLFormatComboBox, from PDF to WebPage.
    static const struct
    {
        const char *title;
        const char *filter;
    } files[] = {{"Save As PDF", "*.pdf"},
                 {"Save As Rich Text", "*.rtf"},
                 {"Save As Plain Text", "*.txt"},
                 {"Save As Web Page", "*.html"}};
    // Has to come before the table is indexed: a format outside this range has no row in it.
    if (format < FOLFormatComboBox::PDF || format > FOLFormatComboBox::WebPage)
        return;
    const auto &file = files[format - FOLFormatComboBox::PDF];
    const QString proposed =
        QDir(FOLLocationCombo::proposedFolder()).filePath(safeFileName(m_model->projectName()));
    const QString path =
        FOLFileDialog::getSaveFileName(this, QString::fromLatin1(file.title), proposed,
                                       QString::fromLatin1(file.filter), QFileDialog::DontConfirmOverwrite);
    if (path.isEmpty())
        return;
    // Asked only once a path is chosen, so that the question can name the file. filePathFor()
    // gives the name that will really be written, suffix included, and declining leaves the dialog
    // open.
    if (!missing.askToGoOn(
            this, tr("Documents Could Not Be Read"),
            (missing.textCount() == missing.count()
                 ? (missing.count() == 1
                        ? tr("The manuscript would be written to %1 without the document below.")
                        : tr("The manuscript would be written to %1 without the documents "
                             "below."))
             : missing.textCount() == 0 && missing.cutTextCount() > 0
                 ? tr("The manuscript would be written to %1 without the notes or synopses below.")
             : missing.textCount() == 0
                 ? tr("The manuscript would be written to %1 with the text of every document, "
                      "but without the notes or synopses below.")
                 : tr("The manuscript would be written to %1 without the documents, notes and "
                      "synopses below."))
                .arg(QDir::toNativeSeparators(FOLFormatComboBox::filePathFor(path, format))),
            missing.count() == 1 ? tr("Compile Without It") : tr("Compile Without Them"),
            (missing.cutTextCount() == 0
                 ? tr("The manuscript would be written to %1 with the text of every document, and the "
                      "notes or synopses below as far as they could be read.")
             : missing.cutCount() == 1 ? tr("The manuscript would be written to %1 with the "
                                            "document below as far as it could be read.")
                                       : tr("The manuscript would be written to %1 with the "
                                            "documents below as far as they could be read."))
                .arg(QDir::toNativeSeparators(FOLFormatComboBox::filePathFor(path, format))),
            tr("Compile What Was Read"),
            tr("The manuscript would be written to %1.")
                .arg(QDir::toNativeSeparators(FOLFormatComboBox::filePathFor(path, format)))))
        return;
    // A failed write has been reported by the writer, and a declined
    // replacement needs another name: the dialog stays open for both.
    if (output->writeDocumentAs(document.get(), path, nullptr, format)) {
        missing.tellPlainText(
            this, tr("The manuscript was written to %1.")
                      .arg(QDir::toNativeSeparators(FOLFormatComboBox::filePathFor(path, format))));
        // Reached only after a successful write. The dialog closes through done(), and the scope
        // guard above runs as this method returns.
        QDialog::accept();
    }
}

void FOLCompileDraft::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        m_ui->retranslateUi(this);
    // The base class gets the event in any case, since it handles changes other than the language
    // as well.
    QDialog::changeEvent(event);
}
