/*
 * Puts a snapshot table, a preview and two buttons together and leaves the work to the table: the
 * buttons trigger its actions, and it fills the preview document and the notices it is handed
 * here.
 */
#include "folsnapshotsdialog.h"
#include "ui_folsnapshotsdialog.h"

#include <QAction>
#include <QEvent>

FOLSnapshotsDialog::FOLSnapshotsDialog(QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::FOLSnapshotsDialog>())
{
    m_ui->setupUi(this);
    setButtonTexts();
    connect(m_ui->loadButton, &QPushButton::clicked, m_ui->tableView->rollBackAction(), &QAction::trigger);
    connect(m_ui->deleteButton, &QPushButton::clicked, m_ui->tableView->deleteAction(), &QAction::trigger);
    m_ui->tableView->setPreviewDocument(m_ui->textBrowser->document());
    m_ui->tableView->setPreviewNotice(m_ui->previewNotice);
    m_ui->listNotice->setObjectName(QStringLiteral("snapshotListNotice"));
    m_ui->tableView->setListNotice(m_ui->listNotice);
}

// Defaulted here, where the Ui class is complete: unique_ptr needs that to delete it.
FOLSnapshotsDialog::~FOLSnapshotsDialog() = default;

// Runs after setupUi, which creates the table and the buttons. The wording comes from the actions,
// so that button and action read alike.
void FOLSnapshotsDialog::setButtonTexts()
{
    m_ui->loadButton->setText(m_ui->tableView->rollBackAction()->text());
    m_ui->deleteButton->setText(m_ui->tableView->deleteAction()->text());
}

void FOLSnapshotsDialog::setIndex(const QModelIndex &index)
{
    m_ui->tableView->setIndex(index);
}

// Stays owned by the dialog, like the other widgets returned below.
FOLSnapshotTable *FOLSnapshotsDialog::table() const
{
    return m_ui->tableView;
}

QTextBrowser *FOLSnapshotsDialog::preview() const
{
    return m_ui->textBrowser;
}

QPushButton *FOLSnapshotsDialog::rollBackButton() const
{
    return m_ui->loadButton;
}

QPushButton *FOLSnapshotsDialog::deleteButton() const
{
    return m_ui->deleteButton;
}

void FOLSnapshotsDialog::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        m_ui->retranslateUi(this);
        setButtonTexts();
    }
}
