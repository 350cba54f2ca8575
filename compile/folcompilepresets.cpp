/*
 * Applies, saves, checks and copies compile presets stored as INI files. Applying imports a file
 * into the settings object, saving exports that object into the per-user folder, and copying
 * passes the raw bytes on without parsing them. Applying and saving show a message box when the
 * import or the write fails, while the readability test and the copy answer only through their
 * results. The built-in folder is the one piece of state shared between calls.
 */
#include "folcompilepresets.h"

#include "folcompilesettings.h"
#include "foliniformat.h"
#include "folmessagebox.h"
#include "folsavefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// The bytes of a file the settings reader would read at all; false for one it refuses by size alone.
bool readPresetFile(const QString &path, QByteArray *bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *bytes = file.read(FOLIniFormat::maximumFileSize + 1);
    // The read asks for one byte more than the limit, so a file of exactly the limit passes and a
    // larger one fails without being loaded whole.
    return bytes->size() <= FOLIniFormat::maximumFileSize && file.error() == QFileDevice::NoError;
}

} // namespace

namespace {

QString &installedBuiltInFolder()
{
    // Set up on the first call and kept afterwards; the setter replaces it through the returned
    // reference.
    static QString folder = QStringLiteral(":/CompileSettings");
    return folder;
}

} // namespace

QString FOLCompilePresets::builtInFolder()
{
    return installedBuiltInFolder();
}

void FOLCompilePresets::setBuiltInFolder(const QString &folder)
{
    installedBuiltInFolder() = folder;
}

QString FOLCompilePresets::userFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
        .absoluteFilePath(QStringLiteral("CompileSettings"));
}

bool FOLCompilePresets::isBuiltIn(const QString &path)
{
    return path.startsWith(QLatin1Char(':'));
}

QString FOLCompilePresets::presetName(const QString &path)
{
    return QFileInfo(path).baseName();
}

QString FOLCompilePresets::userPresetPath(const QString &name)
{
    const QString suffix = QStringLiteral(".ini");
    // "Draft" and "Draft.ini" both lead to "Draft.ini".
    return userFolder() + QLatin1Char('/') + (name.endsWith(suffix) ? name : name + suffix);
}

bool FOLCompilePresets::apply(FOLCompileSettings *settings, const QString &path, QWidget *parent)
{
    if (!settings || path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    if (settings->importFromFile(path))
        return true;
    FOLMessageBox::couldNotRead(parent, FOLMessageBox::CompileSettings, presetName(path), QMessageBox::Ok);
    return false;
}

QString FOLCompilePresets::save(FOLCompileSettings *settings, const QString &name, QWidget *parent)
{
    if (!settings)
        return QString();
    const QString path = userPresetPath(name);
    if (QFileInfo::exists(path) &&
        FOLMessageBox::alreadyExists(parent, FOLMessageBox::CompileSettings, presetName(path),
                                     QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return QString();
    QString error;
    // This also succeeds when the folder is already there. When it fails the export is skipped, so
    // the message carries the reason of the step that failed.
    if (!QDir().mkpath(userFolder()))
        error = tr("%1: the folder could not be made").arg(userFolder());
    else if (settings->exportToFile(path, &error))
        return path;
    FOLMessageBox::couldNotSave(parent, FOLMessageBox::CompileSettings, presetName(path), {error},
                                QMessageBox::Ok);
    return QString();
}

bool FOLCompilePresets::isReadable(const QString &path)
{
    QByteArray bytes;
    return readPresetFile(path, &bytes) && !FOLIniFormat::parse(bytes).isEmpty();
}

bool FOLCompilePresets::copy(const QString &source, const QString &target, QString *error)
{
    QByteArray bytes;
    // The source is wholly in memory before target is touched, so a failed read leaves target as
    // it was.
    if (!readPresetFile(source, &bytes)) {
        if (error)
            *error = tr("%1: could not be read").arg(source);
        return false;
    }
    return FOLSaveFile::writeFile(target, bytes, error, FOLSaveFile::WriteThroughLink);
}
