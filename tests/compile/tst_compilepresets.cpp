/*
 * Checks compile presets against real files and a real settings store. A test usually prepares a
 * preset file or the store, calls FOLCompilePresets to save or apply, and then compares the store,
 * the file on disk and the recorded message boxes; the last tests read the same folder through the
 * FOLSavedCompileSettings list model. The tests share one user preset folder, so init() empties it
 * and gives the test a fresh project folder and store. Message boxes are answered by a handler
 * that also records their text, which lets a test prove that nothing was asked or reported.
 */
#include "folcompilepresets.h"
#include "folcompilesettings.h"
#include "foliniformat.h"
#include "folmessagebox.h"
#include "folsavedcompilesettings.h"
#include "foltextformat.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Compared literally with the path that the list model gives for its built-in row, so it has to
// match the resource path character for character.
const QString builtInPath = QStringLiteral(":/CompileSettings/Novel Standard Manuscript Format");

// Creates missing parent folders first, because init() has removed the preset folder. A failed
// check here marks the test as failed but returns from this helper only; the calling test goes on
// running.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

// Gives an empty array for a file that cannot be opened, so a caller cannot tell that case from an
// empty file.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A character format that states a whole font, as the built-in preset's do.
QTextCharFormat font(const QString &family, qreal points, int weight, bool underline)
{
    // Properties are set even where the value is the usual one. The tests compare property maps,
    // and there "italic is false" differs from italic not being stated at all.
    QTextCharFormat format;
    format.setFontFamily(family);
    format.setFontPointSize(points);
    format.setFontWeight(weight);
    format.setFontItalic(false);
    format.setFontUnderline(underline);
    format.setFontStrikeOut(false);
    format.setFontOverline(false);
    format.setFontFixedPitch(false);
    format.setFontKerning(true);
    format.setFontStyleHint(QFont::AnyStyle, QFont::PreferDefault);
    format.setFontLetterSpacing(0);
    format.setFontWordSpacing(0);
    format.setFontCapitalization(QFont::MixedCase);
    return format;
}

struct Row
{
    QString name;
    bool hasPath;
};

} // namespace

Q_DECLARE_METATYPE(QTextFormat)

// Takes the built-in preset out of the resources and puts it back, so that a
// test can see the list without it.
static void removeBuiltInPresets()
{
    // The resource macros declare a function inside the body that uses them, so they do not work
    // within a namespace. That is why these two helpers are static functions outside the anonymous
    // one.
    Q_CLEANUP_RESOURCE(compilesettings);
}

// Called from cleanup() after every test, so a test that takes the preset out need not put it
// back, even when it stops early at a failed check.
static void restoreBuiltInPresets()
{
    Q_INIT_RESOURCE(compilesettings);
}

// Compile presets as files: the built-in preset's settings, saving and
// applying presets through a project's compile settings, and the list of
// presets that the compile dialog and the Load Compile Settings dialog show.
class tst_CompilePresets : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init() and cleanup() around each data row too, not just around each test
    // function, so rows cannot see each other's presets or boxes.
    void init();
    void cleanup();

    void builtInPresetHoldsTheManuscriptFormat_data();
    void builtInPresetHoldsTheManuscriptFormat();
    void builtInPresetFormats_data();
    void builtInPresetFormats();

    void savedPresetAppliesBackEveryValue();
    void presetFileNames_data();
    void presetFileNames();
    void savingAsksBeforeReplacingAPreset_data();
    void savingAsksBeforeReplacingAPreset();
    void failedSaveIsReported();
    void keysMissingFromAPresetTakeTheirDefaults();
    void missingPresetIsIgnored();
    void unreadablePresetIsRefused_data();
    void unreadablePresetIsRefused();

    void presetList_data();
    void presetList();
    void rowsOfTheList();
    void rebuildIsAModelReset();

private:
    // Adds no suffix: callers pass the whole file name, such as "Novel.ini".
    QString presetPath(const QString &name) const { return FOLCompilePresets::userFolder() + '/' + name; }
    void answer(QMessageBox::StandardButton button);

    // Declared before m_settings so that it is destroyed after it: the store must not outlive the
    // folder it was opened on.
    std::unique_ptr<QTemporaryDir> m_project;
    std::unique_ptr<FOLCompileSettings> m_settings;
    // Texts of the message boxes answered since init(), in the order they came up.
    QStringList m_boxes;
};

void tst_CompilePresets::init()
{
    m_project = std::make_unique<QTemporaryDir>();
    QVERIFY(m_project->isValid());
    m_settings = std::make_unique<FOLCompileSettings>(m_project->path());
    // The preset folder lies outside the temporary project, so presets of an earlier test would
    // still be there. The call also succeeds when the folder does not exist.
    QVERIFY(QDir(FOLCompilePresets::userFolder()).removeRecursively());
    m_boxes.clear();
    // Boxes get No unless a test says otherwise, so an unexpected question cannot replace a file
    // and still leaves its text in m_boxes.
    answer(QMessageBox::No);
}

void tst_CompilePresets::cleanup()
{
    // The handler captures this test object and must not stay installed after the test.
    FOLMessageBox::setAnswer(nullptr);
    m_settings.reset();
    restoreBuiltInPresets();
}

// Installs a handler that notes the box's text and returns the given button in place of a user's
// click. A later call replaces the handler but keeps the texts collected so far.
void tst_CompilePresets::answer(QMessageBox::StandardButton button)
{
    FOLMessageBox::setAnswer([this, button](QMessageBox *box) {
        m_boxes << box->text();
        return button;
    });
}

// The keys are spelled out as the preset holds them, not taken from the settings enums, so
// renaming a key in the code alone makes a row fail.
void tst_CompilePresets::builtInPresetHoldsTheManuscriptFormat_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");

    QTest::newRow("compile the included documents") << "Content/DocumentSet" << QVariant(0);
    QTest::newRow("a # between texts") << "Separators/FromText/toTextType" << QVariant(3);
    QTest::newRow("the # itself") << "Separators/FromText/toTextCustom" << QVariant("#");
    QTest::newRow("a page break before a folder") << "Separators/FromText/toFolderType" << QVariant(2);
    QTest::newRow("a page break between folders") << "Separators/FromFolder/toFolderType" << QVariant(2);
    QTest::newRow("a single return after a folder") << "Separators/FromFolder/toTextType" << QVariant(0);
    // These keys must be present with an empty value; the contains() check in the test tells that
    // apart from a key that is left out.
    for (const char *key : {"Separators/FromText/toFolderCustom", "Separators/FromFolder/toFolderCustom",
                            "Separators/FromFolder/toTextCustom"})
        QTest::newRow(key) << key << QVariant(QString());
    for (const char *option : {"straightenQuotes", "convertEmDashes", "convertEllipses", "italicToUnderline",
                               "markEnd", "includeFootnotes", "convertFootnotes", "convertAnnotations"})
        QTest::newRow(option) << QStringLiteral("TextOptions/%1").arg(option) << QVariant(true);
    for (const char *option : {"underlineToItalic", "includeAnnotations"})
        QTest::newRow(option) << QStringLiteral("TextOptions/%1").arg(option) << QVariant(false);
    QTest::newRow("end mark") << "TextOptions/markEndText" << QVariant("<<<<>>>>");
    // Five contents times three kinds give fifteen rows, of which the three for "Text" expect
    // true.
    for (const char *content : {"Title", "MetaData", "Synopsis", "Notes", "Text"}) {
        for (const char *kind : {"File", "Group", "Folder"}) {
            const QString key = QStringLiteral("%1/%2/included").arg(content, kind);
            QTest::newRow(qPrintable(key)) << key << QVariant(qstrcmp(content, "Text") == 0);
        }
    }
}

void tst_CompilePresets::builtInPresetHoldsTheManuscriptFormat()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);

    QVERIFY(FOLCompilePresets::apply(m_settings.get(), builtInPath, nullptr));
    QVERIFY(m_settings->contains(key));
    // The value is converted to the expected type before comparing, so a number held as the text
    // "3" equals 3. A value that cannot be converted fails the test.
    QVariant stored = m_settings->value(key);
    QVERIFY(stored.convert(value.userType()));
    QCOMPARE(stored, value);

    // Nothing else: the plain keys above and the sixteen formats.
    int plainKeys = 0;
    int formatKeys = 0;
    for (const QString &any : m_settings->allKeys())
        ++(any.endsWith("Format") ? formatKeys : plainKeys);
    // The 35 are the rows of the data function: 6 for the document set and the separators, 3 empty
    // custom separators, 8 options that are on, 2 that are off, the end mark and 15 "included"
    // keys. A key added to the preset needs a new row there and a higher count here.
    QCOMPARE(plainKeys, 35);
    // Of the ten rows in builtInPresetFormats_data(), two expect no format; the other eight have a
    // character and a block format each, which makes 16.
    QCOMPARE(formatKeys, 16);
    QVERIFY(!m_settings->boolValue(FOLSettings::OverrideFormatting));
    QVERIFY(m_boxes.isEmpty());
}

void tst_CompilePresets::builtInPresetFormats_data()
{
    QTest::addColumn<int>("content");
    QTest::addColumn<bool>("title");
    // The columns use the base class so that a default-constructed, invalid QTextFormat can stand
    // for "the preset has no such key".
    QTest::addColumn<QTextFormat>("charFormat");
    QTest::addColumn<QTextFormat>("blockFormat");

    const QString courier = QStringLiteral("Courier New");
    const QTextCharFormat plain = font(courier, 12, QFont::Normal, false);
    const QTextCharFormat underlined = font(courier, 12, QFont::Normal, true);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignCenter);
    QTextBlockFormat indented;
    // A left indent of zero is stated on purpose: the property maps are compared, and a missing
    // property would not equal a zero one.
    indented.setProperty(LeftIndentProperty, 0.0);
    indented.setTextIndent(30);

    QTest::newRow("title") << int(FOLCompileSettings::Title) << false
                           << QTextFormat(font(courier, 12, QFont::Bold, true)) << QTextFormat(centred);
    QTest::newRow("no title heading")
        << int(FOLCompileSettings::Title) << true << QTextFormat() << QTextFormat();
    QTest::newRow("meta-data") << int(FOLCompileSettings::MetaData) << false << QTextFormat(plain)
                               << QTextFormat(centred);
    QTest::newRow("no meta-data heading")
        << int(FOLCompileSettings::MetaData) << true << QTextFormat() << QTextFormat();
    // An empty QTextBlockFormat is still a valid format, unlike a bare QTextFormat(). The row
    // therefore expects the blockFormat key to be there, with no properties in it.
    QTest::newRow("synopsis") << int(FOLCompileSettings::Synopsis) << false << QTextFormat(plain)
                              << QTextFormat(QTextBlockFormat());
    QTest::newRow("synopsis heading") << int(FOLCompileSettings::Synopsis) << true << QTextFormat(underlined)
                                      << QTextFormat(QTextBlockFormat());
    QTest::newRow("notes") << int(FOLCompileSettings::Notes) << false
                           << QTextFormat(font("MS Shell Dlg 2", 10, QFont::Normal, false))
                           << QTextFormat(QTextBlockFormat());
    QTest::newRow("notes heading") << int(FOLCompileSettings::Notes) << true << QTextFormat(underlined)
                                   << QTextFormat(QTextBlockFormat());
    QTest::newRow("text") << int(FOLCompileSettings::Text) << false << QTextFormat(plain)
                          << QTextFormat(QTextBlockFormat());
    QTest::newRow("text heading") << int(FOLCompileSettings::Text) << true << QTextFormat(QTextCharFormat())
                                  << QTextFormat(indented);
}

void tst_CompilePresets::builtInPresetFormats()
{
    QFETCH(int, content);
    QFETCH(bool, title);
    QFETCH(QTextFormat, charFormat);
    QFETCH(QTextFormat, blockFormat);

    QVERIFY(FOLCompilePresets::apply(m_settings.get(), builtInPath, nullptr));
    const auto element = FOLCompileSettings::Content(content);
    // The flag picks between an element's heading and its body. The element called Title has both
    // parts as well, so its own text is found under "/Body/".
    const QString prefix = FOLCompileSettings::contentName(element) + (title ? "/Title/" : "/Body/");
    // For a row with invalid formats this demands that the key is absent, and the property
    // comparison below then expects empty maps from the accessors.
    QCOMPARE(m_settings->contains(prefix + "charFormat"), charFormat.isValid());
    QCOMPARE(m_settings->contains(prefix + "blockFormat"), blockFormat.isValid());
    QCOMPARE(m_settings->charFormat(element, title).properties(), charFormat.properties());
    QCOMPARE(m_settings->blockFormat(element, title).properties(), blockFormat.properties());
    // Checks one format through the QFont made from it as well, since equal property maps alone do
    // not show that a usable font comes out.
    if (content == FOLCompileSettings::Title && !title) {
        const QFont shown = m_settings->charFormat(element, title).font();
        QCOMPARE(shown.family(), QStringLiteral("Courier New"));
        QCOMPARE(shown.pointSizeF(), 12.0);
        QVERIFY(shown.bold());
        QVERIFY(shown.underline());
        QVERIFY(!shown.italic());
    }
}

void tst_CompilePresets::savedPresetAppliesBackEveryValue()
{
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    bold.setFontFamily(QStringLiteral("DejaVu Serif"));
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    m_settings->setInt(FOLSettings::FromTextToTextType, 3);
    m_settings->setString(FOLSettings::FromTextToTextCustom, QStringLiteral("* * *"));
    m_settings->setBool(FOLSettings::IncludeFootnotes, false);
    m_settings->setIncluded(FOLCompileSettings::Synopsis, FOLCompileSettings::Folder, true);
    m_settings->setCharFormat(FOLCompileSettings::Notes, true, bold);
    m_settings->setBlockFormat(FOLCompileSettings::Text, false, right);
    // Taken before saving, so that the comparison after apply() finds keys that were lost as well
    // as keys that were added.
    const QStringList keys = m_settings->allKeys();

    const QString path = FOLCompilePresets::save(m_settings.get(), QStringLiteral("My_Novel"), nullptr);
    QCOMPARE(path, presetPath("My_Novel.ini"));
    QVERIFY(QFileInfo(path).isFile());

    // Without this the later checks would pass even if apply() did nothing. The separator type
    // falls back from 3 to 1, so the 3 seen afterwards must come from the preset.
    m_settings->reset();
    QCOMPARE(m_settings->intValue(FOLSettings::FromTextToTextType), 1);
    // Created after the reset() above so that the count covers apply() alone: listeners are to be
    // told once per preset, not once per key.
    QSignalSpy reset(m_settings.get(), &FOLSettings::settingsReset);
    QVERIFY(FOLCompilePresets::apply(m_settings.get(), path, nullptr));
    QCOMPARE(reset.count(), 1);
    QCOMPARE(m_settings->allKeys(), keys);
    QCOMPARE(m_settings->intValue(FOLSettings::FromTextToTextType), 3);
    QCOMPARE(m_settings->stringValue(FOLSettings::FromTextToTextCustom), QStringLiteral("* * *"));
    QVERIFY(!m_settings->boolValue(FOLSettings::IncludeFootnotes));
    QVERIFY(m_settings->isIncluded(FOLCompileSettings::Synopsis, FOLCompileSettings::Folder));
    // Formats compare by their properties: == also compares the order they were set in.
    QCOMPARE(m_settings->charFormat(FOLCompileSettings::Notes, true).properties(), bold.properties());
    QCOMPARE(m_settings->blockFormat(FOLCompileSettings::Text, false).properties(), right.properties());
    QVERIFY(m_boxes.isEmpty());

    // A store that was never changed saves its defaults, so the preset still restores them.
    m_settings->reset();
    QVERIFY(!FOLCompilePresets::save(m_settings.get(), QStringLiteral("Defaults"), nullptr).isEmpty());
    // Moves the store away from the default, so the 0 at the end can only have been brought back
    // by the preset.
    m_settings->setInt(FOLSettings::DocumentSet, 2);
    QVERIFY(FOLCompilePresets::apply(m_settings.get(), presetPath("Defaults.ini"), nullptr));
    QCOMPARE(m_settings->intValue(FOLSettings::DocumentSet), 0);
}

void tst_CompilePresets::presetFileNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("presetName");

    QTest::newRow("plain name") << "Manuscript"
                                << "Manuscript.ini"
                                << "Manuscript";
    QTest::newRow("a name ending in .ini") << "Draft.ini"
                                           << "Draft.ini"
                                           << "Draft";
    QTest::newRow("a name that only ends in ini") << "Mini"
                                                  << "Mini.ini"
                                                  << "Mini";
    // The suffix test is case-sensitive, so ".ini" is added after ".INI". The shown name ends at
    // the first dot all the same: "Draft.INI.ini" becomes "Draft", just as presetList() expects
    // "Manuscript" for "Manuscript.final.ini".
    QTest::newRow("an upper-case suffix is no suffix") << "Draft.INI"
                                                       << "Draft.INI.ini"
                                                       << "Draft";
    QTest::newRow("spaces") << "Novel Standard"
                            << "Novel Standard.ini"
                            << "Novel Standard";
}

void tst_CompilePresets::presetFileNames()
{
    QFETCH(QString, name);
    QFETCH(QString, file);
    QFETCH(QString, presetName);

    QCOMPARE(FOLCompilePresets::userPresetPath(name), presetPath(file));
    QCOMPARE(FOLCompilePresets::save(m_settings.get(), name, nullptr), presetPath(file));
    // Relies on the folder being empty at the start: the listing must hold this one file, so
    // saving leaves no temporary or second file behind.
    QCOMPARE(QDir(FOLCompilePresets::userFolder()).entryList(QDir::Files), QStringList{file});
    QCOMPARE(FOLCompilePresets::presetName(presetPath(file)), presetName);
}

void tst_CompilePresets::savingAsksBeforeReplacingAPreset_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("replaced");

    QTest::newRow("Yes") << int(QMessageBox::Yes) << true;
    QTest::newRow("No") << int(QMessageBox::No) << false;
}

void tst_CompilePresets::savingAsksBeforeReplacingAPreset()
{
    QFETCH(int, answer);
    QFETCH(bool, replaced);

    // The file says 2 and the store is set to 1, so the file's content shows afterwards which of
    // the two won.
    const QByteArray earlier = "[Content]\nDocumentSet=2\n";
    writeFile(presetPath("Novel.ini"), earlier);
    m_settings->setInt(FOLSettings::DocumentSet, 1);
    // The fetched variable "answer" hides the member function of the same name, hence the explicit
    // this.
    this->answer(QMessageBox::StandardButton(answer));

    // An empty path is how save() reports that nothing was written, whether the user declined, as
    // here, or the write failed, as in failedSaveIsReported().
    QCOMPARE(FOLCompilePresets::save(m_settings.get(), "Novel", nullptr).isEmpty(), !replaced);
    QCOMPARE(m_boxes, QStringList{"Compile Settings Novel Already Exists. Continue?"});
    const QByteArray now = readAll(presetPath("Novel.ini"));
    // Compares whole files: after No, the earlier preset must be unchanged to the byte, not merely
    // equal in its settings.
    QCOMPARE(now == earlier, !replaced);
    if (replaced)
        QCOMPARE(FOLIniFormat::parse(now).value("Content/DocumentSet").toString(), QStringLiteral("1"));
}

void tst_CompilePresets::failedSaveIsReported()
{
    // A file where the presets folder should be.
    QVERIFY(QDir().mkpath(QFileInfo(FOLCompilePresets::userFolder()).absolutePath()));
    // A plain file at the folder's path means no preset can be created below it, which makes the
    // save fail without relying on file permissions.
    writeFile(FOLCompilePresets::userFolder(), "in the way");
    QVERIFY(FOLCompilePresets::save(m_settings.get(), "Novel", nullptr).isEmpty());
    QCOMPARE(m_boxes, QStringList{"Could Not Save Compile Settings Novel."});
    QCOMPARE(readAll(FOLCompilePresets::userFolder()), QByteArray("in the way"));
    // init() clears away a folder at this path but not a plain file, and the tests that follow
    // need the path free for the folder.
    QFile::remove(FOLCompilePresets::userFolder());
}

void tst_CompilePresets::keysMissingFromAPresetTakeTheirDefaults()
{
    // Both values differ from their defaults and neither is in the preset. After apply() they must
    // be back at 0 and false, which shows that a preset replaces the store's settings and is not
    // merged into them.
    m_settings->setInt(FOLSettings::DocumentSet, 2);
    m_settings->setBool(FOLSettings::MarkEnd, true);
    // "Other/key" is in a group of its own that no other test uses; the last check wants it
    // carried over, not dropped.
    writeFile(presetPath("Short.ini"), "[TextOptions]\nmarkEndText=THE END\n[Other]\nkey=kept\n");

    QVERIFY(FOLCompilePresets::apply(m_settings.get(), presetPath("Short.ini"), nullptr));
    QCOMPARE(m_settings->stringValue(FOLSettings::MarkEndText), QStringLiteral("THE END"));
    QCOMPARE(m_settings->intValue(FOLSettings::DocumentSet), 0);
    QVERIFY(!m_settings->boolValue(FOLSettings::MarkEnd));
    QCOMPARE(m_settings->value("Other/key").toString(), QStringLiteral("kept"));
}

void tst_CompilePresets::missingPresetIsIgnored()
{
    // A value other than the default, so a store that was reset by mistake would show up as 0.
    m_settings->setInt(FOLSettings::DocumentSet, 2);
    QSignalSpy reset(m_settings.get(), &FOLSettings::settingsReset);
    for (const QString &path : {QString(), presetPath("Gone.ini"), FOLCompilePresets::userFolder()})
        QVERIFY(!FOLCompilePresets::apply(m_settings.get(), path, nullptr));
    // A null store is refused with false, even though the path names a real preset.
    QVERIFY(!FOLCompilePresets::apply(nullptr, builtInPath, nullptr));
    QCOMPARE(m_settings->intValue(FOLSettings::DocumentSet), 2);
    QCOMPARE(reset.count(), 0);
    // A preset that is not there is passed over silently, in contrast to one that exists but holds
    // no settings, which unreadablePresetIsRefused() expects to be reported.
    QVERIFY(m_boxes.isEmpty());
}

void tst_CompilePresets::unreadablePresetIsRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("no keys") << QByteArray("[Separators]\n; nothing here\n");
    // The length is given because the data contains zero bytes; without it the array would end at
    // the first of them.
    QTest::newRow("not a settings file") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
}

void tst_CompilePresets::unreadablePresetIsRefused()
{
    QFETCH(QByteArray, bytes);

    writeFile(presetPath("Broken.ini"), bytes);
    // Has to be announced before the calls that log it. Qt Test also fails a test whose announced
    // message never arrives, so this is limited to the row that causes the warning.
    if (bytes.startsWith('\x89'))
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Broken.ini: .* hold no setting"));
    m_settings->setInt(FOLSettings::DocumentSet, 2);
    QVERIFY(!FOLCompilePresets::isReadable(presetPath("Broken.ini")));
    QVERIFY(!FOLCompilePresets::apply(m_settings.get(), presetPath("Broken.ini"), nullptr));
    QCOMPARE(m_settings->intValue(FOLSettings::DocumentSet), 2);
    // Exactly one box is expected although the file is looked at twice: isReadable() only answers,
    // while apply() tells the user.
    QCOMPARE(m_boxes, QStringList{"Could Not Read Compile Settings Broken."});
}

void tst_CompilePresets::presetList_data()
{
    QTest::addColumn<bool>("builtIn");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("separatorRow");
    QTest::addColumn<int>("customRow");

    const QString predefined = QStringLiteral("[Predefined Formats]");
    const QString manuscript = QStringLiteral("Novel Standard Manuscript Format");
    const QString mine = QStringLiteral("[My Formats]");

    QTest::newRow("the built-in preset only")
        << true << QStringList() << QStringList{predefined, manuscript, "", "Custom"} << 2 << 3;
    // The files are listed out of order on purpose: the expected order puts capitals before small
    // letters, so "b" comes last. The separator row is 7, the one before "Custom", not the one at
    // 2 between the two groups.
    QTest::newRow("built-in and own presets")
        << true << QStringList{"b.ini", "Alpha.ini", "Manuscript.final.ini"}
        << QStringList{predefined, manuscript, "", mine, "Alpha", "Manuscript", "b", "", "Custom"} << 7 << 8;
    QTest::newRow("own presets only")
        << false << QStringList{"Alpha.ini"} << QStringList{mine, "Alpha", "", "Custom"} << 2 << 3;
    // With no presets there is nothing to divide, so the separator row is -1 and "Custom" moves up
    // to row 0.
    QTest::newRow("no presets at all") << false << QStringList() << QStringList{"Custom"} << -1 << 0;
    // A trailing slash tells the test to create a folder of that name, which must not be listed in
    // spite of its suffix.
    QTest::newRow("only INI files that are no hidden file count")
        << false << QStringList{"notes.txt", ".hidden.ini", "folder.ini/", "Real.ini"}
        << QStringList{mine, "Real", "", "Custom"} << 2 << 3;
}

// Headers are shown in brackets, presets by name, separators as empty text.
void tst_CompilePresets::presetList()
{
    QFETCH(bool, builtIn);
    QFETCH(QStringList, files);
    QFETCH(QStringList, rows);
    QFETCH(int, separatorRow);
    QFETCH(int, customRow);

    // Must come before rebuild(), which is when the model gathers its rows.
    if (!builtIn)
        removeBuiltInPresets();
    for (const QString &file : files) {
        if (file.endsWith('/'))
            QVERIFY(QDir().mkpath(presetPath(file)));
        else
            writeFile(presetPath(file), "[Content]\nDocumentSet=1\n");
    }

    FOLSavedCompileSettings model;
    // A new model is empty and has no "Custom" row until rebuild() is called, so its users have to
    // call that first.
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.customRow(), -1);
    model.rebuild();
    QStringList shown;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row);
        // A header has text but no path under EditRole. "Custom" looks the same by that test, so
        // its row number is needed to leave it out; separators drop out because their text is
        // empty.
        const bool header = index.data(Qt::EditRole).toString().isEmpty() &&
                            !index.data().toString().isEmpty() && row != model.customRow();
        shown << (header ? '[' + index.data().toString() + ']' : index.data().toString());
    }
    QCOMPARE(shown, rows);
    QCOMPARE(model.separatorRow(), separatorRow);
    QCOMPARE(model.customRow(), customRow);
}

void tst_CompilePresets::rowsOfTheList()
{
    writeFile(presetPath("Alpha.ini"), "[Content]\nDocumentSet=1\n");
    FOLSavedCompileSettings model;
    model.rebuild();
    QCOMPARE(model.rowCount(), 7); // header, built-in, separator, header, Alpha, separator, Custom

    const QModelIndex header = model.index(0);
    const QModelIndex builtIn = model.index(1);
    const QModelIndex between = model.index(2);
    const QModelIndex own = model.index(4);
    const QModelIndex custom = model.index(model.customRow());

    QCOMPARE(builtIn.data(Qt::EditRole).toString(), builtInPath);
    QCOMPARE(own.data(Qt::EditRole).toString(), presetPath("Alpha.ini"));
    QCOMPARE(model.rowOfPath(presetPath("Alpha.ini")), own);
    QCOMPARE(model.rowOfPath(builtInPath), builtIn);
    QVERIFY(!model.rowOfPath(presetPath("Beta.ini")).isValid());
    // Rows such as headers have an empty path themselves, so searching for an empty path must be
    // refused and not end up on the first of them.
    QVERIFY(!model.rowOfPath(QString()).isValid());

    QVERIFY(model.isPredefined(builtIn));
    for (const QModelIndex &index : {header, between, own, custom, QModelIndex()})
        QVERIFY(!model.isPredefined(index));

    // Headers and separators cannot be chosen; presets and "Custom" can.
    for (const QModelIndex &index : {header, between, model.index(model.separatorRow()), QModelIndex()})
        QCOMPARE(model.flags(index), Qt::NoItemFlags);
    for (const QModelIndex &index : {builtIn, own, custom})
        QCOMPARE(model.flags(index), Qt::ItemIsSelectable | Qt::ItemIsEnabled);

    QCOMPARE(header.data(Qt::FontRole).value<QFont>().weight(), int(QFont::Bold));
    QCOMPARE(between.data(Qt::FontRole).value<QFont>().weight(), int(QFont::Bold));
    for (const QModelIndex &index : {builtIn, own, custom})
        QCOMPARE(index.data(Qt::FontRole).value<QFont>().weight(), int(QFont::Normal));

    // A combo box draws rows without a name as separator lines.
    QCOMPARE(between.data(Qt::AccessibleDescriptionRole).toString(), QStringLiteral("separator"));
    for (const QModelIndex &index : {header, builtIn, custom})
        QVERIFY(!index.data(Qt::AccessibleDescriptionRole).isValid());
    QVERIFY(!header.data(Qt::ToolTipRole).isValid());
}

void tst_CompilePresets::rebuildIsAModelReset()
{
    FOLSavedCompileSettings model;
    // Watches the model during both rebuilds and turns any breach of the item model rules into a
    // test failure.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy aboutToReset(&model, &QAbstractItemModel::modelAboutToBeReset);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.rebuild();
    writeFile(presetPath("Alpha.ini"), "[Content]\nDocumentSet=1\n");
    // The second rebuild starts from a filled list, the first from an empty one. Each must send
    // one pair of reset signals, and the preset written in between must then be found.
    model.rebuild();
    QCOMPARE(aboutToReset.count(), 2);
    QCOMPARE(reset.count(), 2);
    QVERIFY(model.rowOfPath(presetPath("Alpha.ini")).isValid());
}

// The moc file is included below because the Q_OBJECT class is defined in this source file and not
// in a header.
QTEST_MAIN(tst_CompilePresets)
#include "tst_compilepresets.moc"
