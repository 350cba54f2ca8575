#include "folinspectorsnapshots.h"

#include "folreadnotice.h"
#include "folsnapshottable.h"
#include "folstatusbar.h"
#include "minisplitter.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

FOLInspectorSnapshots::FOLInspectorSnapshots(QWidget *parent)
    : FOLInspectorComponent(parent), m_table(new FOLSnapshotTable), m_preview(new QTextBrowser),
      m_title(new QLabel), m_rollBack(new QPushButton)
{
    m_table->setPreviewDocument(m_preview->document());
    m_table->setFrameShape(QFrame::NoFrame);

    auto *header = new FOLStatusBar(this);
    m_title->setSizePolicy(QSizePolicy::Expanding, m_title->sizePolicy().verticalPolicy());
    header->addWidget(m_title);
    header->addSeparator();
    header->addAction(m_table->deleteAction());
    header->addSeparator();
    header->addAction(m_table->takeSnapshotAction());

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_rollBack);
    connect(m_rollBack, &QPushButton::clicked, m_table->rollBackAction(), &QAction::trigger);
    // The button speaks the action's words, in whatever language the action has.
    connect(m_table->rollBackAction(), &QAction::changed, m_rollBack,
            [this] { m_rollBack->setText(m_table->rollBackAction()->text()); });

    // The line over the preview says why it is not the whole snapshot, as
    // long as that snapshot is chosen.
    auto *shown = new QWidget;
    auto *shownLayout = new QVBoxLayout(shown);
    shownLayout->setContentsMargins(0, 0, 0, 0);
    shownLayout->setSpacing(0);
    auto *notice = new FOLReadNotice(shown);
    shownLayout->addWidget(notice);
    shownLayout->addWidget(m_preview, 1);
    m_table->setPreviewNotice(notice);

    // The line over the list says, as long as the item is chosen, that its
    // list could be read only in part: the rows are then not every
    // snapshot as it was listed.
    auto *listed = new QWidget;
    auto *listedLayout = new QVBoxLayout(listed);
    listedLayout->setContentsMargins(0, 0, 0, 0);
    listedLayout->setSpacing(0);
    auto *listNotice = new FOLReadNotice(listed);
    listNotice->setObjectName(QStringLiteral("snapshotListNotice"));
    listedLayout->addWidget(listNotice);
    listedLayout->addWidget(m_table, 1);
    m_table->setListNotice(listNotice);

    auto *splitter = new MiniSplitter(Qt::Vertical, this);
    splitter->addWidget(listed);
    splitter->addWidget(shown);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addLayout(buttons);
    layout->addWidget(splitter);
    retranslate();
}

void FOLInspectorSnapshots::retranslate()
{
    m_title->setText(tr("Snapshots"));
    m_rollBack->setText(m_table->rollBackAction()->text());
}

void FOLInspectorSnapshots::changeEvent(QEvent *event)
{
    FOLInspectorComponent::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void FOLInspectorSnapshots::setIndex(const QModelIndex &index)
{
    m_table->setIndex(index);
}
