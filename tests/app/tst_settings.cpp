// The settings framework: typed values, change notification once per pass of the
// event loop, reset, import and export, and what broken stored values read as.
#include "folcompilesettings.h"
#include "foliniformat.h"
#include "foloptions.h"
#include "folprojectsettings.h"
#include "foltabstop.h"

#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QMetaEnum>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Exercises the settings stores through their getters, setters, import and export, in a temporary
// folder that init replaces before each test function or data row. Helpers in the unnamed
// namespace walk the settings enumerations through Qt's meta-object system, so that checks over
// all ids of a store follow the enumerations as they grow. Tests of notification have to let the
// event loop run, because groupsChanged comes on a later pass than the write, while settingsReset
// comes at once. Tests of stored formats lay out stream bytes by hand, or copy a file to another
// name so that it is read from disk again.
Q_DECLARE_METATYPE(QList<int>)

class tst_Settings : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void groupsChangedOncePerPass();
    void recordedGroup_data();
    void recordedGroup();
    void resetEmitsOnlySettingsReset();

    void importReplacesEveryKey();
    void importRefusesUnusableFiles_data();
    void importRefusesUnusableFiles();
    void exportWritesThisStoresKeys();
    void exportReportsAnUnwritableTarget();
    void exportedDefaultsLoadBack_data();
    void exportedDefaultsLoadBack();

    void intListText_data();
    void intListText();
    void formatsSurviveTheFile();
    void brokenFormatBytesReadTheDefault_data();
    void brokenFormatBytesReadTheDefault();
    void garbageOptionsFile();
    void garbageProjectFile();

    void lengthToPoints_data();
    void lengthToPoints();

private:
    // Only puts the name together with the folder; nothing is created on disk.
    QString path(const QString &name) const { return m_dir->filePath(name); }
    void writeFile(const QString &name, const QByteArray &content) const;
    QSettings::SettingsMap fileValues(const QString &name) const;
    // Replacing the pointer in init deletes the previous folder with all its files, as
    // QTemporaryDir removes its folder when destroyed.
    std::unique_ptr<QTemporaryDir> m_dir;
};

namespace {

// A store with a prefix reports groups relative to it; "z" marks the end of a pass's writes.
QStringList groupsAfterPass(FOLSettings &store, const std::function<void()> &writes)
{
    // The spy has to exist before the writes run, or a signal sent during them would go uncounted.
    QSignalSpy spy(&store, &FOLSettings::groupsChanged);
    writes();
    // This write gives the pass a group of its own to report, so a key that records no group shows
    // as a list of just "z" and not as a timeout.
    store.setValueAndNotify(QStringLiteral("z/end"), 1);
    // The count is looked at first because wait sees only signals that arrive after it starts;
    // without one it gives up after five seconds.
    if (!spy.count() && !spy.wait())
        return {QStringLiteral("<no signal>")};
    // A second signal within the pass becomes a text that no expected list holds, so the caller's
    // comparison fails and shows the number.
    if (spy.count() != 1)
        return {QStringLiteral("<%1 signals>").arg(spy.count())};
    return spy.at(0).at(0).toStringList();
}

// Every id of one enumeration that the store has a key for.
template <typename Id> QList<Id> idsOf(const FOLSettings &store, QString (FOLSettings::*keyName)(Id) const)
{
    QList<Id> ids;
    // This compiles only for enumerations that are declared to the meta-object system, as Q_ENUM
    // does.
    const QMetaEnum all = QMetaEnum::fromType<Id>();
    for (int i = 0; i < all.keyCount(); ++i) {
        // An id without a key in this store has an empty key name and is skipped. The number is
        // taken from the enumeration, not from i, so gaps in the numbering do no harm.
        if (!(store.*keyName)(Id(all.value(i))).isEmpty())
            ids.append(Id(all.value(i)));
    }
    return ids;
}

// The names come without the store's group prefix, which exportedDefaultsLoadBack puts in front
// before it looks them up in a file.
QStringList keysOfEveryId(const FOLSettings &store)
{
    QStringList keys;
    for (auto id : idsOf(store, &FOLSettings::boolKeyName))
        keys.append(store.boolKeyName(id));
    for (auto id : idsOf(store, &FOLSettings::intKeyName))
        keys.append(store.intKeyName(id));
    for (auto id : idsOf(store, &FOLSettings::realKeyName))
        keys.append(store.realKeyName(id));
    for (auto id : idsOf(store, &FOLSettings::stringKeyName))
        keys.append(store.stringKeyName(id));
    for (auto id : idsOf(store, &FOLSettings::colorKeyName))
        keys.append(store.colorKeyName(id));
    for (auto id : idsOf(store, &FOLSettings::fontKeyName))
        keys.append(store.fontKeyName(id));
    for (auto id : idsOf(store, &FOLSettings::charFormatKeyName))
        keys.append(store.charFormatKeyName(id));
    for (auto id : idsOf(store, &FOLSettings::blockFormatKeyName))
        keys.append(store.blockFormatKeyName(id));
    for (auto id : idsOf(store, &FOLSettings::intListKeyName))
        keys.append(store.intListKeyName(id));
    return keys;
}

// Sets every id of the store to a value other than its default; returns how many.
int changeEveryId(FOLSettings &store)
{
    int count = 0;
    for (auto id : idsOf(store, &FOLSettings::boolKeyName)) {
        // The opposite of the default differs from it whatever the default is, which a fixed true
        // or false would not.
        store.setBool(id, !store.defaultBool(id));
        ++count;
    }
    for (auto id : idsOf(store, &FOLSettings::intKeyName)) {
        // An offset and not a fixed number, for the same reason: SaveInterval with its default of
        // 2 becomes 9.
        store.setInt(id, store.defaultInt(id) + 7);
        ++count;
    }
    for (auto id : idsOf(store, &FOLSettings::realKeyName)) {
        store.setReal(id, store.defaultReal(id) + 0.25);
        ++count;
    }
    for (auto id : idsOf(store, &FOLSettings::stringKeyName)) {
        store.setString(id, store.defaultString(id) + QLatin1String("x"));
        ++count;
    }
    for (auto id : idsOf(store, &FOLSettings::colorKeyName)) {
        // From here on the values are fixed ones. They count as changes only as long as no default
        // equals them, so a new default must not be this colour, this font, one of these formats
        // or this list.
        store.setColor(id, QColor(1, 2, 3));
        ++count;
    }
    for (auto id : idsOf(store, &FOLSettings::fontKeyName)) {
        store.setFont(id, QFont(QStringLiteral("DejaVu Sans"), 31));
        ++count;
    }
    for (auto id : idsOf(store, &FOLSettings::charFormatKeyName)) {
        ++count;
        QTextCharFormat format;
        format.setFontStrikeOut(true);
        store.setCharFormat(id, format);
    }
    for (auto id : idsOf(store, &FOLSettings::blockFormatKeyName)) {
        ++count;
        QTextBlockFormat format;
        format.setIndent(5);
        store.setBlockFormat(id, format);
    }
    for (auto id : idsOf(store, &FOLSettings::intListKeyName)) {
        store.setIntList(id, {99, 98});
        ++count;
    }
    // exportedDefaultsLoadBack compares this with the number of key names, so a kind of id added
    // to keysOfEveryId has to be added here and in idsAtTheirDefault too.
    return count;
}

// How many ids of the store read their default.
int idsAtTheirDefault(const FOLSettings &store)
{
    // Each comparison below adds 1 when it holds and 0 when not, the bool being converted to int.
    int count = 0;
    for (auto id : idsOf(store, &FOLSettings::boolKeyName))
        count += store.boolValue(id) == store.defaultBool(id);
    for (auto id : idsOf(store, &FOLSettings::intKeyName))
        count += store.intValue(id) == store.defaultInt(id);
    for (auto id : idsOf(store, &FOLSettings::realKeyName))
        count += store.realValue(id) == store.defaultReal(id);
    for (auto id : idsOf(store, &FOLSettings::stringKeyName))
        count += store.stringValue(id) == store.defaultString(id);
    for (auto id : idsOf(store, &FOLSettings::colorKeyName))
        count += store.colorValue(id) == store.defaultColor(id);
    // Fonts are compared as text, because QFont's own comparison also weighs attributes that the
    // text leaves out, such as letter spacing.
    for (auto id : idsOf(store, &FOLSettings::fontKeyName))
        count += store.fontValue(id).toString() == store.defaultFont(id).toString();
    // Formats are compared by their property maps, so a property too many counts as a difference
    // just as a missing one does.
    for (auto id : idsOf(store, &FOLSettings::charFormatKeyName))
        count += store.charFormatValue(id).properties() == store.defaultCharFormat(id).properties();
    for (auto id : idsOf(store, &FOLSettings::blockFormatKeyName))
        count += store.blockFormatValue(id).properties() == store.defaultBlockFormat(id).properties();
    for (auto id : idsOf(store, &FOLSettings::intListKeyName))
        count += store.intListValue(id) == store.defaultIntList(id);
    return count;
}

QByteArray streamBytes(const std::function<void(QDataStream &)> &write)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    // The rows written by hand rely on this version's layout, in which a variant is its type as
    // quint32, a null flag as qint8 and then its data.
    stream.setVersion(QDataStream::Qt_5_15);
    write(stream);
    return bytes;
}

} // namespace

void tst_Settings::writeFile(const QString &name, const QByteArray &content) const
{
    // Writing through QFile and not through QSettings lets a test choose the exact bytes. An
    // existing file is emptied first.
    QFile out(path(name));
    QVERIFY(out.open(QIODevice::WriteOnly));
    QCOMPARE(out.write(content), qint64(content.size()));
}

// What a file holds, read apart from QSettings, which keeps what it last read of a file.
QSettings::SettingsMap tst_Settings::fileValues(const QString &name) const
{
    QFile in(path(name));
    // A file that cannot be opened gives an empty map, which looks to the caller like a file
    // without keys.
    return in.open(QIODevice::ReadOnly) ? FOLIniFormat::parse(in.readAll()) : QSettings::SettingsMap();
}

void tst_Settings::initTestCase()
{
    registerTabStopType();
}

void tst_Settings::init()
{
    // The new folder is made before the old one is deleted, and no test function or data row finds
    // files that another left behind.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Four writes in three groups must make one signal, and the values must read back as last set.
void tst_Settings::groupsChangedOncePerPass()
{
    FOLOptions options(path(QStringLiteral("options.prefs")));
    QSignalSpy spy(&options, &FOLSettings::groupsChanged);

    options.setColor(FOLSettings::DividerColor, Qt::blue);
    options.setFont(FOLSettings::TitleFont, QFont(QStringLiteral("DejaVu Serif"), 13));
    // A second write to a group already noted must neither list it twice nor move it behind
    // IndexCard.
    options.setColor(FOLSettings::DividerColor, Qt::green);
    options.setInt(FOLSettings::SaveInterval, 5);
    QCOMPARE(spy.count(), 0); // nothing before control returns to the loop

    QVERIFY(spy.wait());
    QCOMPARE(spy.count(), 1);
    // The groups are expected in the order of their first write: the divider's colour, the title
    // font, the save interval.
    QCOMPARE(spy.at(0).at(0).toStringList(),
             (QStringList{QStringLiteral("IndexCard/Colors"), QStringLiteral("IndexCard"),
                          QStringLiteral("General")}));

    // The next pass starts a fresh list.
    options.setInt(FOLSettings::SaveInterval, 6);
    QVERIFY(spy.wait());
    // The spy keeps the earlier signal, so its count is a running total and the new list stands at
    // index 1.
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(1).at(0).toStringList(), QStringList{QStringLiteral("General")});
    QCOMPARE(options.intValue(FOLSettings::SaveInterval), 6);
    // Of the two writes to the divider's colour the later one wins, though the group was reported
    // once.
    QCOMPARE(options.colorValue(FOLSettings::DividerColor), QColor(Qt::green));
    QCOMPARE(options.fontValue(FOLSettings::TitleFont).pointSize(), 13);
}

void tst_Settings::recordedGroup_data()
{
    QTest::addColumn<bool>("prefixed");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("groups");

    QTest::newRow("group is the text before the last slash")
        << false << "IndexCard/Colors/Divider" << QStringList{"IndexCard/Colors", "z"};
    // The prefixed store is FOLOptions, which keeps its keys under Options in the file; that part
    // must not show in the reported group.
    QTest::newRow("relative to the prefix") << true << "General/saveInterval" << QStringList{"General", "z"};
    QTest::newRow("no slash records nothing") << false << "windowSize" << QStringList{"z"};
    // What stands before the slash is empty here, and an empty group is not reported.
    QTest::newRow("leading slash only records nothing") << false << "/windowSize" << QStringList{"z"};
    // The minus sign is a mark of this table alone, asking the test to remove the key instead of
    // writing it.
    QTest::newRow("removal records its group too")
        << false << "-Outliner/First/ColumnWidths" << QStringList{"Outliner/First", "z"};
}

void tst_Settings::recordedGroup()
{
    QFETCH(bool, prefixed);
    QFETCH(QString, key);
    QFETCH(QStringList, groups);

    std::unique_ptr<FOLSettings> store;
    if (prefixed)
        store = std::make_unique<FOLOptions>(path(QStringLiteral("options.prefs")));
    else
        store = std::make_unique<FOLProjectSettings>(path(QStringLiteral("ui.ini")));

    // The lambda runs inside groupsAfterPass, between the making of the spy and the closing write
    // to "z".
    const QStringList reported = groupsAfterPass(*store, [&] {
        if (key.startsWith(QLatin1Char('-')))
            store->removeAndNotify(key.mid(1));
        else
            store->setValueAndNotify(key, 42);
    });
    QCOMPARE(reported, groups);
    // A removed key has no value left to read, so the check is for the written ones.
    if (!key.startsWith(QLatin1Char('-')))
        QCOMPARE(store->value(key).toInt(), 42); // stored whether or not a group is recorded
}

void tst_Settings::resetEmitsOnlySettingsReset()
{
    FOLOptions options(path(QStringLiteral("options.prefs")));
    options.setInt(FOLSettings::SaveInterval, 60);
    options.setBool(FOLSettings::ShowStartPanel, true);
    options.setBlockFormat(FOLSettings::DefaultBlockFormat, QTextBlockFormat());
    QSignalSpy groups(&options, &FOLSettings::groupsChanged);
    // The signal for the three writes above has to pass first, or their groups would turn up in
    // the list checked below.
    QVERIFY(groups.wait());

    QSignalSpy reset(&options, &FOLSettings::settingsReset);
    // reset tells its listeners at once, so its signal is counted here, before the event loop has
    // run.
    const QStringList reported = groupsAfterPass(options, [&] {
        options.reset();
        QCOMPARE(reset.count(), 1);
    });
    // Only the closing write shows: the keys that the reset cleared are not reported as changed
    // groups.
    QCOMPARE(reported, QStringList{QStringLiteral("z")});
    QCOMPARE(options.intValue(FOLSettings::SaveInterval), 2);
    QCOMPARE(options.boolValue(FOLSettings::ShowStartPanel), false);
    // The format stored above was an empty one, so an indent of 36 can come from nowhere but the
    // default.
    QCOMPARE(options.blockFormatValue(FOLSettings::DefaultBlockFormat).textIndent(), 36.0);
}

void tst_Settings::importReplacesEveryKey()
{
    // A backslash in an INI key stands for the slash between groups, so the first line is the key
    // Separators/FromText/toTextCustom.
    writeFile(QStringLiteral("preset.ini"), "[Separators]\nFromText\\toTextCustom=~\n\n"
                                            "[TextOptions]\nmarkEnd=true\n");
    FOLProjectSettings store(path(QStringLiteral("compile.ini"))); // any store without a prefix
    store.setInt(FOLSettings::CardSize, 300);                      // not in the preset
    // Brings the value to disk as well, so that the import has to clear a stored key and not
    // merely a pending change.
    store.sync();

    QSignalSpy reset(&store, &FOLSettings::settingsReset);
    QSignalSpy groups(&store, &FOLSettings::groupsChanged);
    QVERIFY(groups.wait()); // the write above
    // Emptied so that the counts below belong to the import alone.
    groups.clear();

    QVERIFY(store.importFromFile(path(QStringLiteral("preset.ini"))));
    QCOMPARE(reset.count(), 1); // at once
    QCOMPARE(groups.count(), 0);
    QVERIFY(groups.wait()); // on the next pass
    // These are the groups of the two keys in the preset, relative to a store that has no prefix.
    QCOMPARE(groups.at(0).at(0).toStringList(),
             (QStringList{QStringLiteral("Separators/FromText"), QStringLiteral("TextOptions")}));

    // 220 is the default: a key that the preset lacks is cleared and does not stay at 300.
    QCOMPARE(store.intValue(FOLSettings::CardSize), 220);
    QCOMPARE(store.value(QStringLiteral("TextOptions/markEnd")).toBool(), true);
    QCOMPARE(store.value(QStringLiteral("Separators/FromText/toTextCustom")).toString(), QStringLiteral("~"));
}

void tst_Settings::importRefusesUnusableFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content"); // written to the file unless empty

    QTest::newRow("missing file") << "missing.prefs" << QByteArray();
    // No content is written for this row; the test makes a folder when it meets this file name.
    QTest::newRow("a folder") << "folder.prefs" << QByteArray();
    // The store looks under Options, so a saveInterval in another section is no key of its own.
    QTest::newRow("no keys in the store's group")
        << "other.prefs" << QByteArray("[Elsewhere]\nsaveInterval=9\n");
    // The content is one line break, because an empty array would tell the test to write no file
    // at all.
    QTest::newRow("empty file") << "empty.prefs" << QByteArray("\n");
}

void tst_Settings::importRefusesUnusableFiles()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);

    if (file == QLatin1String("folder.prefs"))
        QVERIFY(QDir().mkpath(path(file)));
    if (!content.isEmpty()) {
        QFile out(path(file));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(content);
    }

    FOLOptions options(path(QStringLiteral("options.prefs")));
    options.setInt(FOLSettings::SaveInterval, 17);
    QSignalSpy reset(&options, &FOLSettings::settingsReset);
    // A mistyped preferences file must not wipe the preferences it was meant to replace.
    QCOMPARE(options.importFromFile(path(file)), false);
    QCOMPARE(options.intValue(FOLSettings::SaveInterval), 17);
    // Without a change there must be no reset signal either, as listeners would take it for one.
    QCOMPARE(reset.count(), 0);
}

void tst_Settings::exportWritesThisStoresKeys()
{
    // The target starts with an outdated key under the store's own prefix and a key outside it:
    // the export has to drop the first and keep the second.
    writeFile(QStringLiteral("out.prefs"), "[Options]\nGeneral\\stale=1\n\n[Other]\nkept=2\n");
    FOLOptions options(path(QStringLiteral("options.prefs")));
    options.setInt(FOLSettings::SaveInterval, 11);
    options.setColor(FOLSettings::FifthRevisionColor, QColor(10, 20, 30));

    QVERIFY(options.exportToFile(path(QStringLiteral("out.prefs"))));
    // This reads the whole file, so the store's keys show here with their Options prefix.
    const QSettings::SettingsMap target = fileValues(QStringLiteral("out.prefs"));
    QCOMPARE(target.value(QStringLiteral("Options/General/saveInterval")).toInt(), 11);
    QCOMPARE(target.contains(QStringLiteral("Options/General/stale")), false);
    QCOMPARE(target.value(QStringLiteral("Other/kept")).toInt(), 2);

    // The exported file loads back into another store.
    FOLOptions loaded(path(QStringLiteral("loaded.prefs")));
    QVERIFY(loaded.importFromFile(path(QStringLiteral("out.prefs"))));
    QCOMPARE(loaded.intValue(FOLSettings::SaveInterval), 11);
    QCOMPARE(loaded.colorValue(FOLSettings::FifthRevisionColor), QColor(10, 20, 30));
}

void tst_Settings::exportReportsAnUnwritableTarget()
{
    // A plain file in the place of a folder makes the export fail for any user, while a
    // write-protected folder would not stop root.
    QFile blocker(path(QStringLiteral("file")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    FOLOptions options(path(QStringLiteral("options.prefs")));
    options.setInt(FOLSettings::SaveInterval, 11);
    // Its folder would have to be made inside a plain file.
    QCOMPARE(options.exportToFile(path(QStringLiteral("file/sub/out.prefs"))), false);
}

void tst_Settings::exportedDefaultsLoadBack_data()
{
    QTest::addColumn<QString>("store");

    QTest::newRow("preferences") << "options";
    QTest::newRow("project settings") << "project";
    QTest::newRow("compile settings") << "compile";
}

void tst_Settings::exportedDefaultsLoadBack()
{
    QFETCH(QString, store);

    // A store that was never changed holds no keys; saving it must still give
    // a file that restores every one of its settings.
    const auto makeStore = [&](const QString &name) -> std::unique_ptr<FOLSettings> {
        if (store == QLatin1String("compile"))
            return std::make_unique<FOLCompileSettings>(path(name));
        // The two stores named by file get an ending. The compile settings above take a project
        // folder and find their file inside it, so their name stays bare.
        if (store == QLatin1String("project"))
            return std::make_unique<FOLProjectSettings>(path(name + QLatin1String(".ini")));
        return std::make_unique<FOLOptions>(path(name + QLatin1String(".prefs")));
    };
    const std::unique_ptr<FOLSettings> fresh = makeStore(QStringLiteral("Fresh"));
    const QString preset = path(QStringLiteral("Defaults.ini"));
    QVERIFY(fresh->exportToFile(preset));
    QVERIFY(QFileInfo(preset).isFile());

    // Every id is in the file, so that the file says what each setting was.
    const QSettings::SettingsMap exported = fileValues(QStringLiteral("Defaults.ini"));
    // Key names of ids lack the prefix that keys in the file carry. A store without a prefix must
    // not get a leading slash.
    const QString prefix =
        fresh->groupPrefix().isEmpty() ? QString() : fresh->groupPrefix() + QLatin1Char('/');
    const QStringList keys = keysOfEveryId(*fresh);
    // Equal numbers together with the search below show that the file holds these keys and no
    // others.
    QCOMPARE(exported.size(), keys.size());
    for (const QString &key : keys)
        QVERIFY2(exported.contains(prefix + key), qPrintable(key));

    // A second store with every id changed is needed, because an import that did nothing would go
    // unnoticed in a store still at its defaults.
    const std::unique_ptr<FOLSettings> changed = makeStore(QStringLiteral("Changed"));
    const int ids = changeEveryId(*changed);
    // Guards the helpers themselves: a kind of id that changeEveryId leaves out would otherwise
    // escape the last check.
    QCOMPARE(ids, keys.size());
    QVERIFY(changed->importFromFile(preset));
    QCOMPARE(idsAtTheirDefault(*changed), ids);
}

void tst_Settings::intListText_data()
{
    QTest::addColumn<QVariant>("stored"); // invalid: key missing
    QTest::addColumn<QList<int>>("expected");

    QTest::newRow("missing key gives the default") << QVariant() << QList<int>{0, 1, 2};
    // A stored empty text is not a missing key: a list that was emptied must not come back as 0,
    // 1, 2.
    QTest::newRow("present empty value is an empty list") << QVariant(QString()) << QList<int>();
    QTest::newRow("leading, doubled and tab whitespace")
        << QVariant(QStringLiteral("  4  7\t9 ")) << QList<int>{4, 7, 9};
    // "x" and "1.5" are no whole numbers and go; "-2" is one and stays.
    QTest::newRow("parts that are not numbers are dropped")
        << QVariant(QStringLiteral("3 x 5 1.5 -2")) << QList<int>{3, 5, -2};
    // 99999999999 is past the largest int, 2147483647. It is left out and not cut down to the
    // limit.
    QTest::newRow("numbers beyond int are dropped")
        << QVariant(QStringLiteral("1 99999999999 2")) << QList<int>{1, 2};
}

void tst_Settings::intListText()
{
    QFETCH(QVariant, stored);
    QFETCH(QList<int>, expected);

    FOLProjectSettings settings(path(QStringLiteral("ui.ini")));
    // The row with an invalid variant skips the write, so the store really has no such key.
    if (stored.isValid())
        settings.setValue(QStringLiteral("expandedBinderItems"), stored);
    QCOMPARE(settings.intListValue(FOLSettings::ExpandedBinderItems), expected);

    settings.setIntList(FOLSettings::ExpandedBinderItems, {0, 2, 1});
    // The list is kept as one text with single spaces between the numbers, in the order given and
    // not sorted.
    QCOMPARE(settings.value(QStringLiteral("expandedBinderItems")).toString(), QStringLiteral("0 2 1"));
}

void tst_Settings::formatsSurviveTheFile()
{
    QTextCharFormat charFormat;
    charFormat.setFontFamily(QStringLiteral("DejaVu Serif"));
    charFormat.setFontPointSize(12.5);
    charFormat.setFontItalic(true);
    charFormat.setForeground(QColor(20, 40, 60));
    QTextBlockFormat blockFormat;
    blockFormat.setAlignment(Qt::AlignJustify);
    blockFormat.setTextIndent(18);
    blockFormat.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
    {
        // The store lives in a scope of its own because its changes have to be in the file before
        // that is copied.
        FOLOptions options(path(QStringLiteral("options.prefs")));
        options.setCharFormat(FOLSettings::DefaultCharFormat, charFormat);
        options.setBlockFormat(FOLSettings::DefaultBlockFormat, blockFormat);
    }
    // Under another name, so that the file is read again.
    QVERIFY(QFile::copy(path(QStringLiteral("options.prefs")), path(QStringLiteral("copy.prefs"))));
    const FOLOptions options(path(QStringLiteral("copy.prefs")));
    QCOMPARE(options.charFormatValue(FOLSettings::DefaultCharFormat).properties(), charFormat.properties());
    QCOMPARE(options.blockFormatValue(FOLSettings::DefaultBlockFormat).properties(),
             blockFormat.properties());
}

void tst_Settings::brokenFormatBytesReadTheDefault_data()
{
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("empty value") << QByteArray();
    QTest::newRow("random bytes") << QByteArray("\x13\x37junk that is no format");
    // The format type, the number of properties and the property's number take 4 bytes each, 12 in
    // all, so a cut at 15 falls inside the type of the value.
    QTest::newRow("truncated") << streamBytes([](QDataStream &s) {
                                      QTextBlockFormat format;
                                      format.setTextIndent(12);
                                      s << format;
                                  }).left(15);
    // These bytes are a sound format of the wrong type, so only the type can tell that they do not
    // belong here.
    QTest::newRow("character format under a block format key") << streamBytes([](QDataStream &s) {
        QTextCharFormat format;
        format.setFontItalic(true);
        s << format;
    });
    // A block format whose tab list claims two billion entries: Qt reserves room for all of them first.
    QTest::newRow("list announcing two billion entries") << streamBytes([](QDataStream &s) {
        s << qint32(QTextFormat::BlockFormat) << quint32(1) << qint32(QTextFormat::TabPositions);
        // 0x7fffffff stands for 2,147,483,647 entries, but the bytes end right after the count.
        s << quint32(QMetaType::QVariantList) << qint8(0) << quint32(0x7fffffff);
    });
    // Lists inside lists, each one level deeper: reading would recurse once per level.
    for (int levels : {7000, 100000}) {
        // A level takes 9 bytes, 4 for the type, 1 for the null flag and 4 for the count of one,
        // so 7000 levels fit into about 63,000 bytes.
        QTest::addRow("lists nested %d deep", levels) << streamBytes([levels](QDataStream &s) {
            s << qint32(QTextFormat::BlockFormat) << quint32(1) << qint32(QTextFormat::TabPositions);
            for (int level = 0; level < levels; ++level)
                s << quint32(QMetaType::QVariantList) << qint8(0) << quint32(1);
            // The innermost entry is a proper int, so the bytes are complete at either depth.
            s << quint32(QMetaType::Int) << qint8(0) << qint32(1);
        });
    }
}

void tst_Settings::brokenFormatBytesReadTheDefault()
{
    QFETCH(QByteArray, bytes);

    FOLOptions options(path(QStringLiteral("options.prefs")));
    // Goes past setBlockFormat, which takes a real format and could not store such bytes.
    options.setValue(QStringLiteral("TextEditing/defaultBlockFormat"), bytes);
    const QTextBlockFormat format = options.blockFormatValue(FOLSettings::DefaultBlockFormat);
    QCOMPARE(format.textIndent(), 36.0);
    // The default format has the text indent as its single property, so nothing of the broken
    // value has found its way in.
    QCOMPARE(format.properties().size(), 1);
}

void tst_Settings::garbageOptionsFile()
{
    const QString file = path(QStringLiteral("garbage.prefs"));
    // Reading a copy keeps the store away from the test data.
    QVERIFY(QFile::copy(QStringLiteral(FOLIANTER_TEST_DATA "/garbage.prefs"), file));
    const FOLOptions options(file);

    // Present values that do not convert give the conversion's result, not the default.
    QCOMPARE(options.intValue(FOLSettings::SaveInterval), 0);
    QCOMPARE(options.boolValue(FOLSettings::OpenRecentProjects), false);
    QCOMPARE(options.realValue(FOLSettings::DefaultVolume), 0.0);
    QVERIFY(!options.colorValue(FOLSettings::DividerColor).isValid());
    // Encoded values that cannot be read are no values at all.
    QCOMPARE(options.stringValue(FOLSettings::RulerMeasure), QStringLiteral("1in"));
    QCOMPARE(options.stringValue(FOLSettings::RulerSnap), QStringLiteral("0in"));
    // Fonts and formats that cannot be read keep the default.
    QCOMPARE(options.fontValue(FOLSettings::TitleFont).family(), QStringLiteral("Courier"));
    QCOMPARE(options.fontValue(FOLSettings::TitleFont).pointSize(), 12);
    QCOMPARE(options.fontValue(FOLSettings::SynopsisFont).pointSize(), 10);
    QCOMPARE(options.charFormatValue(FOLSettings::DefaultCharFormat).font().family(),
             QStringLiteral("Verdana"));
    QCOMPARE(options.blockFormatValue(FOLSettings::DefaultBlockFormat).textIndent(), 36.0);
    // Keys the file does not hold still read their defaults.
    QCOMPARE(options.intValue(FOLSettings::PaperWidth), 79);
}

void tst_Settings::garbageProjectFile()
{
    const QString file = path(QStringLiteral("ui.ini"));
    QVERIFY(QFile::copy(QStringLiteral(FOLIANTER_TEST_DATA "/garbage-ui.ini"), file));
    const FOLProjectSettings settings(file);

    // The key is present but holds no usable number, which gives an empty list and not the default
    // 0, 1, 2 of a missing key.
    QCOMPARE(settings.intListValue(FOLSettings::ExpandedBinderItems), QList<int>());
    // The numbers in a partly broken list are kept, negative ones included.
    QCOMPARE(settings.intListValue(FOLSettings::FirstEditorSource), (QList<int>{3, -4, 5}));
    QCOMPARE(settings.intListValue(FOLSettings::SecondEditorSource), QList<int>());
    QCOMPARE(settings.intListValue(FOLSettings::FirstOutlinerVisibleColumns), QList<int>());
    // 0 is the result of a conversion that failed; the default would be 220.
    QCOMPARE(settings.intValue(FOLSettings::CardSize), 0);
    QVERIFY(!settings.windowSize().isValid());
}

void tst_Settings::lengthToPoints_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("points");

    // An inch has 72 points, and half of that is 36.
    QTest::newRow("half an inch") << "0.5in" << 36.0;
    QTest::newRow("points") << "20pt" << 20.0;
    // The expected number amounts to 28.3465058 points for a centimetre.
    QTest::newRow("blanks anywhere") << " 2 cm " << 56.6930116;
    // A bare number is not taken for points; without a unit there is no length.
    QTest::newRow("no unit") << "12" << 0.0;
    QTest::newRow("no number") << "pt" << 0.0;
    QTest::newRow("junk") << "half an inch" << 0.0;
}

void tst_Settings::lengthToPoints()
{
    QFETCH(QString, text);
    QFETCH(double, points);
    // The leading colons pick the free function, as the plain name would find this test itself.
    // The tolerance allows for rounding in the arithmetic.
    QVERIFY2(qAbs(::lengthToPoints(text) - points) < 1e-6,
             qPrintable(QString::number(::lengthToPoints(text))));
}

// Makes a main function that runs the private slots as tests. The include that follows is needed
// because a class with Q_OBJECT is declared in this source file.
QTEST_MAIN(tst_Settings)
#include "tst_settings.moc"
