/*
 * Takes a web address and a title, and downloads the page before the dialog closes as accepted.
 * accept starts the request and leaves the dialog open; getFinished then either stores the bytes
 * and closes it, or reports the error and frees the fields for another try. m_reply is the request
 * in progress and null at other times, and dropReply is the one way it is given up.
 */
#include "folimportwebpagedialog.h"
#include "ui_folimportwebpagedialog.h"

#include "folmessagebox.h"

#include <QEvent>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPushButton>

namespace {

Q_LOGGING_CATEGORY(webPageImport, "folianter.webpageimport")

} // namespace

FOLImportWebPageDialog::FOLImportWebPageDialog(QWidget *parent)
    : QDialog(parent), m_ui(new Ui::FOLImportWebPageDialog)
{
    m_ui->setupUi(this);
    m_ui->progressBar->hide();
    m_network = new QNetworkAccessManager(this);
    // Most sites send an address typed as "http://..." on to their secure
    // address; the page is what the writer wants, not the forwarding note.
    // A secure address is never forwarded to an insecure one.
    m_network->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    connect(m_ui->addressEdit, &QLineEdit::textChanged, this, &FOLImportWebPageDialog::updateUrl);
}

FOLImportWebPageDialog::~FOLImportWebPageDialog()
{
    dropReply();
}

QString FOLImportWebPageDialog::title() const
{
    return m_ui->titleEdit->text();
}

void FOLImportWebPageDialog::updateUrl()
{
    const QString text = m_ui->addressEdit->text();
    // An empty field is no address, not the bare "http://".
    if (text.trimmed().isEmpty()) {
        m_url = QUrl();
        return;
    }
    m_url = QUrl(text, QUrl::TolerantMode);
    // Text without a scheme is parsed again with one in front, since a request needs a full
    // address.
    if (m_url.scheme().isEmpty())
        m_url = QUrl(QStringLiteral("http://") + text, QUrl::TolerantMode);
}

void FOLImportWebPageDialog::accept()
{
    qCDebug(webPageImport) << "accept" << m_url << "downloading:" << !m_reply.isNull();
    qCDebug(webPageImport) << m_url.errorString();
    // An empty field leaves an invalid address, so nothing happens and the dialog stays open. A
    // running request also ends it here, so there is one download at a time.
    if (!m_url.isValid() || m_reply)
        return;

    m_reply = m_network->get(QNetworkRequest(m_url));
    connect(m_reply, &QNetworkReply::finished, this, &FOLImportWebPageDialog::getFinished);
    connect(m_reply, &QNetworkReply::downloadProgress, this, &FOLImportWebPageDialog::getProgress);
    if (!m_downloading)
        setDownloading(true);
}

void FOLImportWebPageDialog::reject()
{
    // Dropping the reply first means its finished signal can no longer open the error box while
    // the dialog closes.
    dropReply();
    setDownloading(false);
    QDialog::reject();
}

void FOLImportWebPageDialog::getProgress(qint64 received, qint64 total)
{
    // The total is -1 when the size is not known in advance; the bar then stays where it is.
    if (total <= 0)
        return;
    const int percent = int(double(received) / double(total) * 100.0);
    if (percent >= m_ui->progressBar->minimum() && percent <= m_ui->progressBar->maximum())
        m_ui->progressBar->setValue(percent);
}

void FOLImportWebPageDialog::getFinished()
{
    QNetworkReply *reply = m_reply;
    // Ignores a finished signal that does not come from the current request.
    if (!reply || reply != sender())
        return;
    if (reply->error() == QNetworkReply::NoError) {
        // The data must be read before dropReply, which aborts the reply. The base class accept
        // then closes the dialog; the override would start a new download.
        m_data = reply->readAll();
        dropReply();
        QDialog::accept();
        return;
    }

    // Copied while the reply is still held, for use in the message after it is dropped.
    const QString error = reply->errorString();
    if (m_downloading)
        setDownloading(false);
    dropReply();
    QMessageBox box(this);
    box.setIcon(QMessageBox::Critical);
    box.setWindowTitle(tr("Could Not Import Web Page"));
    box.setText(tr("Could not retrieve content at address."));
    box.setInformativeText(tr("Could not retrieve the content specified by the given address %1\n%2")
                               .arg(m_url.toString(), error));
    box.setStandardButtons(QMessageBox::Ok);
    FOLMessageBox::run(&box);
}

void FOLImportWebPageDialog::setDownloading(bool downloading)
{
    m_downloading = downloading;
    m_ui->progressBar->setVisible(downloading);
    if (downloading)
        m_ui->progressBar->setValue(0);
    m_ui->addressEdit->setEnabled(!downloading);
    m_ui->titleEdit->setEnabled(!downloading);
    // Just OK is disabled, so the dialog can still be cancelled during a download.
    if (QPushButton *ok = m_ui->buttonBox->button(QDialogButtonBox::Ok))
        ok->setEnabled(!downloading);
}

void FOLImportWebPageDialog::dropReply()
{
    if (!m_reply)
        return;
    QNetworkReply *reply = m_reply;
    // Clearing the member and disconnecting come before abort, because abort can emit finished and
    // would lead back into getFinished. deleteLater is needed because getFinished calls this while
    // the reply's own signal is still being delivered.
    m_reply = nullptr;
    disconnect(reply, nullptr, this, nullptr);
    reply->abort();
    reply->deleteLater();
}

void FOLImportWebPageDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        m_ui->retranslateUi(this);
    QDialog::changeEvent(event);
}
