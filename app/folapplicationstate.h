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

    // Writes the changes now through FOLIniFormat::sync (hides QSettings::sync);
    // false, with the reason in error, when they could not be written.
    bool sync(QString *error = nullptr);

    QStringList recentProjects() const;
    void setRecentProjects(const QStringList &paths);
    QString tutorialPath() const;
    void setTutorialPath(const QString &path);
    bool showSpellCheckerLoadErrors() const;
    void setShowSpellCheckerLoadErrors(bool show);

protected:
    bool event(QEvent *event) override;

private:
    void setIfChanged(const QString &key, const QVariant &value);
};

#endif // FOLAPPLICATIONSTATE_H
