/*
 * Creates the media objects behind the plugin's interfaces, so callers need no back-end types.
 */
#include "folmediabackends.h"

#include "folphononplayer.h"
#include "folphononsound.h"
#include "folpopplerdocument.h"
#include "folwebkitview.h"

FOLPluginPDFDocument *FOLMediaBackends::openPDF(const QString &path)
{
    // The caller owns the document, which has no parent to delete it; null passes through.
    return FOLPopplerDocument::open(path).release();
}

FOLPluginWebView *FOLMediaBackends::createWebView(QNetworkAccessManager *network, QWidget *parent)
{
    return new FOLWebKitView(network, parent);
}

FOLPluginMediaPlayer *FOLMediaBackends::createMediaPlayer(QWidget *parent)
{
    return new FOLPhononPlayer(parent);
}

FOLPluginSound *FOLMediaBackends::createSound(QObject *parent)
{
    return new FOLPhononSound(parent);
}
