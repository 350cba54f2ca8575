#ifndef FOLPROJECTACTIONS_H
#define FOLPROJECTACTIONS_H

#include <QModelIndex>
#include <QObject>

class FOLProjectModel;

// The action set of one project: the item commands of its menus and tool
// bars. The selection controllers enable, retitle and carry them out; the
// choices of a label, a status and a target type come back as the signals
// below. Made by the project model at its set-up, as the model's child.
class FOLProjectActions : public QObject
{
    Q_OBJECT
public:
    explicit FOLProjectActions(FOLProjectModel *model);
    ~FOLProjectActions() override;

    FOLProjectModel *projectModel() const { return m_model; }

    int currentLabel() const { return m_currentLabel; }
    int currentStatus() const { return m_currentStatus; }
    int currentTargetType() const { return m_currentTargetType; }

public slots:
    // The label (status) ID the label (status) menu shows as chosen; -1 is
    // "No Label" ("No Status").
    void setCurrentLabel(int ID);
    void setCurrentStatus(int ID);
    // 0 words, 1 characters.
    void setCurrentTargetType(int index);

signals:
    void templateDocumentSelected(const QModelIndex &index);
    void labelSelected(int ID);
    void statusSelected(int ID);
    void targetTypeSelected(int index);

private:
    FOLProjectModel *m_model = nullptr;
    int m_currentLabel = -1;
    int m_currentStatus = -1;
    int m_currentTargetType = 0;
};

#endif // FOLPROJECTACTIONS_H
