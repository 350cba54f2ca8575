/*
 * Sets up real main windows on temporary projects for tests and takes them down again.
 * ProjectWindows installs its host and action sets for the whole program while it lives, so open()
 * must come after its construction. open() fills a project and hands its model to a new window;
 * the host's list is what later lookups and the destructor work from. The static helpers read and
 * fill models through their indexes, pairing textDocument() with releaseDocument().
 */
#ifndef FULLSCREENPROJECT_H
#define FULLSCREENPROJECT_H

#include "folactionsetservice.h"
#include "folapplicationactions.h"
#include "folmainwindow.h"
#include "folmainwindowhost.h"
#include "folmessagebox.h"
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "foltextdocument.h"
#include "folwindowactionsets.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <QTextCursor>

// Keeps the list of project windows and the application actions, as the
// project manager does.
class WindowHost : public FOLMainWindowHost
{
public:
    QList<FOLMainWindow *> windows;
    FOLApplicationActions actions;
    void windowOpened(FOLMainWindow *window) override { windows << window; }
    void windowClosed(FOLMainWindow *window) override { windows.removeAll(window); }
    QList<FOLMainWindow *> mainWindows() const override { return windows; }
    // The path must equal the window's projectPath() as a string; the first match wins, and null
    // means none matched.
    FOLMainWindow *mainWindowForProject(const QString &path) const override
    {
        for (FOLMainWindow *window : windows) {
            if (window->projectPath() == path)
                return window;
        }
        return nullptr;
    }
    FOLApplicationActions *applicationActions() const override
    {
        // This method is const but the interface wants a changeable pointer, so the member's
        // constness is cast away.
        return const_cast<FOLApplicationActions *>(&actions);
    }
};

// Project windows on projects made for the test. Each project's Draft holds
// "Scene" (a text of 7 words and 31 characters) and "Chapter", a folder of
// the texts "One" and "Two".
class ProjectWindows
{
public:
    ProjectWindows()
    {
        FOLActionSetService::install(&m_actionSets);
        FOLMainWindowHost::install(&host);
        FOLMessageBox::setAnswer([](QMessageBox *) { return QMessageBox::Ok; });
    }
    ~ProjectWindows()
    {
        // A copy, since windowClosed() takes entries out of host.windows while this loop runs.
        const QList<FOLMainWindow *> windows = host.windows;
        for (FOLMainWindow *window : windows) {
            window->projectModel()->markProjectAsUnmodified();
            window->close();
        }
        // Deletes now whatever was left to deleteLater(), while the host and action sets are still
        // installed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The installed pointers lead to members of this object, so they are cleared before those
        // members are destroyed.
        FOLMainWindowHost::install(nullptr);
        FOLActionSetService::install(nullptr);
        FOLMessageBox::setAnswer(nullptr);
    }

    FOLMainWindow *open(const QString &name)
    {
        FOLProjectModel *model = m_format.openProjectFolder(
            m_folder.filePath(name + QStringLiteral(".folia")), QString(), nullptr);
        if (!model)
            return nullptr;
        const QModelIndex draft = model->index(0, 0, model->rootIndex());
        const QModelIndex scene =
            addText(model, draft, QStringLiteral("Scene"), QStringLiteral("It was a dark and stormy night."));
        Q_UNUSED(scene)
        const int row = model->rowCount(draft);
        // Counted after Scene was added: if Draft held one row before, Scene took row 1 and
        // Chapter takes row 2.
        model->insertRows(row, 1, draft);
        const QModelIndex chapter = model->index(row, 0, draft);
        model->setTitle(chapter, QStringLiteral("Chapter"));
        addText(model, chapter, QStringLiteral("One"), QStringLiteral("First part."));
        addText(model, chapter, QStringLiteral("Two"), QStringLiteral("Second part here."));
        return new FOLMainWindow(model);
    }

    // Searches depth first, an item before its children and those before its next sibling, so the
    // first of equal titles wins. The parent's own title is not compared; an invalid index means
    // no match.
    static QModelIndex find(FOLProjectModel *model, const QString &title,
                            const QModelIndex &parent = QModelIndex())
    {
        const QModelIndex root = parent.isValid() ? parent : model->rootIndex();
        for (int row = 0; row < model->rowCount(root); ++row) {
            const QModelIndex index = model->index(row, 0, root);
            if (model->title(index) == title)
                return index;
            const QModelIndex found = find(model, title, index);
            if (found.isValid())
                return found;
        }
        return QModelIndex();
    }

    static QString text(FOLProjectModel *model, const QModelIndex &index)
    {
        // Without a document the result is an empty string.
        FOLTextDocument *document = model->textDocument(index);
        const QString plain = document ? document->toPlainText() : QString();
        model->releaseDocument(document);
        return plain;
    }

    WindowHost host;

private:
    static QModelIndex addText(FOLProjectModel *model, const QModelIndex &parent, const QString &title,
                               const QString &text)
    {
        // The count before the insertion is the new last row's number.
        const int row = model->rowCount(parent);
        model->insertRows(row, 1, parent);
        const QModelIndex index = model->index(row, 0, parent);
        model->setTitle(index, title);
        FOLTextDocument *document = model->textDocument(index);
        QTextCursor(document).insertText(text);
        model->releaseDocument(document);
        return index;
    }

    // Members are destroyed in reverse order, so the format is gone before the folder is deleted
    // from disk.
    QTemporaryDir m_folder;
    FOLProjectFolderFormat m_format;
    FOLWindowActionSets m_actionSets;
};

#endif // FULLSCREENPROJECT_H
