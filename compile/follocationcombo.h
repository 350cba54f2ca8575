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
    // Starts on Documents, or on Home when the user has no documents folder.
    explicit FOLLocationCombo(QWidget *parent = nullptr);

    // The folder a file or folder dialog starts in: the user's documents
    // folder when there is one, else the home folder. A dialog started in a
    // missing folder would offer the folder's name as the file name.
    static QString proposedFolder();

    // The absolute path of the chosen folder.
    QString currentLocation() const;

public slots:
    // Asks for a folder, starting at the current one; cancelling changes nothing.
    void browse();
};

#endif // FOLLOCATIONCOMBO_H
