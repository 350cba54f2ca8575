#ifndef FOLAPPLICATIONSTATE_H
#define FOLAPPLICATIONSTATE_H

#include <QSettings>
#include <QStringList>

// What the program remembers between runs apart from preferences: the recent
// projects, where the tutorial was copied to, and whether spell checker load
// errors are shown. Lives beside the preferences in the per-user store, outside
// their group, so resetting the preferences keeps it.
class FOLApplicationState : public QSettings
{
    Q_OBJECT
public:
    explicit FOLApplicationState(QObject *parent = nullptr);
    ~FOLApplicationState() override;

    QStringList recentProjects() const;
    void setRecentProjects(const QStringList &paths);
    QString tutorialPath() const;
    void setTutorialPath(const QString &path);
    bool showSpellCheckerLoadErrors() const;
    void setShowSpellCheckerLoadErrors(bool show);
};

#endif // FOLAPPLICATIONSTATE_H
