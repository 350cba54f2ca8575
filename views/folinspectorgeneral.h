#ifndef FOLINSPECTORGENERAL_H
#define FOLINSPECTORGENERAL_H

#include "folinspectorcomponent.h"

#include <memory>

namespace Ui {
class FOLInspectorGeneral;
}

class QCheckBox;
class QComboBox;
class QLabel;

// The inspector's General pane: the shown item's label, status, modification or
// creation date and its three compile flags. Every choice goes to the project
// model at once. The label and status lists follow the project's, each ending in
// "Edit...", which opens the project window's label and status editor. The check
// box in its header folds the pane away.
class FOLInspectorGeneral : public FOLInspectorComponent
{
    Q_OBJECT
public:
    explicit FOLInspectorGeneral(QWidget *parent = nullptr);
    ~FOLInspectorGeneral() override;

    void setModel(FOLProjectModel *model) override;
    void refresh() override;

    bool isExpanded() const;
    void setExpanded(bool expanded);

    QCheckBox *expandBox() const { return m_expand; }
    QWidget *body() const { return m_body; }
    QComboBox *labelSelect() const;
    QComboBox *statusSelect() const;
    QComboBox *timestampSelect() const;
    QLabel *labelLabel() const;
    QLabel *statusLabel() const;
    QLabel *dateTimeLabel() const;
    QCheckBox *includeDocument() const;
    QCheckBox *pageBreakBefore() const;
    QCheckBox *preserveFormatting() const;

protected:
    void changeEvent(QEvent *event) override;

private slots:
    void updateLabels();
    void updateStatusItems();
    void setDateType(int kind);
    void applyLabelFromIndex(int i);
    void applyStatusFromIndex(int i);
    void applyCompileInDraft(bool on);
    void applyBreakBefore(bool on);
    void applyPreserveFormatting(bool on);
    void updateLabelTitle(const QString &title);
    void updateStatusTitle(const QString &title);

private:
    using Getter = int (FOLProjectModel::*)(const QModelIndex &) const;
    using Setter = void (FOLProjectModel::*)(const QModelIndex &, int);

    bool hasItem() const;
    // Writes the ID of the entry chosen in a label or status combo; "Edit..." opens
    // the window's editor through the slot instead.
    void applyID(QComboBox *combo, int i, const char *editorSlot, Getter current, Setter set);
    // Asks the project window to run one of its dialogs once the event loop comes
    // back; a window without the slot is left alone.
    void askWindow(const char *slot);

    std::unique_ptr<Ui::FOLInspectorGeneral> m_ui;
    QCheckBox *m_expand;
    QWidget *m_body;
};

#endif // FOLINSPECTORGENERAL_H
