/*
 * Shows a grid of check boxes above a format page handed in by the caller, and keeps each box in
 * step with a partner on a separate elements page. The constructor takes in the format page,
 * copies the partners' states and joins the pairs by signals in both directions. The choices stay
 * with the elements page; the boxes here only mirror them. The columns are measured from the
 * translated headings, so a change of language lays the grid out again.
 */
#include "folearliercompileformatting.h"
#include "ui_folearliercompileformatting.h"

#include "folcompileelements.h"
#include "folcompileformatting.h"

#include <QEvent>
#include <QSignalBlocker>

FOLEarlierCompileFormatting::FOLEarlierCompileFormatting(FOLCompileFormatting *formats,
                                                         FOLCompileElements *elements, QWidget *parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::FOLEarlierCompileFormatting>())
{
    m_ui->setupUi(this);
    m_ui->formatsLayout->addWidget(formats);
    // Taken from a page stack, which hid it.
    formats->show();

    // Indexed by part, then kind of item, as the compile settings are.
    QCheckBox *const boxes[5][3] = {{m_ui->fileTitle, m_ui->groupTitle, m_ui->folderTitle},
                                    {m_ui->fileMeta, m_ui->groupMeta, m_ui->folderMeta},
                                    {m_ui->fileSynopsis, m_ui->groupSynopsis, m_ui->folderSynopsis},
                                    {m_ui->fileNotes, m_ui->groupNotes, m_ui->folderNotes},
                                    {m_ui->fileText, m_ui->groupText, m_ui->folderText}};
    for (int element = 0; element < 5; ++element) {
        for (int kind = 0; kind < 3; ++kind) {
            QCheckBox *box = boxes[element][kind];
            m_boxes[element][kind] = box;
            // Without an elements page, or a partner for this cell, the box still appears and
            // checkBox() returns it, but it is linked to nothing.
            QCheckBox *partner = elements ? elements->checkBox(element, kind) : nullptr;
            if (!partner)
                continue;
            box->setChecked(partner->isChecked());
            // The partner's own signal marks the dialog's settings as changed.
            connect(box, &QCheckBox::toggled, partner, &QCheckBox::setChecked);
            // Signals are blocked so that a change from the partner is not sent back to it; other
            // listeners to this box's toggled signal do not hear of it either.
            connect(partner, &QCheckBox::toggled, box, [box](bool on) {
                const QSignalBlocker quiet(box);
                box->setChecked(on);
            });
        }
    }
    layOutGrid();
}

// Defined here because the header only declares the Ui class, and the unique_ptr needs the
// complete type to delete it.
FOLEarlierCompileFormatting::~FOLEarlierCompileFormatting() = default;

QCheckBox *FOLEarlierCompileFormatting::checkBox(int element, int kind) const
{
    if (element < 0 || element >= 5 || kind < 0 || kind >= 3)
        return nullptr;
    return m_boxes[element][kind];
}

// Each box centred in its cell, each column of boxes as wide as the widest heading.
void FOLEarlierCompileFormatting::layOutGrid()
{
    QGridLayout *grid = m_ui->gridLayout;
    int width = 0;
    for (const QLabel *heading :
         {m_ui->titleLabel, m_ui->metaLabel, m_ui->synopsisLabel, m_ui->notesLabel, m_ui->textLabel})
        width = qMax(width, heading->sizeHint().width());
    // Column 0 keeps its own width. The minimum is replaced rather than raised, so columns can
    // narrow again when a new language has shorter headings.
    for (int column = 1; column <= 5; ++column)
        grid->setColumnMinimumWidth(column, width);
    for (const auto &part : m_boxes) {
        for (QCheckBox *box : part)
            grid->setAlignment(box, Qt::AlignCenter);
    }
}

void FOLEarlierCompileFormatting::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        // The new texts must be in place before the headings are measured.
        m_ui->retranslateUi(this);
        layOutGrid();
    }
    QWidget::changeEvent(event);
}
