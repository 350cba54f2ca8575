#include "folwebarchiveview.h"

#include "binaryplistreader.h"
#include "folmediaplugin.h"
#include "folmediapluginloader.h"
#include "folpluginwebview.h"
#include "folprojectmodel.h"
#include "folstatusbar.h"
#include "folwebarchivedata.h"
#include "folwebarchivenetworkaccessmanager.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTextCodec>
#include <QVBoxLayout>

namespace {

// HTML files are read whole; larger ones are not shown.
constexpr qint64 MaximumPageFileSize = BinaryPlistLimits::MaximumFileSize;

const FOLProjectModel *projectModelOf(const QModelIndex &index)
{
    return qobject_cast<const FOLProjectModel *>(index.model());
}

// A page names its own encoding (a byte order mark, a meta charset), and the
// view reads the bytes by it. A page that names none is taken as UTF-8 when
// its bytes are that, and is otherwise left to the view's default, as a
// browser reads an older page.
QString pageMimeType(const QByteArray &bytes)
{
    const QString html = QStringLiteral("text/html");
    if (QTextCodec::codecForHtml(bytes, nullptr))
        return html;
    QTextCodec::ConverterState state;
    QTextCodec::codecForMib(106)->toUnicode(bytes.constData(), bytes.size(), &state);
    return state.invalidChars == 0 ? html + QStringLiteral("; charset=utf-8") : html;
}

} // namespace

FOLWebArchiveView::FOLWebArchiveView(QWidget *parent)
    : QWidget(parent), m_network(new FOLWebArchiveNetworkAccessManager(this)), m_footerLabel(new QLabel(this))
{
    // The plugin's view runs no scripts or plug-ins, and its links move it
    // only to the page's own anchors.
    if (FOLMediaPlugin *plugin = FOLMediaPluginLoader::plugin())
        m_webView = plugin->createWebView(m_network, this);

    auto *footer = new FOLStatusBar(this);
    m_footerLabel->setAlignment(Qt::AlignCenter);
    m_footerLabel->setSizePolicy(QSizePolicy::Expanding, m_footerLabel->sizePolicy().verticalPolicy());
    footer->addWidget(m_footerLabel);

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget *page = m_webView ? m_webView->widget() : nullptr;
    if (!page) {
        // Without the plugin an empty area stands where the page would.
        page = new QWidget(this);
        page->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    layout->addWidget(page);
    layout->addWidget(footer);
}

FOLWebArchiveView::~FOLWebArchiveView()
{
    // The page goes before the network it fetches through, which was made
    // first and so would go first among the children.
    if (m_webView)
        delete m_webView->widget();
}

QWidget *FOLWebArchiveView::webView() const
{
    return m_webView ? m_webView->widget() : nullptr;
}

void FOLWebArchiveView::setHtml(const QString &html, const QUrl &baseUrl)
{
    if (m_webView)
        m_webView->setHtml(html, baseUrl);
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
    setHtml(QString(), QUrl());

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
        const QByteArray bytes = page.readAll();
        if (page.error() != QFileDevice::NoError || !m_webView)
            return;
        // The bytes, not a text made of them: the page's own charset acts.
        m_webView->setContent(bytes, pageMimeType(bytes), url);
    }
}

void FOLWebArchiveView::setArchive(const FOLWebArchiveData *archive)
{
    m_network->setArchive(archive);
    if (!m_webView)
        return;
    // A resource of an earlier archive at the same address must not show.
    m_webView->clearMemoryCaches();
    if (!archive || !archive->hasMainResource()) {
        m_webView->setHtml(QString(), QUrl());
        return;
    }
    const FOLWebArchiveData::Resource main = archive->mainResource();
    m_webView->setContent(main.data, main.mimeType, main.url);
}

bool FOLWebArchiveView::find(const QString &text, bool, QTextDocument::FindFlags flags)
{
    return m_webView && m_webView->find(text, flags.testFlag(QTextDocument::FindBackward),
                                        flags.testFlag(QTextDocument::FindCaseSensitively));
}
