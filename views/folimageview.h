#ifndef FOLIMAGEVIEW_H
#define FOLIMAGEVIEW_H

#include "foldocumentinterface.h"

#include <QPersistentModelIndex>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QWidget>

class FOLImageLabel;
class FOLImageViewBubblePopup;
class FOLProjectModel;
class QScrollArea;

// The research viewer of image items: the item's picture in a scroll area,
// fitted to the window or at a chosen scale, turned in quarter turns, and
// panned with the mouse when it is larger than the window. The scale, the
// turn and the fitting are the item's own settings, kept by the project model:
// the viewer writes them there and redraws whenever the model reports the item
// changed, so every view of the item agrees. A double click opens the "Image
// Tools" popup. Items that are not pictures leave the viewer as it is.
class FOLImageView : public QWidget, public FOLDocumentInterface
{
    Q_OBJECT
public:
    static constexpr double MinimumScale = 0.1;
    static constexpr double MaximumScale = 2.0;
    static constexpr int RefitDelay = 10;

    explicit FOLImageView(QWidget *parent = nullptr);
    ~FOLImageView() override;

    // An item of the project model of type Image.
    bool canDisplay(const QModelIndex &index) const override;
    void loadIndex(const QModelIndex &index) override;

    // The shown scale at a slider position: 0.1 at 0, rising as the square
    // of the position to 2.0 at 100.
    static double scaleForPosition(int position);
    // The last position whose scale does not pass 1.0; at it the picture
    // shows at exactly its own size.
    static int normalScalePosition();

    QModelIndex currentIndex() const { return m_index; }
    QScrollArea *scrollArea() const { return m_scrollArea; }
    FOLImageLabel *imageLabel() const { return m_label; }
    // Null until the first double click.
    FOLImageViewBubblePopup *popup() const { return m_popup; }
    bool canPan() const { return m_canPan; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private slots:
    void zoomIn();
    void zoomOut();
    void fitToWindow();
    void rotateLeft();
    void rotateRight();
    void setScale(int position);
    void updatePanning();
    void checkIfChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight);

private:
    friend class FOLImageViewBubblePopup;

    // Reads the picture when the item's file changed, turns it as the item
    // says, and sizes it by the item's scale or to the window.
    void refresh();
    bool canWrite() const;
    int scalePosition() const;
    static QPixmap readPicture(const QString &path);

    QPointer<FOLProjectModel> m_model;
    QPersistentModelIndex m_index;
    QString m_path;
    bool m_loaded = false;
    int m_rotation = 0;
    QPixmap m_image;
    QPoint m_panAnchor;
    bool m_canPan = false;
    QScrollArea *m_scrollArea;
    FOLImageLabel *m_label;
    FOLImageViewBubblePopup *m_popup = nullptr;
    int m_refitTimer = -1;
};

#endif // FOLIMAGEVIEW_H
