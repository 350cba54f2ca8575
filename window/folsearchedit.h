#ifndef FOLSEARCHEDIT_H
#define FOLSEARCHEDIT_H

#include <QLineEdit>

class FOLCollectionMetaData;

// The search field of the main tool bar.
class FOLSearchEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit FOLSearchEdit(QWidget *parent = nullptr);
    ~FOLSearchEdit() override;

signals:
    // A recent search to show in the binder.
    void collectionChanged(const FOLCollectionMetaData &collection);
};

#endif // FOLSEARCHEDIT_H
