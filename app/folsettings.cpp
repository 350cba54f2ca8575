/*
 * Gives an INI store typed access by enumeration ids. A getter turns its id into a key through the
 * matching key name method and falls back on the matching default method; the setters all end in
 * setValueAndNotify, which skips values already stored and queues the key's group. A zero timer
 * then reports the queued groups in one groupsChanged signal. Saving goes through FOLIniFormat,
 * whether asked for by sync, by Qt's update event or by the destructor. Export and import carry
 * the keys below the group prefix to and from another file.
 */
#include "folsettings.h"

#include "foliniformat.h"
#include "follengths.h"
#include "folstreamdecoder.h"

#include <QDataStream>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QMetaEnum>
#include <QRegularExpression>
#include <QTimerEvent>

#include <algorithm>

namespace {

// A text format takes a few hundred bytes; anything far larger did not come
// from this program, and deeply nested variants in it could exhaust the stack.
const int maximumFormatBytes = 64 * 1024;

QByteArray formatToBytes(const QTextFormat &format)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    // Pinned to the version formatFromBytes reads with; with the running library's own, a file
    // written under one Qt release could be misread under another.
    stream.setVersion(QDataStream::Qt_5_15);
    stream << format;
    return bytes;
}

// Reads a format written by formatToBytes; false for bytes that do not hold one.
bool formatFromBytes(const QByteArray &bytes, QTextFormat *format)
{
    // The limit itself still passes: 65536 bytes are decoded, 65537 are refused before any
    // decoding starts.
    if (bytes.isEmpty() || bytes.size() > maximumFormatBytes)
        return false;
    return FOLStreamDecoder::decodeTextFormat(bytes, QDataStream::Qt_5_15, format);
}

// The numbers 200 and 600 become "200 600", which intListValue splits again. An empty list becomes
// empty text, which reads back as an empty list and not as the default, because the key is then
// present.
QString intListToText(const QList<int> &numbers)
{
    QStringList parts;
    parts.reserve(numbers.size());
    for (int number : numbers)
        parts.append(QString::number(number));
    return parts.join(QLatin1Char(' '));
}

// Calls visit with every id of one enumeration, so that an id added to it is never left out.
template <typename Id, typename Visit> void forEachId(Visit visit)
{
    // The ids come from the enumeration's meta-object, so it must be registered with Qt. Values
    // are looked up by position, so they need not be consecutive.
    const QMetaEnum ids = QMetaEnum::fromType<Id>();
    for (int i = 0; i < ids.keyCount(); ++i)
        visit(Id(ids.value(i)));
}

} // namespace

FOLSettings::FOLSettings(const QString &organization, const QString &application, QObject *parent)
    : QSettings(FOLIniFormat::format(), QSettings::UserScope, organization, application, parent)
{}

FOLSettings::FOLSettings(const QString &iniFilePath, QObject *parent)
    : QSettings(iniFilePath, FOLIniFormat::format(), parent)
{}

FOLSettings::~FOLSettings()
{
    // Before QSettings writes the changes its own way.
    if (!sync())
        qWarning("Settings were not saved: %s", qPrintable(m_lastError));
}

// Hides QSettings::sync(), which is not virtual: a call through a plain QSettings pointer or
// reference takes Qt's own way and leaves m_lastError alone.
bool FOLSettings::sync()
{
    m_lastError.clear();
    return FOLIniFormat::sync(*this, &m_lastError, m_links);
}

bool FOLSettings::event(QEvent *event)
{
    // QSettings posts this event to itself after a change, so that it is saved once control
    // returns to the event loop. Handing it on would let Qt write the file its own way, past
    // FOLIniFormat and m_links.
    if (event->type() != QEvent::UpdateRequest)
        return QSettings::event(event);
    if (!sync())
        qWarning("Settings were not saved: %s", qPrintable(m_lastError));
    return true;
}

void FOLSettings::setGroupPrefix(const QString &prefix)
{
    // Groups nest, so the old one is closed first: going from "A" to "B" without this would put
    // the keys under "A/B". Any group a caller opened on top must be closed before this call.
    if (!m_groupPrefix.isEmpty())
        endGroup();
    m_groupPrefix = prefix;
    if (!m_groupPrefix.isEmpty())
        beginGroup(m_groupPrefix);
}

QVariant FOLSettings::storedValue(const QString &key, const QVariant &defaultValue) const
{
    // An id that is not this store's has no key: it reads its default and is never written.
    if (key.isEmpty())
        return defaultValue;
    return value(key, defaultValue);
}

bool FOLSettings::boolValue(BoolKey id) const
{
    // Text read from a file converts by QVariant's rule: empty text, "0" and "false" are false,
    // other text is true.
    return storedValue(boolKeyName(id), defaultBool(id)).toBool();
}

void FOLSettings::setBool(BoolKey id, bool value)
{
    setValueAndNotify(boolKeyName(id), value);
}

int FOLSettings::intValue(IntKey id) const
{
    // The default stands in for an absent key only; stored text that is not a number reads as 0.
    return storedValue(intKeyName(id), defaultInt(id)).toInt();
}

void FOLSettings::setInt(IntKey id, int value)
{
    setValueAndNotify(intKeyName(id), value);
}

qreal FOLSettings::realValue(RealKey id) const
{
    const QString key = realKeyName(id);
    const qreal value = storedValue(key, defaultReal(id)).toDouble();
    // A refused value is not corrected in the file, so it is judged again at each read. The
    // default is returned without being judged.
    if (acceptsReal(id, value))
        return value;
    warnOutOfRange(key);
    return defaultReal(id);
}

void FOLSettings::setReal(RealKey id, qreal value)
{
    setValueAndNotify(realKeyName(id), value);
}

QString FOLSettings::stringValue(StringKey id) const
{
    const QString key = stringKeyName(id);
    const QString value = storedValue(key, defaultString(id)).toString();
    if (acceptsString(id, value))
        return value;
    warnOutOfRange(key);
    return defaultString(id);
}

bool FOLSettings::acceptsString(StringKey id, const QString &value) const
{
    Q_UNUSED(id)
    Q_UNUSED(value)
    return true;
}

bool FOLSettings::acceptsReal(RealKey id, qreal value) const
{
    Q_UNUSED(id)
    Q_UNUSED(value)
    return true;
}

void FOLSettings::warnOutOfRange(const QString &key) const
{
    // One warning for the store's lifetime, shared by numbers and strings: getters may run often,
    // and each would repeat it. Further keys out of range take their defaults silently.
    if (m_rangeWarningGiven)
        return;
    m_rangeWarningGiven = true;
    qWarning("Settings file %s: the value under \"%s\" is out of range and takes its default",
             qPrintable(fileName()), qPrintable(key));
}

void FOLSettings::setString(StringKey id, const QString &value)
{
    setValueAndNotify(stringKeyName(id), value);
}

QColor FOLSettings::colorValue(ColorKey id) const
{
    // A stored value that does not convert to a colour gives an invalid QColor, not the default.
    return storedValue(colorKeyName(id), defaultColor(id)).value<QColor>();
}

void FOLSettings::setColor(ColorKey id, const QColor &value)
{
    setValueAndNotify(colorKeyName(id), value);
}

QFont FOLSettings::fontValue(FontKey id) const
{
    QFont font = defaultFont(id);
    const QString key = fontKeyName(id);
    if (!key.isEmpty() && contains(key)) {
        // fromString may change part of the font before it rejects the text.
        QFont stored = font;
        if (stored.fromString(value(key).toString()))
            font = stored;
    }
    return font;
}

void FOLSettings::setFont(FontKey id, const QFont &value)
{
    // Stored as the text that fromString in fontValue understands; writeDefaults must use the same
    // form.
    setValueAndNotify(fontKeyName(id), value.toString());
}

QTextCharFormat FOLSettings::charFormatValue(CharFormatKey id) const
{
    return charFormatForKey(charFormatKeyName(id), defaultCharFormat(id));
}

void FOLSettings::setCharFormat(CharFormatKey id, const QTextCharFormat &value)
{
    setFormatForKey(charFormatKeyName(id), value);
}

QTextBlockFormat FOLSettings::blockFormatValue(BlockFormatKey id) const
{
    return blockFormatForKey(blockFormatKeyName(id), defaultBlockFormat(id));
}

void FOLSettings::setBlockFormat(BlockFormatKey id, const QTextBlockFormat &value)
{
    setFormatForKey(blockFormatKeyName(id), value);
}

QList<int> FOLSettings::intListValue(IntListKey id) const
{
    const QString key = intListKeyName(id);
    // Only a missing key gives the default. A key with empty text is a list that was emptied on
    // purpose and stays empty.
    if (key.isEmpty() || !contains(key))
        return defaultIntList(id);

    static const QRegularExpression whitespace(QStringLiteral("\\s"));
    QList<int> numbers;
    const QStringList parts = value(key).toString().split(whitespace, Qt::SkipEmptyParts);
    // Parts that are not whole numbers are dropped and the rest kept: "10 x 20" gives 10 and 20.
    for (const QString &part : parts) {
        bool ok = false;
        const int number = part.toInt(&ok);
        if (ok)
            numbers.append(number);
    }
    return numbers;
}

void FOLSettings::setIntList(IntListKey id, const QList<int> &value)
{
    setValueAndNotify(intListKeyName(id), intListToText(value));
}

// Fills format and returns true only for a readable format of the wanted type. After false, format
// may still hold one of the wrong type, so callers must look at the result first. A missing key or
// empty bytes fail silently; anything else that fails is warned about, once per store.
bool FOLSettings::storedFormat(const QString &key, int type, QTextFormat *format) const
{
    if (key.isEmpty() || !contains(key))
        return false;
    const QByteArray bytes = value(key).toByteArray();
    if (bytes.isEmpty())
        return false;
    // A block format under a character key would be as wrong as junk.
    if (formatFromBytes(bytes, format) && format->type() == type)
        return true;
    if (!m_formatWarningGiven) {
        m_formatWarningGiven = true;
        qWarning("Settings file %s: the text format under \"%s\" cannot be read and takes its default",
                 qPrintable(fileName()), qPrintable(key));
    }
    return false;
}

QTextCharFormat FOLSettings::charFormatForKey(const QString &key, const QTextCharFormat &defaultFormat) const
{
    QTextFormat format;
    return storedFormat(key, QTextFormat::CharFormat, &format) ? format.toCharFormat() : defaultFormat;
}

QTextBlockFormat FOLSettings::blockFormatForKey(const QString &key,
                                                const QTextBlockFormat &defaultFormat) const
{
    QTextFormat format;
    return storedFormat(key, QTextFormat::BlockFormat, &format) ? format.toBlockFormat() : defaultFormat;
}

void FOLSettings::setFormatForKey(const QString &key, const QTextFormat &format)
{
    setValueAndNotify(key, formatToBytes(format));
}

void FOLSettings::setValueAndNotify(const QString &key, const QVariant &value)
{
    if (key.isEmpty())
        return;
    // A value the file already holds is not written again: QSettings would
    // take any write for a change and replace its file, waiting for the disk,
    // when the window's layout is written at every close. Listeners are told
    // all the same, as they always were for a write.
    if (!FOLIniFormat::holds(*this, key, value))
        setValue(key, value);
    recordGroup(key);
}

void FOLSettings::removeAndNotify(const QString &key)
{
    // Removing what is not there changes nothing, and is not written either.
    if (key.isEmpty() || contains(key) || holdsKeysUnder(key))
        remove(key);
    recordGroup(key);
}

bool FOLSettings::holdsKeysUnder(const QString &key) const
{
    // The slash keeps a neighbour out: "Editor" must match "Editor/Font" but not "EditorFont".
    // allKeys() names keys relative to the current group, as key is.
    const QString prefix = key + QLatin1Char('/');
    const QStringList keys = allKeys();
    return std::any_of(keys.cbegin(), keys.cend(),
                       [&prefix](const QString &k) { return k.startsWith(prefix); });
}

void FOLSettings::recordGroup(const QString &key)
{
    // Keys written outside the prefix (by a caller that changed the group) are not this store's.
    if (!m_groupPrefix.isEmpty() && group() != m_groupPrefix)
        return;
    // The group is all before the last slash: "Editor/Font/Size" reports "Editor/Font". A key
    // without a slash, or with its only slash in front, belongs to no named group and is not
    // reported; nor is the empty key of a full removal.
    const int slash = key.lastIndexOf(QLatin1Char('/'));
    if (slash <= 0)
        return;
    const QString changedGroup = key.left(slash);
    if (m_pendingGroups.contains(changedGroup))
        return;
    m_pendingGroups.append(changedGroup);
    // Fires when the event loop runs next, so a burst of writes gives one signal with each group
    // named once. -1 means that no timer is running.
    if (m_timerId == -1)
        m_timerId = startTimer(0);
}

void FOLSettings::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timerId) {
        QSettings::timerEvent(event);
        return;
    }
    // Qt timers repeat until killed, and this one is wanted once per batch.
    killTimer(m_timerId);
    m_timerId = -1;
    // Copied and cleared before the signal: a listener that writes settings then starts a new
    // batch with its own timer, where clearing afterwards would lose its groups.
    const QStringList groups = m_pendingGroups;
    m_pendingGroups.clear();
    emit groupsChanged(groups);
}

void FOLSettings::reset()
{
    // Getters return the defaults again once the keys are gone. The empty key records no group, so
    // settingsReset is what tells listeners.
    removeAndNotify(QString());
    emit settingsReset();
}

bool FOLSettings::exportToFile(const QString &path, QString *error)
{
    // Opening an existing file takes in its keys. Those below the prefix are removed next, so that
    // no old value mixes with the exported ones; groups outside the prefix stay in the file.
    QSettings file(path, FOLIniFormat::format());
    if (!m_groupPrefix.isEmpty())
        file.beginGroup(m_groupPrefix);
    file.remove(QString());
    const QStringList keys = allKeys();
    for (const QString &key : keys)
        file.setValue(key, value(key));
    // A store that was never changed holds no keys, and QSettings writes no
    // file for none: store the defaults, so that the file exists and loading
    // it restores this state.
    if (keys.isEmpty())
        writeDefaults(file);
    // A file the writer chose, outside any project.
    return FOLIniFormat::sync(file, error, FOLSaveFile::WriteThroughLink);
}

// The keys are relative, so file must already stand in the prefix's group. Each kind of value has
// to be put in the form its setter stores, fonts as text and formats as bytes for instance, or the
// getters could not read it after an import.
void FOLSettings::writeDefaults(QSettings &file) const
{
    const auto put = [&file](const QString &key, const QVariant &value) {
        // An id without a key in this store is passed over; an empty name is no place for a value.
        if (!key.isEmpty())
            file.setValue(key, value);
    };
    forEachId<BoolKey>([&](BoolKey id) { put(boolKeyName(id), defaultBool(id)); });
    forEachId<IntKey>([&](IntKey id) { put(intKeyName(id), defaultInt(id)); });
    forEachId<RealKey>([&](RealKey id) { put(realKeyName(id), defaultReal(id)); });
    forEachId<StringKey>([&](StringKey id) { put(stringKeyName(id), defaultString(id)); });
    forEachId<StringListKey>([&](StringListKey id) { put(stringListKeyName(id), defaultStringList(id)); });
    forEachId<ColorKey>([&](ColorKey id) { put(colorKeyName(id), defaultColor(id)); });
    forEachId<FontKey>([&](FontKey id) { put(fontKeyName(id), defaultFont(id).toString()); });
    forEachId<CharFormatKey>(
        [&](CharFormatKey id) { put(charFormatKeyName(id), formatToBytes(defaultCharFormat(id))); });
    forEachId<BlockFormatKey>(
        [&](BlockFormatKey id) { put(blockFormatKeyName(id), formatToBytes(defaultBlockFormat(id))); });
    forEachId<IntListKey>([&](IntListKey id) { put(intListKeyName(id), intListToText(defaultIntList(id))); });
}

bool FOLSettings::importFromFile(const QString &path)
{
    // A missing or mistyped file must not wipe the settings it was meant to replace.
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        return false;
    QSettings file(path, FOLIniFormat::format());
    if (file.status() != QSettings::NoError)
        return false;
    if (!m_groupPrefix.isEmpty())
        file.beginGroup(m_groupPrefix);
    // Read before anything is removed: a file that holds no keys below the prefix is refused, and
    // the current settings stay.
    const QStringList keys = file.allKeys();
    if (keys.isEmpty())
        return false;

    // Cleared first, so that a setting the file does not mention returns to its default instead of
    // keeping its present value.
    removeAndNotify(QString());
    for (const QString &key : keys)
        setValueAndNotify(key, file.value(key));
    // Listeners hear this at once, while the groups queued by the loop are reported later, from
    // the event loop.
    emit settingsReset();
    return true;
}

// This and the following methods give neutral values for ids without a default of their own. A
// store that names a key overrides the default too where the neutral value does not suit.
QList<int> FOLSettings::defaultIntList(IntListKey) const
{
    return QList<int>();
}

QTextBlockFormat FOLSettings::defaultBlockFormat(BlockFormatKey) const
{
    return QTextBlockFormat();
}

QTextCharFormat FOLSettings::defaultCharFormat(CharFormatKey) const
{
    return QTextCharFormat();
}

QFont FOLSettings::defaultFont(FontKey) const
{
    // A default-constructed QFont is the application's font, so this follows whatever the program
    // has set.
    return QFont();
}

QColor FOLSettings::defaultColor(ColorKey) const
{
    // An invalid colour, which callers can tell from a real one with isValid().
    return QColor();
}

QStringList FOLSettings::defaultStringList(StringListKey) const
{
    return QStringList();
}

QString FOLSettings::defaultString(StringKey) const
{
    return QString();
}

qreal FOLSettings::defaultReal(RealKey) const
{
    return 0.0;
}

int FOLSettings::defaultInt(IntKey) const
{
    return 0;
}

bool FOLSettings::defaultBool(BoolKey) const
{
    return false;
}

// An empty name, here and in the methods below, marks the id as foreign to the store. A store
// overrides the method for each kind of value it keeps and returns an empty name for ids it does
// not know.
QString FOLSettings::intListKeyName(IntListKey) const
{
    return QString();
}

QString FOLSettings::blockFormatKeyName(BlockFormatKey) const
{
    return QString();
}

QString FOLSettings::charFormatKeyName(CharFormatKey) const
{
    return QString();
}

QString FOLSettings::fontKeyName(FontKey) const
{
    return QString();
}

QString FOLSettings::colorKeyName(ColorKey) const
{
    return QString();
}

QString FOLSettings::stringListKeyName(StringListKey) const
{
    return QString();
}

QString FOLSettings::stringKeyName(StringKey) const
{
    return QString();
}

QString FOLSettings::realKeyName(RealKey) const
{
    return QString();
}

QString FOLSettings::intKeyName(IntKey) const
{
    return QString();
}

QString FOLSettings::boolKeyName(BoolKey) const
{
    return QString();
}

// Turns an id into a position in a table whose first entry belongs to the id first, or -1 outside
// it. With first 10 and count 3, id 12 gives 2 and id 13 gives -1. Callers must test for -1 before
// indexing.
int FOLSettings::tableIndex(int id, int first, int count)
{
    const int index = id - first;
    return index >= 0 && index < count ? index : -1;
}

QString FOLSettings::projectSettingsFilePath(const QString &projectPath, const QString &fileName)
{
    // A project file that is not written yet still names its folder.
    const QFileInfo info(projectPath);
    // Both forms lead to one place: for "ui.ini", the file "/w/Book/Book.foliax" and the folder
    // "/w/Book" each give "/w/Book/Settings/ui.ini".
    const bool namesFile = info.isFile() || projectPath.endsWith(QLatin1String(".foliax"));
    const QString folder = namesFile ? info.absolutePath() : info.absoluteFilePath();
    return QDir(folder).filePath(QLatin1String("Settings/") + fileName);
}

qreal lengthToPoints(const QString &text)
{
    qreal points = 0;
    // Text that does not parse gives 0, which a caller cannot tell from a length of zero.
    if (!parseLength(text, nullptr, nullptr, nullptr, &points, nullptr))
        return 0;
    return points;
}
