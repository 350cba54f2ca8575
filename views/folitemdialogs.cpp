#include "folitemdialogs.h"

#include "folimportwebpagedialog.h"
#include "folprojectactions.h"
#include "folprojectmodel.h"
#include "folsnapshotsdialog.h"
#include "folsnapshottitledialog.h"
#include "folwindowshortcuts.h"

#include <QModelIndex>
#include <QRegularExpression>
#include <QTextDocument>

namespace {

// The text of the page's <title>, looked for in its head only.
QString pageTitle(const QByteArray &page)
{
    const QByteArray head = page.left(64 * 1024);
    static const QRegularExpression title(QStringLiteral("<title[^>]*>(.*?)</title>"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = title.match(QString::fromUtf8(head));
    if (!match.hasMatch())
        return QString();
    // Entities such as &amp; read as the characters they stand for.
    QTextDocument text;
    text.setHtml(match.captured(1));
    return text.toPlainText().simplified();
}

} // namespace

void FOLItemDialogs::showSnapshots(const QModelIndex &index)
{
    // A window of its own, not tied to any project window.
    FOLSnapshotsDialog dialog;
    dialog.setIndex(index);
    // Rolling back changes the project's text: Ctrl+S saves it from here too.
    if (const auto *model = qobject_cast<const FOLProjectModel *>(index.model())) {
        if (FOLProjectActions *actions = model->projectActions())
            FOLWindowShortcuts::lendTo(actions->saveAction(), &dialog);
    }
    dialog.exec();
}

bool FOLItemDialogs::snapshotTitle(QWidget *parent, QString *title)
{
    FOLSnapshotTitleDialog dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (title)
        *title = dialog.title();
    return true;
}

bool FOLItemDialogs::downloadWebPage(QWidget *parent, QByteArray *data, QString *title)
{
    FOLImportWebPageDialog dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (data)
        *data = dialog.data();
    if (title) {
        // An item needs a name in the binder: without one typed, the page's
        // own title, else its address.
        *title = dialog.title().trimmed();
        if (title->isEmpty())
            *title = pageTitle(dialog.data());
        if (title->isEmpty())
            *title = dialog.url().toString(QUrl::RemoveUserInfo);
    }
    return true;
}
