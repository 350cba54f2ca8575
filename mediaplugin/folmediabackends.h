#ifndef FOLMEDIABACKENDS_H
#define FOLMEDIABACKENDS_H

#include "folmediaplugin.h"

#include <QObject>

// The media plugin's root object: it makes the PDF documents over Poppler,
// the web views over QtWebKit and the players over Phonon.
class FOLMediaBackends : public QObject, public FOLMediaPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID FOLMediaPlugin_iid)
    Q_INTERFACES(FOLMediaPlugin)
public:
    FOLPluginPDFDocument *openPDF(const QString &path) override;
    FOLPluginWebView *createWebView(QNetworkAccessManager *network, QWidget *parent) override;
    FOLPluginMediaPlayer *createMediaPlayer(QWidget *parent) override;
    FOLPluginSound *createSound(QObject *parent) override;
};

#endif // FOLMEDIABACKENDS_H
