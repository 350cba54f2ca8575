/*
 * Turns the ids of the application's preferences into key names, default values and accepted
 * ranges, on top of the store in FOLSettings. An id goes through tableIndex to a position in one
 * of the tables below, and a negative result hands the question on to the base class. Names and
 * defaults are looked up by the same position, so parallel tables must keep the same order.
 * Separators, the label indicator and the corner style have no id: they are stored as words, and
 * an unknown word still reads as some valid choice. Two switches shared by every FOLOptions object
 * change how card dropping and the label indicator are read and stored.
 */
#include "foloptions.h"

#include "follengths.h"

#include <QCoreApplication>

namespace {

// A key's position here is its BoolKey value, counted from 0, so a key put in the middle would
// move every later option to another stored name. The defaults are not in a table beside it but in
// defaultBool.
const char *const boolKeys[] = {
    "General/openRecentProjects",
    "General/showStartPanel",
    "General/checkForUpdates",
    "General/renameUntitledOnSave",
    "Import/convertHTMLToText",
    "Import/showImportWarning",
    "Appearance/showDocumentCounts",
    "Appearance/showDocumentNotepadLines",
    "Appearance/showProjectNotepadLines",
    "Appearance/alternateOutlinerRowColor",
    "Appearance/emboldenFolders",
    "Appearance/italicizeFolders",
    "Appearance/emboldenCollections",
    "Appearance/italicizeCollections",
    "Navigation/collectionsAsFolders",
    "Navigation/includeEnclosingGroup",
    "Navigation/openAllInEditorInSearchResults",
    "Navigation/collapseAutoExpandedOutlineItems",
    "Navigation/returnEndsEditingSynopsis",
    "Navigation/returnCreatesNewItem",
    "Corkboard/allowDropOn",
    "Navigation/openLinksInAlternate",
    "Navigation/openNewLinksInAlternateEditor",
    "AutoCorrection/checkSpellingInNewProjects",
    "AutoCorrection/correctSpelling",
    "AutoCorrection/capitalizeI",
    "AutoCorrection/capitalizeSentences",
    "AutoCorrection/smartQuotes",
    "AutoCorrection/emDash",
    "AutoCorrection/ellipses",
    "AutoCorrection/disableInScriptMode",
    "AutoCorrection/SuperscriptOrdinals",
    "AutoCorrection/webAddress",
    "AutoCorrection/folianterLinks",
};
const int boolKeyCount = int(sizeof(boolKeys) / sizeof(boolKeys[0]));

// These two belong to the process, not to one object: the running store and a preference file
// opened beside it follow the same setting.
bool dropOnCardsOption = true;
bool noLabelIndicator = false;

// Position is the IntKey value. The text of a key is what lies in the stored file, so changing one
// makes values saved under the old name unreachable.
const char *const intKeys[] = {
    "FullScreen/paperPosition", "General/saveInterval",    "Appearance/labelTintOpacity",
    "IndexCard/statusOpacity",  "IndexCard/shadowOpacity", "FullScreen/backgroundOpacity",
    "FullScreen/paperWidth",    "TextEditing/cursorWidth",
};
// Read at the same position as intKeys: position 6 is "FullScreen/paperWidth" with 79, position 7
// "TextEditing/cursorWidth" with -1. The bounds check counts intKeys only, so a key added there
// without a default here would be read past the end.
const int intDefaults[] = {1, 2, 128, 128, 128, 128, 79, -1};
const int intKeyCount = int(sizeof(intKeys) / sizeof(intKeys[0]));

const char *const realKeys[] = {"General/defaultVolume", "TextEditing/margin"};
// Parallel to realKeys, whose length alone is checked. The margin's 20.0 must stay within the 0 to
// 100 that acceptsReal allows.
const qreal realDefaults[] = {0.5, 20.0};
const int realKeyCount = int(sizeof(realKeys) / sizeof(realKeys[0]));

const char *const stringKeys[] = {"Templates/defaultPath", "Corkboard/pattern", "Ruler/measure",
                                  "Ruler/snap"};
// Parallel to stringKeys. The two ruler defaults are lengths with a unit and have to pass
// acceptsString: "1in" is 72 points, "0in" is 0.
const char *const stringDefaults[] = {"", ":/Corkboard/CorkPattern", "1in", "0in"};
const int stringKeyCount = int(sizeof(stringKeys) / sizeof(stringKeys[0]));

// One colour preference. The title is kept untranslated, and group is a position in
// colorGroupTitles.
struct ColorEntry
{
    const char *key;
    const char *title;
    int group;
};

// Position is the ColorKey value. QT_TRANSLATE_NOOP only marks a title for the translation tools;
// the lookup happens in colorTitle, under the same context "FOLOptions", without which no
// translation would be found.
const ColorEntry colorEntries[] = {
    {"IndexCard/Colors/Divider", QT_TRANSLATE_NOOP("FOLOptions", "Index Card Divider"), 0},
    {"IndexCard/Colors/NotepadLines", QT_TRANSLATE_NOOP("FOLOptions", "Index Card Lines"), 0},
    {"IndexCard/Colors/Status", QT_TRANSLATE_NOOP("FOLOptions", "Index Card Status Stamp"), 0},
    {"IndexCard/Colors/Border", QT_TRANSLATE_NOOP("FOLOptions", "Index Card Border Color"), 0},
    {"Appearance/Colors/CorkboardBackground", QT_TRANSLATE_NOOP("FOLOptions", "Corkboard Background"), 1},
    {"FullScreen/Colors/Background", QT_TRANSLATE_NOOP("FOLOptions", "FullScreen Background"), 1},
    {"Appearance/Colors/FirstRevision", QT_TRANSLATE_NOOP("FOLOptions", "First Revision"), 2},
    {"Appearance/Colors/SecondRevision", QT_TRANSLATE_NOOP("FOLOptions", "Second Revision"), 2},
    {"Appearance/Colors/ThirdRevision", QT_TRANSLATE_NOOP("FOLOptions", "Third Revision"), 2},
    {"Appearance/Colors/ForthRevision", QT_TRANSLATE_NOOP("FOLOptions", "Forth Revision"), 2},
    {"Appearance/Colors/FifthRevision", QT_TRANSLATE_NOOP("FOLOptions", "Fifth Revision"), 2},
};
const int colorKeyCount = int(sizeof(colorEntries) / sizeof(colorEntries[0]));

// In the order of the group numbers in colorEntries: 0, 1, 2.
const char *const colorGroupTitles[] = {
    QT_TRANSLATE_NOOP("FOLOptions", "Index Cards"),
    QT_TRANSLATE_NOOP("FOLOptions", "Views"),
    QT_TRANSLATE_NOOP("FOLOptions", "Revisions"),
};

const char *const fontKeys[] = {"IndexCard/titleFont", "IndexCard/synopsisFont", "IndexCard/statusFont"};
const int fontKeyCount = int(sizeof(fontKeys) / sizeof(fontKeys[0]));

const char *const separatorContextNames[] = {"Foliations", "MergedDocuments", "Clippings"};
const char *const separatorTypeNames[] = {"SingleReturn", "EmptyLine", "CustomSeparator"};
// Indexed by context, not by type: merged documents start with "---", clippings with "*".
const char *const defaultCustomSeparators[] = {"", "---", "*"};

const QString optionsGroup = QStringLiteral("Options");

const int separatorContextCount = int(sizeof(separatorContextNames) / sizeof(separatorContextNames[0]));
const int separatorTypeCount = int(sizeof(separatorTypeNames) / sizeof(separatorTypeNames[0]));
const int colorGroupCount = int(sizeof(colorGroupTitles) / sizeof(colorGroupTitles[0]));

// context is an index into separatorContextNames.
QString separatorKey(int context, const char *name)
{
    // Context 1 with the name "type" gives "General/Separator/MergedDocuments/type". The context
    // is not checked here, so callers pass it through separatorContextIndex first.
    return QStringLiteral("General/Separator/%1/%2")
        .arg(QLatin1String(separatorContextNames[context]), QLatin1String(name));
}

} // namespace

FOLOptions::FOLOptions(QObject *parent)
    : FOLSettings(QStringLiteral("Folianter"), QStringLiteral("Folianter"), parent)
{
    // Set before any key is used, and alike in both constructors, so that the per-user store and a
    // preference file have the same layout.
    setGroupPrefix(optionsGroup);
    setLinkHandling(FOLSaveFile::WriteThroughLink);
}

FOLOptions::FOLOptions(const QString &iniFilePath, QObject *parent) : FOLSettings(iniFilePath, parent)
{
    setGroupPrefix(optionsGroup);
    setLinkHandling(FOLSaveFile::WriteThroughLink);
}

FOLOptions::~FOLOptions() = default;

int FOLOptions::separatorContextIndex(SeparatorContext context)
{
    // An unknown context gives a negative index, which qMax lifts to 0. The result can therefore
    // be used directly as a position in the context tables.
    return qMax(tableIndex(context, 0, separatorContextCount), 0);
}

// A missing entry reads as SingleReturn through the default, while a word that is neither
// "SingleReturn" nor "EmptyLine" reads as CustomSeparator.
FOLOptions::SeparatorType FOLOptions::separatorType(SeparatorContext context) const
{
    const QString type = value(separatorKey(separatorContextIndex(context), "type"),
                               QLatin1String(separatorTypeNames[SingleReturn]))
                             .toString();
    if (type == QLatin1String(separatorTypeNames[SingleReturn]))
        return SingleReturn;
    if (type == QLatin1String(separatorTypeNames[EmptyLine]))
        return EmptyLine;
    return CustomSeparator;
}

// Gives the stored text whatever the type is, so a caller has to ask separatorType whether it
// applies.
QString FOLOptions::customSeparator(SeparatorContext context) const
{
    const int index = separatorContextIndex(context);
    return value(separatorKey(index, "custom"), QString::fromLatin1(defaultCustomSeparators[index]))
        .toString();
}

// Stores the custom text for every type, so it is still there when the writer goes back to
// CustomSeparator. A type outside the table is stored as "CustomSeparator", which agrees with how
// separatorType reads an unknown word.
void FOLOptions::setSeparator(SeparatorContext context, SeparatorType type, const QString &custom)
{
    const int typeIndex = tableIndex(type, 0, separatorTypeCount);
    const int index = separatorContextIndex(context);
    setValueAndNotify(
        separatorKey(index, "type"),
        QString::fromLatin1(separatorTypeNames[typeIndex < 0 ? int(CustomSeparator) : typeIndex]));
    setValueAndNotify(separatorKey(index, "custom"), custom);
}

FOLOptions::LabelIndicator FOLOptions::labelIndicator() const
{
    // A missing entry takes the default word and so reads as CornerGradient, even when
    // noLabelIndicator is on. Only a word that is really stored can lead to NoIndicator.
    const QString text =
        value(QStringLiteral("IndexCard/labelIndicator"), QStringLiteral("CornerGradient")).toString();
    if (text == QLatin1String("Pin"))
        return Pin;
    return noLabelIndicator && text != QLatin1String("CornerGradient") ? NoIndicator : CornerGradient;
}

void FOLOptions::setLabelIndicator(LabelIndicator value)
{
    // Starting from the corner word covers each value that neither branch below takes.
    QString text = QStringLiteral("CornerGradient");
    if (value == Pin)
        text = QStringLiteral("Pin");
    else if (value == NoIndicator && noLabelIndicator)
        text = QStringLiteral("NoIndicator");
    setValueAndNotify(QStringLiteral("IndexCard/labelIndicator"), text);
}

FOLOptions::CornerStyle FOLOptions::cornerStyle() const
{
    const QString text =
        value(QStringLiteral("IndexCard/indexCardCornerStyle"), QStringLiteral("Rounded")).toString();
    // Missing and unknown differ here: no entry gives Rounded, but any stored word other than
    // "Rounded" gives Square.
    return text == QLatin1String("Rounded") ? Rounded : Square;
}

void FOLOptions::setCornerStyle(CornerStyle value)
{
    setValueAndNotify(QStringLiteral("IndexCard/indexCardCornerStyle"),
                      value == Rounded ? QStringLiteral("Rounded") : QStringLiteral("Square"));
}

// Translates at each call, so the title follows the translator installed at that moment. An id
// outside the table gives a null string.
QString FOLOptions::colorTitle(ColorKey id)
{
    const int index = tableIndex(id, 0, colorKeyCount);
    return index < 0 ? QString() : QCoreApplication::translate("FOLOptions", colorEntries[index].title);
}

QString FOLOptions::colorGroupTitle(int group)
{
    const int index = tableIndex(group, 0, colorGroupCount);
    return index < 0 ? QString() : QCoreApplication::translate("FOLOptions", colorGroupTitles[index]);
}

QMap<FOLSettings::ColorKey, int> FOLOptions::colorGroups()
{
    // Built once, on the first call, and returned as an implicitly shared copy. QMap sorts by
    // ColorKey, so walking it gives the colours in table order; position 4, the corkboard
    // background, maps to group 1.
    static const QMap<ColorKey, int> groups = [] {
        QMap<ColorKey, int> map;
        for (int id = 0; id < colorKeyCount; ++id)
            map.insert(ColorKey(id), colorEntries[id].group);
        return map;
    }();
    return groups;
}

QTextBlockFormat FOLOptions::defaultBlockFormat(BlockFormatKey id) const
{
    if (id != DefaultBlockFormat)
        return FOLSettings::defaultBlockFormat(id);
    QTextBlockFormat format;
    // Qt measures the indent in points here: half an inch is 36.
    format.setTextIndent(lengthToPoints(QStringLiteral("0.5in")));
    return format;
}

QTextCharFormat FOLOptions::defaultCharFormat(CharFormatKey id) const
{
    if (id != DefaultCharFormat)
        return FOLSettings::defaultCharFormat(id);
    QTextCharFormat format;
    format.setFontFamily(QStringLiteral("Verdana"));
    format.setFontPointSize(10);
    // Weight and italic are set even though they are the plain values: a text format tells a
    // property that is set from one that is absent, and merging formats carries over only those
    // that are set.
    format.setFontWeight(QFont::Normal);
    format.setFontItalic(false);
    return format;
}

QFont FOLOptions::defaultFont(FontKey id) const
{
    switch (id) {
    case TitleFont:
    case SynopsisFont: {
        QFont font(QStringLiteral("Courier"), id == TitleFont ? 12 : 10, QFont::Normal);
        // The hint guides the choice of a substitute where Courier is not installed, so that the
        // cards keep a typewriter face.
        font.setStyleHint(QFont::TypeWriter);
        return font;
    }
    case StatusFont: {
        QFont font(QStringLiteral("Helvetica"), 12, QFont::Bold);
        font.setStyleHint(QFont::SansSerif);
        return font;
    }
    }
    return FOLSettings::defaultFont(id);
}

// Goes by id and not by table position, so a colour added to colorEntries also needs a case here,
// or it gets the base class's default.
QColor FOLOptions::defaultColor(ColorKey id) const
{
    switch (id) {
    case DividerColor:
        return QColor(170, 0, 0);
    case NotepadLinesColor:
        return QColor(225, 216, 255);
    case StatusColor:
        return QColor(Qt::red);
    case BorderColor:
    case CorkboardBackgroundColor:
        return QColor(Qt::gray);
    case FullScreenBackgroundColor:
        return QColor(Qt::black);
    case FirstRevisionColor:
        return QColor(Qt::red);
    case SecondRevisionColor:
        return QColor(Qt::blue);
    case ThirdRevisionColor:
        return QColor(Qt::green);
    case ForthRevisionColor:
        // Orange and purple have no Qt::GlobalColor constant, so they are looked up by their SVG
        // colour names.
        return QColor(QStringLiteral("orange"));
    case FifthRevisionColor:
        return QColor(QStringLiteral("purple"));
    }
    return FOLSettings::defaultColor(id);
}

QString FOLOptions::defaultString(StringKey id) const
{
    const int index = tableIndex(id, 0, stringKeyCount);
    return index < 0 ? FOLSettings::defaultString(id) : QString::fromLatin1(stringDefaults[index]);
}

qreal FOLOptions::defaultReal(RealKey id) const
{
    const int index = tableIndex(id, 0, realKeyCount);
    return index < 0 ? FOLSettings::defaultReal(id) : realDefaults[index];
}

// The ranges the preferences dialog offers. A file written elsewhere may hold
// anything, and a ruler step of a billionth of a point would keep the ruler
// painting for ever.
bool FOLOptions::acceptsString(StringKey id, const QString &value) const
{
    // Only the two ruler lengths have a range; paths and the pattern pass unchecked.
    if (id != RulerMeasure && id != RulerSnap)
        return true;
    qreal points = 0;
    // Only the length in points is wanted, whatever unit the text uses. Text that is not a length
    // is refused.
    if (!parseLength(value, nullptr, nullptr, nullptr, &points, nullptr))
        return false;
    // A little slack, so that a step the dialog wrote in another unit still reads.
    const qreal slack = 0.001;
    // The lower end is 2 cm, 56.693 points; with the slack, a step rounded to 56.692 still passes.
    // The upper end is 100 points.
    if (id == RulerMeasure)
        return points >= 2 * 72 / 2.54 - slack && points <= 100 + slack;
    // The snap box goes up to 99.99 of the unit shown, inches the largest.
    return points >= 0 && points <= 99.99 * 72 + slack;
}

// NaN fails both comparisons, so it is refused for the margin as well.
bool FOLOptions::acceptsReal(RealKey id, qreal value) const
{
    // The editor's margin also places the ruler's scale: a huge negative one
    // would have it count ticks for ever.
    if (id == TextMargin)
        return value >= 0 && value <= 100;
    return true;
}

int FOLOptions::defaultInt(IntKey id) const
{
    const int index = tableIndex(id, 0, intKeyCount);
    return index < 0 ? FOLSettings::defaultInt(id) : intDefaults[index];
}

// Lists the options that start switched off. Any other id with a place in boolKeys starts switched
// on, so a new key is on unless it gets a case here; ids beyond the table are left to the base
// class.
bool FOLOptions::defaultBool(BoolKey id) const
{
    switch (id) {
    case ShowStartPanel:
    case ConvertHTMLToText:
    case ShowDocumentCounts:
    case EmboldenFolders:
    case ItalicizeFolders:
    case EmboldenCollections:
    case ItalicizeCollections:
    case CollectionsAsFolders:
    case CollapseAutoExpandedOutlineItems:
    case AllowDropOn:
    case OpenLinksInAlternate:
    case CorrectSpelling:
    case FolianterLinks:
        return false;
    default:
        break;
    }
    return tableIndex(id, 0, boolKeyCount) < 0 ? FOLSettings::defaultBool(id) : true;
}

QString FOLOptions::blockFormatKeyName(BlockFormatKey id) const
{
    if (id != DefaultBlockFormat)
        return FOLSettings::blockFormatKeyName(id);
    // The only block format named here, so no table is needed.
    return QStringLiteral("TextEditing/defaultBlockFormat");
}

QString FOLOptions::charFormatKeyName(CharFormatKey id) const
{
    if (id != DefaultCharFormat)
        return FOLSettings::charFormatKeyName(id);
    return QStringLiteral("TextEditing/defaultCharFormat");
}

QString FOLOptions::fontKeyName(FontKey id) const
{
    const int index = tableIndex(id, 0, fontKeyCount);
    return index < 0 ? FOLSettings::fontKeyName(id) : QString::fromLatin1(fontKeys[index]);
}

QString FOLOptions::colorKeyName(ColorKey id) const
{
    const int index = tableIndex(id, 0, colorKeyCount);
    return index < 0 ? FOLSettings::colorKeyName(id) : QString::fromLatin1(colorEntries[index].key);
}

QString FOLOptions::stringKeyName(StringKey id) const
{
    const int index = tableIndex(id, 0, stringKeyCount);
    return index < 0 ? FOLSettings::stringKeyName(id) : QString::fromLatin1(stringKeys[index]);
}

QString FOLOptions::realKeyName(RealKey id) const
{
    const int index = tableIndex(id, 0, realKeyCount);
    return index < 0 ? FOLSettings::realKeyName(id) : QString::fromLatin1(realKeys[index]);
}

QString FOLOptions::intKeyName(IntKey id) const
{
    const int index = tableIndex(id, 0, intKeyCount);
    return index < 0 ? FOLSettings::intKeyName(id) : QString::fromLatin1(intKeys[index]);
}

void FOLOptions::setHasDropOnCardsOption(bool has)
{
    // Takes effect at the next boolKeyName call, since the switch is looked at each time and not
    // copied into objects.
    dropOnCardsOption = has;
}

bool FOLOptions::hasDropOnCardsOption()
{
    return dropOnCardsOption;
}

void FOLOptions::setHasNoLabelIndicator(bool has)
{
    // Changes no stored word: a stored "NoIndicator" reads as CornerGradient while this is off and
    // as NoIndicator again once it is on.
    noLabelIndicator = has;
}

bool FOLOptions::hasNoLabelIndicator()
{
    return noLabelIndicator;
}

QString FOLOptions::boolKeyName(BoolKey id) const
{
    // Without a key the option reads its default and is never written.
    if (id == AllowDropOn && !dropOnCardsOption)
        return QString();
    // The test above must come first, because the table holds a name for AllowDropOn whatever the
    // switch says.
    const int index = tableIndex(id, 0, boolKeyCount);
    return index < 0 ? FOLSettings::boolKeyName(id) : QString::fromLatin1(boolKeys[index]);
}
