#ifndef FOLPDFVIEW_H
#define FOLPDFVIEW_H

#include "foldocumentinterface.h"

#include <QWidget>

class FOLPDFRenderer;
class QAction;
class QComboBox;
class QLabel;
class QSpinBox;

// The research viewer of PDF items: a slim tool bar with the page number, the
// page count, the zoom and fit to width, above the pages. Any item that is not
// a PDF, or whose file cannot be opened, empties it.
class FOLPDFView : public QWidget, public FOLDocumentInterface
{
    Q_OBJECT
public:
    explicit FOLPDFView(QWidget *parent = nullptr);

    // An item of the project model of type PDF, while the PDF library is there.
    bool canDisplay(const QModelIndex &index) const override;
    void loadIndex(const QModelIndex &index) override;

    FOLPDFRenderer *renderer() const { return m_renderer; }
    QSpinBox *pageBox() const { return m_pageBox; }
    QLabel *pageCountLabel() const { return m_pageCountLabel; }
    QComboBox *zoomBox() const { return m_zoomBox; }
    QAction *fitToWidthAction() const { return m_fitToWidthAction; }

private slots:
    void setPageCount(int count);
    // The zoom chosen from the list, as its text ("150 %").
    void setZoom(const QString &text);
    // Shows the renderer's resolution as a zoom, in or out of the list.
    void setDpi(int dpi);

private:
    FOLPDFRenderer *m_renderer;
    QSpinBox *m_pageBox;
    QLabel *m_pageCountLabel;
    QComboBox *m_zoomBox;
    QAction *m_fitToWidthAction;
};

#endif // FOLPDFVIEW_H
