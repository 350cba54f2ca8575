#include "folmainwindow.h"

#include "folmainwindowhost.h"
#include "folmessagebox.h"
#include "folprojectmodel.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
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
