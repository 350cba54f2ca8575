#include "folkeywordhud.h"

#include "folicon.h"
#include "folkeywordhuddelegate.h"
#include "folkeywordmodel.h"
#include "folprojectmodel.h"
#include "ui_folkeywordhud.h"

#include <QAction>
#include <QEvent>
#include <QMessageBox>

FOLKeywordHUD::FOLKeywordHUD(QWidget *parent, FOLProjectModel *model)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), m_ui(std::make_unique<Ui::KeywordHUD>()),
      m_projectModel(model), m_keywordModel(model ? model->keywordModel() : nullptr)
{
    m_ui->setupUi(this);
    m_ui->addSiblingButton->setIcon(namedIcon(QStringLiteral("Style"), QStringLiteral("AddSibling")).icon);
    m_ui->addChildButton->setIcon(namedIcon(QStringLiteral("Style"), QStringLiteral("AddChild")).icon);
    m_ui->deleteButton->setIcon(namedIcon(QStringLiteral("Style"), QStringLiteral("Delete")).icon);
    connect(m_ui->addSiblingButton, &QPushButton::clicked, this, &FOLKeywordHUD::addSibling);
    connect(m_ui->addChildButton, &QPushButton::clicked, this, &FOLKeywordHUD::addChild);
    connect(m_ui->deleteButton, &QPushButton::clicked, this, &FOLKeywordHUD::removeSelected);
    connect(m_ui->searchButton, &QPushButton::clicked, this, &FOLKeywordHUD::search);

    FOLKeywordHUDTreeView *tree = m_ui->treeView;
    tree->setDropIndicatorShown(true);
    tree->setAcceptDrops(true);
    tree->setModel(m_keywordModel);
    m_delegate = new FOLKeywordHUDDelegate(tree);
    m_delegate->setProjectModel(model);
    tree->setItemDelegate(m_delegate);
    // Delete on the tree deletes the chosen keywords as the button does,
    // asking first when documents carry them. Not while a name is edited:
    // the editor, which then has the keyboard, takes the key for its text.
    auto *deleteKeywords = new QAction(tr("Delete selected keyword(s)"), tree);
    // Only Delete: the X11 bindings of the standard sequence add Ctrl+D, which
    // takes a snapshot elsewhere and must never delete a keyword here.
    deleteKeywords->setShortcut(QKeySequence(Qt::Key_Delete));
    deleteKeywords->setShortcutContext(Qt::WidgetShortcut);
    connect(deleteKeywords, &QAction::triggered, this, &FOLKeywordHUD::removeSelected);
    tree->addAction(deleteKeywords);

    // The project window lists the items found in its binder's search results; a
    // window without the slot leaves Search without effect.
    QWidget *holder = parent ? parent->window() : nullptr;
    if (holder && holder->metaObject()->indexOfSlot("showKeywordSearch(QList<int>)") != -1)
        connect(this, SIGNAL(filterForKeywords(QList<int>)), holder, SLOT(showKeywordSearch(QList<int>)));
}

FOLKeywordHUD::~FOLKeywordHUD() = default;

FOLKeywordHUDTreeView *FOLKeywordHUD::treeView() const
{
    return m_ui->treeView;
}

QPushButton *FOLKeywordHUD::addSiblingButton() const
{
    return m_ui->addSiblingButton;
}

QPushButton *FOLKeywordHUD::addChildButton() const
{
    return m_ui->addChildButton;
}

QPushButton *FOLKeywordHUD::deleteButton() const
{
    return m_ui->deleteButton;
}

QPushButton *FOLKeywordHUD::searchButton() const
{
    return m_ui->searchButton;
}

void FOLKeywordHUD::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        m_ui->retranslateUi(this);
    QWidget::changeEvent(event);
}

void FOLKeywordHUD::addKeyword(int row, const QModelIndex &parent)
{
    if (!m_keywordModel)
        return;
    QString name = tr("Untitled");
    for (int counter = 1; counter < 100 && m_keywordModel->indexForTitle(name).isValid(); ++counter)
        name = tr("Untitled-%1").arg(counter);
    if (!m_keywordModel->insertKeyword(row, parent, name))
        return;
    // The model places the row within the parent's children.
    const QModelIndex added = m_keywordModel->indexForTitle(name);
    m_ui->treeView->setCurrentIndex(added);
    m_ui->treeView->edit(added);
}

void FOLKeywordHUD::addChild()
{
    QItemSelectionModel *selection = m_ui->treeView->selectionModel();
    const QModelIndex parent = selection->hasSelection() ? m_ui->treeView->currentIndex() : QModelIndex();
    addKeyword(0, parent);
}

void FOLKeywordHUD::addSibling()
{
    QItemSelectionModel *selection = m_ui->treeView->selectionModel();
    const QModelIndex current = m_ui->treeView->currentIndex();
    if (!selection->hasSelection() || !current.isValid())
        addKeyword(0, QModelIndex());
    else
        addKeyword(current.row() + 1, current.parent());
}

QList<int> FOLKeywordHUD::selectedIDs() const
{
    QList<int> IDs;
    const QModelIndexList selected = m_ui->treeView->selectionModel()->selectedIndexes();
    for (const QModelIndex &index : selected)
        IDs << (index.isValid() ? int(index.internalId()) : -1);
    return IDs;
}

QList<int> FOLKeywordHUD::descendantIDs(const QModelIndex &index) const
{
    QList<int> IDs;
    for (int row = 0; row < m_keywordModel->rowCount(index); ++row) {
        const QModelIndex child = m_keywordModel->index(row, 0, index);
        IDs << int(child.internalId()) << descendantIDs(child);
    }
    return IDs;
}

void FOLKeywordHUD::search()
{
    const QList<int> IDs = selectedIDs();
    if (!IDs.isEmpty())
        emit filterForKeywords(IDs);
}

void FOLKeywordHUD::removeSelected()
{
    if (!m_keywordModel)
        return;
    const QModelIndexList selected = m_ui->treeView->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return;
    // The children go with their parent, so a document that carries any of them
    // loses a keyword just as well.
    QList<int> removed = selectedIDs();
    for (const QModelIndex &index : selected) {
        if (index.isValid())
            removed << descendantIDs(index);
    }
    if (FOLKeywordHUDDelegate::keywordsInUse(m_projectModel, removed)) {
        QMessageBox box(QMessageBox::Question, tr("Keyword in Use"),
                        tr("This keyword is in use by documents in the project; deleting it will also remove "
                           "it from these documents.<br>Continue?"),
                        QMessageBox::Ok | QMessageBox::Cancel, window());
        box.setTextFormat(Qt::RichText);
        if (box.exec() != QMessageBox::Ok)
            return;
    }
    // Removing a keyword takes its children along; their indexes then turn invalid.
    QList<QPersistentModelIndex> keywords;
    for (const QModelIndex &index : selected)
        keywords << QPersistentModelIndex(index);
    for (const QPersistentModelIndex &keyword : qAsConst(keywords)) {
        if (keyword.isValid())
            m_keywordModel->removeKeyword(keyword);
    }
}
