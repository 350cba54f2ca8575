// Each store's ids, keys and defaults, and the raw keys each store keeps beside them.
#include "folapplicationstate.h"
#include "folcompilesettings.h"
#include "foliniformat.h"
#include "follengths.h"
#include "foloptions.h"
#include "folprojectsettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Int lists cross the data tables inside a QVariant, put in with QVariant::fromValue and taken out
// with value<QList<int>>(). The declaration has to stand before the first such use.
Q_DECLARE_METATYPE(QList<int>)

class tst_SettingsStores : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and again before each row of a data-driven one,
    // so a row starts with an empty directory and can't see what the row before it wrote there.
    void init();

    // Qt Test pairs a slot with its _data slot by name and runs the test once per row. Renaming
    // one without the other leaves the QFETCH calls without a table.
    void optionsDefaults_data();
    void optionsDefaults();
    void projectSettingsDefaults_data();
    void projectSettingsDefaults();
    void compileSettingsDefaults_data();
    void compileSettingsDefaults();
    void idsOfOtherStoresHaveNoKey_data();
    void idsOfOtherStoresHaveNoKey();

    void optionsFontsAndFormats();
    void optionsLiveInTheUserStore();
    void separators_data();
    void separators();
    void labelIndicatorAndCornerStyle();
    void labelIndicatorWords_data();
    void labelIndicatorWords();
    void colorTitlesAndGroups();

    void projectWindowState();
    void projectStoresLiveInTheProjectFolder();
    void compilePerContentKeys();

    // Slots run in the order they are declared, and these last two share the user's own store
    // rather than a file in the temporary directory. The first expects no recent projects, while
    // the second leaves one behind, so swapping them would make the first fail.
    void applicationState();
    void resettingOptionsKeepsApplicationState();

private:
    // Only builds a path in the current test's directory. The file need not exist, and the default
    // tests rely on that: a store opened on an absent file has nothing but defaults to give.
    QString iniPath(const QString &name) const { return m_dir->filePath(name); }
    // Owns the directory of the running test or row. Replacing it in init() destroys the former
    // QTemporaryDir, which deletes its folder with the files in it, so no store may still be open
    // from an earlier row.
    std::unique_ptr<QTemporaryDir> m_dir;
};

namespace {

// The columns shared by the three default tables. Their order and types must match what
// addDefault() streams and what checkDefaultAndKey() fetches, since Qt Test checks the type of a
// column by name at run time and stops the test on a mismatch.
void addColumns()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("expected");
}

// The id is passed as a plain int, so it means something only together with its type word:
// typedValue(), writeOtherValue() and keyName() use that word to turn the number back into the
// right key enum. newRow copies the row name, so the temporary behind qPrintable may go at the end
// of the statement.
void addDefault(const QString &name, const char *type, int id, const QString &key, const QVariant &expected)
{
    QTest::newRow(qPrintable(name)) << QString::fromLatin1(type) << id << key << expected;
}

// Turns a type word and number from a table into a call of the matching typed getter, so that one
// check can serve every kind of value. The words here must agree with those in writeOtherValue()
// and keyName().
QVariant typedValue(const FOLSettings &store, const QString &type, int id)
{
    if (type == QLatin1String("bool"))
        return store.boolValue(FOLSettings::BoolKey(id));
    if (type == QLatin1String("int"))
        return store.intValue(FOLSettings::IntKey(id));
    if (type == QLatin1String("real"))
        return store.realValue(FOLSettings::RealKey(id));
    if (type == QLatin1String("string"))
        return store.stringValue(FOLSettings::StringKey(id));
    if (type == QLatin1String("color"))
        return store.colorValue(FOLSettings::ColorKey(id));
    if (type == QLatin1String("intlist"))
        return QVariant::fromValue(store.intListValue(FOLSettings::IntListKey(id)));
    // An unknown type word gives an invalid QVariant, which doesn't equal a valid expected value,
    // so a misspelt word in a default table shows up as a failed comparison rather than being
    // passed over.
    return QVariant();
}

// Writes a value unlike the default through the typed setter; returns what the getter should now give.
QVariant writeOtherValue(FOLSettings &store, const QString &type, int id, const QVariant &current)
{
    // A bool has one other value, so the default is turned over: a default of true is written as
    // false. Without a change the later reading could not tell a stored value from the default.
    if (type == QLatin1String("bool")) {
        store.setBool(FOLSettings::BoolKey(id), !current.toBool());
        return !current.toBool();
    }
    // Adding 7 leaves the default for any int in the tables: a save interval of 2 becomes 9 and a
    // cursor width of -1 becomes 6.
    if (type == QLatin1String("int")) {
        store.setInt(FOLSettings::IntKey(id), current.toInt() + 7);
        return current.toInt() + 7;
    }
    // A quarter has an exact binary form, so 0.5 becomes 0.75 and 20.0 becomes 20.25 with no
    // rounding, and the value read back can be compared for equality.
    if (type == QLatin1String("real")) {
        store.setReal(FOLSettings::RealKey(id), current.toDouble() + 0.25);
        return current.toDouble() + 0.25;
    }
    // Only the text has to differ from the default. Six picas are as long as one inch, so for a
    // default of "1in" the check rests on the getter giving back the stored spelling, not on a
    // different measure.
    if (type == QLatin1String("string")) {
        // A length stays one the preferences offer, or it would read as its default.
        const QString other = parseLength(current.toString(), nullptr, nullptr, nullptr, nullptr, nullptr)
                                  ? QStringLiteral("6pi")
                                  : current.toString() + QLatin1String("x");
        store.setString(FOLSettings::StringKey(id), other);
        return other;
    }
    // A near-black that none of the colour defaults in the tables uses. Being built from red,
    // green and blue alone, it is opaque.
    if (type == QLatin1String("color")) {
        const QColor other(1, 2, 3);
        store.setColor(FOLSettings::ColorKey(id), other);
        return other;
    }
    // The list is out of order and holds a negative number, so a store that sorted its entries or
    // lost a sign would be caught. No default list in the tables equals it.
    if (type == QLatin1String("intlist")) {
        const QList<int> other{7, -1, 12};
        store.setIntList(FOLSettings::IntListKey(id), other);
        return QVariant::fromValue(other);
    }
    // With an unknown type word nothing is written and nothing valid is returned.
    return QVariant();
}

// What a file holds, read apart from QSettings, which keeps what it last read of a file.
QSettings::SettingsMap fileValues(const QString &file)
{
    // A file that can't be opened gives an empty map, the same as an empty file. Callers that look
    // up one value then get an invalid QVariant, so a missing file fails their comparison instead
    // of stopping the test here.
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? FOLIniFormat::parse(in.readAll()) : QSettings::SettingsMap();
}

// Gives the raw key, group path included, under which the store keeps the id. For an id that
// belongs to another store the result is empty, which idsOfOtherStoresHaveNoKey() depends on.
QString keyName(const FOLSettings &store, const QString &type, int id)
{
    if (type == QLatin1String("bool"))
        return store.boolKeyName(FOLSettings::BoolKey(id));
    if (type == QLatin1String("int"))
        return store.intKeyName(FOLSettings::IntKey(id));
    if (type == QLatin1String("real"))
        return store.realKeyName(FOLSettings::RealKey(id));
    if (type == QLatin1String("string"))
        return store.stringKeyName(FOLSettings::StringKey(id));
    if (type == QLatin1String("color"))
        return store.colorKeyName(FOLSettings::ColorKey(id));
    if (type == QLatin1String("intlist"))
        return store.intListKeyName(FOLSettings::IntListKey(id));
    return QString();
}

// An empty store reads the default; a typed write lands under the key that the files use.
void checkDefaultAndKey(FOLSettings &store)
{
    // QFETCH reads the row that is running, so this helper works only when called from a test with
    // the addColumns() table. A failing QCOMPARE or QVERIFY returns from the helper alone and not
    // from the test, which is why the callers have nothing after the call.
    QFETCH(QString, type);
    QFETCH(int, id);
    QFETCH(QString, key);
    QFETCH(QVariant, expected);

    // The default must be read before anything is written, as the write below would hide it. Int
    // lists are unpacked before comparing, so the result doesn't rest on how QVariant compares a
    // type declared by the program.
    const QVariant read = typedValue(store, type, id);
    if (type == QLatin1String("intlist"))
        QCOMPARE(read.value<QList<int>>(), expected.value<QList<int>>());
    else
        QCOMPARE(read, expected);
    QCOMPARE(keyName(store, type, id), key);

    // The expected default serves as the current value, having just been shown equal to what the
    // store reads.
    const QVariant written = writeOtherValue(store, type, id, expected);
    // Looks for the raw key from the table. Reading back through the getter would not be enough: a
    // setter and getter that agreed on a wrong key would still pass, while existing files would no
    // longer be understood.
    QVERIFY(store.contains(key));
    const QVariant reread = typedValue(store, type, id);
    if (type == QLatin1String("intlist"))
        QCOMPARE(reread.value<QList<int>>(), written.value<QList<int>>());
    else
        QCOMPARE(reread, written);
}

} // namespace

void tst_SettingsStores::init()
{
    // The new directory is made before the assignment destroys the old one, so two consecutive
    // tests can't be given the same path by chance.
    m_dir = std::make_unique<QTemporaryDir>();
    // A failure in init() makes Qt Test skip the test function for that row, so no store is opened
    // on a path that doesn't exist.
    QVERIFY(m_dir->isValid());
}

// Keys and defaults are written out in full instead of being derived from the id names, because
// the two don't follow one rule: TextMargin is kept as "TextEditing/margin" and AllowDropOn sits
// under "Corkboard". Changing a key here means that values already saved under the old one are no
// longer found.
void tst_SettingsStores::optionsDefaults_data()
{
    addColumns();
    addDefault(QStringLiteral("OpenRecentProjects"), "bool", FOLSettings::OpenRecentProjects,
               QStringLiteral("General/openRecentProjects"), QVariant(true));
    addDefault(QStringLiteral("ShowStartPanel"), "bool", FOLSettings::ShowStartPanel,
               QStringLiteral("General/showStartPanel"), QVariant(false));
    addDefault(QStringLiteral("CheckForUpdates"), "bool", FOLSettings::CheckForUpdates,
               QStringLiteral("General/checkForUpdates"), QVariant(true));
    addDefault(QStringLiteral("RenameUntitledOnSave"), "bool", FOLSettings::RenameUntitledOnSave,
               QStringLiteral("General/renameUntitledOnSave"), QVariant(true));
    addDefault(QStringLiteral("ConvertHTMLToText"), "bool", FOLSettings::ConvertHTMLToText,
               QStringLiteral("Import/convertHTMLToText"), QVariant(false));
    addDefault(QStringLiteral("ShowImportWarning"), "bool", FOLSettings::ShowImportWarning,
               QStringLiteral("Import/showImportWarning"), QVariant(true));
    addDefault(QStringLiteral("ShowDocumentCounts"), "bool", FOLSettings::ShowDocumentCounts,
               QStringLiteral("Appearance/showDocumentCounts"), QVariant(false));
    addDefault(QStringLiteral("ShowDocumentNotepadLines"), "bool", FOLSettings::ShowDocumentNotepadLines,
               QStringLiteral("Appearance/showDocumentNotepadLines"), QVariant(true));
    addDefault(QStringLiteral("ShowProjectNotepadLines"), "bool", FOLSettings::ShowProjectNotepadLines,
               QStringLiteral("Appearance/showProjectNotepadLines"), QVariant(true));
    addDefault(QStringLiteral("AlternateOutlinerRowColor"), "bool", FOLSettings::AlternateOutlinerRowColor,
               QStringLiteral("Appearance/alternateOutlinerRowColor"), QVariant(true));
    addDefault(QStringLiteral("EmboldenFolders"), "bool", FOLSettings::EmboldenFolders,
               QStringLiteral("Appearance/emboldenFolders"), QVariant(false));
    addDefault(QStringLiteral("ItalicizeFolders"), "bool", FOLSettings::ItalicizeFolders,
               QStringLiteral("Appearance/italicizeFolders"), QVariant(false));
    addDefault(QStringLiteral("EmboldenCollections"), "bool", FOLSettings::EmboldenCollections,
               QStringLiteral("Appearance/emboldenCollections"), QVariant(false));
    addDefault(QStringLiteral("ItalicizeCollections"), "bool", FOLSettings::ItalicizeCollections,
               QStringLiteral("Appearance/italicizeCollections"), QVariant(false));
    addDefault(QStringLiteral("CollectionsAsFolders"), "bool", FOLSettings::CollectionsAsFolders,
               QStringLiteral("Navigation/collectionsAsFolders"), QVariant(false));
    addDefault(QStringLiteral("IncludeEnclosingGroup"), "bool", FOLSettings::IncludeEnclosingGroup,
               QStringLiteral("Navigation/includeEnclosingGroup"), QVariant(true));
    addDefault(QStringLiteral("OpenAllInEditorInSearchResults"), "bool",
               FOLSettings::OpenAllInEditorInSearchResults,
               QStringLiteral("Navigation/openAllInEditorInSearchResults"), QVariant(true));
    addDefault(QStringLiteral("CollapseAutoExpandedOutlineItems"), "bool",
               FOLSettings::CollapseAutoExpandedOutlineItems,
               QStringLiteral("Navigation/collapseAutoExpandedOutlineItems"), QVariant(false));
    addDefault(QStringLiteral("ReturnEndsEditingSynopsis"), "bool", FOLSettings::ReturnEndsEditingSynopsis,
               QStringLiteral("Navigation/returnEndsEditingSynopsis"), QVariant(true));
    addDefault(QStringLiteral("ReturnCreatesNewItem"), "bool", FOLSettings::ReturnCreatesNewItem,
               QStringLiteral("Navigation/returnCreatesNewItem"), QVariant(true));
    addDefault(QStringLiteral("AllowDropOn"), "bool", FOLSettings::AllowDropOn,
               QStringLiteral("Corkboard/allowDropOn"), QVariant(false));
    addDefault(QStringLiteral("OpenLinksInAlternate"), "bool", FOLSettings::OpenLinksInAlternate,
               QStringLiteral("Navigation/openLinksInAlternate"), QVariant(false));
    addDefault(QStringLiteral("OpenNewLinksInAlternateEditor"), "bool",
               FOLSettings::OpenNewLinksInAlternateEditor,
               QStringLiteral("Navigation/openNewLinksInAlternateEditor"), QVariant(true));
    addDefault(QStringLiteral("CheckSpellingInNewProjects"), "bool", FOLSettings::CheckSpellingInNewProjects,
               QStringLiteral("AutoCorrection/checkSpellingInNewProjects"), QVariant(true));
    addDefault(QStringLiteral("CorrectSpelling"), "bool", FOLSettings::CorrectSpelling,
               QStringLiteral("AutoCorrection/correctSpelling"), QVariant(false));
    addDefault(QStringLiteral("CapitalizeI"), "bool", FOLSettings::CapitalizeI,
               QStringLiteral("AutoCorrection/capitalizeI"), QVariant(true));
    addDefault(QStringLiteral("CapitalizeSentences"), "bool", FOLSettings::CapitalizeSentences,
               QStringLiteral("AutoCorrection/capitalizeSentences"), QVariant(true));
    addDefault(QStringLiteral("SmartQuotes"), "bool", FOLSettings::SmartQuotes,
               QStringLiteral("AutoCorrection/smartQuotes"), QVariant(true));
    addDefault(QStringLiteral("EmDash"), "bool", FOLSettings::EmDash, QStringLiteral("AutoCorrection/emDash"),
               QVariant(true));
    addDefault(QStringLiteral("Ellipses"), "bool", FOLSettings::Ellipses,
               QStringLiteral("AutoCorrection/ellipses"), QVariant(true));
    addDefault(QStringLiteral("DisableInScriptMode"), "bool", FOLSettings::DisableInScriptMode,
               QStringLiteral("AutoCorrection/disableInScriptMode"), QVariant(true));
    // This key starts with a capital S, unlike its neighbours in the group. The key name is
    // compared exactly, so a tidied spelling would fail here.
    addDefault(QStringLiteral("SuperscriptOrdinals"), "bool", FOLSettings::SuperscriptOrdinals,
               QStringLiteral("AutoCorrection/SuperscriptOrdinals"), QVariant(true));
    addDefault(QStringLiteral("WebAddress"), "bool", FOLSettings::WebAddress,
               QStringLiteral("AutoCorrection/webAddress"), QVariant(true));
    addDefault(QStringLiteral("FolianterLinks"), "bool", FOLSettings::FolianterLinks,
               QStringLiteral("AutoCorrection/folianterLinks"), QVariant(false));
    addDefault(QStringLiteral("PaperPosition"), "int", FOLSettings::PaperPosition,
               QStringLiteral("FullScreen/paperPosition"), QVariant(1));
    // resettingOptionsKeepsApplicationState() expects this same 2 after a reset, so the two must
    // change together.
    addDefault(QStringLiteral("SaveInterval"), "int", FOLSettings::SaveInterval,
               QStringLiteral("General/saveInterval"), QVariant(2));
    addDefault(QStringLiteral("LabelTintOpacity"), "int", FOLSettings::LabelTintOpacity,
               QStringLiteral("Appearance/labelTintOpacity"), QVariant(128));
    addDefault(QStringLiteral("StatusOpacity"), "int", FOLSettings::StatusOpacity,
               QStringLiteral("IndexCard/statusOpacity"), QVariant(128));
    addDefault(QStringLiteral("ShadowOpacity"), "int", FOLSettings::ShadowOpacity,
               QStringLiteral("IndexCard/shadowOpacity"), QVariant(128));
    addDefault(QStringLiteral("BackgroundOpacity"), "int", FOLSettings::BackgroundOpacity,
               QStringLiteral("FullScreen/backgroundOpacity"), QVariant(128));
    addDefault(QStringLiteral("PaperWidth"), "int", FOLSettings::PaperWidth,
               QStringLiteral("FullScreen/paperWidth"), QVariant(79));
    // The one negative int default in the tables. It must come back as -1 from an empty store and
    // not be raised to zero.
    addDefault(QStringLiteral("CursorWidth"), "int", FOLSettings::CursorWidth,
               QStringLiteral("TextEditing/cursorWidth"), QVariant(-1));
    addDefault(QStringLiteral("DefaultVolume"), "real", FOLSettings::DefaultVolume,
               QStringLiteral("General/defaultVolume"), QVariant(0.5));
    addDefault(QStringLiteral("TextMargin"), "real", FOLSettings::TextMargin,
               QStringLiteral("TextEditing/margin"), QVariant(20.0));
    addDefault(QStringLiteral("DefaultTemplatePath"), "string", FOLSettings::DefaultTemplatePath,
               QStringLiteral("Templates/defaultPath"), QVariant(QString()));
    // The leading colon names a Qt resource. Only the text is compared, so the image need not be
    // built into the test.
    addDefault(QStringLiteral("CorkboardPattern"), "string", FOLSettings::CorkboardPattern,
               QStringLiteral("Corkboard/pattern"), QVariant(QStringLiteral(":/Corkboard/CorkPattern")));
    // A length kept as text, number and unit together. This row and the next are the ones for
    // which writeOtherValue() has to choose another valid length rather than append a letter.
    addDefault(QStringLiteral("RulerMeasure"), "string", FOLSettings::RulerMeasure,
               QStringLiteral("Ruler/measure"), QVariant(QStringLiteral("1in")));
    addDefault(QStringLiteral("RulerSnap"), "string", FOLSettings::RulerSnap, QStringLiteral("Ruler/snap"),
               QVariant(QStringLiteral("0in")));
    // The colours given as three numbers get full opacity from QColor, and colorTitlesAndGroups()
    // checks that the stored defaults agree on that.
    addDefault(QStringLiteral("DividerColor"), "color", FOLSettings::DividerColor,
               QStringLiteral("IndexCard/Colors/Divider"), QVariant(QColor(170, 0, 0)));
    addDefault(QStringLiteral("NotepadLinesColor"), "color", FOLSettings::NotepadLinesColor,
               QStringLiteral("IndexCard/Colors/NotepadLines"), QVariant(QColor(225, 216, 255)));
    // A Qt::GlobalColor turned into a QColor holds ordinary RGB, here 255, 0, 0, so it compares
    // equal to a colour that was read as components.
    addDefault(QStringLiteral("StatusColor"), "color", FOLSettings::StatusColor,
               QStringLiteral("IndexCard/Colors/Status"), QVariant(QColor(Qt::red)));
    addDefault(QStringLiteral("BorderColor"), "color", FOLSettings::BorderColor,
               QStringLiteral("IndexCard/Colors/Border"), QVariant(QColor(Qt::gray)));
    addDefault(QStringLiteral("CorkboardBackgroundColor"), "color", FOLSettings::CorkboardBackgroundColor,
               QStringLiteral("Appearance/Colors/CorkboardBackground"), QVariant(QColor(Qt::gray)));
    addDefault(QStringLiteral("FullScreenBackgroundColor"), "color", FOLSettings::FullScreenBackgroundColor,
               QStringLiteral("FullScreen/Colors/Background"), QVariant(QColor(Qt::black)));
    addDefault(QStringLiteral("FirstRevisionColor"), "color", FOLSettings::FirstRevisionColor,
               QStringLiteral("Appearance/Colors/FirstRevision"), QVariant(QColor(Qt::red)));
    addDefault(QStringLiteral("SecondRevisionColor"), "color", FOLSettings::SecondRevisionColor,
               QStringLiteral("Appearance/Colors/SecondRevision"), QVariant(QColor(Qt::blue)));
    // Qt::green is the full 0, 255, 0. The colour name "green" stands for the darker 0, 128, 0, so
    // the constant and the name can't be exchanged here.
    addDefault(QStringLiteral("ThirdRevisionColor"), "color", FOLSettings::ThirdRevisionColor,
               QStringLiteral("Appearance/Colors/ThirdRevision"), QVariant(QColor(Qt::green)));
    // Qt has no global constant for orange or for the purple of the next row, so both are looked
    // up by their SVG names: 255, 165, 0 and 128, 0, 128.
    addDefault(QStringLiteral("ForthRevisionColor"), "color", FOLSettings::ForthRevisionColor,
               QStringLiteral("Appearance/Colors/ForthRevision"), QVariant(QColor(QStringLiteral("orange"))));
    addDefault(QStringLiteral("FifthRevisionColor"), "color", FOLSettings::FifthRevisionColor,
               QStringLiteral("Appearance/Colors/FifthRevision"), QVariant(QColor(QStringLiteral("purple"))));
}

void tst_SettingsStores::optionsDefaults()
{
    // Opened on a file that doesn't exist yet, so the user's own preferences neither affect the
    // defaults nor get changed by the write that follows.
    FOLOptions options(iniPath(QStringLiteral("options.prefs")));
    checkDefaultAndKey(options);
}

// The project keys are mostly grouped under "IndexCard" or "Outliner", but the editor sources and
// expanded binder items have no group at all. projectWindowState() builds on that difference,
// since a key without a group adds nothing to the list that groupsChanged carries.
void tst_SettingsStores::projectSettingsDefaults_data()
{
    addColumns();
    addDefault(QStringLiteral("ShowLabelMark"), "bool", FOLSettings::ShowLabelMark,
               QStringLiteral("IndexCard/ShowLabelMark"), QVariant(true));
    addDefault(QStringLiteral("ShowStatusStamp"), "bool", FOLSettings::ShowStatusStamp,
               QStringLiteral("IndexCard/ShowStatusStamp"), QVariant(true));
    addDefault(QStringLiteral("TintIndexCard"), "bool", FOLSettings::TintIndexCard,
               QStringLiteral("IndexCard/TintIndexCard"), QVariant(false));
    addDefault(QStringLiteral("SmallFont"), "bool", FOLSettings::SmallFont,
               QStringLiteral("IndexCard/SmallFont"), QVariant(false));
    addDefault(QStringLiteral("CardSpacing"), "int", FOLSettings::CardSpacing,
               QStringLiteral("IndexCard/Spacing"), QVariant(0));
    addDefault(QStringLiteral("CardRatio"), "int", FOLSettings::CardRatio, QStringLiteral("IndexCard/Ratio"),
               QVariant(3));
    addDefault(QStringLiteral("CardSize"), "int", FOLSettings::CardSize, QStringLiteral("IndexCard/Size"),
               QVariant(220));
    addDefault(QStringLiteral("FirstEditorSource"), "intlist", FOLSettings::FirstEditorSource,
               QStringLiteral("firstEditorSource"), QVariant::fromValue(QList<int>{3}));
    addDefault(QStringLiteral("SecondEditorSource"), "intlist", FOLSettings::SecondEditorSource,
               QStringLiteral("secondEditorSource"), QVariant::fromValue(QList<int>{3}));
    addDefault(QStringLiteral("ExpandedBinderItems"), "intlist", FOLSettings::ExpandedBinderItems,
               QStringLiteral("expandedBinderItems"), QVariant::fromValue(QList<int>{0, 1, 2}));
    // The outliner settings exist twice, under "Outliner/First" and "Outliner/Second". A separate
    // row for each would reveal two ids that had been given the same key.
    addDefault(QStringLiteral("FirstOutlinerExpandedItems"), "intlist",
               FOLSettings::FirstOutlinerExpandedItems, QStringLiteral("Outliner/First/ExpandedItems"),
               QVariant::fromValue(QList<int>()));
    addDefault(QStringLiteral("SecondOutlinerExpandedItems"), "intlist",
               FOLSettings::SecondOutlinerExpandedItems, QStringLiteral("Outliner/Second/ExpandedItems"),
               QVariant::fromValue(QList<int>()));
    addDefault(QStringLiteral("FirstOutlinerColumnWidths"), "intlist", FOLSettings::FirstOutlinerColumnWidths,
               QStringLiteral("Outliner/First/ColumnWidths"), QVariant::fromValue(QList<int>()));
    addDefault(QStringLiteral("SecondOutlinerColumnWidths"), "intlist",
               FOLSettings::SecondOutlinerColumnWidths, QStringLiteral("Outliner/Second/ColumnWidths"),
               QVariant::fromValue(QList<int>()));
    // The order of the numbers is part of the default: 2 comes before 1. The lists are compared
    // element by element, so a sorted 0, 1, 2, 3, 4 would fail.
    addDefault(QStringLiteral("FirstOutlinerVisibleColumns"), "intlist",
               FOLSettings::FirstOutlinerVisibleColumns, QStringLiteral("Outliner/First/VisibleColumns"),
               QVariant::fromValue(QList<int>{0, 2, 1, 3, 4}));
    addDefault(QStringLiteral("SecondOutlinerVisibleColumns"), "intlist",
               FOLSettings::SecondOutlinerVisibleColumns, QStringLiteral("Outliner/Second/VisibleColumns"),
               QVariant::fromValue(QList<int>{0, 2, 1, 3, 4}));
}

void tst_SettingsStores::projectSettingsDefaults()
{
    FOLProjectSettings settings(iniPath(QStringLiteral("ui.ini")));
    checkDefaultAndKey(settings);
}

void tst_SettingsStores::compileSettingsDefaults_data()
{
    addColumns();
    addDefault(QStringLiteral("OverrideFormatting"), "bool", FOLSettings::OverrideFormatting,
               QStringLiteral("Formatting/overrideFormatting"), QVariant(false));
    addDefault(QStringLiteral("StraightenQuotes"), "bool", FOLSettings::StraightenQuotes,
               QStringLiteral("TextOptions/straightenQuotes"), QVariant(false));
    addDefault(QStringLiteral("ConvertEmDashes"), "bool", FOLSettings::ConvertEmDashes,
               QStringLiteral("TextOptions/convertEmDashes"), QVariant(false));
    addDefault(QStringLiteral("ConvertEllipses"), "bool", FOLSettings::ConvertEllipses,
               QStringLiteral("TextOptions/convertEllipses"), QVariant(false));
    addDefault(QStringLiteral("UnderlineToItalic"), "bool", FOLSettings::UnderlineToItalic,
               QStringLiteral("TextOptions/underlineToItalic"), QVariant(false));
    addDefault(QStringLiteral("ItalicToUnderline"), "bool", FOLSettings::ItalicToUnderline,
               QStringLiteral("TextOptions/italicToUnderline"), QVariant(false));
    addDefault(QStringLiteral("IncludeAnnotations"), "bool", FOLSettings::IncludeAnnotations,
               QStringLiteral("TextOptions/includeAnnotations"), QVariant(false));
    addDefault(QStringLiteral("IncludeFootnotes"), "bool", FOLSettings::IncludeFootnotes,
               QStringLiteral("TextOptions/includeFootnotes"), QVariant(true));
    addDefault(QStringLiteral("ConvertAnnotations"), "bool", FOLSettings::ConvertAnnotations,
               QStringLiteral("TextOptions/convertAnnotations"), QVariant(false));
    addDefault(QStringLiteral("ConvertFootnotes"), "bool", FOLSettings::ConvertFootnotes,
               QStringLiteral("TextOptions/convertFootnotes"), QVariant(true));
    addDefault(QStringLiteral("MarkEnd"), "bool", FOLSettings::MarkEnd, QStringLiteral("TextOptions/markEnd"),
               QVariant(false));
    addDefault(QStringLiteral("DocumentSet"), "int", FOLSettings::DocumentSet,
               QStringLiteral("Content/DocumentSet"), QVariant(0));
    // Separator keys are grouped by where the step starts, with the target in the last part: going
    // from a text to a folder is "Separators/FromText/toFolderType". That is also the one of the
    // four with a default of 2 instead of 1, so rows copied from each other need both parts
    // checked.
    addDefault(QStringLiteral("FromTextToTextType"), "int", FOLSettings::FromTextToTextType,
               QStringLiteral("Separators/FromText/toTextType"), QVariant(1));
    addDefault(QStringLiteral("FromFolderToFolderType"), "int", FOLSettings::FromFolderToFolderType,
               QStringLiteral("Separators/FromFolder/toFolderType"), QVariant(1));
    addDefault(QStringLiteral("FromTextToFolderType"), "int", FOLSettings::FromTextToFolderType,
               QStringLiteral("Separators/FromText/toFolderType"), QVariant(2));
    addDefault(QStringLiteral("FromFolderToTextType"), "int", FOLSettings::FromFolderToTextType,
               QStringLiteral("Separators/FromFolder/toTextType"), QVariant(1));
    addDefault(QStringLiteral("FromTextToTextCustom"), "string", FOLSettings::FromTextToTextCustom,
               QStringLiteral("Separators/FromText/toTextCustom"), QVariant(QString()));
    addDefault(QStringLiteral("FromFolderToFolderCustom"), "string", FOLSettings::FromFolderToFolderCustom,
               QStringLiteral("Separators/FromFolder/toFolderCustom"), QVariant(QString()));
    addDefault(QStringLiteral("FromTextToFolderCustom"), "string", FOLSettings::FromTextToFolderCustom,
               QStringLiteral("Separators/FromText/toFolderCustom"), QVariant(QString()));
    addDefault(QStringLiteral("FromFolderToTextCustom"), "string", FOLSettings::FromFolderToTextCustom,
               QStringLiteral("Separators/FromFolder/toTextCustom"), QVariant(QString()));
    addDefault(QStringLiteral("MarkEndText"), "string", FOLSettings::MarkEndText,
               QStringLiteral("TextOptions/markEndText"), QVariant(QString()));
}

void tst_SettingsStores::compileSettingsDefaults()
{
    // This store is given the project's path and finds its file from there, whereas the options
    // and project stores above are given the path of the file itself.
    FOLCompileSettings settings(m_dir->path());
    checkDefaultAndKey(settings);
}

// The expected values are the plain fallbacks of each type, not the defaults of the store that
// owns the id. ShowLabelMark is true in the project store but must read false from the options,
// and SaveInterval is 2 in the options but 0 from a project.
void tst_SettingsStores::idsOfOtherStoresHaveNoKey_data()
{
    QTest::addColumn<QString>("store");
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("id");
    QTest::addColumn<QVariant>("expected");

    // The int() around the id is needed because the column was declared as int, and streaming an
    // enum would give the row a different type.
    QTest::newRow("options: a project bool") << "options"
                                             << "bool" << int(FOLSettings::ShowLabelMark) << QVariant(false);
    QTest::newRow("options: a compile int") << "options"
                                            << "int" << int(FOLSettings::DocumentSet) << QVariant(0);
    QTest::newRow("options: an int list")
        << "options"
        << "intlist" << int(FOLSettings::ExpandedBinderItems) << QVariant::fromValue(QList<int>());
    QTest::newRow("project: an options int") << "project"
                                             << "int" << int(FOLSettings::SaveInterval) << QVariant(0);
    QTest::newRow("project: a colour") << "project"
                                       << "color" << int(FOLSettings::DividerColor) << QVariant(QColor());
    QTest::newRow("compile: an options string")
        << "compile"
        << "string" << int(FOLSettings::RulerMeasure) << QVariant(QString());
    QTest::newRow("compile: a project bool") << "compile"
                                             << "bool" << int(FOLSettings::ShowLabelMark) << QVariant(false);
}

void tst_SettingsStores::idsOfOtherStoresHaveNoKey()
{
    QFETCH(QString, store);
    QFETCH(QString, type);
    QFETCH(int, id);
    QFETCH(QVariant, expected);

    // The three stores share the base class FOLSettings, so one pointer can hold whichever the row
    // names and the typed helpers work on it unchanged. Any store word other than "options" or
    // "project" ends in the compile store.
    std::unique_ptr<FOLSettings> settings;
    if (store == QLatin1String("options"))
        settings = std::make_unique<FOLOptions>(iniPath(QStringLiteral("options.prefs")));
    else if (store == QLatin1String("project"))
        settings = std::make_unique<FOLProjectSettings>(iniPath(QStringLiteral("ui.ini")));
    else
        settings = std::make_unique<FOLCompileSettings>(m_dir->path());

    QCOMPARE(keyName(*settings, type, id), QString());
    // The returned value is ignored on purpose: the write is expected to leave no trace, and the
    // reading below must still give the fallback and not the value offered here.
    writeOtherValue(*settings, type, id, expected);
    QVERIFY(settings->allKeys().isEmpty()); // nothing is written under an empty key
    const QVariant read = typedValue(*settings, type, id);
    if (type == QLatin1String("intlist"))
        QCOMPARE(read.value<QList<int>>(), expected.value<QList<int>>());
    else
        QCOMPARE(read, expected);
}

void tst_SettingsStores::optionsFontsAndFormats()
{
    // The store is const and its file absent, so these are defaults alone.
    const FOLOptions options(iniPath(QStringLiteral("options.prefs")));

    const QFont title = options.fontValue(FOLSettings::TitleFont);
    // QFont::family() gives the name that was asked for, not the font that the system found for
    // it, so this passes on a machine without Courier. The style hint checked below is what steers
    // the choice of a substitute there.
    QCOMPARE(title.family(), QStringLiteral("Courier"));
    QCOMPARE(title.pointSize(), 12);
    QCOMPARE(title.weight(), int(QFont::Normal));
    QCOMPARE(title.styleHint(), QFont::TypeWriter);
    const QFont synopsis = options.fontValue(FOLSettings::SynopsisFont);
    QCOMPARE(synopsis.family(), QStringLiteral("Courier"));
    QCOMPARE(synopsis.pointSize(), 10);
    QCOMPARE(synopsis.styleHint(), QFont::TypeWriter);
    const QFont status = options.fontValue(FOLSettings::StatusFont);
    QCOMPARE(status.family(), QStringLiteral("Helvetica"));
    QCOMPARE(status.pointSize(), 12);
    QCOMPARE(status.weight(), 75);
    QCOMPARE(status.styleHint(), QFont::SansSerif);
    QCOMPARE(options.fontKeyName(FOLSettings::StatusFont), QStringLiteral("IndexCard/statusFont"));

    const QTextCharFormat charFormat = options.charFormatValue(FOLSettings::DefaultCharFormat);
    QCOMPARE(charFormat.font().family(), QStringLiteral("Verdana"));
    // The literal is a double because QCOMPARE wants both sides of one type and fontPointSize()
    // returns a qreal.
    QCOMPARE(charFormat.fontPointSize(), 10.0);
    QCOMPARE(charFormat.fontWeight(), int(QFont::Normal));
    QCOMPARE(charFormat.fontItalic(), false);
    QCOMPARE(options.charFormatKeyName(FOLSettings::DefaultCharFormat),
             QStringLiteral("TextEditing/defaultCharFormat"));

    // Half an inch of first-line indent and nothing else: no alignment, margins or spacing are forced.
    const QTextBlockFormat blockFormat = options.blockFormatValue(FOLSettings::DefaultBlockFormat);
    // Measured in points, 72 to the inch, so half an inch is 36.
    QCOMPARE(blockFormat.textIndent(), 36.0);
    // Counts the properties that were set explicitly. A margin set to zero would count as well, so
    // this catches a default that merely looks empty but would override other formatting when
    // merged.
    QCOMPARE(blockFormat.properties().size(), 1);
    QCOMPARE(options.blockFormatKeyName(FOLSettings::DefaultBlockFormat),
             QStringLiteral("TextEditing/defaultBlockFormat"));
}

void tst_SettingsStores::optionsLiveInTheUserStore()
{
    {
        // The store built without a path is the user's own. The braces matter: its destructor
        // writes pending changes out, so the file is complete before it is read below.
        FOLOptions options;
        options.setInt(FOLSettings::SaveInterval, 9);
    }
    // The native store on Linux: an INI file under the configuration folder, keys in "Options".
    const QString file =
        QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).filePath(QStringLiteral("Folianter/Folianter.conf"));
    // The folder comes straight from XDG_CONFIG_HOME with no fallback to the usual place in the
    // home folder, so the variable must be set for the test run. The message shows the path that
    // was tried.
    QVERIFY2(QFile::exists(file), qPrintable(file));
    QCOMPARE(fileValues(file).value(QStringLiteral("Options/General/saveInterval")).toInt(), 9);
    // A newly made object has to find the value too, which shows that the reading side uses the
    // same "Options" group as the writing side.
    QCOMPARE(FOLOptions().intValue(FOLSettings::SaveInterval), 9);

    // A preference file has the same layout.
    {
        FOLOptions prefs(iniPath(QStringLiteral("mine.prefs")));
        prefs.setBool(FOLSettings::SmartQuotes, false);
    }
    // Comparing the whole list of keys also shows that a preference file holds only what was set.
    // The other options stay out of it and go on reading as their defaults.
    QCOMPARE(fileValues(iniPath(QStringLiteral("mine.prefs"))).keys(),
             QStringList{QStringLiteral("Options/AutoCorrection/smartQuotes")});
}

// The kind and the custom text are independent: the custom text has a default for each context,
// and "Clippings" keeps its "*" even when the stored kind is EmptyLine. An absent kind reads as
// SingleReturn, while a word that isn't recognised reads as CustomSeparator.
void tst_SettingsStores::separators_data()
{
    QTest::addColumn<int>("context");
    QTest::addColumn<QString>("storedType"); // empty: nothing stored
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("custom");

    QTest::newRow("Foliations default")
        << int(FOLOptions::Foliations) << QString() << int(FOLOptions::SingleReturn) << QString();
    QTest::newRow("merged documents default") << int(FOLOptions::MergedDocuments) << QString()
                                              << int(FOLOptions::SingleReturn) << QStringLiteral("---");
    QTest::newRow("clippings default")
        << int(FOLOptions::Clippings) << QString() << int(FOLOptions::SingleReturn) << QStringLiteral("*");
    QTest::newRow("empty line") << int(FOLOptions::Clippings) << QStringLiteral("EmptyLine")
                                << int(FOLOptions::EmptyLine) << QStringLiteral("*");
    QTest::newRow("unknown kind is custom") << int(FOLOptions::Foliations) << QStringLiteral("Fancy")
                                            << int(FOLOptions::CustomSeparator) << QString();
    QTest::newRow("kind in another letter case is custom")
        << int(FOLOptions::Foliations) << QStringLiteral("singlereturn") << int(FOLOptions::CustomSeparator)
        << QString();
}

void tst_SettingsStores::separators()
{
    QFETCH(int, context);
    QFETCH(QString, storedType);
    QFETCH(int, type);
    QFETCH(QString, custom);

    // Indexed by the number of the context, so the order must be that of the enum. With Clippings
    // this gives the key "General/Separator/Clippings/type".
    const QStringList names{QStringLiteral("Foliations"), QStringLiteral("MergedDocuments"),
                            QStringLiteral("Clippings")};
    FOLOptions options(iniPath(QStringLiteral("options.prefs")));
    // Written as a raw value, because the typed setter takes an enum and could not store a word
    // that is unknown or in the wrong letter case.
    if (!storedType.isEmpty())
        options.setValue(QStringLiteral("General/Separator/%1/type").arg(names.at(context)), storedType);
    const auto separatorContext = FOLOptions::SeparatorContext(context);
    QCOMPARE(int(options.separatorType(separatorContext)), type);
    QCOMPARE(options.customSeparator(separatorContext), custom);

    // The spy is connected before the change it is meant to catch, and its later wait() runs the
    // event loop, which the signal needs before it is sent.
    QSignalSpy groups(&options, &FOLSettings::groupsChanged);
    options.setSeparator(separatorContext, FOLOptions::EmptyLine, QStringLiteral("# # #"));
    QCOMPARE(options.value(QStringLiteral("General/Separator/%1/type").arg(names.at(context))).toString(),
             QStringLiteral("EmptyLine"));
    QCOMPARE(options.customSeparator(separatorContext), QStringLiteral("# # #"));
    QVERIFY(groups.wait());
    // A group is the key without its last part. The setter changes both the kind and the custom
    // text, yet the group they share is listed once.
    QCOMPARE(groups.at(0).at(0).toStringList(),
             QStringList{QStringLiteral("General/Separator/") + names.at(context)});
}

void tst_SettingsStores::labelIndicatorAndCornerStyle()
{
    FOLOptions options(iniPath(QStringLiteral("options.prefs")));
    QCOMPARE(options.labelIndicator(), FOLOptions::CornerGradient);
    QCOMPARE(options.cornerStyle(), FOLOptions::Rounded);

    // Two settings are changed in the same group, and the signal is expected to name "IndexCard" a
    // single time.
    QSignalSpy groups(&options, &FOLSettings::groupsChanged);
    options.setLabelIndicator(FOLOptions::Pin);
    options.setCornerStyle(FOLOptions::Square);
    QCOMPARE(options.value(QStringLiteral("IndexCard/labelIndicator")).toString(), QStringLiteral("Pin"));
    QCOMPARE(options.value(QStringLiteral("IndexCard/indexCardCornerStyle")).toString(),
             QStringLiteral("Square"));
    QCOMPARE(options.labelIndicator(), FOLOptions::Pin);
    QCOMPARE(options.cornerStyle(), FOLOptions::Square);
    QVERIFY(groups.wait());
    QCOMPARE(groups.at(0).at(0).toStringList(), QStringList{QStringLiteral("IndexCard")});

    // Unknown texts read as the first value; only the exact spelling counts.
    options.setValue(QStringLiteral("IndexCard/labelIndicator"), QStringLiteral("pin"));
    options.setValue(QStringLiteral("IndexCard/indexCardCornerStyle"), QStringLiteral("ROUNDED"));
    QCOMPARE(options.labelIndicator(), FOLOptions::CornerGradient);
    // An absent key gave Rounded above, but a text that isn't recognised gives Square, so the
    // default and the fallback of the corner style differ. For the label indicator they are the
    // same, CornerGradient.
    QCOMPARE(options.cornerStyle(), FOLOptions::Square);
    options.setValue(QStringLiteral("IndexCard/indexCardCornerStyle"), QStringLiteral("Rounded"));
    QCOMPARE(options.cornerStyle(), FOLOptions::Rounded);
}

// A word can read differently according to whether "no indicator" is offered: "pin" in small
// letters falls back to the corner mark without it, but means none with it. The last column holds
// the word expected after the value read has been stored again, which replaces an unrecognised
// word by a proper one.
void tst_SettingsStores::labelIndicatorWords_data()
{
    QTest::addColumn<bool>("noneOffered");
    QTest::addColumn<QString>("stored"); // empty: no key
    QTest::addColumn<int>("indicator");
    QTest::addColumn<QString>("storedAgain");

    const int corner = FOLOptions::CornerGradient;
    const int pin = FOLOptions::Pin;
    const int none = FOLOptions::NoIndicator;
    QTest::newRow("corner mark by default") << false << "" << corner << "CornerGradient";
    QTest::newRow("pin") << false << "Pin" << pin << "Pin";
    QTest::newRow("no indicator is a corner mark where it is not offered")
        << false << "NoIndicator" << corner << "CornerGradient";
    QTest::newRow("offered: corner mark by default") << true << "" << corner << "CornerGradient";
    QTest::newRow("offered: corner mark") << true << "CornerGradient" << corner << "CornerGradient";
    QTest::newRow("offered: pin") << true << "Pin" << pin << "Pin";
    QTest::newRow("offered: no indicator") << true << "NoIndicator" << none << "NoIndicator";
    QTest::newRow("offered: any other word is none") << true << "pin" << none << "NoIndicator";
}

// The stored word gives the indicator, and storing that indicator gives the
// word back; a program that does not offer "None" keeps the corner mark.
void tst_SettingsStores::labelIndicatorWords()
{
    QFETCH(bool, noneOffered);
    QFETCH(QString, stored);
    QFETCH(int, indicator);
    QFETCH(QString, storedAgain);

    // This switch is static and so applies to all FOLOptions objects in the process. The guard
    // sets it back even when a failing QCOMPARE leaves the function early; otherwise one failed
    // row would change the outcome of later tests.
    FOLOptions::setHasNoLabelIndicator(noneOffered);
    const auto restore = qScopeGuard([] { FOLOptions::setHasNoLabelIndicator(false); });
    const QString key = QStringLiteral("IndexCard/labelIndicator");
    FOLOptions options(iniPath(QStringLiteral("indicator.prefs")));
    options.remove(key);
    if (!stored.isEmpty())
        options.setValue(key, stored);
    QCOMPARE(int(options.labelIndicator()), indicator);
    // Storing what was just read must not change its meaning. With none not offered, a stored
    // "NoIndicator" reads as the corner mark and is written back as "CornerGradient".
    options.setLabelIndicator(FOLOptions::LabelIndicator(indicator));
    QCOMPARE(options.value(key).toString(), storedAgain);
    QCOMPARE(int(options.labelIndicator()), indicator);

    // Asked for no indicator, a program without it stores the corner mark.
    options.setLabelIndicator(FOLOptions::NoIndicator);
    QCOMPARE(options.value(key).toString(),
             noneOffered ? QStringLiteral("NoIndicator") : QStringLiteral("CornerGradient"));
}

void tst_SettingsStores::colorTitlesAndGroups()
{
    QCOMPARE(FOLOptions::colorTitle(FOLSettings::DividerColor), QStringLiteral("Index Card Divider"));
    QCOMPARE(FOLOptions::colorTitle(FOLSettings::ForthRevisionColor), QStringLiteral("Forth Revision"));
    // There are eleven colours, numbered from 0 to 10, so 11 is the first number past the end. It
    // must give an empty title rather than read beyond a table, and so must group 3 below.
    QCOMPARE(FOLOptions::colorTitle(FOLSettings::ColorKey(11)), QString());
    QCOMPARE(FOLOptions::colorGroupTitle(0), QStringLiteral("Index Cards"));
    QCOMPARE(FOLOptions::colorGroupTitle(2), QStringLiteral("Revisions"));
    QCOMPARE(FOLOptions::colorGroupTitle(3), QString());

    const QMap<FOLSettings::ColorKey, int> groups = FOLOptions::colorGroups();
    QCOMPARE(groups.size(), 11);
    // Indexed by colour id: 0 to 3 belong to the index cards, 6 to 10 to the revisions, and 4 and
    // 5 to the group between them. A new colour needs an entry here and a higher count in both
    // loops.
    const int expected[] = {0, 0, 0, 0, 1, 1, 2, 2, 2, 2, 2};
    // The lookup falls back to -1 because a plain QMap::value() would give 0 for a missing colour,
    // and 0 is a real group.
    for (int id = 0; id < 11; ++id)
        QCOMPARE(groups.value(FOLSettings::ColorKey(id), -1), expected[id]);
    // Every default colour is opaque.
    const FOLOptions options(iniPath(QStringLiteral("options.prefs")));
    for (int id = 0; id < 11; ++id)
        QCOMPARE(options.colorValue(FOLSettings::ColorKey(id)).alpha(), 255);
}

void tst_SettingsStores::projectWindowState()
{
    FOLProjectSettings settings(iniPath(QStringLiteral("ui.ini")));
    // The offscreen test screen is 600 pixels high: a small desktop.
    QVERIFY(QGuiApplication::primaryScreen()->virtualGeometry().height() <= 700);
    // The maximized default goes with a low desktop, which is why the height is checked first. On
    // a taller screen that check fails and names the real cause instead of this line.
    QCOMPARE(settings.windowMaximized(), true);
    QCOMPARE(settings.visibilityFlags(), 284);
    // Negative width and height make an invalid QSize, which marks that no size was ever stored. A
    // caller has to test for it before resizing a window.
    QCOMPARE(settings.windowSize(), QSize(-1, -1));
    QCOMPARE(settings.windowPosition(), QPoint(0, 0));
    QVERIFY(settings.editorSplitterState().isEmpty());
    QVERIFY(settings.ignoreList().isEmpty());

    QSignalSpy groups(&settings, &FOLSettings::groupsChanged);
    // The second argument is the maximized state, so this call also turns the default of true into
    // false, as the reread store confirms.
    settings.setWindowSize(QSize(900, 700), false);
    settings.setWindowPosition(QPoint(40, 30));
    settings.setVisibilityFlags(7);
    // The length is given explicitly because the bytes start with a zero, where a plain C string
    // would end. Together with 0xff, which isn't valid UTF-8, they show that the state is kept as
    // binary data and not as text.
    settings.setBinderSplitterState(QByteArray("\x00\x01\xff", 3));
    settings.setIgnoreList({QStringLiteral("Folianter"), QStringLiteral("Zyx")});
    settings.setInt(FOLSettings::CardRatio, 2); // the only key here with a group
    QVERIFY(groups.wait());
    // Six setters were called and one signal came: changes are gathered and announced together
    // once the event loop runs.
    QCOMPARE(groups.count(), 1);
    QCOMPARE(groups.at(0).at(0).toStringList(), QStringList{QStringLiteral("IndexCard")});

    // Writes the pending changes to the file before a second store is opened on it.
    settings.sync();
    const FOLProjectSettings reread(iniPath(QStringLiteral("ui.ini")));
    QCOMPARE(reread.windowMaximized(), false);
    QCOMPARE(reread.windowSize(), QSize(900, 700));
    QCOMPARE(reread.windowPosition(), QPoint(40, 30));
    QCOMPARE(reread.visibilityFlags(), 7);
    QCOMPARE(reread.binderSplitterState(), QByteArray("\x00\x01\xff", 3));
    // The extra parentheses keep the comma inside the braces from being taken as a separator of
    // macro arguments. Lists with one entry do without them.
    QCOMPARE(reread.ignoreList(), (QStringList{QStringLiteral("Folianter"), QStringLiteral("Zyx")}));
}

void tst_SettingsStores::projectStoresLiveInTheProjectFolder()
{
    const QString project = m_dir->filePath(QStringLiteral("Novel.folia"));
    QVERIFY(QDir().mkpath(project));
    // The project file is created empty; what matters is that it exists as a file, so that the
    // path lookup has both an existing folder and an existing file to tell apart.
    QFile projectFile(project + QLatin1String("/Novel.foliax"));
    QVERIFY(projectFile.open(QIODevice::WriteOnly));
    projectFile.close();

    // The folder and the project file inside it name the same stores.
    QCOMPARE(FOLProjectSettings::settingsFilePath(project), project + QLatin1String("/Settings/ui.ini"));
    QCOMPARE(FOLProjectSettings::settingsFilePath(projectFile.fileName()),
             project + QLatin1String("/Settings/ui.ini"));
    QCOMPARE(FOLCompileSettings::settingsFilePath(projectFile.fileName()),
             project + QLatin1String("/Settings/compile.ini"));

    {
        // Both stores are closed at the end of the block, which writes their files before
        // fileValues() reads them. One is opened by the project file's path and the other by its
        // settings path, and both must end up in the same "Settings" folder.
        FOLCompileSettings compile(projectFile.fileName());
        compile.setBool(FOLSettings::MarkEnd, true);
        FOLProjectSettings ui(FOLProjectSettings::settingsFilePath(project));
        ui.setIntList(FOLSettings::ExpandedBinderItems, {0, 5});
    }
    QCOMPARE(fileValues(project + QLatin1String("/Settings/compile.ini"))
                 .value(QStringLiteral("TextOptions/markEnd"))
                 .toBool(),
             true);
    // In the file an int list is a single text with spaces between the numbers, so {0, 5} becomes
    // "0 5".
    QCOMPARE(fileValues(project + QLatin1String("/Settings/ui.ini"))
                 .value(QStringLiteral("expandedBinderItems"))
                 .toString(),
             QStringLiteral("0 5"));

    // A new project's file is not written yet: its name still leads to the
    // folder, and no folder of that name may block the project file later.
    const QString newProject = m_dir->filePath(QStringLiteral("New.folia"));
    const QString newFile = newProject + QLatin1String("/New.foliax");
    QCOMPARE(FOLProjectSettings::settingsFilePath(newFile), newProject + QLatin1String("/Settings/ui.ini"));
    {
        FOLCompileSettings compile(newFile);
        compile.setBool(FOLSettings::MarkEnd, true);
        // QSettings reports write errors through status(), and only after it has tried to write,
        // so the sync has to come first.
        compile.sync();
        QCOMPARE(compile.status(), QSettings::NoError);
    }
    QVERIFY(QFileInfo::exists(newProject + QLatin1String("/Settings/compile.ini")));
    // Creating the folders for the settings must stop at "New.folia". A folder made with the name
    // of the project file would keep that file from being saved.
    QVERIFY(!QFileInfo::exists(newFile));
}

void tst_SettingsStores::compilePerContentKeys()
{
    QCOMPARE(FOLCompileSettings::contentName(FOLCompileSettings::MetaData), QStringLiteral("MetaData"));
    QCOMPARE(FOLCompileSettings::itemKindName(FOLCompileSettings::Folder), QStringLiteral("Folder"));
    // A content number outside the known range has an empty name instead of an error.
    QCOMPARE(FOLCompileSettings::contentName(FOLCompileSettings::Content(5)), QString());

    FOLCompileSettings settings(m_dir->path());
    // With nothing stored, the text is included and the title left out for each of the three item
    // kinds.
    for (int kind = 0; kind < 3; ++kind) {
        QCOMPARE(settings.isIncluded(FOLCompileSettings::Text, FOLCompileSettings::ItemKind(kind)), true);
        QCOMPARE(settings.isIncluded(FOLCompileSettings::Title, FOLCompileSettings::ItemKind(kind)), false);
    }

    QSignalSpy groups(&settings, &FOLSettings::groupsChanged);
    QTextCharFormat title;
    title.setFontWeight(QFont::Bold);
    title.setFontPointSize(14);
    // The flag picks the format of the title, kept under "Synopsis/Title/charFormat". The checks
    // below make sure that neither the other character format nor the title's block format is
    // touched by it.
    settings.setCharFormat(FOLCompileSettings::Synopsis, true, title);
    settings.setIncluded(FOLCompileSettings::Text, FOLCompileSettings::Folder, false);
    QVERIFY(settings.contains(QStringLiteral("Synopsis/Title/charFormat")));
    QCOMPARE(settings.value(QStringLiteral("Text/Folder/included")).toBool(), false);
    QCOMPARE(settings.isIncluded(FOLCompileSettings::Text, FOLCompileSettings::Folder), false);
    // Formats compare their properties in the order set, so compare the properties themselves.
    QCOMPARE(settings.charFormat(FOLCompileSettings::Synopsis, true).properties(), title.properties());
    QCOMPARE(settings.charFormat(FOLCompileSettings::Synopsis, false), QTextCharFormat());
    QCOMPARE(settings.blockFormat(FOLCompileSettings::Synopsis, true), QTextBlockFormat());
    QVERIFY(groups.wait());
    // Both changes arrive in one signal, each as its key without the last part:
    // "Synopsis/Title/charFormat" is reported as "Synopsis/Title".
    QCOMPARE(groups.at(0).at(0).toStringList(),
             (QStringList{QStringLiteral("Synopsis/Title"), QStringLiteral("Text/Folder")}));
}

void tst_SettingsStores::applicationState()
{
    {
        // Takes no path, so it opens the user's store. These defaults hold only if that store has
        // none of the keys yet, which calls for a fresh configuration folder for each run of the
        // program.
        FOLApplicationState state;
        QCOMPARE(state.recentProjects(), QStringList());
        QCOMPARE(state.tutorialPath(), QString());
        QCOMPARE(state.showSpellCheckerLoadErrors(), true);
        // One path has a space in it, to show that the list is split between entries and not
        // within them.
        state.setRecentProjects({QStringLiteral("/a/One.folia"), QStringLiteral("/b/Two Words.folia")});
        state.setTutorialPath(QStringLiteral("/t/Tutorial.folia"));
        state.setShowSpellCheckerLoadErrors(false);
    }
    // The first object was destroyed at the end of the block, so this one has to find the values
    // as they were saved.
    const FOLApplicationState state;
    QCOMPARE(state.recentProjects(),
             (QStringList{QStringLiteral("/a/One.folia"), QStringLiteral("/b/Two Words.folia")}));
    QCOMPARE(state.tutorialPath(), QStringLiteral("/t/Tutorial.folia"));
    QCOMPARE(state.showSpellCheckerLoadErrors(), false);
    // Top level of the store, beside the "Options" group.
    QVERIFY(state.childKeys().contains(QStringLiteral("Recent")));
}

void tst_SettingsStores::resettingOptionsKeepsApplicationState()
{
    FOLApplicationState state;
    // Replaces the two projects left by the test before, so the outcome doesn't depend on them.
    state.setRecentProjects({QStringLiteral("/a/One.folia")});
    state.setTutorialPath(QStringLiteral("/t/Tutorial.folia"));
    FOLOptions options;
    options.setInt(FOLSettings::SaveInterval, 30);
    options.setString(FOLSettings::RulerMeasure, QStringLiteral("1cm"));

    // Options and application state share one file, and a reset may clear only the "Options"
    // group. Clearing the whole store would bring the two defaults checked next but also lose the
    // recent projects and the tutorial path.
    options.reset();
    QCOMPARE(options.intValue(FOLSettings::SaveInterval), 2);
    QCOMPARE(options.stringValue(FOLSettings::RulerMeasure), QStringLiteral("1in"));
    // Both objects write out before the last one is opened, so a removal made by the reset would
    // reach the file and be seen in the reading below.
    state.sync();
    options.sync();
    const FOLApplicationState reread;
    QCOMPARE(reread.recentProjects(), QStringList{QStringLiteral("/a/One.folia")});
    QCOMPARE(reread.tutorialPath(), QStringLiteral("/t/Tutorial.folia"));
}

// Supplies main() with an application object, which the event loop behind the signal spies and the
// query for the primary screen both need. The moc output has to be included after it because a
// class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(tst_SettingsStores)
#include "tst_settingsstores.moc"
