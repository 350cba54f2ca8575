/*
 * Turns the contents of two preset folders into one flat list of rows and answers a view's
 * questions from it. rebuild() fills the rows and the two remembered row numbers inside a single
 * model reset, so a view never sees them disagree. An empty path marks a row that has no preset
 * file; among those, the custom row's number tells the one that can be chosen from headers and
 * separators.
 */
#include "folsavedcompilesettings.h"

#include "folcompilepresets.h"

#include <QDir>
#include <QFont>

FOLSavedCompileSettings::FOLSavedCompileSettings(QObject *parent) : QAbstractListModel(parent) {}

FOLSavedCompileSettings::~FOLSavedCompileSettings() = default;

int FOLSavedCompileSettings::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

bool FOLSavedCompileSettings::isRow(const QModelIndex &index) const
{
    // Refuses an index of another model, such as a proxy, and one past the end of the rows.
    return index.isValid() && index.model() == this && index.row() < m_rows.size();
}

QVariant FOLSavedCompileSettings::data(const QModelIndex &index, int role) const
{
    if (!isRow(index))
        return QVariant();
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return row.name;
    case Qt::EditRole:
        return row.path;
    case Qt::FontRole: {
        QFont font;
        font.setWeight(row.path.isEmpty() && index.row() != m_customRow ? QFont::Bold : QFont::Normal);
        return font;
    }
    case Qt::AccessibleDescriptionRole:
        // This text in this role is how QComboBox recognises a separator.
        if (row.name.isEmpty())
            return QStringLiteral("separator");
        return QVariant();
    default:
        return QVariant();
    }
}

Qt::ItemFlags FOLSavedCompileSettings::flags(const QModelIndex &index) const
{
    if (!isRow(index))
        return Qt::NoItemFlags;
    if (m_rows.at(index.row()).path.isEmpty() && index.row() != m_customRow)
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

void FOLSavedCompileSettings::rebuild()
{
    beginResetModel();
    m_rows.clear();

    const QFileInfoList builtIn =
        QDir(FOLCompilePresets::builtInFolder()).entryInfoList(QDir::Files, QDir::Name);
    if (!builtIn.isEmpty()) {
        m_rows.append({tr("Predefined Formats"), QString()});
        for (const QFileInfo &file : builtIn)
            m_rows.append({file.baseName(), file.filePath()});
    }

    // Only "*.ini" files count here, while the built-in folder lists every file.
    const QFileInfoList own = QDir(FOLCompilePresets::userFolder())
                                  .entryInfoList({QStringLiteral("*.ini")}, QDir::Files, QDir::Name);
    if (!own.isEmpty()) {
        if (!builtIn.isEmpty())
            m_rows.append({QString(), QString()});
        m_rows.append({tr("My Formats"), QString()});
        for (const QFileInfo &file : own)
            m_rows.append({file.baseName(), file.absoluteFilePath()});
    }

    // With two built-in presets and one of the writer's, the headers are rows 0 and 4, the presets
    // 1, 2 and 5, the separators 3 and 6, and "Custom" is 7. With no presets "Custom" is row 0.
    m_separatorRow = -1;
    if (!builtIn.isEmpty() || !own.isEmpty()) {
        m_separatorRow = m_rows.size();
        m_rows.append({QString(), QString()});
    }
    m_customRow = m_rows.size();
    m_rows.append({tr("Custom"), QString()});
    endResetModel();
}

QModelIndex FOLSavedCompileSettings::rowOfPath(const QString &path) const
{
    // Only headers, separators and "Custom" have no file.
    if (path.isEmpty())
        return QModelIndex();
    for (int row = 0; row < m_rows.size(); ++row) {
        // The text is compared exactly, so a path must be spelled as rebuild() stored it:
        // filePath() for built-in presets, absoluteFilePath() for the writer's own.
        if (m_rows.at(row).path == path)
            return index(row);
    }
    return QModelIndex();
}

bool FOLSavedCompileSettings::isPredefined(const QModelIndex &index) const
{
    return isRow(index) && FOLCompilePresets::isBuiltIn(m_rows.at(index.row()).path);
}
