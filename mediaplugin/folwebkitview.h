#ifndef FOLWEBKITVIEW_H
#define FOLWEBKITVIEW_H

#include "folpluginwebview.h"

#include <QWebView>

class QNetworkAccessManager;

// A QtWebKit view for pages that come from outside: no scripts, plug-ins or
// Java, no look-ups of the hosts the page links to, every request through the
// network given, and links that move the page only to its own anchors.
class FOLWebKitView : public QWebView, public FOLPluginWebView
{
    Q_OBJECT
public:
    FOLWebKitView(QNetworkAccessManager *network, QWidget *parent);

    QWidget *widget() override { return this; }
    void setHtml(const QString &html, const QUrl &baseUrl) override;
    void setContent(const QByteArray &data, const QString &mimeType, const QUrl &baseUrl) override;
    bool find(const QString &text, bool backward, bool caseSensitive) override;
    void clearMemoryCaches() override;

private slots:
    void followLink(const QUrl &url);
};

#endif // FOLWEBKITVIEW_H
