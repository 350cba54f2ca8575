/*
 * Shows one project item's title in a wrapping label; changing the model drops the item, so
 * setModel() comes before setIndex().
 */
#include "folinspector.h"

#include "folprojectmodel.h"

#include <QLabel>
#include <QVBoxLayout>

FOLInspector::FOLInspector(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("inspector"));
    m_title = new QLabel(this);
    m_title->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(m_title);
    layout->addStretch(1);
    setMinimumWidth(160);
}

FOLInspector::~FOLInspector() = default;

void FOLInspector::setModel(FOLProjectModel *model)
{
    m_model = model;
    setIndex(QModelIndex());
}

void FOLInspector::setIndex(const QModelIndex &index)
{
    // An index from another model counts as none and blanks the title. The text is read here once,
    // not followed afterwards.
    m_index = index.model() == m_model ? index : QModelIndex();
    m_title->setText(m_index.isValid() ? m_index.data(Qt::DisplayRole).toString() : QString());
}
