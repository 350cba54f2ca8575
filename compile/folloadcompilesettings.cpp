/*
 * Runs a dialog over a list of preset files, whose paths the model gives as Qt::EditRole data. A
 * change of the current row goes through selectItem, which decides whether Delete and OK can be
 * used. Import, export and delete work on the files themselves and then have the model read them
 * again. Around a model reset, unhideRows and hideRows keep two special rows out of the list, and
 * hideRows brings the buttons back in line with the current row.
 */
#include "folloadcompilesettings.h"

#include "folcompilepresets.h"
#include "folfiledialog.h"
#include "follocationcombo.h"
#include "folmessagebox.h"
#include "folsavedcompilesettings.h"
#include "ui_folloadcompilesettings.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QStandardPaths>

namespace {

// Where both the import and the export file dialog start.
QString documentsFolder()
{
    return FOLLocationCombo::proposedFolder();
}

} // namespace

FOLLoadCompileSettings::FOLLoadCompileSettings(QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::FOLLoadCompileSettings>()),
      m_model(new FOLSavedCompileSettings(this))
{
    m_ui->setupUi(this);
    connect(m_ui->buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_ui->importButton, &QPushButton::clicked, this, &FOLLoadCompileSettings::importSettings);
    connect(m_ui->exportButton, &QPushButton::clicked, this, &FOLLoadCompileSettings::exportSettings);
    connect(m_ui->deleteButton, &QPushButton::clicked, this, &FOLLoadCompileSettings::deleteCurrent);

    // Turns Delete and OK off until a row is current. The view has no model yet and so no
    // selection model, which is why selectItem checks for null.
    selectItem(QModelIndex());
    m_ui->listView->setModel(m_model);
    // setModel gives the view a new selection model, so this connection has to come after it.
    connect(m_ui->listView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &FOLLoadCompileSettings::selectItem);
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, &FOLLoadCompileSettings::unhideRows);
    // Connected after setModel, so the view's own handling of the reset has run by the time the
    // rows are hidden.
    connect(m_model, &QAbstractItemModel::modelReset, this, &FOLLoadCompileSettings::hideRows);
    // Comes last so that the first filling of the list already passes through the slots connected
    // above.
    m_model->rebuild();
}

FOLLoadCompileSettings::~FOLLoadCompileSettings() = default;

// With no current row the index is invalid, its data is an empty QVariant and the result an empty
// string.
QString FOLLoadCompileSettings::currentPath() const
{
    return m_ui->listView->currentIndex().data(Qt::EditRole).toString();
}

void FOLLoadCompileSettings::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        m_ui->retranslateUi(this);
    QDialog::changeEvent(event);
}

void FOLLoadCompileSettings::selectItem(const QModelIndex &index)
{
    // A row can become current without being selected; selecting it here keeps the highlighted row
    // and the one the buttons act on the same.
    QItemSelectionModel *selection = m_ui->listView->selectionModel();
    if (index.isValid() && selection && !selection->isSelected(index))
        selection->select(index, QItemSelectionModel::ClearAndSelect);
    m_ui->deleteButton->setEnabled(index.isValid() && !m_model->isPredefined(index));
    m_ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(index.isValid());
}

void FOLLoadCompileSettings::unhideRows()
{
    // Runs before the reset, while the model still gives the row numbers under which hideRows hid
    // them. A row number of -1 means there is no such row.
    for (const int row : {m_model->customRow(), m_model->separatorRow()}) {
        if (row != -1)
            m_ui->listView->setRowHidden(row, false);
    }
}

void FOLLoadCompileSettings::hideRows()
{
    for (const int row : {m_model->customRow(), m_model->separatorRow()}) {
        if (row != -1)
            m_ui->listView->setRowHidden(row, true);
    }
    // A reset forgets the current row without saying so.
    selectItem(m_ui->listView->currentIndex());
}

void FOLLoadCompileSettings::rebuildAndChoose(const QString &path)
{
    m_model->rebuild();
    // Looked up after the rebuild, since a reset makes earlier indexes invalid. If the path is no
    // longer listed, no row is chosen here.
    const QModelIndex index = m_model->rowOfPath(path);
    if (index.isValid())
        m_ui->listView->setCurrentIndex(index);
}

// Asks for a file, settles a name clash with the writer, then checks and copies it. The checks
// stop at the first failure, so a file that cannot be read does not cause the presets folder to be
// made.
void FOLLoadCompileSettings::importSettings()
{
    const QString chosen = FOLFileDialog::getOpenFileName(this, tr("Import Compile Settings"),
                                                          documentsFolder(), QStringLiteral("*.ini"));
    if (chosen.isEmpty())
        return;
    // The preset is named by the part before the first dot: "Draft.ini" and "Draft.v2.ini" both
    // become "Draft.ini" in the writer's folder. arg() applies to the literal alone, so a percent
    // sign in the folder's path is left as it is.
    const QString target =
        FOLCompilePresets::userFolder() + QStringLiteral("/%1.ini").arg(QFileInfo(chosen).baseName());
    if (QFileInfo::exists(target) &&
        FOLMessageBox::alreadyExists(this, FOLMessageBox::CompileSettings,
                                     FOLCompilePresets::presetName(target),
                                     QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    // A file the settings reader takes nothing from would list as a preset that never applies.
    if (FOLCompilePresets::isReadable(chosen) && QDir().mkpath(FOLCompilePresets::userFolder()) &&
        FOLCompilePresets::copy(chosen, target)) {
        rebuildAndChoose(target);
        return;
    }
    FOLMessageBox::couldNotRead(this, FOLMessageBox::ExportedCompileSettings, chosen, QMessageBox::Ok);
}

void FOLLoadCompileSettings::exportSettings()
{
    const QModelIndex current = m_ui->listView->currentIndex();
    if (!current.isValid())
        return;
    // The question below is the only one: the file dialog's own would ask twice.
    const QString chosen =
        FOLFileDialog::getSaveFileName(this, tr("Export Compile Settings"), documentsFolder(),
                                       QStringLiteral("*.ini"), QFileDialog::DontConfirmOverwrite);
    if (chosen.isEmpty())
        return;
    if (QFileInfo::exists(chosen) &&
        FOLMessageBox::alreadyExists(this, FOLMessageBox::ExportedCompileSettings, chosen,
                                     QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    // Taken as a string before the list is rebuilt, because the current index does not outlive a
    // reset; the same preset can then be made current again.
    const QString source = current.data(Qt::EditRole).toString();
    QString error;
    if (FOLCompilePresets::copy(source, chosen, &error)) {
        rebuildAndChoose(source);
        return;
    }
    FOLMessageBox::couldNotSave(this, FOLMessageBox::ExportedCompileSettings, chosen, {error},
                                QMessageBox::Ok);
}

void FOLLoadCompileSettings::deleteCurrent()
{
    const QModelIndex current = m_ui->listView->currentIndex();
    // Holds to the same rule as the Delete button's state, so a predefined preset is kept even if
    // this is reached another way.
    if (!current.isValid() || m_model->isPredefined(current))
        return;
    const QString path = current.data(Qt::EditRole).toString();
    if (path.isEmpty())
        return;
    // Read while the row still exists, as both the question and the failure message need it.
    const QString name = current.data(Qt::DisplayRole).toString();
    if (FOLMessageBox::confirmRemove(this, FOLMessageBox::CompileSettings, name,
                                     QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    if (QFile::remove(path)) {
        // No row is chosen afterwards. If the reset leaves none current, hideRows turns Delete and
        // OK off until the writer picks another preset.
        m_model->rebuild();
        return;
    }
    FOLMessageBox::couldNotRemove(this, FOLMessageBox::CompileSettings, name, QMessageBox::Ok);
}
