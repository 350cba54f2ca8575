#ifndef FOLINSPECTORSYNOPSIS_H
#define FOLINSPECTORSYNOPSIS_H

#include "folinspectorcomponent.h"

class FOLCorkDelegate;
class FOLSingleItemView;
class QAction;
class QCheckBox;
class FOLReadNotice;

// The inspector's synopsis card: the shown item as one index card, whose title
// and synopsis are edited in place the way the corkboard edits them. "Auto
// Populate Synopsis" fills the synopsis with the first words of the text the
// writer selected in the item's editor, or else of the item's first paragraph
// with any words. The check box in its header folds the card away. A
// synopsis read only in part carries a mark over its card for as long as
// the card shows it.
class FOLInspectorSynopsis : public FOLInspectorComponent
{
    Q_OBJECT
public:
    // How many words Auto Populate Synopsis takes.
    static constexpr int SynopsisWords = 20;

    explicit FOLInspectorSynopsis(QWidget *parent = nullptr);

    // Whether Auto Populate Synopsis takes the words selected in the item's
    // editor first; the earlier build always takes the text's first words.
    static void setUsesEditorSelection(bool uses);
    static bool usesEditorSelection();

    void setIndex(const QModelIndex &index) override;
    void setModel(FOLProjectModel *model) override;

    bool isExpanded() const;
    void setExpanded(bool expanded);

    QCheckBox *expandBox() const { return m_expand; }
    FOLSingleItemView *cardView() const { return m_view; }
    FOLCorkDelegate *cardDelegate() const { return m_delegate; }
    QAction *autoPopulateAction() const { return m_autoPopulate; }

protected:
    void changeEvent(QEvent *event) override;

private slots:
    void populateFromText();
    void refreshReadInPart();

private:
    void retranslate();

    QCheckBox *m_expand;
    QAction *m_autoPopulate;
    FOLSingleItemView *m_view;
    FOLCorkDelegate *m_delegate;
    FOLReadNotice *m_readInPart;
};

#endif // FOLINSPECTORSYNOPSIS_H
