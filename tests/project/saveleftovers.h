#ifndef SAVELEFTOVERS_H
#define SAVELEFTOVERS_H

#include "folprojectmodel.h"

#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QStringList>

// What a save left half-way in the project folder: files staged beside
// their places, and the record of where they go.
inline QStringList saveLeftovers(const QString &path)
{
    QStringList left;
    QDirIterator it(path, {".*.staged*", "save.journal"}, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        left << it.next();
    return left;
}

// Saves as quitting does (waited for) or as Ctrl+S does (left to the
// background, waited for until the model says it ended); whether it saved.
inline bool saveToTheEnd(FOLProjectModel *model, bool inBackground)
{
    if (!inBackground)
        return model->save();
    QEventLoop loop;
    bool ended = false;
    bool saved = false;
    const auto connection = QObject::connect(model, &FOLProjectModel::saveFinished, &loop, [&](bool ok) {
        ended = true;
        saved = ok;
        loop.quit();
    });
    model->saveInBackground(false);
    if (!ended)
        loop.exec();
    QObject::disconnect(connection);
    return saved;
}

#endif // SAVELEFTOVERS_H
