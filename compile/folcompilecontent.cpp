/*
 * Lets the user settle what a compile takes: a button's menu picks the root item, a table shows
 * the rows below it, and a combo box says which rows count. setProjectModel supplies the project
 * that the menu and the first root come from, and until then the table has no rows. Questions
 * about items pass on to the table's model, with the combo's index added where rows are chosen.
 */
#include "folcompilecontent.h"
#include "ui_folcompilecontent.h"

#include "folcompilecontentmodel.h"
#include "folcompileoptions.h"
#include "folcompilesettings.h"
#include "folitemmenu.h"
#include "folprojectmodel.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>

FOLCompileContent::FOLCompileContent(QWidget *parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::FOLCompileContent>()),
      m_model(new FOLCompileContentModel(this))
{
    m_ui->setupUi(this);
    m_ui->tableView->setModel(m_model);
    QHeaderView *header = m_ui->tableView->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(FOLCompileContentModel::TitleColumn, QHeaderView::Stretch);
    // An item view receives its mouse events on the viewport, so a filter on the view itself would
    // miss the clicks.
    m_ui->tableView->viewport()->installEventFilter(this);
    // activated fires only for the user's own choice, so setCurrentIndex in loadSettings does not
    // emit contentsChanged.
    connect(m_ui->includeCombo, QOverload<int>::of(&QComboBox::activated), this,
            &FOLCompileContent::forwardContentsChanged);
}

// Defined here, where the Ui class is complete, because unique_ptr needs the full type to delete
// it.
FOLCompileContent::~FOLCompileContent() = default;

QMenu *FOLCompileContent::folderMenu() const
{
    return m_ui->folderButton->menu();
}

void FOLCompileContent::setProjectModel(FOLProjectModel *model)
{
    m_projectModel = model;
    if (QMenu *old = m_ui->folderButton->menu()) {
        m_ui->folderButton->setMenu(nullptr);
        // The button does not own its menu, so the old one is deleted here, but only once control
        // is back in the event loop, in case one of its actions led to this call.
        old->deleteLater();
    }
    auto *menu = new QMenu(m_ui->folderButton);
    if (model)
        addItemAction(menu, model->draftFolderIndex(), this, SLOT(setRootFolderFromAction()));
    m_ui->folderButton->setMenu(menu);
    setRoot(model ? model->draftFolderIndex() : QModelIndex());
}

// An invalid root empties the table but leaves the button's last text and icon in place.
void FOLCompileContent::setRoot(const QModelIndex &root)
{
    m_model->setRoot(root);
    if (root.isValid()) {
        m_ui->folderButton->setText(root.data(Qt::DisplayRole).toString());
        m_ui->folderButton->setIcon(root.data(Qt::DecorationRole).value<QIcon>());
    }
}

void FOLCompileContent::setRootFolderFromAction()
{
    // sender() is null unless a signal led here, so a direct call only closes the menu.
    auto *action = qobject_cast<QAction *>(sender());
    if (QMenu *menu = m_ui->folderButton->menu())
        menu->close();
    if (!action || !m_projectModel)
        return;
    bool ok = false;
    const int ID = action->data().toInt(&ok);
    if (!ok)
        return;
    const QModelIndex index = m_projectModel->indexForIdentity(ID);
    if (index.isValid())
        setRoot(index);
}

QModelIndexList FOLCompileContent::compileItems() const
{
    return m_model->compileItems(documentSet());
}

bool FOLCompileContent::pageBreakBefore(const QModelIndex &index) const
{
    return m_model->pageBreakBefore(index);
}

bool FOLCompileContent::compileAsIs(const QModelIndex &index) const
{
    return m_model->compileAsIs(index);
}

// The index is read as a DocumentSet value, so the combo's entries must stay in the order
// included, excluded, all. With no current entry it is -1, which selects no rows.
int FOLCompileContent::documentSet() const
{
    return m_ui->includeCombo->currentIndex();
}

void FOLCompileContent::loadSettings(const FOLCompileSettings *settings)
{
    if (settings)
        m_ui->includeCombo->setCurrentIndex(FOLCompileOptions::storedDocumentSet(*settings));
}

void FOLCompileContent::saveSettings(FOLCompileSettings *settings) const
{
    if (settings)
        settings->setInt(FOLSettings::DocumentSet, documentSet());
}

void FOLCompileContent::forwardContentsChanged()
{
    emit contentsChanged();
}

bool FOLCompileContent::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_ui->tableView->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && (mouse->modifiers() & Qt::AltModifier)) {
            const QModelIndex cell = m_ui->tableView->indexAt(mouse->pos());
            // The clicked cell decides for the whole column: if it is unchecked, every row becomes
            // checked.
            if (cell.isValid() && cell.column() != FOLCompileContentModel::TitleColumn)
                m_model->setColumnChecked(cell.column(), !m_model->isChecked(cell.row(), cell.column()));
            // The release stops here, or the view would go on to toggle the clicked cell back. An
            // Alt-click on a title is swallowed too.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FOLCompileContent::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        m_ui->retranslateUi(this);
    QWidget::changeEvent(event);
}
