#ifndef FOLSCRIPTINIFILE_H
#define FOLSCRIPTINIFILE_H

#include "folscriptstore.h"

#include <QSettings>

// The earlier build's store of script elements: "script.ini" in the working
// folder, in Qt's INI syntax, one group "element<N>" per element. A file
// without elements gives the seven built-in screenplay elements, and a new
// editor starts in "Action".
class FOLScriptIniFile : public FOLScriptStore
{
public:
    // The file at path, or "script.ini" in the current working folder.
    explicit FOLScriptIniFile(const QString &path = QString());

    QString location() const override { return m_path; }
    Loaded load() override;
    bool save(const QList<ScriptElement> &elements, QString *error) override;
    QList<ScriptElement> defaultElements() const override;
    QString startElementName() const override;

    // The elements of the file's keys; an empty list when it holds none.
    static QList<ScriptElement> elementsFromValues(const QSettings::SettingsMap &values);
    static QSettings::SettingsMap valuesFromElements(const QList<ScriptElement> &elements);

private:
    QString m_path;
};

#endif // FOLSCRIPTINIFILE_H
