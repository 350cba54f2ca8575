/*
 * Warns before an import in a dialog whose text names two folders of the project and whose tick
 * box writes straight to the application options. updateText builds the text anew at construction
 * and on a change of language. setModel only stores the project, so a caller has to run updateText
 * after it for the titles to appear.
 */
#include "folimportwarningbox.h"

#include "folapplicationoptions.h"
#include "foloptions.h"
#include "folprojectmodel.h"
#include "ui_folimportwarningbox.h"

#include <QEvent>

FOLImportWarningBox::FOLImportWarningBox(QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::FOLImportWarningBox>())
{
    m_ui->setupUi(this);
    updateText();
    resize(sizeHint());
    // The preference is written on the tick itself, so it stays changed even when the box is then
    // cancelled.
    connect(m_ui->checkBox, &QCheckBox::toggled, this, &FOLImportWarningBox::updateAppState);
}

FOLImportWarningBox::~FOLImportWarningBox() = default;

FOLProjectModel *FOLImportWarningBox::model() const
{
    return m_model;
}

void FOLImportWarningBox::setModel(FOLProjectModel *model)
{
    m_model = model;
}

void FOLImportWarningBox::updateText()
{
    // This puts the form's own texts back, so it has to come before the label is filled.
    m_ui->retranslateUi(this);
    QString draft = tr("Draft");
    QString research = tr("Research");
    if (m_model) {
        draft = m_model->title(m_model->draftFolderIndex());
        research = m_model->title(m_model->researchFolderIndex());
    }
    // The label is HTML, so titles are escaped: a folder called A<B would otherwise be read as
    // markup.
    m_ui->label->setText(
        tr("<html><body><h2>Import Files</h2><p>Please note that text files that are imported will be "
           "converted "
           "to RTF for editing.  This can cause certain attachment data, such as images and foot notes, to "
           "be "
           "lost for some text file types.</p><p>Also note that the %1 folder does not support media files - "
           "any "
           "media files imported into the %2 folder will be moved to the %3 Folder.</p></body></html>")
            .arg(draft.toHtmlEscaped(), draft.toHtmlEscaped(), research.toHtmlEscaped()));
}

bool FOLImportWarningBox::warningEnabled()
{
    const FOLOptions *options = applicationOptions();
    // Without application options the warning counts as switched on.
    return !options || options->boolValue(FOLSettings::ShowImportWarning);
}

void FOLImportWarningBox::updateAppState(bool checked)
{
    if (FOLOptions *options = applicationOptions())
        options->setBool(FOLSettings::ShowImportWarning, !checked);
}

void FOLImportWarningBox::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        updateText();
}
