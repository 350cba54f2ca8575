#include "folapplicationstate.h"

#include "foliniformat.h"

namespace {
const QString recentKey = QStringLiteral("Recent");
const QString tutorialPathKey = QStringLiteral("TutorialPath");
const QString spellCheckerErrorsKey = QStringLiteral("ShowSpellCheckerLoadErrors");
} // namespace

FOLApplicationState::FOLApplicationState(QObject *parent)
    : QSettings(FOLIniFormat::format(), QSettings::UserScope, QStringLiteral("Folianter"),
                QStringLiteral("Folianter"), parent)
{}

FOLApplicationState::~FOLApplicationState() = default;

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
