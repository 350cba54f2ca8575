#ifndef DAMAGEDSCENES_H
#define DAMAGEDSCENES_H

#include "../compile/compileproject.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <memory>

#include <sys/stat.h>

// A project whose Draft holds Part (a folder without text) > Whole, then two
// scenes damaged alike ("rich text cut short", "plain text cut short",
// "unreadable", "gone", "emptied", "a picture's bytes", "none"), or whose
// files another program saved as the plain text of their words ("plain
// text"); the first has a snapshot of its whole text.
namespace DamagedScenes {

// Draft > Part (a folder without text) > Whole, then two scenes damaged
// alike.
constexpr int Part = 30;
constexpr int Whole = 31;
constexpr int First = 12;
constexpr int Second = 13;
constexpr const char *Words = "alpha beta gamma delta epsilon zeta";

// Writes the project, damages the two scenes' files and opens it again.
// The scenes are written in the text mode given ("Script"), or in none.
// Empty on a failure, which the test has reported.
inline std::unique_ptr<FOLProjectModel> damagedProject(CompileProject &project, const QString &damage,
                                                       QStringList *locked,
                                                       const QString &textMode = QString())
{
    project.add(Part, 0, BinderItemType::Folder, QStringLiteral("Part"));
    project.text(Whole, QStringLiteral("Whole"), QStringLiteral("It begins here."), Part);
    for (const int ID : {First, Second})
        project.text(ID, QStringLiteral("Untitled"), QString::fromLatin1(Words), Part);
    project.open();
    if (!textMode.isEmpty()) {
        for (const int ID : {First, Second})
            project.model->setTextMode(project.at(ID), textMode);
    }
    if (!project.model->takeSnapshot(project.at(First), QStringLiteral("Whole")) ||
        !project.model->save(true))
        return nullptr;
    project.format.waitForBackgroundWrites();
    project.model.reset();
    const QDir docs = docsPathOf(project.path);
    const auto fileOf = [&docs](int ID) {
        return docs.filePath(documentFileName(ID, FOLTextDocument::MainText));
    };
    if (damage == QLatin1String("plain text cut short")) {
        // Plain text the program read whole and saved unchanged: its
        // records know the file as that plain text.
        for (const int ID : {First, Second}) {
            QFile file(fileOf(ID));
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
                file.write(QByteArray(Words) + '\n') < 0)
                return nullptr;
        }
        const std::unique_ptr<FOLProjectModel> model(
            project.format.openProjectFolder(project.path, QString(), nullptr));
        if (!model)
            return nullptr;
        for (const int ID : {First, Second}) {
            FOLTextDocument *text = model->textDocument(model->indexForIdentity(ID));
            if (!FOLProjectFolderFormat::partialRead(text).plainText)
                return nullptr;
            model->releaseDocument(text);
        }
        if (!model->save(true))
            return nullptr;
        project.format.waitForBackgroundWrites();
        QCoreApplication::processEvents();
    }
    for (const int ID : {First, Second}) {
        const QString name = fileOf(ID);
        QFile file(name);
        if (damage == QLatin1String("unreadable")) {
            if (::chmod(QFile::encodeName(name).constData(), 0) != 0)
                return nullptr;
            *locked << name;
            if (file.open(QIODevice::ReadOnly))
                qFatal("the test runs with rights that read any file");
        } else if (damage == QLatin1String("gone")) {
            if (!file.remove())
                return nullptr;
        } else if (damage == QLatin1String("emptied")) {
            if (!file.resize(0))
                return nullptr;
        } else if (damage == QLatin1String("a picture's bytes")) {
            // The start of a PNG file, where the text's file was.
            const QByteArray picture = QByteArray::fromHex("89504e470d0a1a0a0000000d4948445200000010");
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
                file.write(picture) != picture.size())
                return nullptr;
        } else if (damage == QLatin1String("plain text")) {
            // Every word there, as a text editor saves it.
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
                file.write(QByteArray(Words) + '\n') < 0)
                return nullptr;
        } else if (damage.contains(QLatin1String("cut short"))) {
            // Cut after "gamma", what was read of it.
            if (!file.open(QIODevice::ReadWrite))
                return nullptr;
            const QByteArray bytes = file.readAll();
            if (!bytes.contains("gamma") || !file.resize(bytes.indexOf("gamma") + 5))
                return nullptr;
        }
    }
    return std::unique_ptr<FOLProjectModel>(
        project.format.openProjectFolder(project.path, QString(), nullptr));
}

} // namespace DamagedScenes

#endif // DAMAGEDSCENES_H
