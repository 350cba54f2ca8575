/*
 * Maps a project's compile settings to INI keys and defaults, while the base class does the
 * reading and writing. Numbered settings go through parallel tables: an id less the first id of
 * its kind is the row for both its key and its default, and an id outside the table is left to
 * FOLSettings. Settings per content have keys built from names instead.
 */
#include "folcompilesettings.h"

namespace {

// The ids from here on must run in the order of boolKeys without gaps: one inserted in the middle
// would shift the later ids onto another setting's key and default.
const int firstBoolKey = FOLSettings::OverrideFormatting;
const char *const boolKeys[] = {
    "Formatting/overrideFormatting",  "TextOptions/straightenQuotes",  "TextOptions/convertEmDashes",
    "TextOptions/convertEllipses",    "TextOptions/underlineToItalic", "TextOptions/italicToUnderline",
    "TextOptions/includeAnnotations", "TextOptions/includeFootnotes",  "TextOptions/convertAnnotations",
    "TextOptions/convertFootnotes",   "TextOptions/markEnd",
};
// Row for row with boolKeys: true only in rows 7 and 9, includeFootnotes and convertFootnotes.
const bool boolDefaults[] = {false, false, false, false, false, false, false, true, false, true, false};
// Counted from the keys alone, so a key added without its default would have boolDefaults read
// past its end.
const int boolKeyCount = int(sizeof(boolKeys) / sizeof(boolKeys[0]));

const int firstIntKey = FOLSettings::DocumentSet;
const char *const intKeys[] = {
    "Content/DocumentSet",
    "Separators/FromText/toTextType",
    "Separators/FromFolder/toFolderType",
    "Separators/FromText/toFolderType",
    "Separators/FromFolder/toTextType",
};
// Row for row with intKeys: FromText/toFolderType starts at 2, the other three separators at 1,
// DocumentSet at 0.
const int intDefaults[] = {0, 1, 1, 2, 1};
const int intKeyCount = int(sizeof(intKeys) / sizeof(intKeys[0]));

// The strings have no table of defaults here.
const int firstStringKey = FOLSettings::FromTextToTextCustom;
const char *const stringKeys[] = {
    "Separators/FromText/toTextCustom",
    "Separators/FromFolder/toFolderCustom",
    "Separators/FromText/toFolderCustom",
    "Separators/FromFolder/toTextCustom",
    "TextOptions/markEndText",
};
const int stringKeyCount = int(sizeof(stringKeys) / sizeof(stringKeys[0]));

// In the order of the Content enum. The names are part of the stored keys, so renaming one would
// lose sight of settings saved under the old name.
const char *const contentNames[] = {"Title", "MetaData", "Synopsis", "Notes", "Text"};
const char *const itemKindNames[] = {"File", "Group", "Folder"};

// Text, false and "charFormat" give "Text/Body/charFormat".
QString formatKey(FOLCompileSettings::Content content, bool title, const char *kind)
{
    return QStringLiteral("%1/%2/%3")
        .arg(FOLCompileSettings::contentName(content),
             title ? QStringLiteral("Title") : QStringLiteral("Body"), QLatin1String(kind));
}

// The middle part is the kind of item here, not Title or Body: Text and File give
// "Text/File/included".
QString includedKey(FOLCompileSettings::Content content, FOLCompileSettings::ItemKind kind)
{
    return QStringLiteral("%1/%2/included")
        .arg(FOLCompileSettings::contentName(content), FOLCompileSettings::itemKindName(kind));
}

} // namespace

FOLCompileSettings::FOLCompileSettings(const QString &projectPath, QObject *parent)
    : FOLSettings(settingsFilePath(projectPath), parent)
{}

FOLCompileSettings::~FOLCompileSettings() = default;

QString FOLCompileSettings::settingsFilePath(const QString &projectPath)
{
    return projectSettingsFilePath(projectPath, QStringLiteral("compile.ini"));
}

QString FOLCompileSettings::contentName(Content content)
{
    // The count, like the 3 for item kinds below, is the length of the name table written by hand.
    // A new enum value needs both its name and a higher count, or its name comes out empty and its
    // keys lose that part.
    const int index = tableIndex(content, 0, 5);
    return index < 0 ? QString() : QString::fromLatin1(contentNames[index]);
}

QString FOLCompileSettings::itemKindName(ItemKind kind)
{
    const int index = tableIndex(kind, 0, 3);
    return index < 0 ? QString() : QString::fromLatin1(itemKindNames[index]);
}

QTextCharFormat FOLCompileSettings::charFormat(Content content, bool title) const
{
    // The fallback handed over is an empty format, which sets no property of its own.
    return charFormatForKey(formatKey(content, title, "charFormat"), QTextCharFormat());
}

QTextBlockFormat FOLCompileSettings::blockFormat(Content content, bool title) const
{
    return blockFormatForKey(formatKey(content, title, "blockFormat"), QTextBlockFormat());
}

void FOLCompileSettings::setCharFormat(Content content, bool title, const QTextCharFormat &format)
{
    setFormatForKey(formatKey(content, title, "charFormat"), format);
}

void FOLCompileSettings::setBlockFormat(Content content, bool title, const QTextBlockFormat &format)
{
    setFormatForKey(formatKey(content, title, "blockFormat"), format);
}

bool FOLCompileSettings::isIncluded(Content content, ItemKind kind) const
{
    // With nothing stored, Text is included for every kind of item and the other contents for
    // none.
    return value(includedKey(content, kind), content == Text).toBool();
}

void FOLCompileSettings::setIncluded(Content content, ItemKind kind, bool included)
{
    setValueAndNotify(includedKey(content, kind), included);
}

int FOLCompileSettings::defaultInt(IntKey id) const
{
    // For example, FromTextToTextType's neighbour DocumentSet is row 0 with default 0, and the row
    // after it has default 1.
    const int index = tableIndex(id, firstIntKey, intKeyCount);
    return index < 0 ? FOLSettings::defaultInt(id) : intDefaults[index];
}

bool FOLCompileSettings::defaultBool(BoolKey id) const
{
    const int index = tableIndex(id, firstBoolKey, boolKeyCount);
    return index < 0 ? FOLSettings::defaultBool(id) : boolDefaults[index];
}

QString FOLCompileSettings::stringKeyName(StringKey id) const
{
    // FromTextToTextCustom is row 0 and gives "Separators/FromText/toTextCustom".
    const int index = tableIndex(id, firstStringKey, stringKeyCount);
    return index < 0 ? FOLSettings::stringKeyName(id) : QString::fromLatin1(stringKeys[index]);
}

QString FOLCompileSettings::intKeyName(IntKey id) const
{
    const int index = tableIndex(id, firstIntKey, intKeyCount);
    return index < 0 ? FOLSettings::intKeyName(id) : QString::fromLatin1(intKeys[index]);
}

QString FOLCompileSettings::boolKeyName(BoolKey id) const
{
    const int index = tableIndex(id, firstBoolKey, boolKeyCount);
    return index < 0 ? FOLSettings::boolKeyName(id) : QString::fromLatin1(boolKeys[index]);
}
