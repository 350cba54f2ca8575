#include "folicon.h"

#include "follazyiconengine.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QPair>
#include <QPixmap>
#include <QSet>
#include <QVector>

namespace {

struct IconVariant
{
    const char *suffix;
    QIcon::Mode mode;
    QIcon::State state;
};

const IconVariant iconVariants[] = {
    {"", QIcon::Normal, QIcon::Off},  {"Off", QIcon::Normal, QIcon::Off}, {"-P", QIcon::Active, QIcon::Off},
    {"On", QIcon::Normal, QIcon::On}, {"On-P", QIcon::Active, QIcon::On},
};

using NamedIconCache = QMap<QPair<QString, QString>, FOLIcon>;
// A binder icon's picture is read the first time the icon is asked for:
// reading all of them took a noticeable part of the program's start, and a
// project shows only a few kinds of items.
struct BinderIconEntry
{
    QString name;
    QIcon icon;
    bool read = false;
};
using BinderIconTable = QMap<QPair<int, int>, BinderIconEntry>;
using SwatchCache = QMap<QRgb, FOLIcon>;

NamedIconCache &namedIconCache()
{
    static NamedIconCache cache;
    return cache;
}

BinderIconTable &binderIconTable()
{
    static BinderIconTable table;
    return table;
}

QVector<int> &binderFallbackMasks()
{
    static QVector<int> masks;
    return masks;
}

SwatchCache &swatchCache(bool square)
{
    static SwatchCache round;
    static SwatchCache squares;
    return square ? squares : round;
}

// The names in a folder of the compiled-in resources, listed once: asking
// for each of an icon's two dozen possible pictures one by one made up most
// of the time it took to make the icon.
const QSet<QString> &resourceFolderNames(const QString &folder)
{
    static QHash<QString, QSet<QString>> listed;
    auto found = listed.find(folder);
    if (found == listed.end()) {
        const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
        found = listed.insert(folder, QSet<QString>(names.cbegin(), names.cend()));
    }
    return found.value();
}

} // namespace

void addIconVariants(QIcon &icon, const QString &base)
{
    for (const IconVariant &variant : iconVariants) {
        const QString path = base + QLatin1String(variant.suffix);
        // Most variants have no picture. Asking first spares the image
        // reader's search for one under every file name extension it knows,
        // which made the icons the largest part of opening a window.
        if (!QFile::exists(path))
            continue;
        const QImage image(path);
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(image), variant.mode, variant.state);
    }
}

FOLIcon namedIcon(const QString &folder, const QString &name)
{
    NamedIconCache &cache = namedIconCache();
    const QPair<QString, QString> key(folder, name);
    const auto cached = cache.constFind(key);
    if (cached != cache.constEnd())
        return cached.value();

    QVector<FOLLazyIconEngine::Picture> pictures;
    const auto addVariants = [&pictures](const QString &base) {
        const int slash = base.lastIndexOf(QLatin1Char('/'));
        const QSet<QString> &names = resourceFolderNames(base.left(slash));
        const QString name = base.mid(slash + 1);
        for (const IconVariant &variant : iconVariants) {
            // Most variants have no picture: asking first spares the image
            // reader's search under every file name extension it knows.
            if (names.contains(name + QLatin1String(variant.suffix)))
                pictures.append({base + QLatin1String(variant.suffix), variant.mode, variant.state});
        }
    };
    addVariants(QStringLiteral(":/%1/%2").arg(folder, name));
    for (int size = 0; size < 4; ++size)
        addVariants(QStringLiteral(":/%1/%2/%3").arg(folder).arg(size).arg(name));

    FOLIcon result;
    // A missing picture is a packaging fault; the empty icon stays cached so that the
    // warning appears once and not on every repaint.
    if (pictures.isEmpty())
        qWarning() << "missing image for icons" << folder << name;
    else
        result.icon = QIcon(new FOLLazyIconEngine(pictures));
    cache.insert(key, result);
    return result;
}

void addBinderIcon(const QString &name, int type, int flags)
{
    binderIconTable().insert(qMakePair(type, flags), BinderIconEntry{name, QIcon(), false});
}

void registerBinderIcons()
{
    qRegisterMetaType<FOLIcon>("FOLIcon");

    struct Entry
    {
        int type;
        const char *name;
        int flags;
    };
    // Flags 8 and 64 mark picture variants that no caller asks for; they stay
    // registered so that the table is complete.
    static const Entry entries[] = {
        {0, "Draft", 0},
        {1, "Research", 0},
        {2, "TrashEmpty", 0},
        {2, "TrashFull", 4},
        {3, "Group", 0},
        {3, "GroupSynopsis", 2},
        {3, "GroupSynopsis-S", 10},
        {3, "GroupWithText", 1},
        {3, "GroupWithText-S", 9},
        {3, "GroupWhite", 64},
        {3, "GroupWhiteSynopsis", 66},
        {3, "GroupWhiteSynopsis-S", 74},
        {3, "GroupWhiteWithText", 65},
        {3, "GroupWhiteWithText-S", 73},
        {4, "TextBlank", 0},
        {4, "TextBlank-S", 8},
        {4, "Text", 1},
        {4, "Text-S", 9},
        {4, "IndexCard", 2},
        {4, "IndexCard-S", 10},
        {4, "TextBlankGroup", 4},
        {4, "TextBlankGroup-S", 12},
        {4, "TextGroup", 5},
        {4, "TextGroup-S", 13},
        {4, "IndexCardGroup", 6},
        {4, "IndexCardGroup-S", 14},
        {4, "BinderScript-S", 25},
        {4, "BinderScript", 17},
        {4, "BinderScriptBlank-S", 24},
        {4, "BinderScriptBlank", 16},
        {4, "BinderScriptBlankGroup-S", 28},
        {4, "BinderScriptBlankGroup", 20},
        {4, "BinderScriptGroup-S", 29},
        {4, "BinderScriptGroup", 21},
        {BinderIconSavedSearch, "SavedSearch", 0},
        {BinderIconSavedSearch, "SavedSearchSynopsis", 2},
        {BinderIconSavedSearch, "SavedSearchSynopsis-S", 10},
        {BinderIconSavedSearch, "SavedSearchWithText", 1},
        {BinderIconSavedSearch, "SavedSearchWithText-S", 9},
        {5, "Image", 0},
        {5, "ImageGroup", 4},
        {6, "PDF", 0},
        {6, "PDFGroup", 4},
        {7, "Movie", 0},
        {7, "MovieGroup", 4},
        {8, "WebDoc", 0},
        {8, "WebGroup", 4},
    };
    for (const Entry &entry : entries)
        addBinderIcon(QLatin1String(entry.name), entry.type, entry.flags);

    // The early masks drop the synopsis bit first, so that text wins over a synopsis.
    binderFallbackMasks() = {0x55, 0x15, 0x4D, 0x4E, 0x45, 0x46, 0x41, 0x42, 0x44,
                             0x40, 0x0D, 0x0E, 0x05, 0x06, 0x01, 0x02, 0x04, 0x00};
}

QIcon binderIcon(int type, int flags)
{
    BinderIconTable &table = binderIconTable();
    // Views of models built outside the program's start-up (tools, tests) still get icons.
    if (table.isEmpty())
        registerBinderIcons();

    const auto read = [](BinderIconEntry &entry) {
        if (!entry.read) {
            entry.icon = QIcon(QStringLiteral(":/BinderIcons/%1").arg(entry.name));
            entry.read = true;
        }
        return entry.icon;
    };
    const auto exact = table.find(qMakePair(type, flags));
    if (exact != table.end())
        return read(exact.value());
    for (int mask : qAsConst(binderFallbackMasks())) {
        const auto found = table.find(qMakePair(type, flags & mask));
        if (found != table.end())
            return read(found.value());
    }
    return QIcon();
}

FOLIcon colorSwatchIcon(const QColor &color, bool square)
{
    if (!color.isValid())
        return FOLIcon();

    SwatchCache &cache = swatchCache(square);
    const QRgb key = color.rgba();
    const auto cached = cache.constFind(key);
    if (cached != cache.constEnd())
        return cached.value();

    // A dark swatch gets a light outline and a light one a dark outline, so that both
    // stand out on any ground.
    const QColor outline = color.lightnessF() < 0.2 ? QColor(255, 255, 255, 128) : QColor(0, 0, 0, 128);

    FOLIcon result;
    result.color = color;
    for (int size : {16, 24, 32}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(outline, size <= 24 ? 1 : 2));
        painter.setBrush(color);
        if (square)
            painter.drawRect(1, 1, size - 2, size - 2);
        else
            painter.drawEllipse(QPointF(size / 2, size / 2), size / 2 - 1, size / 2 - 1);
        painter.end();
        result.icon.addPixmap(pixmap, QIcon::Normal, QIcon::Off);
    }
    cache.insert(key, result);
    return result;
}

QIcon templateOverlayIcon(const QIcon &icon)
{
    const QPixmap overlay(QStringLiteral(":/BinderIcons/TemplateOverlay"));
    QIcon result;
    const QList<QSize> sizes = icon.availableSizes(QIcon::Normal, QIcon::Off);
    for (const QSize &size : sizes) {
        const QPixmap original = icon.pixmap(size, QIcon::Normal, QIcon::Off);
        QPixmap marked(original.size());
        marked.fill(QColor(255, 255, 255, 0));
        QPainter painter(&marked);
        painter.drawPixmap(0, 0, original);
        painter.drawPixmap(marked.width() - overlay.width(), marked.height() - overlay.height(), overlay);
        painter.end();
        result.addPixmap(marked, QIcon::Normal, QIcon::Off);
    }
    return result;
}
