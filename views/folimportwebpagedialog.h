#ifndef FOLIMPORTWEBPAGEDIALOG_H
#define FOLIMPORTWEBPAGEDIALOG_H

#include <QByteArray>
#include <QDialog>
#include <QPointer>
#include <QUrl>

#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

namespace Ui {
class FOLImportWebPageDialog;
}

// "Import Web Page": asks for an address and a title and downloads the page.
// OK starts the download and the dialog closes as accepted once the page has
// arrived; a failed download is reported and the writer may correct the
// address and try again. The caller takes the bytes and the title; the
// dialog itself creates nothing in the project.
class FOLImportWebPageDialog : public QDialog
{
    Q_OBJECT
public:
    explicit FOLImportWebPageDialog(QWidget *parent = nullptr);
    ~FOLImportWebPageDialog() override;

    // The downloaded page; empty until a download succeeded.
    QByteArray data() const { return m_data; }
    // The address as it is fetched: "http://" is put before one typed without a scheme.
    QUrl url() const { return m_url; }
    QString title() const;

    // The manager the page is fetched through.
    QNetworkAccessManager *networkAccessManager() const { return m_network; }

public slots:
    // Starts the download; the dialog stays open until the page arrives.
    void accept() override;
    // Abandons a running download and closes the dialog.
    void reject() override;

protected:
    void changeEvent(QEvent *event) override;

private slots:
    void updateUrl();
    void getProgress(qint64 received, qint64 total);
    void getFinished();

private:
    void setDownloading(bool downloading);
    void dropReply();

    std::unique_ptr<Ui::FOLImportWebPageDialog> m_ui;
    bool m_downloading = false;
    QUrl m_url;
    QByteArray m_data;
    QNetworkAccessManager *m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
};

#endif // FOLIMPORTWEBPAGEDIALOG_H
