#ifndef SAVELEFTOVERS_H
#define SAVELEFTOVERS_H

#include "folprojectmodel.h"
#include "foltextdocument.h"

#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QStringList>
#include <QTextCursor>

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

// A change that a save must put on disk whole: the scene's (item 3's) text
// goes into a new item after it, titled so, and the scene gets the new
// text; the project file and both texts change. False when the item could
// not be made.
inline bool moveSceneText(FOLProjectModel *model, const QString &title, const QString &newText)
{
    const QModelIndex draft = model->draftFolderIndex();
    const QModelIndex scene = model->indexForIdentity(3);
    if (!model->insertRows(scene.row() + 1, 1, draft))
        return false;
    const QModelIndex moved = model->index(scene.row() + 1, 0, draft);
    model->setTitle(moved, title);
    FOLTextDocument *source = model->textDocument(scene);
    FOLTextDocument *target = model->textDocument(moved);
    QTextCursor(target).insertText(source->toPlainText());
    QTextCursor cursor(source);
    cursor.select(QTextCursor::Document);
    cursor.insertText(newText);
    model->releaseDocument(target);
    model->releaseDocument(source);
    return true;
}

#endif // SAVELEFTOVERS_H
