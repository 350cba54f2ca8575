#include "foleditorpane.h"

#include "folbinder.h"
#include "folprojectmodel.h"
#include "folstatusbar.h"
#include "foltextedit.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

FOLEditorPane::FOLEditorPane(bool firstPane, QWidget *parent) : QWidget(parent), m_firstPane(firstPane)
{
    setObjectName(firstPane ? QStringLiteral("firstPane") : QStringLiteral("secondPane"));
    auto *header = new FOLStatusBar(this);
    m_header = new QLabel(header);
    m_header->setObjectName(QStringLiteral("paneHeader"));
    m_header->setContentsMargins(6, 0, 6, 0);
    header->addWidget(m_header);
    m_textEdit = new FOLTextEdit(this);
    m_textEdit->installEventFilter(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addWidget(m_textEdit, 1);
    updateHeader();
}

FOLEditorPane::~FOLEditorPane() = default;

void FOLEditorPane::setProjectModel(FOLProjectModel *model)
{
    m_model = model;
}

void FOLEditorPane::setSource(const QModelIndexList &indexes)
{
    m_source.clear();
    for (const QModelIndex &index : indexes) {
        if (index.isValid() && index.model() == m_model)
            m_source << QPersistentModelIndex(index);
    }
    // The text of the first item that has one.
    QModelIndex shown;
    for (const QPersistentModelIndex &index : qAsConst(m_source)) {
        if (m_model && !m_model->isFolder(index)) {
            shown = index;
            break;
        }
    }
    m_textEdit->setIndex(shown);
    updateHeader();
    emit viewChanged(currentView());
    emit sourceChanged();
}

QList<QPersistentModelIndex> FOLEditorPane::sourceIndexes() const
{
    QList<QPersistentModelIndex> indexes;
    for (const QPersistentModelIndex &index : m_source) {
        if (index.isValid())
            indexes << index;
    }
    return indexes;
}

QModelIndexList FOLEditorPane::shownIndexes() const
{
    QModelIndexList indexes;
    for (const QPersistentModelIndex &index : sourceIndexes())
        indexes << index;
    return indexes;
}

void FOLEditorPane::renameProjectItem(const QModelIndex &index)
{
    if (m_binder)
        m_binder->renameProjectItem(index);
}

void FOLEditorPane::expandProjectItem(const QModelIndex &index)
{
    if (m_binder)
        m_binder->expandProjectItem(index);
}

void FOLEditorPane::selectProjectItem(const QModelIndex &index)
{
    if (m_binder)
        m_binder->selectProjectItem(index);
}

void FOLEditorPane::selectProjectItems(const QModelIndexList &indexes)
{
    if (m_binder)
        m_binder->selectProjectItems(indexes);
}

void FOLEditorPane::setActive(bool active)
{
    m_active = active;
    updateHeader();
}

QWidget *FOLEditorPane::currentView() const
{
    return m_textEdit;
}

void FOLEditorPane::prepareToClose()
{
    m_textEdit->setIndex(QModelIndex());
}

void FOLEditorPane::updateHeader()
{
    const QModelIndexList shown = shownIndexes();
    QString title;
    if (shown.size() == 1)
        title = shown.first().data(Qt::DisplayRole).toString();
    else if (shown.size() > 1)
        title = tr("Multiple Selection");
    m_header->setText(title);
    m_header->setEnabled(m_active);
}

bool FOLEditorPane::eventFilter(QObject *object, QEvent *event)
{
    if (object == m_textEdit && event->type() == QEvent::FocusIn)
        emit activate(this);
    return QWidget::eventFilter(object, event);
}
