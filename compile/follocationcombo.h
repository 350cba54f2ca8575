#ifndef FOLLOCATIONCOMBO_H
#define FOLLOCATIONCOMBO_H

#include <QComboBox>

// The choice of a destination folder: the user's Documents, Desktop or home
// folder, or one folder picked by browsing, which then stands at the top of
// the list above a separator. An item's data (Qt::UserRole) is a standard
// location number (QStandardPaths::StandardLocation) or, for the browsed
// item, the folder's absolute path.
class FOLLocationCombo : public QComboBox
{
    Q_OBJECT
public:
    explicit FOLLocationCombo(QWidget *parent = nullptr);

    // The absolute path of the chosen folder.
    QString currentLocation() const;

public slots:
    // Asks for a folder, starting at the current one; cancelling changes nothing.
    void browse();
};

#endif // FOLLOCATIONCOMBO_H
