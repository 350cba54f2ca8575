/*
 * Shows pages handed over as text or bytes, with the restrictions set in the constructor before
 * any content arrives. The base address given with the content resolves its relative links and
 * later decides which clicked links followLink obeys.
 */
#include "folwebkitview.h"

#include <QWebFrame>
#include <QWebPage>
#include <QWebSettings>

FOLWebKitView::FOLWebKitView(QNetworkAccessManager *network, QWidget *parent) : QWebView(parent)
{
    QWebPage *page = this->page();
    // Has to come before any content: QtWebKit does not support changing the manager once the page
    // has used it.
    page->setNetworkAccessManager(network);
    QWebSettings *settings = page->settings();
    settings->setAttribute(QWebSettings::JavascriptEnabled, false);
    settings->setAttribute(QWebSettings::PluginsEnabled, false);
    settings->setAttribute(QWebSettings::JavaEnabled, false);
    // Prefetching would look up the names of hosts the page links to.
    QWebSettings::globalSettings()->setAttribute(QWebSettings::DnsPrefetchEnabled, false);
    // Links lead out of the archive: the page stays, only its own anchors move it.
    page->setLinkDelegationPolicy(QWebPage::DelegateAllLinks);
    connect(this, &QWebView::linkClicked, this, &FOLWebKitView::followLink);
}

void FOLWebKitView::setHtml(const QString &html, const QUrl &baseUrl)
{
    page()->mainFrame()->setHtml(html, baseUrl);
}

void FOLWebKitView::setContent(const QByteArray &data, const QString &mimeType, const QUrl &baseUrl)
{
    page()->mainFrame()->setContent(data, mimeType, baseUrl);
}

bool FOLWebKitView::find(const QString &text, bool backward, bool caseSensitive)
{
    QWebPage::FindFlags options = QWebPage::FindWrapsAroundDocument;
    if (backward)
        options |= QWebPage::FindBackward;
    if (caseSensitive)
        options |= QWebPage::FindCaseSensitively;
    return findText(text, options);
}

void FOLWebKitView::clearMemoryCaches()
{
    // A static call: it empties the caches shared by all pages of the program.
    QWebSettings::clearMemoryCaches();
}

void FOLWebKitView::followLink(const QUrl &url)
{
    QWebFrame *frame = page()->mainFrame();
    // With a base of a.html, a click on a.html#notes scrolls to "notes"; b.html#notes and a plain
    // a.html do nothing.
    if (url.hasFragment() &&
        url.adjusted(QUrl::RemoveFragment) == frame->baseUrl().adjusted(QUrl::RemoveFragment))
        frame->scrollToAnchor(url.fragment());
}
