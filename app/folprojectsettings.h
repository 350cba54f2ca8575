#ifndef FOLPROJECTSETTINGS_H
#define FOLPROJECTSETTINGS_H

#include "folsettings.h"

#include <QByteArray>
#include <QPoint>
#include <QSize>

// The state of one project's window and views, kept in "Settings/ui.ini" of
// the project folder. Keys lie at the top level of the file.
class FOLProjectSettings : public FOLSettings
{
    Q_OBJECT
public:
    FOLProjectSettings(const QString &iniFilePath, QObject *parent = nullptr);
    ~FOLProjectSettings() override;

    // The path of "ui.ini" inside the project folder at projectPath.
    static QString settingsFilePath(const QString &projectPath);

    bool windowMaximized() const;
    QSize windowSize() const;
    void setWindowSize(const QSize &size, bool maximized);
    QPoint windowPosition() const;
    // Whether a place was stored: (0,0), the screen's top-left corner, is a
    // place like any other.
    bool hasWindowPosition() const;
    void setWindowPosition(const QPoint &position);
    int visibilityFlags() const;
    void setVisibilityFlags(int flags);
    QByteArray editorSplitterState() const;
    void setEditorSplitterState(const QByteArray &state);
    QByteArray inspectorSplitterState() const;
    void setInspectorSplitterState(const QByteArray &state);
    QByteArray binderSplitterState() const;
    void setBinderSplitterState(const QByteArray &state);
    QStringList ignoreList() const;
    void setIgnoreList(const QStringList &words);
    // The output format the project was last compiled for ("Compile For:"),
    // a number of FOLFormatComboBox; 0 (Print) when none is stored.
    int compileFormat() const;
    void setCompileFormat(int format);
    // The file of the compile preset last applied and left unchanged
    // ("Format As:"); empty for "Custom".
    QString compilePreset() const;
    void setCompilePreset(const QString &path);

    QList<int> defaultIntList(IntListKey id) const override;
    int defaultInt(IntKey id) const override;
    bool defaultBool(BoolKey id) const override;

    QString intListKeyName(IntListKey id) const override;
    QString intKeyName(IntKey id) const override;
    QString boolKeyName(BoolKey id) const override;

private:
    // Small desktops start with the window maximised and fewer parts shown.
    static bool isSmallDesktop();
};

#endif // FOLPROJECTSETTINGS_H
