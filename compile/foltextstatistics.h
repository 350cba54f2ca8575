#ifndef FOLTEXTSTATISTICS_H
#define FOLTEXTSTATISTICS_H

#include "folmissingdocuments.h"

#include <QDialog>
#include <QModelIndexList>

#include <memory>

class QScrollArea;
class QStandardItemModel;

namespace Ui {
class FOLTextStatistics;
}

// "Text Statistics": the selected documents counted as they stand in the
// project, without compiling: words, characters with and without spaces,
// paragraphs, and how often each word occurs.
//
// The project window makes one for each showing:
//     FOLTextStatistics dialog(window);
//     dialog.setSelection(binderSelection);
//     dialog.exec();
class FOLTextStatistics : public QDialog
{
    Q_OBJECT
public:
    explicit FOLTextStatistics(QWidget *parent = nullptr);
    ~FOLTextStatistics() override;

    // Counts the text of the items and shows the numbers and the word table.
    void setSelection(const QModelIndexList &indexes);

    // The word table: word, count, count as a share of the largest count.
    QStandardItemModel *wordFrequencyModel() const { return m_model; }

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::FOLTextStatistics> m_ui;
    QStandardItemModel *m_model = nullptr;
    QScrollArea *m_missingArea = nullptr;
    // The documents its note names, told once the writer sees it.
    FOLMissingDocuments m_notCounted;
};

#endif // FOLTEXTSTATISTICS_H
