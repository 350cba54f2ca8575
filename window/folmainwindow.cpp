#include "folmainwindow.h"

#include "folfiledialog.h"
#include "folmainwindowhost.h"
#include "folmessagebox.h"
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTreeView>

FOLMainWindow::FOLMainWindow(FOLProjectModel *model) : m_model(model)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("FOLMainWindow"));
    if (m_model)
        m_model->setParent(this);

    auto *binder = new QTreeView(this);
    binder->setObjectName(QStringLiteral("binder"));
    binder->setHeaderHidden(true);
    binder->setModel(m_model);
    binder->expandToDepth(0);
    setCentralWidget(binder);
    resize(900, 640);
    updateTitle();
    if (m_model)
        connect(m_model, &FOLProjectModel::pathChanged, this, &FOLMainWindow::updateTitle);

    if (FOLMainWindowHost *host = FOLMainWindowHost::instance()) {
        host->windowOpened(this);
        m_registered = true;
    }
}

FOLMainWindow::~FOLMainWindow()
{
    // A window deleted without being closed (at program end) leaves the list too.
    if (m_registered) {
        if (FOLMainWindowHost *host = FOLMainWindowHost::instance())
            host->windowClosed(this);
    }
}

QString FOLMainWindow::projectPath() const
{
    return m_model ? m_model->path() : QString();
}

void FOLMainWindow::updateTitle()
{
    setWindowTitle(m_model ? tr("%1 - Folianter").arg(m_model->projectName()) : tr("Folianter"));
}

bool FOLMainWindow::saveAs()
{
    return saveProjectAs(this, m_model);
}

bool FOLMainWindow::saveProjectAs(QWidget *parent, FOLProjectModel *model)
{
    QString name = FOLFileDialog::getSaveFileName(
        parent, tr("Save As"), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    if (name.isEmpty() || !model)
        return false;
    if (!name.endsWith(QStringLiteral(".folia")) && !name.endsWith(QStringLiteral(".foliax")))
        name += QStringLiteral(".folia");

    // No open project may be saved over, nor anything in or around its folder.
    const QString target = FOLProjectModel::projectFolderForNewPath(name);
    FOLMainWindowHost *host = FOLMainWindowHost::instance();
    QStringList openPaths{model->path()};
    if (host) {
        for (FOLMainWindow *window : host->mainWindows())
            openPaths << window->projectPath();
        for (QString folder = target; !folder.isEmpty() && folder != QFileInfo(folder).path();
             folder = QFileInfo(folder).path()) {
            if (FOLMainWindow *window = host->mainWindowForProject(folder))
                openPaths << window->projectPath();
        }
    }
    for (const QString &open : qAsConst(openPaths)) {
        if (isSameOrInside(target, open) || isSameOrInside(open, target)) {
            QMessageBox box(parent);
            box.setIcon(QMessageBox::Critical);
            box.setText(
                tr("\"%1\" is already open and cannot be overwritten").arg(QFileInfo(name).baseName()));
            box.setInformativeText(
                tr("A project with the same path is already open. It must be closed before "
                   "any other project can be saved over it."));
            box.setStandardButtons(QMessageBox::Ok);
            FOLMessageBox::run(&box);
            return false;
        }
    }
    if (QFileInfo::exists(target) &&
        FOLMessageBox::alreadyExists(parent, FOLMessageBox::Project, QFileInfo(target).absoluteFilePath(),
                                     QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return false;
    if (!model->saveAs(name)) {
        FOLMessageBox::couldNotSave(parent, FOLMessageBox::Project, model->path(), QMessageBox::Ok);
        return false;
    }
    if (host)
        host->addRecentProject(model->path());
    if (auto *window = qobject_cast<FOLMainWindow *>(parent))
        window->updateTitle();
    else if (parent)
        parent->setWindowTitle(tr("%1 - Folianter").arg(model->projectName()));
    return true;
}

void FOLMainWindow::closeEvent(QCloseEvent *event)
{
    if (m_model && !m_model->save(false) && !closeWithoutSaving()) {
        event->ignore();
        return;
    }
    event->accept();
    if (m_registered) {
        m_registered = false;
        if (FOLMainWindowHost *host = FOLMainWindowHost::instance())
            host->windowClosed(this);
    }
}

bool FOLMainWindow::closeWithoutSaving()
{
    const QFileInfo project(projectPath());
    QMessageBox box(this);
    box.setIcon(QMessageBox::Warning);
    box.setText(tr("Could Not Save Project %1.").arg(m_model->projectName()));
    box.setInformativeText(tr("The project at %1 could not be saved. If you close it now, the changes "
                              "made since it was last saved are lost.")
                               .arg(project.absoluteFilePath()));
    QPushButton *close = box.addButton(tr("Close Without Saving"), QMessageBox::DestructiveRole);
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    FOLMessageBox::run(&box);
    return box.clickedButton() == close;
}
