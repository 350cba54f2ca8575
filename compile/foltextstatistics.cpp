#include "foltextstatistics.h"

#include "folhelddocument.h"
#include "folmissingdocuments.h"
#include "folprojectmodel.h"
#include "folstyleditemdelegate.h"
#include "folwindowonscreen.h"
#include "folwordcount.h"
#include "ui_foltextstatistics.h"

#include <QAbstractTextDocumentLayout>
#include <QCheckBox>
#include <QEvent>
#include <QMap>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QTextBlock>

#include <algorithm>
#include <functional>

namespace {

QStandardItem *tableItem(const QVariant &value)
{
    auto *item = new QStandardItem;
    item->setData(value, Qt::DisplayRole);
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

// A word as the table lists it: in lower case, without the punctuation that
// stands before or after it ("Calm." and "calm" are one word; "don't" keeps
// its apostrophe). A word holds a letter or digit, so something is left.
QString tableWord(const QString &word)
{
    const auto isPart = [](QChar character) { return character.isLetterOrNumber() || character.isMark(); };
    int first = 0;
    int last = word.size() - 1;
    while (first < last && !isPart(word.at(first)))
        ++first;
    while (last > first && !isPart(word.at(last)))
        --last;
    return word.mid(first, last - first + 1).toLower();
}

} // namespace

FOLTextStatistics::FOLTextStatistics(QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::FOLTextStatistics>()), m_model(new QStandardItemModel(this))
{
    m_ui->setupUi(this);
    m_ui->wordFrequencyView->setModel(m_model);
    m_ui->wordFrequencyView->setItemDelegate(new FOLStyledItemDelegate(m_ui->wordFrequencyView));
    m_ui->wordFrequencyView->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_ui->blockCountLabel->hide();
    m_ui->blockCount->hide();
    m_ui->lineCountLabel->hide();
    m_ui->lineCount->hide();
    // What was not counted can name many documents: it stands in an area
    // that grows with it as far as the screen allows, and scrolls past that.
    m_missingArea = FOLWindowOnScreen::scrolling(m_ui->missingLabel);
    m_missingArea->setObjectName(QStringLiteral("missingArea"));
    m_ui->wordFrequencyCheck->setChecked(false);
    // The word table takes room of its own: the rest still fits the screen.
    connect(m_ui->wordFrequencyCheck, &QCheckBox::toggled, this, [this] {
        if (isVisible())
            FOLWindowOnScreen::fit(this, m_missingArea, FOLWindowOnScreen::WhereItStands);
    });
}

FOLTextStatistics::~FOLTextStatistics() = default;

void FOLTextStatistics::setSelection(const QModelIndexList &indexes)
{
    int words = 0;
    int characters = 0;
    int blocks = 0;
    int lines = 0;
    int emptyBlocks = 0;
    int spaces = 0;
    int documents = 0;
    QMap<QString, int> frequencies;
    int largest = 0;
    // A text whose file could not be read counts as none, and is named, in
    // the order the items stand in the binder (whatever order the selection
    // came in), so that the writer finds each.
    FOLMissingDocuments missing;
    QModelIndexList items = indexes;
    std::stable_sort(items.begin(), items.end(), [](const QModelIndex &a, const QModelIndex &b) {
        return a.model() == b.model() ? FOLProjectModel::binderOrderLessThan(a, b)
                                      : std::less<const QAbstractItemModel *>()(a.model(), b.model());
    });

    for (const QModelIndex &index : qAsConst(items)) {
        auto *model = qobject_cast<FOLProjectModel *>(const_cast<QAbstractItemModel *>(index.model()));
        if (!model)
            continue;
        // Named under the counts: not told again in a notice.
        const FOLProjectModel::QuietReading quiet(model);
        const FOLHeldDocument text(model, index);
        if (!text || missing.leavesOut(text.get()))
            continue;
        QTextDocument *document = text.get();
        ++documents;
        words += FOLWordCount::documentWordCount(document);
        characters += document->characterCount() - 1;
        // Soft lines exist only once the text is laid out.
        document->documentLayout()->documentSize();
        lines += document->lineCount();
        blocks += document->blockCount();
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            const QString blockText = block.text();
            if (blockText.isEmpty()) {
                ++emptyBlocks;
                continue;
            }
            // Every white-space character, soft line breaks included.
            spaces += int(std::count_if(blockText.cbegin(), blockText.cend(),
                                        [](QChar character) { return character.isSpace(); }));
            const QStringList blockWords = FOLWordCount::blockWords(block);
            for (const QString &word : blockWords) {
                int &count = frequencies[tableWord(word)];
                if (++count > largest)
                    largest = count;
            }
        }
    }

    m_ui->wordCount->setText(QString::number(words));
    m_ui->charactersAndSpaceCount->setText(QString::number(characters));
    // Each document's paragraph breaks but its last are characters too.
    m_ui->charactersCount->setText(QString::number(characters - (blocks - documents) - spaces));
    m_ui->paragraphCount->setText(QString::number(blocks - emptyBlocks));
    m_ui->blockCount->setText(QString::number(blocks));
    m_ui->lineCount->setText(QString::number(lines));
    m_ui->missingLabel->setText(missing.statisticsNote());
    m_missingArea->setVisible(missing.hasStatisticsNote());
    m_notCounted = missing;
    if (isVisible()) {
        FOLWindowOnScreen::fit(this, m_missingArea, FOLWindowOnScreen::WhereItStands);
        m_notCounted.noteStatisticsTold();
    }

    m_model->clear();
    m_model->setColumnCount(3);
    m_model->setHorizontalHeaderLabels({tr("Word"), tr("Count"), tr("Frequency")});
    for (auto it = frequencies.cbegin(); it != frequencies.cend(); ++it) {
        m_model->appendRow(
            {tableItem(it.key()), tableItem(it.value()), tableItem(double(it.value()) / double(largest))});
    }
    QHeaderView *header = m_ui->wordFrequencyView->horizontalHeader();
    m_ui->wordFrequencyView->sortByColumn(1, header->sortIndicatorOrder());
}

void FOLTextStatistics::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The note under the counts names each document with what became of
    // its file: the writer's word of them, which no box repeats.
    m_notCounted.noteStatisticsTold();
    // Grown around the place it was given, and wholly on the screen.
    FOLWindowOnScreen::fit(this, m_missingArea, FOLWindowOnScreen::AroundItsCentre);
}

void FOLTextStatistics::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        m_ui->retranslateUi(this);
        m_model->setHorizontalHeaderLabels({tr("Word"), tr("Count"), tr("Frequency")});
    }
}
