#ifndef FOLCOMPILEPRESETS_H
#define FOLCOMPILEPRESETS_H

#include <QCoreApplication>
#include <QString>

class FOLCompileSettings;
class QWidget;

// Compile presets: named, complete copies of a project's compile settings,
// kept as INI files outside any project so that any project can take them.
// One preset is built into the program; the writer's own live in the
// "CompileSettings" folder of the per-user data folder, one file per preset
// named after it. A preset file is read only through the settings stores'
// reader (FOLSettings::importFromFile), whatever it holds.
class FOLCompilePresets
{
    Q_DECLARE_TR_FUNCTIONS(FOLCompilePresets)

public:
    // The resource folder of the built-in presets; a program whose presets
    // differ installs its own folder once at start-up.
    static QString builtInFolder();
    static void setBuiltInFolder(const QString &folder);
    // The folder of the writer's own presets (made when a preset is first
    // saved or imported).
    static QString userFolder();
    // Whether the file is a built-in preset (it lies in the resources).
    static bool isBuiltIn(const QString &path);
    // A preset's name: its file name up to the first dot.
    static QString presetName(const QString &path);
    // The file of the writer's preset called name (already made safe for a
    // file name): the name with ".ini" appended unless it ends so.
    static QString userPresetPath(const QString &name);

    // Replaces every compile setting with the preset's (keys missing from the
    // preset fall back to their defaults). An empty path or one naming no file
    // does nothing; a preset that cannot be read is reported to the user and
    // leaves the settings as they were. True when the preset was applied.
    static bool apply(FOLCompileSettings *settings, const QString &path, QWidget *parent);
    // Saves the settings as the writer's preset called name (already made
    // safe), asking before an existing preset of that name is replaced. The
    // preset's file, or nothing when the user declined or the file could not
    // be written (which the user is told).
    static QString save(FOLCompileSettings *settings, const QString &name, QWidget *parent);

    // Whether the file can be taken for a preset: the settings reader reads at
    // least one key from it.
    static bool isReadable(const QString &path);
    // Copies a preset file (a built-in one out of the resources) to target,
    // replacing target only once the copy is complete.
    // False, with the reason in error when given, when either failed.
    static bool copy(const QString &source, const QString &target, QString *error = nullptr);

    FOLCompilePresets() = delete;
};

#endif // FOLCOMPILEPRESETS_H
