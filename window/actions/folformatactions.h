#ifndef FOLFORMATACTIONS_H
#define FOLFORMATACTIONS_H

#include <QObject>

class FOLProjectModel;

// The text-format action set of one project, which the editors of its window
// share. Made by the project model at its set-up, right after the project
// actions, as the model's child.
class FOLFormatActions : public QObject
{
    Q_OBJECT
public:
    explicit FOLFormatActions(FOLProjectModel *model);
    ~FOLFormatActions() override;

    FOLProjectModel *projectModel() const { return m_model; }

private:
    FOLProjectModel *m_model = nullptr;
};

#endif // FOLFORMATACTIONS_H
