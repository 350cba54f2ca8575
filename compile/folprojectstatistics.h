#ifndef FOLPROJECTSTATISTICS_H
#define FOLPROJECTSTATISTICS_H

#include "folmissingdocuments.h"

#include <QDialog>
#include <QModelIndexList>
#include <QPointer>

#include <memory>

class FOLCompileDraft;
class QLabel;
class QScrollArea;
class QTextDocument;

namespace Ui {
class FOLProjectStatistics;
}

// "Project Statistics": how long the manuscript and the selected documents
// are as compile would make them (words, characters, printed pages on the
// project's paper and an estimate of paperback pages). The draft compiles
// with the Compile dialog's current settings, the selection with the options
// of the dialog's own "Options" tab, which are not stored.
//
// The project window makes one for each showing:
//     FOLProjectStatistics dialog(window);
//     dialog.setCompileDraft(compileDraft); // the window's, pages loaded
//     dialog.setSelection(binderSelection);
//     dialog.exec();
class FOLProjectStatistics : public QDialog
{
    Q_OBJECT
public:
    explicit FOLProjectStatistics(QWidget *parent = nullptr);
    ~FOLProjectStatistics() override;

    // The compile dialog whose settings and engine count; not owned.
    void setCompileDraft(FOLCompileDraft *compileDraft);
    // Keeps a copy of the indexes and counts again.
    void setSelection(const QModelIndexList &indexes);

    // Paperback pages of a text: words (or characters, as the options say)
    // divided by the count per page, plus one.
    int estimatedPages(int words, int characters) const;

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private slots:
    void updateTab(int tab);
    void updatePageCountLabel(int method);

private:
    struct Labels
    {
        QLabel *words;
        QLabel *characters;
        QLabel *paperbackPages;
        QLabel *printedPages;
    };

    void recompute();
    // The items the selection counts, by the options.
    QModelIndexList selectionItems() const;
    void measure(QTextDocument *document, const Labels &labels) const;

    std::unique_ptr<Ui::FOLProjectStatistics> m_ui;
    QPointer<FOLCompileDraft> m_compileDraft;
    QModelIndexList m_selection;
    // What was not counted, scrolling past the height the screen leaves it.
    QScrollArea *m_missingArea = nullptr;
    // The documents its note names, told once the writer sees it.
    FOLMissingDocuments m_notCounted;
};

#endif // FOLPROJECTSTATISTICS_H
