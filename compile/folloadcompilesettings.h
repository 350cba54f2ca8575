#ifndef FOLLOADCOMPILESETTINGS_H
#define FOLLOADCOMPILESETTINGS_H

#include <QDialog>

#include <memory>

class FOLSavedCompileSettings;
class QModelIndex;

namespace Ui {
class FOLLoadCompileSettings;
}

// "Load Compile Settings": lists the compile presets for the writer to choose
// one, and imports preset files into the writer's presets, exports a preset
// to a file and deletes the writer's own. The compile dialog keeps one and
// shows its list of presets in its "Format As:" choice as well.
class FOLLoadCompileSettings : public QDialog
{
    Q_OBJECT
public:
    explicit FOLLoadCompileSettings(QWidget *parent = nullptr);
    ~FOLLoadCompileSettings() override;

    // The preset file of the current row; empty when there is none.
    QString currentPath() const;
    FOLSavedCompileSettings *model() const { return m_model; }

protected:
    void changeEvent(QEvent *event) override;

private slots:
    void importSettings();
    void exportSettings();
    void deleteCurrent();
    void selectItem(const QModelIndex &index);
    // The list shows neither "Custom" nor the separator above it.
    void unhideRows();
    void hideRows();

private:
    // Reads the presets again and makes the preset at path the current row.
    void rebuildAndChoose(const QString &path);

    std::unique_ptr<Ui::FOLLoadCompileSettings> m_ui;
    FOLSavedCompileSettings *m_model;
};

#endif // FOLLOADCOMPILESETTINGS_H
