#ifndef FOLCORKDELEGATE_H
#define FOLCORKDELEGATE_H

#include "foloptions.h"

#include <QAbstractItemDelegate>
#include <QColor>
#include <QFont>
#include <QPointer>
#include <QRect>

class FOLProjectModel;
class QPainter;

// Draws a binder item as an index card (icon, title, synopsis or picture,
// label mark or pin, status stamp, border, shadow, and two cards stacked
// under a group) and edits its title and synopsis in place. The corkboard
// uses one for all its cards; the synopsis pane one in single-card mode,
// where the card fills the pane without border, shadow or stamp.
//
// Indexes of a FOLProjectProxyModel are read through its project model;
// other indexes must belong to the project model itself.
class FOLCorkDelegate : public QAbstractItemDelegate
{
    Q_OBJECT
    // Which editor the next edit opens; the corkboard sets them by name when
    // Tab and Backtab walk from title to synopsis to the next card.
    Q_PROPERTY(bool editTitle READ editTitle WRITE setEditTitle)
    Q_PROPERTY(bool editSynopsis READ editSynopsis WRITE setEditSynopsis)
public:
    enum CardElement { Card = 0, Content = 1, Icon = 2, Title = 3, Synopsis = 4, LabelMark = 5 };

    // The state bit of an item that the platform shows translucent (while it
    // is dragged, say). Qt sets none such, so cards are then always opaque.
    static constexpr int TranslucentState = 0x10000000;

    explicit FOLCorkDelegate(QObject *parent = nullptr);
    ~FOLCorkDelegate() override;

    // Once: the per-project card options are read from its settings and
    // followed from then on. A second call changes nothing.
    void setProjectModel(FOLProjectModel *model);

    // Whether the cards' layout (size, ratio, small fonts, label mark and
    // status stamp) is kept in each project's settings. A program that keeps
    // none (the earlier build) starts every corkboard with the built-in layout.
    static void setLayoutKeptInProject(bool kept);
    static bool layoutKeptInProject();
    FOLProjectModel *projectModel() const;

    // Stores the requested width (with a project model) and makes cards
    // minimumCardWidth() to maximumCardWidth() wide.
    void setCardWidth(int width);
    int cardWidth() const { return m_cardWidth; }
    int cardHeight() const { return m_cardHeight; }
    // 1 to 9: cards are ratio by 5 (the corkboard stores the setting).
    void setRatio(int ratio);
    int ratio() const { return m_ratio; }
    void setSmallFonts(bool on);
    bool smallFonts() const { return m_smallFonts; }
    void setSingleCardMode(bool on);
    bool singleCardMode() const { return m_singleCardMode; }

    bool editTitle() const { return m_editTitle; }
    void setEditTitle(bool on) { m_editTitle = on; }
    bool editSynopsis() const { return m_editSynopsis; }
    void setEditSynopsis(bool on) { m_editSynopsis = on; }
    bool isEditing() const { return m_editing; }
    // Whether an edit of the card can open its synopsis (a picture card
    // shows its picture there and edits only its title).
    bool hasSynopsisEditor(const QModelIndex &index) const;

    // The narrowest card: room for the icon and five small letters.
    static int minimumCardWidth();
    // The widest card, the largest the layout popup offers: ten narrowest.
    static int maximumCardWidth();
    // The pin in the label's colour; the grey no-label pin for an invalid one.
    static QPixmap pinPixmap(const QColor &color);

    // Where a part of the card lies in the option's rectangle. LabelMark is
    // null unless the corner mark shows the item's label.
    QRect elementRect(CardElement element, const QStyleOptionViewItem &option,
                      const QModelIndex &index) const;

    QFont titleFont() const;
    QFont synopsisFont() const;

    bool eventFilter(QObject *object, QEvent *event) override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

signals:
    void designChanged();
    void sizeChanged();
    void decorationDblClicked(const QModelIndex &index);

public slots:
    void readSettings(const QStringList &groups);
    void readSettings();

private:
    struct Source
    {
        FOLProjectModel *model = nullptr;
        QModelIndex index;
    };
    Source source(const QModelIndex &index) const;
    QStyleOptionViewItem cardOption(const QStyleOptionViewItem &option) const;
    void updateCardHeight();
    void paintSynopsis(QPainter *painter, const QRect &rect, const QString &text) const;
    void paintStamp(QPainter *painter, const QRect &content, const QString &status) const;
    void drawShadow(QPainter *painter, const QRect &rect, int radius) const;
    void finishEdit(QWidget *editor, EndEditHint hint);

    QPointer<FOLProjectModel> m_projectModel;
    int m_shadowOpacity = 128;
    int m_stampOpacity = 128;
    int m_labelIndicator = FOLOptions::CornerGradient;
    int m_cornerStyle = FOLOptions::Rounded;
    QFont m_titleFont;
    QFont m_synopsisFont;
    QFont m_statusFont;
    QFont m_smallFont;
    QColor m_dividerColor;
    QColor m_notepadLinesColor;
    QColor m_borderColor;
    QColor m_statusColor;
    int m_cardWidth = -1;
    int m_cardHeight = -1;
    int m_ratio = 3;
    bool m_smallFonts = false;
    bool m_singleCardMode = false;
    bool m_showLabelMark = true;
    bool m_showStatusStamp = true;
    mutable bool m_editTitle = false;
    mutable bool m_editSynopsis = false;
    mutable bool m_editing = false;
};

#endif // FOLCORKDELEGATE_H
