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
    sync();
}

bool FOLApplicationState::sync(QString *error)
{
    QString reason;
    const bool ok = FOLIniFormat::sync(*this, &reason, FOLSaveFile::WriteThroughLink);
    if (!ok)
        qWarning("Settings were not saved: %s", qPrintable(reason));
    if (error)
        *error = reason;
    return ok;
}

bool FOLApplicationState::event(QEvent *event)
{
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
    setValue(recentKey, paths);
}

QString FOLApplicationState::tutorialPath() const
{
    return value(tutorialPathKey).toString();
}

void FOLApplicationState::setTutorialPath(const QString &path)
{
    setValue(tutorialPathKey, path);
}

bool FOLApplicationState::showSpellCheckerLoadErrors() const
{
    return value(spellCheckerErrorsKey, true).toBool();
}

void FOLApplicationState::setShowSpellCheckerLoadErrors(bool show)
{
    setValue(spellCheckerErrorsKey, show);
}
