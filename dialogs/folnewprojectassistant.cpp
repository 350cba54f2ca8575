#include "folnewprojectassistant.h"

#include "folapplicationoptions.h"
#include "foloptions.h"
#include "folprojectfolderformat.h"
#include "ui_folnewprojectassistant.h"
#include "usertemplatesfolder.h"

#include <QDir>
#include <QMenu>
#include <QStandardItemModel>

namespace {

constexpr int TemplatePathRole = Qt::UserRole;

} // namespace

FOLNewProjectAssistant::FOLNewProjectAssistant(QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::FOLNewProjectAssistant>()),
      m_templateModel(new QStandardItemModel(this))
{
    m_ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose, false);
    const QSize iconSize = QPixmap(QStringLiteral(":/TemplateIcons/TemplateBlank")).size();
    m_ui->itemsView->setIconSize(iconSize.isValid() ? iconSize.boundedTo(QSize(128, 128)) : QSize(128, 128));
    m_ui->itemsView->setModel(m_templateModel);
    connect(m_ui->itemsView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &FOLNewProjectAssistant::setCurrentItem);
    connect(m_ui->openExisting, &QPushButton::clicked, this, &FOLNewProjectAssistant::openExistingProject);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &FOLNewProjectAssistant::reject);
    m_ui->openRecent->setEnabled(false);
}

FOLNewProjectAssistant::~FOLNewProjectAssistant()
{
    delete m_recentMenu;
}

void FOLNewProjectAssistant::setRecentMenuFactory(const std::function<QMenu *(QWidget *)> &factory)
{
    m_recentMenuFactory = factory;
}

void FOLNewProjectAssistant::updateRecentMenu()
{
    QMenu *old = m_recentMenu;
    QMenu *menu = m_recentMenuFactory ? m_recentMenuFactory(this) : nullptr;
    m_ui->openRecent->setMenu(menu);
    m_recentMenu = menu;
    m_ui->openRecent->setEnabled(menu && !menu->isEmpty());
    if (old && old != menu)
        old->deleteLater();
}

void FOLNewProjectAssistant::populateTemplates()
{
    const FOLOptions *options = applicationOptions();
    const QString defaultPath = options ? options->stringValue(FOLSettings::DefaultTemplatePath) : QString();

    m_templates.clear();
    m_templateModel->clear();
    auto *blank = new QStandardItem(QIcon(QStringLiteral(":/TemplateIcons/TemplateBlank")), tr("Blank"));
    blank->setEditable(false);
    m_templateModel->appendRow(blank);

    QStringList files;
    const QDir builtIn(QStringLiteral(":/StandardTemplates"));
    for (const QString &name : builtIn.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase))
        files.append(builtIn.absoluteFilePath(name));
    const QDir user(userTemplatesFolder());
    for (const QString &name :
         user.entryList({QStringLiteral("*.foliatemplate")}, QDir::Files, QDir::Name | QDir::IgnoreCase))
        files.append(user.absoluteFilePath(name));

    FOLProjectFolderFormat format;
    QModelIndex current = m_templateModel->index(0, 0);
    for (const QString &path : qAsConst(files)) {
        TemplateInfo info;
        // A template that cannot be read is left out without a word.
        if (!format.readTemplateInfoFile(path, info))
            continue;
        m_templates.insert(path, info);
        auto *item = new QStandardItem(QIcon(QPixmap::fromImage(info.image())), info.title());
        item->setData(path, TemplatePathRole);
        item->setEditable(false);
        m_templateModel->appendRow(item);
        if (path == defaultPath)
            current = item->index();
    }
    m_ui->itemsView->setCurrentIndex(current);
    setCurrentItem(current);
}

QString FOLNewProjectAssistant::currentTemplatePath() const
{
    return m_ui->itemsView->currentIndex().data(TemplatePathRole).toString();
}

void FOLNewProjectAssistant::setCurrentItem(const QModelIndex &index)
{
    const QString path = index.data(TemplatePathRole).toString();
    if (m_templates.contains(path))
        m_ui->itemsDescription->setPlainText(m_templates.value(path).description());
    else
        m_ui->itemsDescription->clear();
}
