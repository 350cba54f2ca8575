#ifndef FOLSCRIPTFORMATFILE_H
#define FOLSCRIPTFORMATFILE_H

#include "folscriptstore.h"

// Keeps the script elements in a script format file ("scriptformat.xml" in
// ".folia/Settings" of the home folder unless told otherwise). A file that
// could not be read whole is never written over: before the first save after
// such a read it is kept beside the new one as "<name>.damaged".
class FOLScriptFormatFile : public FOLScriptStore
{
public:
    explicit FOLScriptFormatFile(const QString &path = QString());

    QString location() const override { return m_path; }
    Loaded load() override;
    bool save(const QList<ScriptElement> &elements, QString *error) override;
    QList<ScriptElement> defaultElements() const override;

private:
    bool keepDamagedFile(QString *error);

    QString m_path;
    bool m_damaged = false;
};

#endif // FOLSCRIPTFORMATFILE_H
