/*
 * Keeps the window and view state of one project in an ini file of its own, on top of FOLSettings.
 * Window geometry, splitter states, the ignore list and the compile choices have fixed keys with a
 * getter and setter each, while integer lists, numbers and switches go by id through tables, as in
 * FOLOptions. Ids outside these tables are passed to the base class. Some defaults depend on the
 * height of the desktop and are worked out at each read until a value is stored.
 */
#include "folprojectsettings.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

// Position is the IntListKey value, counted from 0, so the order must follow the enum.
const char *const intListKeys[] = {
    "firstEditorSource",
    "secondEditorSource",
    "expandedBinderItems",
    "Outliner/First/ExpandedItems",
    "Outliner/Second/ExpandedItems",
    "Outliner/First/ColumnWidths",
    "Outliner/Second/ColumnWidths",
    "Outliner/First/VisibleColumns",
    "Outliner/Second/VisibleColumns",
};
const int intListKeyCount = int(sizeof(intListKeys) / sizeof(intListKeys[0]));

// The BoolKey values used here do not start at 0, so tableIndex is given the first one:
// ShowLabelMark lands on position 0. The keys must follow the enum's order from there on.
const int firstBoolKey = FOLSettings::ShowLabelMark;
const char *const boolKeys[] = {"IndexCard/ShowLabelMark", "IndexCard/ShowStatusStamp",
                                "IndexCard/TintIndexCard", "IndexCard/SmallFont"};
// Parallel to boolKeys, whose length alone is checked.
const bool boolDefaults[] = {true, true, false, false};
const int boolKeyCount = int(sizeof(boolKeys) / sizeof(boolKeys[0]));

const int firstIntKey = FOLSettings::CardSpacing;
const char *const intKeys[] = {"IndexCard/Spacing", "IndexCard/Ratio", "IndexCard/Size"};
// Parallel to intKeys and counted from CardSpacing: the spacing starts at 0, the ratio at 3, the
// size at 220.
const int intDefaults[] = {0, 3, 220};
const int intKeyCount = int(sizeof(intKeys) / sizeof(intKeys[0]));

const QString windowMaximizedKey = QStringLiteral("windowMaximized");
const QString windowSizeKey = QStringLiteral("windowSize");
const QString windowPositionKey = QStringLiteral("windowPosition");
const QString visibilityFlagsKey = QStringLiteral("visibilityFlags");
const QString editorSplitterKey = QStringLiteral("editorSplitterState");
const QString inspectorSplitterKey = QStringLiteral("inspectorSplitterState");
const QString binderSplitterKey = QStringLiteral("binderSplitterState");
const QString ignoreListKey = QStringLiteral("ignoreList");
const QString compileFormatKey = QStringLiteral("compileFormat");
const QString compilePresetKey = QStringLiteral("compilePreset");

} // namespace

FOLProjectSettings::FOLProjectSettings(const QString &iniFilePath, QObject *parent)
    : FOLSettings(iniFilePath, parent)
{}

FOLProjectSettings::~FOLProjectSettings() = default;

QString FOLProjectSettings::settingsFilePath(const QString &projectPath)
{
    return projectSettingsFilePath(projectPath, QStringLiteral("ui.ini"));
}

bool FOLProjectSettings::isSmallDesktop()
{
    // Programs without a screen (command-line tools, some tests) count as a large desktop.
    const QScreen *screen = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
                                ? QGuiApplication::primaryScreen()
                                : nullptr;
    // The virtual geometry spans all screens together: two screens 600 high count as small side by
    // side, but as large one above the other, at 1200. A height of exactly 700 is still small.
    return screen && screen->virtualGeometry().height() <= 700;
}

bool FOLProjectSettings::windowMaximized() const
{
    return value(windowMaximizedKey, isSmallDesktop()).toBool();
}

QSize FOLProjectSettings::windowSize() const
{
    // The default is an invalid size, so a caller can tell with isValid() that none was stored.
    return value(windowSizeKey, QSize(-1, -1)).toSize();
}

void FOLProjectSettings::setWindowSize(const QSize &size, bool maximized)
{
    setValueAndNotify(windowMaximizedKey, maximized);
    setValueAndNotify(windowSizeKey, size);
}

// Gives (0, 0) both for a window stored there and for no stored position; hasWindowPosition tells
// the two apart.
QPoint FOLProjectSettings::windowPosition() const
{
    return value(windowPositionKey, QPoint(0, 0)).toPoint();
}

bool FOLProjectSettings::hasWindowPosition() const
{
    // The key alone is not enough: an entry that is not a point, such as plain text, would read as
    // (0, 0) and pass for a real position.
    return contains(windowPositionKey) && value(windowPositionKey).canConvert<QPoint>();
}

void FOLProjectSettings::setWindowPosition(const QPoint &position)
{
    setValueAndNotify(windowPositionKey, position);
}

int FOLProjectSettings::visibilityFlags() const
{
    // The flags are kept as one number, and the default applies only while none is stored.
    return value(visibilityFlagsKey, isSmallDesktop() ? 284 : 383).toInt();
}

void FOLProjectSettings::setVisibilityFlags(int flags)
{
    setValueAndNotify(visibilityFlagsKey, flags);
}

QByteArray FOLProjectSettings::editorSplitterState() const
{
    // With nothing stored this is an empty array; the bytes are passed through without a look at
    // their content.
    return value(editorSplitterKey).toByteArray();
}

void FOLProjectSettings::setEditorSplitterState(const QByteArray &state)
{
    setValueAndNotify(editorSplitterKey, state);
}

QByteArray FOLProjectSettings::inspectorSplitterState() const
{
    return value(inspectorSplitterKey).toByteArray();
}

void FOLProjectSettings::setInspectorSplitterState(const QByteArray &state)
{
    setValueAndNotify(inspectorSplitterKey, state);
}

QByteArray FOLProjectSettings::binderSplitterState() const
{
    return value(binderSplitterKey).toByteArray();
}

void FOLProjectSettings::setBinderSplitterState(const QByteArray &state)
{
    setValueAndNotify(binderSplitterKey, state);
}

QStringList FOLProjectSettings::ignoreList() const
{
    // A lone string also reads as a list of one word, because QVariant converts it so.
    return value(ignoreListKey).toStringList();
}

void FOLProjectSettings::setIgnoreList(const QStringList &words)
{
    setValueAndNotify(ignoreListKey, words);
}

int FOLProjectSettings::compileFormat() const
{
    // Text that is not a number gives 0 from toInt, the same as a missing entry.
    return value(compileFormatKey, 0).toInt();
}

void FOLProjectSettings::setCompileFormat(int format)
{
    setValueAndNotify(compileFormatKey, format);
}

QString FOLProjectSettings::compilePreset() const
{
    return value(compilePresetKey).toString();
}

void FOLProjectSettings::setCompilePreset(const QString &path)
{
    setValueAndNotify(compilePresetKey, path);
}

// The first and second editor share their defaults, so a change for one side changes both unless
// the cases are split.
QList<int> FOLProjectSettings::defaultIntList(IntListKey id) const
{
    switch (id) {
    case FirstEditorSource:
    case SecondEditorSource:
        return {3};
    case ExpandedBinderItems:
        return {0, 1, 2};
    case FirstOutlinerVisibleColumns:
    case SecondOutlinerVisibleColumns:
        // The order of the numbers is part of the value: 2 stands before 1.
        return {0, 2, 1, 3, 4};
    case FirstOutlinerExpandedItems:
    case SecondOutlinerExpandedItems:
    case FirstOutlinerColumnWidths:
    case SecondOutlinerColumnWidths:
        // Expanded items and column widths have no default of their own and take the base class's.
        break;
    }
    return FOLSettings::defaultIntList(id);
}

int FOLProjectSettings::defaultInt(IntKey id) const
{
    const int index = tableIndex(id, firstIntKey, intKeyCount);
    return index < 0 ? FOLSettings::defaultInt(id) : intDefaults[index];
}

bool FOLProjectSettings::defaultBool(BoolKey id) const
{
    const int index = tableIndex(id, firstBoolKey, boolKeyCount);
    return index < 0 ? FOLSettings::defaultBool(id) : boolDefaults[index];
}

QString FOLProjectSettings::intListKeyName(IntListKey id) const
{
    // Counted from 0, unlike the two lookups below, which start at the first id of their table.
    const int index = tableIndex(id, 0, intListKeyCount);
    return index < 0 ? FOLSettings::intListKeyName(id) : QString::fromLatin1(intListKeys[index]);
}

QString FOLProjectSettings::intKeyName(IntKey id) const
{
    const int index = tableIndex(id, firstIntKey, intKeyCount);
    return index < 0 ? FOLSettings::intKeyName(id) : QString::fromLatin1(intKeys[index]);
}

QString FOLProjectSettings::boolKeyName(BoolKey id) const
{
    const int index = tableIndex(id, firstBoolKey, boolKeyCount);
    return index < 0 ? FOLSettings::boolKeyName(id) : QString::fromLatin1(boolKeys[index]);
}
