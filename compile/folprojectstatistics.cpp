#include "folprojectstatistics.h"

#include "folcompiledraft.h"
#include "folmissingdocuments.h"
#include "folprojectmodel.h"
#include "folwindowonscreen.h"
#include "folwordcount.h"
#include "ui_folprojectstatistics.h"

#include <QEvent>
#include <QPageSize>
#include <QPrinter>
#include <QScrollArea>
#include <QTextDocument>

#include <algorithm>
#include <functional>

FOLProjectStatistics::FOLProjectStatistics(QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::FOLProjectStatistics>())
{
    m_ui->setupUi(this);
    m_ui->tabWidget->setCurrentIndex(0);
    // What was not counted can name many documents: it stands in an area
    // that grows with it as far as the screen allows, and scrolls past that.
    m_missingArea = FOLWindowOnScreen::scrolling(m_ui->missingLabel);
    m_missingArea->setObjectName(QStringLiteral("missingArea"));
    connect(m_ui->tabWidget, &QTabWidget::currentChanged, this, &FOLProjectStatistics::updateTab);
    connect(m_ui->paperbackPageMethod, QOverload<int>::of(&QComboBox::activated), this,
            &FOLProjectStatistics::updatePageCountLabel);
}

FOLProjectStatistics::~FOLProjectStatistics() = default;

void FOLProjectStatistics::setCompileDraft(FOLCompileDraft *compileDraft)
{
    m_compileDraft = compileDraft;
}

void FOLProjectStatistics::setSelection(const QModelIndexList &indexes)
{
    m_selection = indexes;
    recompute();
}

int FOLProjectStatistics::estimatedPages(int words, int characters) const
{
    const int perPage = qMax(1, m_ui->paperbackCount->value());
    const int count = m_ui->paperbackPageMethod->currentIndex() == 0 ? words : characters;
    return count / perPage + 1;
}

void FOLProjectStatistics::updateTab(int tab)
{
    if (tab == 0)
        recompute();
}

void FOLProjectStatistics::updatePageCountLabel(int method)
{
    m_ui->paperbackCountLabel->setText(method == 0 ? tr("Words per page:") : tr("Characters per page:"));
}

void FOLProjectStatistics::recompute()
{
    if (!m_compileDraft || !m_compileDraft->projectModel())
        return;

    const std::unique_ptr<QTextDocument> draft(
        m_compileDraft->compile(nullptr, m_compileDraft->compileItems(), m_compileDraft->conversionFlags()));
    measure(draft.get(), {m_ui->draftWordCount, m_ui->draftCharacterCount, m_ui->draftPaperbackPagesCount,
                          m_ui->draftPrintedPagesCount});
    FOLMissingDocuments missing = m_compileDraft->missingDocuments();

    int flags = 0;
    if (m_ui->excludeAnnotations->isChecked())
        flags |= FOLCompileDraft::StripAnnotations;
    if (m_ui->excludeFootnotes->isChecked())
        flags |= FOLCompileDraft::StripFootnotes;
    const std::unique_ptr<QTextDocument> selection(m_compileDraft->compile(nullptr, selectionItems(), flags));
    measure(selection.get(), {m_ui->selectionWordCount, m_ui->selectionCharacterCount,
                              m_ui->selectionPaperbackPagesCount, m_ui->selectionPrintedPagesCount});
    missing.add(m_compileDraft->missingDocuments());
    // A document that could not be read counts as none: said beside the
    // counts, never left for a short count to tell.
    m_ui->missingLabel->setText(missing.statisticsNote());
    m_missingArea->setVisible(missing.hasStatisticsNote());
    m_notCounted = missing;
    if (isVisible()) {
        FOLWindowOnScreen::fit(this, m_missingArea, FOLWindowOnScreen::WhereItStands);
        m_notCounted.noteStatisticsTold();
    }
}

void FOLProjectStatistics::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The note under the counts names each document with what became of
    // its file: the writer's word of them, which no box repeats.
    m_notCounted.noteStatisticsTold();
    // Grown around the place it was given, and wholly on the screen.
    FOLWindowOnScreen::fit(this, m_missingArea, FOLWindowOnScreen::AroundItsCentre);
}

QModelIndexList FOLProjectStatistics::selectionItems() const
{
    QModelIndexList items = m_selection;
    if (m_ui->countSubDocuments->isChecked()) {
        // The list grows as it is walked, so descendants at every depth join.
        for (int i = 0; i < items.size(); ++i) {
            const QModelIndex parent = items.at(i);
            const QAbstractItemModel *model = parent.model();
            if (!model)
                continue;
            const int rows = model->rowCount(parent);
            for (int row = 0; row < rows; ++row) {
                const QModelIndex child = model->index(row, 0, parent);
                if (!items.contains(child))
                    items.append(child);
            }
        }
    }
    if (!m_ui->countAllDocuments->isChecked()) {
        const bool included = m_ui->countIncludedDocuments->isChecked();
        const FOLProjectModel *model = m_compileDraft->projectModel();
        items.erase(std::remove_if(items.begin(), items.end(),
                                   [model, included](const QModelIndex &index) {
                                       return model->includeInCompile(index) != included;
                                   }),
                    items.end());
    }
    // Compiled, and named when not counted, in the order the items stand in
    // the binder (whatever order the selection came in), so that the writer
    // finds each.
    std::stable_sort(items.begin(), items.end(), [](const QModelIndex &a, const QModelIndex &b) {
        return a.model() == b.model() ? FOLProjectModel::binderOrderLessThan(a, b)
                                      : std::less<const QAbstractItemModel *>()(a.model(), b.model());
    });
    return items;
}

void FOLProjectStatistics::measure(QTextDocument *document, const Labels &labels) const
{
    int words = 0;
    int characters = 0;
    int printedPages = 0;
    if (document) {
        if (QPrinter *printer = m_compileDraft->projectModel()->printer())
            document->setPageSize(printer->pageLayout().fullRect(QPageLayout::Point).size());
        characters = document->characterCount() - 1;
        words = FOLWordCount::documentWordCount(document);
        printedPages = document->pageCount();
    }
    labels.words->setText(QString::number(words));
    labels.characters->setText(QString::number(characters));
    labels.paperbackPages->setText(QString::number(estimatedPages(words, characters)));
    labels.printedPages->setText(QString::number(printedPages));
}

void FOLProjectStatistics::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        m_ui->retranslateUi(this);
        updatePageCountLabel(m_ui->paperbackPageMethod->currentIndex());
    }
}
