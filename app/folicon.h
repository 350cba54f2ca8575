#ifndef FOLICON_H
#define FOLICON_H

#include <QColor>
#include <QIcon>
#include <QMetaType>
#include <QString>

// An icon together with the colour it shows. Colour swatches carry their colour so
// that an item view can hand it to a colour editor; every other icon has an invalid
// colour. Held in variants as the decoration of items.
struct FOLIcon
{
    QIcon icon;
    QColor color;

    bool operator==(const FOLIcon &other) const
    {
        return icon.cacheKey() == other.icon.cacheKey() && color == other.color;
    }
    bool operator!=(const FOLIcon &other) const { return !(*this == other); }
};

Q_DECLARE_METATYPE(FOLIcon)

// The icon helpers below serve the compiled-in pictures. They run on the GUI thread
// only and keep every icon they built until the program ends: item views ask for
// icons on every repaint.

// The icon ":/folder/name" with its mode and state variants, plus the further sizes
// kept in the numbered sub-folders ":/folder/0/name" to ":/folder/3/name".
FOLIcon namedIcon(const QString &folder, const QString &name);

// Adds to the icon every picture found at base followed by a variant suffix:
// none or "Off" (normal, off), "-P" (active, off), "On" (normal, on), "On-P" (active, on).
void addIconVariants(QIcon &icon, const QString &base);

// Fills the table of binder item icons; start-up calls it once.
void registerBinderIcons();

// Stores the picture ":/BinderIcons/name" as the icon of an item type with the given
// appearance flags, replacing an earlier entry with the same type and flags.
void addBinderIcon(const QString &name, int type, int flags);

// Binder appearance flags, as the project model sets them.
enum FOLBinderIconFlag {
    BinderIconHasText = 0x01,
    BinderIconHasSynopsis = 0x02,
    BinderIconHasChildren = 0x04,
    BinderIconScriptMode = 0x10,
};

// Binder item type of saved searches, after the types of the binder items themselves.
constexpr int BinderIconSavedSearch = 10;

// The icon of an item type with the given flags; when that exact combination has no
// picture, the flags are reduced step by step so that the most telling picture wins.
// Empty when the type has no pictures at all.
QIcon binderIcon(int type, int flags);

// A colour swatch at 16, 24 and 32 pixels, square or round, outlined so that it stands
// out on light and dark grounds. Empty for an invalid colour.
FOLIcon colorSwatchIcon(const QColor &color, bool square);

// The icon with the template mark in the lower right corner of each of its sizes.
QIcon templateOverlayIcon(const QIcon &icon);

#endif // FOLICON_H
