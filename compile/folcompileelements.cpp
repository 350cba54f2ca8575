/*
 * Keeps a grid of check boxes, five elements by three item kinds, and moves their states to and
 * from the compile settings and options. The constructor fills m_boxes, and the loops that save,
 * load and export all index it by the same two numbers. A toggle of a box in the grid is passed on
 * as contentsChanged.
 */
#include "folcompileelements.h"
#include "ui_folcompileelements.h"

#include "folcompileoptions.h"

FOLCompileElements::FOLCompileElements(QWidget *parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::FOLCompileElements>())
{
    m_ui->setupUi(this);
    // Row and column numbers are cast to Content and ItemKind when saving and loading, so the
    // order here must match those enums: [3][1] is groupNotes.
    QCheckBox *const boxes[5][3] = {{m_ui->fileTitle, m_ui->groupTitle, m_ui->folderTitle},
                                    {m_ui->fileMeta, m_ui->groupMeta, m_ui->folderMeta},
                                    {m_ui->fileSynopsis, m_ui->groupSynopsis, m_ui->folderSynopsis},
                                    {m_ui->fileNotes, m_ui->groupNotes, m_ui->folderNotes},
                                    {m_ui->fileText, m_ui->groupText, m_ui->folderText}};
    for (int element = 0; element < 5; ++element) {
        for (int kind = 0; kind < 3; ++kind) {
            m_boxes[element][kind] = boxes[element][kind];
            connect(boxes[element][kind], &QCheckBox::toggled, this, &FOLCompileElements::contentsChanged);
        }
    }
    updateColumnWidths();
}

// Defined here, where the Ui class is complete, because unique_ptr cannot delete a type that is
// only declared.
FOLCompileElements::~FOLCompileElements() = default;

FOLCompileSettings::ItemKind FOLCompileElements::kindOf(int type, bool hasChildren)
{
    return FOLCompileOptions::kindOf(type, hasChildren);
}

QCheckBox *FOLCompileElements::checkBox(int element, int kind) const
{
    // Both indexes are checked before the array is read: element 5 or kind -1 gives nullptr, which
    // isIncluded turns into false.
    if (element < 0 || element >= 5 || kind < 0 || kind >= 3)
        return nullptr;
    return m_boxes[element][kind];
}

bool FOLCompileElements::isIncluded(int element, int kind) const
{
    const QCheckBox *box = checkBox(element, kind);
    return box && box->isChecked();
}

void FOLCompileElements::saveSettings(FOLCompileSettings *settings) const
{
    if (!settings)
        return;
    for (int element = 0; element < 5; ++element)
        for (int kind = 0; kind < 3; ++kind)
            settings->setIncluded(FOLCompileSettings::Content(element), FOLCompileSettings::ItemKind(kind),
                                  isIncluded(element, kind));
}

void FOLCompileElements::loadSettings(const FOLCompileSettings *settings)
{
    if (!settings)
        return;
    // setChecked emits toggled only for a box whose state changes, so one load can send
    // contentsChanged several times or not at all.
    for (int element = 0; element < 5; ++element)
        for (int kind = 0; kind < 3; ++kind)
            m_boxes[element][kind]->setChecked(settings->isIncluded(FOLCompileSettings::Content(element),
                                                                    FOLCompileSettings::ItemKind(kind)));
}

void FOLCompileElements::fillOptions(FOLCompileOptions &options) const
{
    for (int element = 0; element < 5; ++element)
        for (int kind = 0; kind < 3; ++kind)
            options.included[element][kind] = isIncluded(element, kind);
}

// The check columns (and two empty ones after them) are as wide as the widest row label.
void FOLCompileElements::updateColumnWidths()
{
    // Starting from 0 lets the columns shrink again when a new language has shorter labels.
    int width = 0;
    for (const QLabel *label :
         {m_ui->titleLabel, m_ui->metaLabel, m_ui->synopsisLabel, m_ui->notesLabel, m_ui->textLabel})
        width = qMax(width, label->sizeHint().width());
    for (int column = 1; column <= 5; ++column)
        m_ui->grid->setColumnMinimumWidth(column, width);
}

void FOLCompileElements::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        m_ui->retranslateUi(this);
        // Must follow retranslateUi, since the size hints depend on the new label texts.
        updateColumnWidths();
    }
    QWidget::changeEvent(event);
}
