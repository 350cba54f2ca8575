#include "folwebarchiveview.h"

#include "binaryplistreader.h"
#include "folprojectmodel.h"
#include "folstatusbar.h"
#include "folwebarchivedata.h"
#include "folwebarchivenetworkaccessmanager.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTextStream>
#include <QVBoxLayout>
#include <QWebFrame>
#include <QWebPage>
#include <QWebSettings>
#include <QWebView>

namespace {

// HTML files are read whole; larger ones are not shown.
constexpr qint64 MaximumPageFileSize = BinaryPlistLimits::MaximumFileSize;

const FOLProjectModel *projectModelOf(const QModelIndex &index)
{
    return qobject_cast<const FOLProjectModel *>(index.model());
}

} // namespace

FOLWebArchiveView::FOLWebArchiveView(QWidget *parent)
    : QWidget(parent), m_webView(new QWebView(this)), m_network(new FOLWebArchiveNetworkAccessManager(this)),
      m_footerLabel(new QLabel(this))
{
    QWebPage *page = m_webView->page();
    page->setNetworkAccessManager(m_network);
    QWebSettings *settings = page->settings();
    settings->setAttribute(QWebSettings::JavascriptEnabled, false);
    settings->setAttribute(QWebSettings::PluginsEnabled, false);
    settings->setAttribute(QWebSettings::JavaEnabled, false);
    // Prefetching would look up the names of hosts the page links to.
    QWebSettings::globalSettings()->setAttribute(QWebSettings::DnsPrefetchEnabled, false);
    // Links lead out of the archive: the page stays, only its own anchors move it.
    page->setLinkDelegationPolicy(QWebPage::DelegateAllLinks);
    connect(m_webView, &QWebView::linkClicked, this, &FOLWebArchiveView::followLink);

    auto *footer = new FOLStatusBar(this);
    m_footerLabel->setAlignment(Qt::AlignCenter);
    m_footerLabel->setSizePolicy(QSizePolicy::Expanding, m_footerLabel->sizePolicy().verticalPolicy());
    footer->addWidget(m_footerLabel);

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_webView);
    layout->addWidget(footer);
}

bool FOLWebArchiveView::canDisplay(const QModelIndex &index) const
{
    const FOLProjectModel *model = projectModelOf(index);
    if (!model || model->type(index) != BinderItemType::WebArchive)
        return false;
    const QString extension = model->fileExtension(index);
    return extension == QLatin1String("webarchive") || extension == QLatin1String("html") ||
           extension == QLatin1String("htm");
}

void FOLWebArchiveView::loadIndex(const QModelIndex &index)
{
    // Whatever comes next, the previous page never stays in view.
    m_network->clear();
    m_webView->page()->mainFrame()->setHtml(QString(), QUrl());

    const FOLProjectModel *model = projectModelOf(index);
    if (!model)
        return;
    const QUrl url = model->fileUrl(index);
    if (!url.isValid() || !url.isLocalFile())
        return;
    const QFileInfo file(url.toLocalFile());
    if (!file.isFile())
        return;

    const QString suffix = file.suffix();
    if (suffix == QLatin1String("webarchive")) {
        const std::unique_ptr<PlistNode> root = readBinaryPlist(file.filePath());
        const PlistDictionary *dictionary = PlistNode::asDictionary(root.get());
        if (!dictionary)
            return;
        FOLWebArchiveData archive(dictionary, this);
        setArchive(&archive);
    } else if (suffix == QLatin1String("html") || suffix == QLatin1String("htm")) {
        QFile page(file.filePath());
        if (page.size() > MaximumPageFileSize || !page.open(QIODevice::ReadOnly))
            return;
        QTextStream stream(&page);
        m_webView->page()->mainFrame()->setHtml(stream.readAll(), url);
    }
}

void FOLWebArchiveView::setArchive(const FOLWebArchiveData *archive)
{
    m_network->setArchive(archive);
    // A resource of an earlier archive at the same address must not show.
    QWebSettings::clearMemoryCaches();
    QWebFrame *frame = m_webView->page()->mainFrame();
    if (!archive || !archive->hasMainResource()) {
        frame->setHtml(QString(), QUrl());
        return;
    }
    const FOLWebArchiveData::Resource main = archive->mainResource();
    frame->setContent(main.data, main.mimeType, main.url);
}

bool FOLWebArchiveView::find(const QString &text, bool, QTextDocument::FindFlags flags)
{
    QWebPage::FindFlags options = QWebPage::FindWrapsAroundDocument;
    if (flags & QTextDocument::FindBackward)
        options |= QWebPage::FindBackward;
    if (flags & QTextDocument::FindCaseSensitively)
        options |= QWebPage::FindCaseSensitively;
    return m_webView->findText(text, options);
}

void FOLWebArchiveView::followLink(const QUrl &url)
{
    QWebFrame *frame = m_webView->page()->mainFrame();
    if (url.hasFragment() &&
        url.adjusted(QUrl::RemoveFragment) == frame->baseUrl().adjusted(QUrl::RemoveFragment))
        frame->scrollToAnchor(url.fragment());
}
