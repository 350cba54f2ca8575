/*
 * Keeps a few remembered values in the user's INI-format settings, with the writes to disk led
 * through FOLIniFormat::sync. The setters skip a value that is already stored; a changed one waits
 * in memory until QSettings' update request reaches event(), until someone calls sync(), or until
 * the destructor runs.
 */
#include "folapplicationstate.h"

#include "foliniformat.h"

#include <QEvent>

namespace {
const QString recentKey = QStringLiteral("Recent");
const QString tutorialPathKey = QStringLiteral("TutorialPath");
const QString spellCheckerErrorsKey = QStringLiteral("ShowSpellCheckerLoadErrors");
} // namespace

FOLApplicationState::FOLApplicationState(QObject *parent)
    : QSettings(FOLIniFormat::format(), QSettings::UserScope, QStringLiteral("Folianter"),
                QStringLiteral("Folianter"), parent)
{}

FOLApplicationState::~FOLApplicationState()
{
    // Runs before the base destructor, which would otherwise flush pending changes in QSettings'
    // own way, without the warning.
    sync();
}

bool FOLApplicationState::sync(QString *error)
{
    // Collected even when the caller passes no error, so that the warning can name it.
    QString reason;
    const bool ok = FOLIniFormat::sync(*this, &reason, FOLSaveFile::WriteThroughLink);
    if (!ok)
        qWarning("Settings were not saved: %s", qPrintable(reason));
    if (error)
        *error = reason;
    return ok;
}

void FOLApplicationState::setIfChanged(const QString &key, const QVariant &value)
{
    // A write of what is stored would still make QSettings rewrite the file.
    if (!FOLIniFormat::holds(*this, key, value))
        setValue(key, value);
}

bool FOLApplicationState::event(QEvent *event)
{
    // QSettings posts itself this event after a change; its own handler would flush without
    // passing through sync() above.
    if (event->type() != QEvent::UpdateRequest)
        return QSettings::event(event);
    sync();
    return true;
}

QStringList FOLApplicationState::recentProjects() const
{
    return value(recentKey).toStringList();
}

void FOLApplicationState::setRecentProjects(const QStringList &paths)
{
    setIfChanged(recentKey, paths);
}

QString FOLApplicationState::tutorialPath() const
{
    return value(tutorialPathKey).toString();
}

void FOLApplicationState::setTutorialPath(const QString &path)
{
    setIfChanged(tutorialPathKey, path);
}

bool FOLApplicationState::showSpellCheckerLoadErrors() const
{
    return value(spellCheckerErrorsKey, true).toBool();
}

void FOLApplicationState::setShowSpellCheckerLoadErrors(bool show)
{
    setIfChanged(spellCheckerErrorsKey, show);
}
