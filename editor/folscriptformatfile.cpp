/*
 * Keeps the script elements in one file on disk: load() turns the outcome of a read into elements
 * with a status, and save() writes elements back. The two share a flag that load() raises when the
 * file could not be used whole. While it is raised, save() first copies the old file aside and
 * gives up if that copy fails. A successful write or the next load() lowers the flag again.
 */
#include "folscriptformatfile.h"

#include "folsavefile.h"
#include "folscriptformat.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

FOLScriptFormatFile::FOLScriptFormatFile(const QString &path)
    : m_path(path.isEmpty() ? FOLScriptFormat::userFilePath() : path)
{}

FOLScriptStore::Loaded FOLScriptFormatFile::load()
{
    // Reading makes nothing: the folder is made when the elements are first
    // written (a folder that cannot be made shows then).
    Loaded loaded;
    m_damaged = false;
    // A missing file is not damage: the built-in elements are returned with the status and problem
    // of a fresh Loaded, and the next save() copies nothing aside.
    if (!QFileInfo::exists(m_path)) {
        loaded.elements = defaultElements();
        return loaded;
    }
    FOLScriptFormat::Result result = FOLScriptFormat::read(m_path);
    switch (result.status) {
    case FOLScriptFormat::Result::Read:
        loaded.status = Loaded::Read;
        loaded.elements = result.elements;
        break;
    case FOLScriptFormat::Result::Partial:
        loaded.status = Loaded::Damaged;
        loaded.elements = result.elements;
        break;
    case FOLScriptFormat::Result::Failed:
        loaded.status = Loaded::Damaged;
        loaded.elements = defaultElements();
        break;
    }
    loaded.problem = result.problem;
    m_damaged = loaded.status == Loaded::Damaged;
    return loaded;
}

bool FOLScriptFormatFile::keepDamagedFile(QString *error)
{
    if (!QFileInfo::exists(m_path))
        return true;
    QString kept = m_path + QStringLiteral(".damaged");
    // Tries ".damaged", then ".damaged.1" up to ".damaged.1000". The link test catches a link
    // whose target is gone, for which exists() is false.
    for (int i = 1; QFileInfo::exists(kept) || QFileInfo(kept).isSymLink(); ++i) {
        if (i > 1000) {
            if (error)
                *error = QCoreApplication::translate("FOLScriptFormatFile", "No free name for a copy of %1.")
                             .arg(m_path);
            return false;
        }
        kept = m_path + QStringLiteral(".damaged.%1").arg(i);
    }
    return FOLSaveFile::copyFile(m_path, kept, error);
}

bool FOLScriptFormatFile::save(const QList<ScriptElement> &elements, QString *error)
{
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath())) {
        if (error)
            *error = QCoreApplication::translate("FOLScriptFormatFile", "Could not create the folder of %1.")
                         .arg(m_path);
        return false;
    }
    if (m_damaged && !keepDamagedFile(error))
        return false;
    if (!FOLScriptFormat::write(m_path, elements, error))
        return false;
    m_damaged = false;
    return true;
}

QList<ScriptElement> FOLScriptFormatFile::defaultElements() const
{
    return FOLScriptFormat::defaultElements();
}
