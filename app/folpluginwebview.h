#ifndef FOLPLUGINWEBVIEW_H
#define FOLPLUGINWEBVIEW_H

#include <QByteArray>
#include <QString>
#include <QUrl>

class QWidget;

// A web view made by the media plugin (FOLMediaPlugin::createWebView). Its
// widget belongs to the parent it was made with, and this goes with it. A
// link moves the page only to an anchor of the page itself.
class FOLPluginWebView
{
public:
    virtual ~FOLPluginWebView() = default;

    virtual QWidget *widget() = 0;
    virtual void setHtml(const QString &html, const QUrl &baseUrl) = 0;
    virtual void setContent(const QByteArray &data, const QString &mimeType, const QUrl &baseUrl) = 0;
    // Searches from the current selection, wrapping around the page's ends.
    virtual bool find(const QString &text, bool backward, bool caseSensitive) = 0;
    // Forgets the resources of the pages shown so far, so that one of an
    // earlier page at the same address does not show in a later one.
    virtual void clearMemoryCaches() = 0;
};

#endif // FOLPLUGINWEBVIEW_H
