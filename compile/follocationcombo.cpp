#include "follocationcombo.h"

#include "folfiledialog.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace {

const QStandardPaths::StandardLocation standardLocations[] = {
    QStandardPaths::DocumentsLocation, QStandardPaths::DesktopLocation, QStandardPaths::HomeLocation};

QString absoluteLocation(QStandardPaths::StandardLocation location)
{
    return QFileInfo(QStandardPaths::writableLocation(location)).absoluteFilePath();
}

} // namespace

FOLLocationCombo::FOLLocationCombo(QWidget *parent) : QComboBox(parent)
{
    addItem(tr("Documents"), int(QStandardPaths::DocumentsLocation));
    addItem(tr("Desktop"), int(QStandardPaths::DesktopLocation));
    addItem(tr("Home"), int(QStandardPaths::HomeLocation));
    if (!QFileInfo(absoluteLocation(QStandardPaths::DocumentsLocation)).isDir())
        setCurrentIndex(findData(int(QStandardPaths::HomeLocation)));
}

QString FOLLocationCombo::proposedFolder()
{
    return FOLFileDialog::documentsFolder();
}

QString FOLLocationCombo::currentLocation() const
{
    const QVariant data = currentData(Qt::UserRole);
    if (data.userType() == QMetaType::QString)
        return data.toString();
    return QStandardPaths::writableLocation(QStandardPaths::StandardLocation(data.toInt()));
}

void FOLLocationCombo::browse()
{
    const QString chosen = FOLFileDialog::getExistingDirectory(window(), tr("Location"), currentLocation(),
                                                               QFileDialog::ShowDirsOnly);
    if (chosen.isEmpty())
        return;
    const QString path = QFileInfo(chosen).absoluteFilePath();

    for (const QStandardPaths::StandardLocation location : standardLocations) {
        if (path == absoluteLocation(location)) {
            setCurrentIndex(findData(int(location), Qt::UserRole, Qt::MatchExactly));
            return;
        }
    }

    QString text = path;
    const struct
    {
        QStandardPaths::StandardLocation location;
        QString title;
    } prefixes[] = {{QStandardPaths::DocumentsLocation, tr("Documents")},
                    {QStandardPaths::DesktopLocation, tr("Desktop")},
                    {QStandardPaths::HomeLocation, tr("Home")}};
    for (const auto &prefix : prefixes) {
        // Only a whole folder name counts: "/home/ann/Documents2" does not lie in Documents.
        const QString folder = absoluteLocation(prefix.location) + QLatin1Char('/');
        if (path.startsWith(folder)) {
            text = tr("%1 - %2", "Standard location - subdir").arg(prefix.title, path.mid(folder.size()));
            break;
        }
    }

    if (count() == 3) {
        insertSeparator(0);
        insertItem(0, text, path);
    } else {
        setItemText(0, text);
        setItemData(0, path, Qt::UserRole);
    }
    setCurrentIndex(0);
}
