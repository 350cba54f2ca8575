#ifndef FOLOUTLINEPANELHEADER_H
#define FOLOUTLINEPANELHEADER_H

#include <QHeaderView>

class QAction;
class QActionGroup;
class QMenu;
class QToolButton;

// The outliner's column header: sections the writer moves and resizes, the
// last one stretched, and a gear button whose menu shows and hides columns.
class FOLOutlinePanelHeader : public QHeaderView
{
    Q_OBJECT
public:
    explicit FOLOutlinePanelHeader(Qt::Orientation orientation, QWidget *parent = nullptr);

    // One checkable entry per column of the model, titled as its header.
    void setModel(QAbstractItemModel *model) override;
    // Hides or shows the section and checks its menu entry to match.
    void setColumnHidden(int column, bool hidden);

    QToolButton *gearButton() const { return m_button; }
    QMenu *columnMenu() const { return m_menu; }
    QAction *columnAction(int column) const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void toggleSection(QAction *action);

private:
    QToolButton *m_button = nullptr;
    QMenu *m_menu = nullptr;
    QActionGroup *m_columns = nullptr;
};

#endif // FOLOUTLINEPANELHEADER_H
