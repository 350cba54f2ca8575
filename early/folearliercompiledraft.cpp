#include "folearliercompiledraft.h"

#include "folcompilecontent.h"
#include "folcompileelements.h"
#include "folcompileformatting.h"
#include "folcompileseparators.h"
#include "folcompiletextoptions.h"
#include "folearliercompileformatting.h"

#include <QEvent>
#include <QListWidget>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>

FOLEarlierCompileDraft::FOLEarlierCompileDraft(QWidget *parent) : FOLCompileDraft(parent)
{
    auto *stack = findChild<QStackedWidget *>(QStringLiteral("detailsView"));
    auto *categories = findChild<QListWidget *>(QStringLiteral("categoryView"));
    if (!stack || !categories)
        return;
    categories->hide();
    while (stack->count() > 0)
        stack->removeWidget(stack->widget(0));

    // The Elements page stays, unseen, as the store of the grid the Formatting tab shows.
    elementsPage()->setParent(this);
    elementsPage()->hide();

    m_tabs = new QTabWidget(stack);
    m_tabs->setObjectName(QStringLiteral("tabWidget"));
    m_earlierFormatting = new FOLEarlierCompileFormatting(formattingPage(), elementsPage(), m_tabs);
    // Each tab scrolls what does not fit: the element grid over the format
    // samples is taller than a screen of 1024 lines with room for the
    // dialog's buttons, which stay on the screen.
    const QList<QWidget *> pages{contentPage(), m_earlierFormatting, separatorsPage(), textOptionsPage()};
    for (QWidget *page : pages) {
        auto *scroll = new QScrollArea(m_tabs);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setWidget(page);
        m_tabs->addTab(scroll, QString());
    }
    stack->addWidget(m_tabs);
    retranslate();
}

void FOLEarlierCompileDraft::toggleDetails()
{
    FOLCompileDraft::toggleDetails();
    if (auto *categories = findChild<QListWidget *>(QStringLiteral("categoryView")))
        categories->hide();
    // Sized again without the category list.
    if (m_tabs && m_tabs->isVisible())
        keepOnScreen();
}

void FOLEarlierCompileDraft::retranslate()
{
    if (!m_tabs)
        return;
    m_tabs->setTabText(0, tr("Content"));
    m_tabs->setTabText(1, tr("Formatting"));
    m_tabs->setTabText(2, tr("Separators"));
    m_tabs->setTabText(3, tr("Text Options"));
}

void FOLEarlierCompileDraft::changeEvent(QEvent *event)
{
    FOLCompileDraft::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}
