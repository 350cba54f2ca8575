/*
 * Sets a tool bar above a FOLPDFRenderer and keeps the two in step. loadIndex hands the renderer a
 * file or closes it; the page count, current page and resolution come back as signals that set the
 * controls, and the controls call the renderer's slots. These circles end because setCurrentPage
 * ignores the page already current and setDpi here blocks the zoom box's signals.
 */
#include "folpdfview.h"

#include "folpdfrenderer.h"
#include "folprojectmodel.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

FOLPDFView::FOLPDFView(QWidget *parent)
    : QWidget(parent), m_renderer(new FOLPDFRenderer(this)), m_pageBox(new QSpinBox(this)),
      m_pageCountLabel(new QLabel(this)), m_zoomBox(new QComboBox(this)),
      m_fitToWidthAction(new QAction(QIcon(QStringLiteral(":/ImageViewer/FitToWindow")), QString(), this))
{
    m_pageBox->setRange(0, 0);

    m_zoomBox->addItems({tr("25 %"), tr("50 %"), tr("75 %"), tr("100 %"), tr("150 %"), tr("200 %")});
    // The entry of 100 %, which is the 72 dpi the renderer starts with.
    m_zoomBox->setCurrentIndex(3);
    // Picked from the list, but able to show any zoom fit to width gives.
    m_zoomBox->setEditable(true);
    m_zoomBox->lineEdit()->setReadOnly(true);

    m_fitToWidthAction->setCheckable(true);
    // Checked before toggled is connected, so the renderer does not hear of it; the constructor's
    // last line tells it.
    m_fitToWidthAction->setChecked(true);

    auto *toolBar = new QToolBar(this);
    toolBar->addWidget(m_pageBox);
    toolBar->addWidget(m_pageCountLabel);
    toolBar->addSeparator();
    toolBar->addWidget(m_zoomBox);
    toolBar->addAction(m_fitToWidthAction);

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(toolBar);
    layout->addWidget(m_renderer);

    connect(m_renderer, &FOLPDFRenderer::pageCountChanged, this, &FOLPDFView::setPageCount);
    connect(m_renderer, &FOLPDFRenderer::currentPageChanged, m_pageBox, &QSpinBox::setValue);
    connect(m_pageBox, QOverload<int>::of(&QSpinBox::valueChanged), m_renderer,
            &FOLPDFRenderer::setCurrentPage);
    // textActivated comes only when the user picks an entry, not when setDpi changes the text.
    connect(m_zoomBox, &QComboBox::textActivated, this, &FOLPDFView::setZoom);
    connect(m_renderer, &FOLPDFRenderer::dpiChanged, this, &FOLPDFView::setDpi);
    connect(m_fitToWidthAction, &QAction::toggled, m_renderer, &FOLPDFRenderer::setFitToWidth);

    setPageCount(0);
    m_renderer->setFitToWidth(true);
}

bool FOLPDFView::canDisplay(const QModelIndex &index) const
{
    // An invalid index has a null model, for which the cast gives null and the answer is false.
    const auto *model = qobject_cast<const FOLProjectModel *>(index.model());
    return model && model->type(index) == BinderItemType::PDF && m_renderer->hasLibrary();
}

void FOLPDFView::loadIndex(const QModelIndex &index)
{
    if (canDisplay(index)) {
        const QUrl url = static_cast<const FOLProjectModel *>(index.model())->fileUrl(index);
        if (url.isValid() && url.isLocalFile() && m_renderer->loadFile(url.toLocalFile()))
            return;
    }
    // Reached by every failure, so the previous document does not stay on show under another item.
    m_renderer->closeFile();
}

void FOLPDFView::setPageCount(int count)
{
    if (count > 0)
        m_pageBox->setRange(1, count);
    else
        m_pageBox->setRange(0, 0);
    //: out of _ pages
    m_pageCountLabel->setText(tr("/ %1").arg(count));
}

void FOLPDFView::setZoom(const QString &text)
{
    // Must come before setDpi: unchecking makes the renderer go back to 72 dpi, which would
    // otherwise undo the chosen zoom.
    if (m_fitToWidthAction->isChecked())
        m_fitToWidthAction->setChecked(false);
    const QRegularExpressionMatch digits = QRegularExpression(QStringLiteral("(\\d+)")).match(text);
    if (!digits.hasMatch())
        return;
    // Four digits at most keep toInt from overflowing. 150 % becomes 108 dpi, and the limit of 800
    // % is 576 dpi, the renderer's maximum.
    const int percent = qBound(25, digits.captured(1).left(4).toInt(), 800);
    m_renderer->setDpi(percent * 72 / 100);
}

void FOLPDFView::setDpi(int dpi)
{
    const QSignalBlocker blocker(m_zoomBox);
    // Rounded down: 96 dpi shows as 133 %.
    m_zoomBox->setEditText(QStringLiteral("%1 %").arg(dpi * 100 / 72));
}
