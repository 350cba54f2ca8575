#ifndef FOLCOMPILESETTINGS_H
#define FOLCOMPILESETTINGS_H

#include "folsettings.h"

// The compile settings of one project, kept in "Settings/compile.ini" of the
// project folder. Keys lie at the top level of the file, so a compile preset
// is an INI file with the same keys.
class FOLCompileSettings : public FOLSettings
{
    Q_OBJECT
public:
    // The part of an item that compile outputs.
    enum Content { Title = 0, MetaData = 1, Synopsis = 2, Notes = 3, Text = 4 };
    enum ItemKind { File = 0, Group = 1, Folder = 2 };

    // The store of the project whose folder (or project file inside it) is at projectPath.
    explicit FOLCompileSettings(const QString &projectPath, QObject *parent = nullptr);
    ~FOLCompileSettings() override;

    static QString settingsFilePath(const QString &projectPath);
    static QString contentName(Content content);
    static QString itemKindName(ItemKind kind);

    QTextCharFormat charFormat(Content content, bool title) const;
    QTextBlockFormat blockFormat(Content content, bool title) const;
    void setCharFormat(Content content, bool title, const QTextCharFormat &format);
    void setBlockFormat(Content content, bool title, const QTextBlockFormat &format);

    bool isIncluded(Content content, ItemKind kind) const;
    void setIncluded(Content content, ItemKind kind, bool included);

    int defaultInt(IntKey id) const override;
    bool defaultBool(BoolKey id) const override;

    QString stringKeyName(StringKey id) const override;
    QString intKeyName(IntKey id) const override;
    QString boolKeyName(BoolKey id) const override;

    // The typed format setters of the base stay reachable beside the per-content ones.
    using FOLSettings::setBlockFormat;
    using FOLSettings::setCharFormat;
};

#endif // FOLCOMPILESETTINGS_H
