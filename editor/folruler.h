#ifndef FOLRULER_H
#define FOLRULER_H

#include <QList>
#include <QPointer>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QTextBlockFormat>
#include <QTextOption>
#include <QWidget>

class FOLTextEdit;
class QMenu;
class QPainter;

// The horizontal ruler above a text editor. It draws a scale in the unit the
// preferences choose and shows the current paragraph's first-line, left and
// right indents and its tab stops as markers. Dragging a marker, double-clicking
// to add a left tab, adding a tab from the context menu or dragging a tab off
// the ruler edits the paragraph format of the attached editor, which applies it
// to the paragraphs at its cursor (one undo step each). The ruler follows the
// editor's paragraph format, page width and horizontal scrolling.
//
// Positions are in points, and a point is a pixel on the ruler. Ruler
// coordinates are widget coordinates shifted right by the editor's horizontal
// scroll offset; the text's left edge lies at the document margin.
class FOLRuler : public QWidget
{
    Q_OBJECT
public:
    // Marker kinds, also the kind in the tab-stop drag data.
    enum Marker {
        NoMarker = 0,
        FirstIndentMarker = 1,
        LeftIndentMarker = 2,
        RightIndentMarker = 3,
        TabMarker = 4
    };

    explicit FOLRuler(QWidget *parent = nullptr);
    ~FOLRuler() override;

    // Attaches the ruler to the editor, or detaches it with null. One ruler
    // follows at most one editor.
    void setTextEdit(FOLTextEdit *edit);
    FOLTextEdit *textEdit() const { return m_textEdit; }

    QList<QTextOption::Tab> tabPositions() const { return m_tabs; }
    qreal firstIndentPosition() const { return m_firstIndent; }
    qreal leftIndentPosition() const { return m_leftIndent; }
    qreal rightIndentPosition() const { return m_rightIndent; }
    qreal documentMargin() const { return m_documentMargin; }
    qreal pageWidth() const { return m_pageWidth; }
    int horizontalOffset() const { return m_horizontalOffset; }
    QString measure() const { return m_measure; }
    qreal snap() const { return m_snap; }
    // Where the moved marker is drawn, in points from the text's left edge; -1
    // while nothing is moved.
    qreal indicatorPosition() const { return m_indicatorPosition; }

    // The position in points from the text's left edge that a pointer at
    // widget x lands on, snapped to the snapping step.
    qreal snappedPosition(qreal widgetX) const;

    // The drag-and-drop type of markers: a data stream of the marker kind and,
    // for a tab, its type (qint32) and delimiter (QChar).
    static QString tabStopMimeType();

    QSize sizeHint() const override;

signals:
    // A value changed, from the editor or from the user.
    void tabPositionsChanged(const QList<QTextOption::Tab> &tabs);
    void firstIndentPositionChanged(qreal position);
    void leftIndentPositionChanged(qreal position);
    void rightIndentPositionChanged(qreal position);
    // The user changed a value on the ruler; right after the Changed signal.
    void tabPositionsEdited(const QList<QTextOption::Tab> &tabs);
    void firstIndentPositionEdited(qreal position);
    void leftIndentPositionEdited(qreal position);
    void rightIndentPositionEdited(qreal position);
    void rulerIndicatorChanged(qreal position);
    void rulerIndicatorCleared();

public slots:
    // Kept for callers that zoom; the ruler does not scale.
    void setZoom(qreal zoom);
    void setDocumentMargin(qreal margin);
    void setTabPositions(const QList<QTextOption::Tab> &tabs);
    void setFirstIndentPosition(qreal position);
    void setLeftIndentPosition(qreal position);
    void setRightIndentPosition(qreal position);
    void setPageSize(const QSizeF &size);
    void reflectFormat(const QTextBlockFormat &format);
    void setHorizontalOffset(int offset);
    void reflectSettings(const QStringList &groups);

protected:
    virtual void drawFirstIndentMarker(QPainter *painter, const QPointF &point);
    virtual void drawLeftIndentMarker(QPainter *painter, const QPointF &point);
    virtual void drawRightIndentMarker(QPainter *painter, const QPointF &point);
    virtual void drawTabMarker(QPainter *painter, const QTextOption::Tab &tab, const QPointF &point);
    virtual void drawScale(QPainter *painter);
    virtual int markerHeight() const;

    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private slots:
    void addTabFromMenu(QAction *action);

private:
    struct Hit
    {
        int marker = NoMarker;
        int tabIndex = -1;
    };

    Hit hitTest(const QPointF &rulerPoint) const;
    qreal firstIndentX() const;
    qreal leftIndentX() const;
    qreal rightIndentX() const;
    qreal rulerX(qreal widgetX) const { return widgetX + m_horizontalOffset; }
    // The right indent for a marker placed at position from the text's left edge.
    qreal rightIndentFor(qreal position) const;
    void drawMarker(QPainter *painter, int marker, const QTextOption::Tab &tab, const QPointF &point);
    void insertTab(const QTextOption::Tab &tab);
    void emitTabsEdited();
    void clearIndicator();
    void readSettings();
    void connectEditor();
    void disconnectEditor();

    int m_pressedMarker = NoMarker;
    int m_pressedTabIndex = -1;
    int m_dragMarker = NoMarker;
    QTextOption::Tab m_dragTab;
    qreal m_indicatorPosition = -1;
    QList<QTextOption::Tab> m_tabs;
    QString m_measure;
    QPointer<FOLTextEdit> m_textEdit;
    QMenu *m_tabMenu = nullptr;
    qreal m_snap = 0;
    qreal m_firstIndent = 0;
    qreal m_leftIndent = 0;
    qreal m_rightIndent = 0;
    qreal m_documentMargin = 20;
    qreal m_pageWidth = 0;
    qreal m_zoom = 1.0;
    int m_midDivisions = 1;
    int m_minorDivisions = 2;
    int m_horizontalOffset = 0;
    // Where the context menu was asked for, in ruler coordinates.
    qreal m_menuX = 0;
};

#endif // FOLRULER_H
