#ifndef FOLSAVEDCOMPILESETTINGS_H
#define FOLSAVEDCOMPILESETTINGS_H

#include <QAbstractListModel>
#include <QVector>

// The list of compile presets for the compile dialog's "Format As:" choice and
// the Load Compile Settings dialog: a "Predefined Formats" header with the
// built-in presets, a "My Formats" header with the writer's own, separators,
// and last a "Custom" row for settings that are no preset. A row's display
// text is its name and its edit-role data the preset's file (empty for
// headers, separators and "Custom"). Headers and separators cannot be chosen;
// a row with an empty name is drawn as a separator line by a combo box.
class FOLSavedCompileSettings : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit FOLSavedCompileSettings(QObject *parent = nullptr);
    ~FOLSavedCompileSettings() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Reads both preset folders again (a model reset). The list is empty
    // until the first rebuild.
    void rebuild();

    // The first row whose preset file is path; invalid when none is.
    QModelIndex rowOfPath(const QString &path) const;
    // Whether the row is a built-in preset.
    bool isPredefined(const QModelIndex &index) const;

    int customRow() const { return m_customRow; }
    // The separator above "Custom"; -1 when there is nothing above it.
    int separatorRow() const { return m_separatorRow; }

private:
    struct Row
    {
        QString name;
        QString path;
    };

    bool isRow(const QModelIndex &index) const;

    QVector<Row> m_rows;
    int m_customRow = -1;
    int m_separatorRow = -1;
};

#endif // FOLSAVEDCOMPILESETTINGS_H
