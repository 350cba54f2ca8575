#ifndef FOLWEBARCHIVEVIEW_H
#define FOLWEBARCHIVEVIEW_H

#include "foldocumentinterface.h"

#include <QTextDocument>
#include <QWidget>

class FOLPluginWebView;
class FOLWebArchiveData;
class FOLWebArchiveNetworkAccessManager;
class QLabel;
class QUrl;

// The research viewer of web archive items: a saved web archive (".webarchive")
// or a plain HTML page (".html", ".htm"), shown in a web view over a slim
// footer. Saved pages come from outside, so the page runs no scripts or
// plug-ins and reaches nothing beyond the archive (see
// FOLWebArchiveNetworkAccessManager). A file that cannot be shown leaves the
// page blank; nothing is reported. The web view comes from the media plugin;
// without it every page stays blank.
class FOLWebArchiveView : public QWidget, public FOLDocumentInterface
{
    Q_OBJECT
public:
    explicit FOLWebArchiveView(QWidget *parent = nullptr);
    ~FOLWebArchiveView() override;

    // An item of the project model of type WebArchive whose file extension is
    // exactly "webarchive", "html" or "htm".
    bool canDisplay(const QModelIndex &index) const override;
    // Clears the page, then shows the item's file when there is one to show.
    void loadIndex(const QModelIndex &index) override;

    // Shows the archive; the page keeps what it needs, so the caller may
    // delete the archive once this returns.
    void setArchive(const FOLWebArchiveData *archive);

    // The plugin's QWebView; null without the plugin.
    QWidget *webView() const;
    FOLWebArchiveNetworkAccessManager *networkAccessManager() const { return m_network; }

public slots:
    // Searches the page from the current selection, wrapping around its ends;
    // FindBackward and FindCaseSensitively count, whole words and the second
    // argument are not used (the signature is the text editors').
    bool find(const QString &text, bool unused, QTextDocument::FindFlags flags);

private:
    void setHtml(const QString &html, const QUrl &baseUrl);

    FOLPluginWebView *m_webView = nullptr;
    FOLWebArchiveNetworkAccessManager *m_network;
    QLabel *m_footerLabel;
};

#endif // FOLWEBARCHIVEVIEW_H
