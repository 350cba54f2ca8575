// The icon helpers: named icons with their variants and sizes, the binder icon table
// with its fallbacks, colour swatches and the template overlay, and the pictures that
// the rest of the program loads from the compiled-in resources.
#include "folicon.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTest>
#include <QVariant>

#include <tuple>

namespace {

// Counts the missing-picture warnings that countMissingImages takes out of the log. Nothing resets
// it, so the value depends on which tests ran before; a test that needs it saves the count first
// and compares against that, expecting for example warningsBefore + 1 after one new miss.
int missingImageWarnings = 0;
// The handler that was active before initTestCase installed countMissingImages. It must be set
// before a message arrives, since countMissingImages calls it without checking for null, and
// cleanupTestCase needs it to put the old state back.
QtMessageHandler previousHandler = nullptr;

void countMissingImages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // The match is on a fragment of the text, so rewording the warning in the icon code would
    // leave the counter at rest and break the tests that expect it to rise. A matching message is
    // counted and dropped; other messages go on to the earlier handler and keep their place in the
    // test output.
    if (message.contains(QLatin1String("missing image for icons"))) {
        ++missingImageWarnings;
        return;
    }
    previousHandler(type, context, message);
}

// Renders the icon in its Normal, Off state and brings it to one fixed format. QImage counts
// images of different formats as unequal, so both sides of a comparison need this step. An icon is
// not enlarged beyond its largest picture, so the result can be smaller than the size asked for.
QImage imageOf(const QIcon &icon, int size = 32)
{
    return icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Through a pixmap, as icons hold their pictures, so that both sides of a comparison
// take the same rounding.
QImage resourceImage(const QString &path)
{
    // A path that does not load gives a null image, and two null images compare equal. A test that
    // uses the result as its expected value can check isNull first, so that a missing picture is
    // not matched by an empty icon.
    return QPixmap(path).toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

// Qt Test runs the private slots in the order they are declared, with initTestCase first and
// cleanupTestCase last. A slot whose name ends in _data fills the table for the slot of the same
// name, which then runs once for each row. The icon caches and the warning counter live through
// the whole run, so tests can see what earlier ones left there.
class tst_Icons : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void namedIconsResolve_data();
    void namedIconsResolve();
    void namedIconCollectsSizeFolders();
    void namedIconCollectsVariants();
    void missingNamedIconIsCachedAndReportedOnce();
    void changingACopyOfANamedIconKeepsTheOriginal();

    void resourcePictures_data();
    void resourcePictures();
    void snapshotSoundIsMonoPcm();

    void binderIcon_data();
    void binderIcon();

    void colorSwatchOutline_data();
    void colorSwatchOutline();
    void colorSwatchShapeAndCache();
    void colorSwatchOfInvalidColourIsEmpty();
    void folIconTravelsInVariants();

    void templateOverlayKeepsSizesAndMarksCorner();
};

void tst_Icons::initTestCase()
{
    // The counter goes in before the registration, so messages from registerBinderIcons pass
    // through it too. No test registers the binder icons itself; binderIcon depends on this call
    // having run.
    previousHandler = qInstallMessageHandler(countMissingImages);
    registerBinderIcons();
}

void tst_Icons::cleanupTestCase()
{
    qInstallMessageHandler(previousHandler);
}

// Every folder and name that the windows, panes and dialogs ask namedIcon for.
void tst_Icons::namedIconsResolve_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");

    // Each entry pairs a folder with the names looked up in it. A name may stand under several
    // folders, as "Add" does under ToolBar and Style, and each is a separate lookup. A new name
    // used in the program is covered here only once it is added to this list.
    const QList<QPair<QString, QStringList>> used = {
        {"ToolBar",
         {"NewProject",
          "OpenProject",
          "OpenTutorial",
          "Add",
          "AddText",
          "AddGroup",
          "AddWebPage",
          "Delete",
          "SingleDoc",
          "MultiDoc",
          "Corkboard",
          "Outliner",
          "Open Externally",
          "Convert",
          "Print",
          "Backup",
          "Compile",
          "WrapToEditor",
          "ProjectReplace",
          "Snapshot",
          "Snapshot with Title",
          "Binder",
          "Inspector",
          "Keywords HUD",
          "Full Screen",
          "ShowRuler",
          "ShowFormatBar",
          "ScriptMode",
          "Invisibles",
          "Statistics"}},
        {"FormatBar",
         {"Comment",       "Annotation",  "InlineFootnote", "Bold",        "Italic",    "Underlined",
          "StruckThrough", "EnlargeFont", "ShrinkFont",     "SuperScript", "SubScript", "AlignLeft",
          "AlignCenter",   "Justify",     "AlignRight",     "Cut",         "Paste",     "CopyStyle",
          "PasteStyle",    "TextTable",   "List",           "Font"}},
        {"Style", {"Add",          "Remove",          "Gear",       "AddSibling", "AddChild",    "Delete",
                   "Close",        "MediaPlay",       "MediaPause", "MediaSound", "Search",      "Back",
                   "Forward",      "SplitV",          "SplitH",     "SplitNone",  "TargetUnset", "TargetMet",
                   "TargetNotMet", "ShowInOtherPane", "Selector"}},
        {"Corkboard", {"DisplayOptions"}},
        {"Inspector", {"Notes", "References", "Keywords", "Snapshot", "FootnoteComment", "AutoSynopsis"}},
        {"PreferenceIcons", {"General", "Appearance", "Corkboard", "Navigation", "Editor", "AutoCorrect"}},
    };
    for (const auto &folder : used) {
        // The row tag joins folder and name, giving "ToolBar/Add" and "Style/Add", so that a
        // failure tells which of two equal names is meant.
        for (const QString &name : folder.second)
            QTest::newRow(qPrintable(folder.first + '/' + name)) << folder.first << name;
    }
}

void tst_Icons::namedIconsResolve()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    // The saved count lets the last check show that this one lookup raised no warning, whatever
    // earlier rows and tests have added.
    const int warningsBefore = missingImageWarnings;
    const FOLIcon icon = namedIcon(folder, name);
    // A miss is reported only the first time it is asked for, as
    // missingNamedIconIsCachedAndReportedOnce checks. An unchanged warning count alone would
    // therefore not prove that the picture exists, so the icon must also list at least one size.
    QVERIFY(!icon.icon.availableSizes(QIcon::Normal, QIcon::Off).isEmpty());
    // The colour member is filled for swatches, where colorSwatchOutline checks it. For a named
    // icon it has to stay invalid.
    QVERIFY(!icon.color.isValid());
    QCOMPARE(missingImageWarnings, warningsBefore);
}

void tst_Icons::namedIconCollectsSizeFolders()
{
    // ":/FormatBar/Font" and ":/FormatBar/0/Font" are two sizes of one icon.
    const QImage base = resourceImage(":/FormatBar/Font");
    const QImage small = resourceImage(":/FormatBar/0/Font");
    QVERIFY(!base.isNull());
    QVERIFY(!small.isNull());
    // The two pictures must differ in size for the checks below to mean anything: with equal
    // sizes, one picture alone would satisfy both contains calls.
    QVERIFY(base.size() != small.size());

    const QList<QSize> sizes = namedIcon("FormatBar", "Font").icon.availableSizes(QIcon::Normal, QIcon::Off);
    QVERIFY(sizes.contains(base.size()));
    QVERIFY(sizes.contains(small.size()));
    // The small size is served from its own picture, not scaled down from the large one.
    QCOMPARE(imageOf(namedIcon("FormatBar", "Font").icon, small.width()), small);
}

void tst_Icons::namedIconCollectsVariants()
{
    // ScriptMode exists only as ScriptModeOn and ScriptModeOff.
    const QIcon scriptMode = namedIcon("ToolBar", "ScriptMode").icon;
    // The sizes are read for Off and On separately, because a QIcon asked for a state it lacks
    // falls back to a picture of another one. A plain pixmap call would return something even if
    // one of the two files had not been collected.
    QVERIFY(!scriptMode.availableSizes(QIcon::Normal, QIcon::Off).isEmpty());
    QVERIFY(!scriptMode.availableSizes(QIcon::Normal, QIcon::On).isEmpty());
    // The On picture is what a checked button or action shows. Asking for 32 compares equal only
    // while the picture is no larger than that, since a larger one would be scaled down on the
    // way.
    QCOMPARE(scriptMode.pixmap(32, QIcon::Normal, QIcon::On).toImage().convertToFormat(QImage::Format_ARGB32),
             resourceImage(":/ToolBar/ScriptModeOn"));
    QCOMPARE(
        scriptMode.pixmap(32, QIcon::Normal, QIcon::Off).toImage().convertToFormat(QImage::Format_ARGB32),
        resourceImage(":/ToolBar/ScriptModeOff"));

    // "-P" is the picture shown while a button is pressed.
    const QIcon close = namedIcon("Style", "Close").icon;
    // A missing Active picture would be replaced by one made from the Normal picture, so the size
    // list is checked first to show that the icon has an Active picture of its own.
    QVERIFY(!close.availableSizes(QIcon::Active, QIcon::Off).isEmpty());
    QCOMPARE(close.pixmap(32, QIcon::Active, QIcon::Off).toImage().convertToFormat(QImage::Format_ARGB32),
             resourceImage(":/Style/Close-P"));
    // The Normal picture must not be the pressed one. Without this check, an icon that used
    // "Close-P" for both modes would pass.
    QVERIFY(imageOf(close) != resourceImage(":/Style/Close-P"));
}

void tst_Icons::missingNamedIconIsCachedAndReportedOnce()
{
    // The name asked for below must be one that no other test looks up: a miss that is already in
    // the cache would raise no warning, and the count would stay at warningsBefore instead of
    // going up by one.
    const int warningsBefore = missingImageWarnings;
    const FOLIcon first = namedIcon("ToolBar", "NoSuchPicture");
    QVERIFY(first.icon.availableSizes().isEmpty());
    QVERIFY(first.icon.pixmap(32).isNull());
    QCOMPARE(missingImageWarnings, warningsBefore + 1);

    const FOLIcon second = namedIcon("ToolBar", "NoSuchPicture");
    // The count is still one above the start, so the second lookup was answered from the
    // remembered miss and did not search the resources again.
    QCOMPARE(missingImageWarnings, warningsBefore + 1);
    QCOMPARE(second.icon.cacheKey(), first.icon.cacheKey());

    // The cache is keyed by folder and name together.
    namedIcon("NoSuchFolder", "Add");
    // The second miss shows that the lookup of "Add" in an unknown folder was a search of its own.
    // The next line then checks the other direction: a miss for "Add" in one folder must not hide
    // the picture of that name in Style.
    QCOMPARE(missingImageWarnings, warningsBefore + 2);
    QVERIFY(!namedIcon("Style", "Add").icon.isNull());
}

// Named icons are shared from the cache: a caller that adds a picture to its
// copy, before or after the icon was first drawn, changes only its copy.
void tst_Icons::changingACopyOfANamedIconKeepsTheOriginal()
{
    // Two names are used because a cached icon, once drawn, cannot be brought back to its undrawn
    // state. SplitV is copied without being drawn by this test first, SplitH after it has been
    // drawn.
    for (const char *name : {"SplitV", "SplitH"}) {
        const bool drawnFirst = qstrcmp(name, "SplitH") == 0;
        const QIcon original = namedIcon("Style", name).icon;
        const QImage picture = resourceImage(QStringLiteral(":/Style/") + QLatin1String(name));
        QVERIFY(!picture.isNull());
        if (drawnFirst)
            QCOMPARE(imageOf(original, picture.width()), picture);
        // Taken before the copy is changed, so that the list read from the cache afterwards has
        // something to be compared with.
        const QList<QSize> sizes = namedIcon("Style", name).icon.availableSizes();

        QIcon copy = original;
        // A plain red picture of 64 by 64 in the On state is easy to recognise again: the test
        // finds it in the copy by its colour, and looks for its size in the cached icon, where it
        // must be absent.
        QPixmap red(64, 64);
        red.fill(Qt::red);
        copy.addPixmap(red, QIcon::Normal, QIcon::On);
        // QIcon shares its data between copies and separates them when one is changed, which gives
        // the changed copy a new cache key. Equal keys here would mean that the picture had gone
        // into the shared icon.
        QVERIFY(copy.cacheKey() != original.cacheKey());
        // The copy has the named pictures and its own.
        QCOMPARE(imageOf(copy, picture.width()), picture);
        QCOMPARE(copy.pixmap(64, QIcon::Normal, QIcon::On).toImage().pixel(10, 10), qRgb(255, 0, 0));
        // The cached icon is as it was.
        const QIcon again = namedIcon("Style", name).icon;
        QCOMPARE(again.cacheKey(), original.cacheKey());
        QCOMPARE(again.availableSizes(), sizes);
        // The named icon may have On pictures of its own or none at all. Either is accepted, as
        // long as the 64 by 64 picture added to the copy is not among them.
        QVERIFY(again.availableSizes(QIcon::Normal, QIcon::On).isEmpty() ||
                !again.availableSizes(QIcon::Normal, QIcon::On).contains(QSize(64, 64)));
        QCOMPARE(imageOf(again, picture.width()), picture);
    }
}

// Pictures loaded directly by path; where the program relies on a size, it is checked.
void tst_Icons::resourcePictures_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");

    // A default QSize is -1 by -1 and so not valid. resourcePictures tests isValid before it
    // compares, which makes this value mean that the picture must load but may have any size.
    const QSize any;
    const QStringList anySize = {":/Corkboard/CorkPattern",
                                 ":/Corkboard/Pin",
                                 ":/Corkboard/NoLabelPin",
                                 ":/FullScreen/ExitButton",
                                 ":/FullScreen/ExitButton-P",
                                 ":/FullScreen/FSInfo",
                                 ":/FullScreen/FSInfo-P",
                                 ":/FullScreen/Keyword",
                                 ":/FullScreen/Keyword-P",
                                 ":/FullScreen/FadeIn",
                                 ":/FullScreen/FadeOut",
                                 ":/FullScreen/TextNarrow",
                                 ":/FullScreen/TextWide",
                                 ":/ImageViewer/FitToWindow",
                                 ":/ImageViewer/RotateLeft",
                                 ":/ImageViewer/RotateRight",
                                 ":/ImageViewer/ScaleLarge",
                                 ":/ImageViewer/ScaleSmall",
                                 ":/WindowIcons/CompileDraft",
                                 ":/WindowIcons/LabelAndStatus",
                                 ":/WindowIcons/Snapshots",
                                 ":/FileIcons/Folianter32",
                                 ":/FileIcons/Folianter128",
                                 ":/DocumentIcons/Text",
                                 ":/DocumentIcons/Group",
                                 ":/ToolBar/Statistics",
                                 ":/TemplateCategories/Blank",
                                 ":/TemplateCategories/Fiction",
                                 ":/TemplateCategories/NonFiction",
                                 ":/TemplateCategories/Poetry",
                                 ":/TemplateCategories/Scripts",
                                 ":/TemplateCategories/Misc",
                                 ":/BinderIcons/TemplateOverlay"};
    for (const QString &path : anySize)
        QTest::newRow(qPrintable(path)) << path << any;
    // The label and status dialog names the application icon without the slash.
    QTest::newRow("application icon, relative") << ":FileIcons/Folianter128" << QSize(128, 128);

    // Template pictures have to be exactly 128 by 128. A new template picture needs its name here
    // to be checked.
    const QStringList templateIcons = {"TemplateBlank",
                                       "TemplateNovel",
                                       "TemplateShortStory",
                                       "TemplateAcademic",
                                       "TemplateAcademicWithIcon",
                                       "TemplateScreenplay",
                                       "TemplateScreenplayWithIcon",
                                       "TemplateStageplay",
                                       "TemplatePlayUK",
                                       "TemplatePlayUS",
                                       "TemplateComic",
                                       "TemplateRadio",
                                       "TemplateRadioAlternative",
                                       "TemplateTelevision",
                                       "TemplateSitCom",
                                       "TemplatePoetry",
                                       "TemplateGenericText"};
    for (const QString &name : templateIcons)
        QTest::newRow(qPrintable(":/TemplateIcons/" + name)) << ":/TemplateIcons/" + name << QSize(128, 128);

    // The ruler lays its markers out from these sizes; the colour actions tint the
    // masks pixel by pixel under the overlays.
    QTest::newRow("first-line indent") << ":/Style/Ruler/FirstLineIndent" << QSize(9, 8);
    QTest::newRow("left margin") << ":/Style/Ruler/LeftMargin" << QSize(9, 14);
    QTest::newRow("right margin") << ":/Style/Ruler/RightMargin" << QSize(9, 8);
    QTest::newRow("left tab") << ":/Style/Ruler/LeftTab" << QSize(12, 8);
    QTest::newRow("right tab") << ":/Style/Ruler/RightTab" << QSize(12, 8);
    QTest::newRow("center tab") << ":/Style/Ruler/CenterTab" << QSize(12, 8);
    QTest::newRow("decimal tab") << ":/Style/Ruler/DecimalTab" << QSize(12, 8);
    QTest::newRow("highlight mask") << ":/FormatBar/HighlightColorMask" << QSize(18, 18);
    QTest::newRow("highlight overlay") << ":/FormatBar/HighlightColorOverlay" << QSize(18, 18);
    QTest::newRow("pen mask") << ":/FormatBar/PenColorMask" << QSize(18, 18);
    QTest::newRow("pen overlay") << ":/FormatBar/PenColorOverlay" << QSize(18, 18);
}

void tst_Icons::resourcePictures()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    const QImage image(path);
    // The path is given as the failure message, because the row tags of the pictures with a fixed
    // purpose, such as "left tab", do not show it.
    QVERIFY2(!image.isNull(), qPrintable(path));
    if (size.isValid())
        QCOMPARE(image.size(), size);
}

void tst_Icons::snapshotSoundIsMonoPcm()
{
    QFile sound(":/Sounds/Camera Click");
    QVERIFY(sound.open(QIODevice::ReadOnly));
    // 44 bytes hold the head of a WAV file in its plain layout: the RIFF head, a 16-byte format
    // block and the start of the data block. The length is checked before any byte is read by
    // index, so a truncated file fails there and not in the lambdas.
    const QByteArray header = sound.read(44);
    QCOMPARE(header.size(), 44);
    QCOMPARE(header.left(4), QByteArray("RIFF"));
    // Bytes 4 to 7 hold a length that depends on the recording and are left out. Finding "WAVEfmt
    // " at byte 8 also proves that the format block comes first, and the fixed offsets used below
    // are right only then.
    QCOMPARE(header.mid(8, 8), QByteArray("WAVEfmt "));
    // WAV numbers have their low byte first. The casts to quint8 keep bytes above 127 from turning
    // negative, and the shift binds tighter than the bitwise or. 22050 is 0x5622, stored as 22 56
    // 00 00, so le16(24) gives 0x5622, le16(26) gives 0, and le32(24) joins them to 22050.
    auto le16 = [&header](int at) { return quint8(header[at]) | quint8(header[at + 1]) << 8; };
    auto le32 = [&](int at) { return quint32(le16(at)) | quint32(le16(at + 2)) << 16; };
    QCOMPARE(le16(20), 1);      // PCM
    QCOMPARE(le16(22), 1);      // mono
    QCOMPARE(le32(24), 22050u); // samples per second
    QCOMPARE(le16(34), 16);     // bits per sample
}

void tst_Icons::binderIcon_data()
{
    QTest::addColumn<int>("type");
    // The flags are added bits, as the pictures and row names show: 1 for text, 2 for a synopsis,
    // 4 for children, 8 for the pictures ending in "-S", 16 for a script and 64 for the white
    // folders. So 73 is 64 + 8 + 1 and gives "GroupWhiteWithText-S", and 29 is 16 + 8 + 4 + 1 and
    // gives "BinderScriptGroup-S".
    QTest::addColumn<int>("flags");
    QTest::addColumn<QString>("picture");

    // Every registered picture exists and is found under its own type and flags.
    const QList<std::tuple<int, int, const char *>> registered = {
        {0, 0, "Draft"},
        {1, 0, "Research"},
        {2, 0, "TrashEmpty"},
        {2, 4, "TrashFull"},
        {3, 0, "Group"},
        {3, 2, "GroupSynopsis"},
        {3, 10, "GroupSynopsis-S"},
        {3, 1, "GroupWithText"},
        {3, 9, "GroupWithText-S"},
        {3, 64, "GroupWhite"},
        {3, 66, "GroupWhiteSynopsis"},
        {3, 74, "GroupWhiteSynopsis-S"},
        {3, 65, "GroupWhiteWithText"},
        {3, 73, "GroupWhiteWithText-S"},
        {4, 0, "TextBlank"},
        {4, 8, "TextBlank-S"},
        {4, 1, "Text"},
        {4, 9, "Text-S"},
        {4, 2, "IndexCard"},
        {4, 10, "IndexCard-S"},
        {4, 4, "TextBlankGroup"},
        {4, 12, "TextBlankGroup-S"},
        {4, 5, "TextGroup"},
        {4, 13, "TextGroup-S"},
        {4, 6, "IndexCardGroup"},
        {4, 14, "IndexCardGroup-S"},
        {4, 25, "BinderScript-S"},
        {4, 17, "BinderScript"},
        {4, 24, "BinderScriptBlank-S"},
        {4, 16, "BinderScriptBlank"},
        {4, 28, "BinderScriptBlankGroup-S"},
        {4, 20, "BinderScriptBlankGroup"},
        {4, 29, "BinderScriptGroup-S"},
        {4, 21, "BinderScriptGroup"},
        {10, 0, "SavedSearch"},
        {10, 2, "SavedSearchSynopsis"},
        {10, 10, "SavedSearchSynopsis-S"},
        {10, 1, "SavedSearchWithText"},
        {10, 9, "SavedSearchWithText-S"},
        {5, 0, "Image"},
        {5, 4, "ImageGroup"},
        {6, 0, "PDF"},
        {6, 4, "PDFGroup"},
        {7, 0, "Movie"},
        {7, 4, "MovieGroup"},
        {8, 0, "WebDoc"},
        {8, 4, "WebGroup"},
    };
    for (const auto &entry : registered) {
        // The word "registered" in the tag keeps these rows apart from the fallback rows below,
        // some of which ask for the same type and flags again.
        QTest::newRow(qPrintable(QString("registered %1").arg(std::get<2>(entry))))
            << std::get<0>(entry) << std::get<1>(entry) << QString(std::get<2>(entry));
    }

    // The rows from here on describe the lookup as the program uses it, including combinations
    // that have no picture of their own and must fall back to a simpler one.
    QTest::newRow("empty trash") << 2 << 0 << "TrashEmpty";
    QTest::newRow("trash with items") << 2 << 4 << "TrashFull";
    QTest::newRow("research ignores flags") << 1 << 7 << "Research";
    QTest::newRow("draft ignores flags") << 0 << 7 << "Draft";
    QTest::newRow("folder: text wins over synopsis") << 3 << 3 << "GroupWithText";
    // 7 is text, synopsis and children together, and no folder picture is registered for it. The
    // text bit decides, so the result is the picture registered for 1.
    QTest::newRow("folder: text, synopsis, children") << 3 << 7 << "GroupWithText";
    QTest::newRow("folder with synopsis") << 3 << 2 << "GroupSynopsis";
    QTest::newRow("folder with children only") << 3 << 4 << "Group";
    QTest::newRow("blank text") << 4 << 0 << "TextBlank";
    QTest::newRow("text") << 4 << 1 << "Text";
    QTest::newRow("text: text wins over synopsis") << 4 << 3 << "Text";
    QTest::newRow("synopsis only") << 4 << 2 << "IndexCard";
    QTest::newRow("synopsis and children") << 4 << 6 << "IndexCardGroup";
    QTest::newRow("text with everything") << 4 << 7 << "TextGroup";
    QTest::newRow("script with text and children") << 4 << 21 << "BinderScriptGroup";
    // 23 is 16 + 4 + 2 + 1. With the synopsis bit dropped it becomes 21, which is registered as
    // "BinderScriptGroup".
    QTest::newRow("script with everything") << 4 << 23 << "BinderScriptGroup";
    // 18 is 16 + 2. There is no index card for scripts, so being a script counts for more than
    // having a synopsis, and the picture for 16 is used.
    QTest::newRow("script with synopsis only") << 4 << 18 << "BinderScriptBlank";
    QTest::newRow("saved search with text") << 10 << 3 << "SavedSearchWithText";
    QTest::newRow("image with children") << 5 << 4 << "ImageGroup";
    QTest::newRow("image with text flag") << 5 << 1 << "Image";
    QTest::newRow("pdf") << 6 << 0 << "PDF";
    QTest::newRow("movie with children") << 7 << 6 << "MovieGroup";
    QTest::newRow("web archive") << 8 << 0 << "WebDoc";
    // An empty picture name means that no icon is expected. Type 9 has no entry under any flags,
    // so there is nothing to fall back to.
    QTest::newRow("other files have none") << 9 << 0 << "";
    QTest::newRow("unknown type has none") << 42 << 1 << "";
}

void tst_Icons::binderIcon()
{
    QFETCH(int, type);
    QFETCH(int, flags);
    QFETCH(QString, picture);
    // The leading colons are needed: inside the class, the plain name would find this test slot
    // and not the function under test.
    const QIcon icon = ::binderIcon(type, flags);
    if (picture.isEmpty()) {
        QVERIFY(icon.isNull());
        return;
    }
    const QImage expected = resourceImage(":/BinderIcons/" + picture);
    QVERIFY(!expected.isNull());
    // The icon is asked for at the picture's own width, so no scaling comes between the two
    // images.
    QCOMPARE(imageOf(icon, expected.width()), expected);
}

void tst_Icons::colorSwatchOutline_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<bool>("square");
    QTest::addColumn<bool>("lightOutline");

    QTest::newRow("black round") << QColor(Qt::black) << false << true;
    QTest::newRow("black square") << QColor(Qt::black) << true << true;
    QTest::newRow("white round") << QColor(Qt::white) << false << false;
    QTest::newRow("white square") << QColor(Qt::white) << true << false;
    // This row and the next share hue and saturation and differ in lightness alone, 0.18 against
    // 0.22. The limit for changing the outline must therefore lie between the two.
    QTest::newRow("just below the lightness limit") << QColor::fromHslF(0.6, 0.5, 0.18) << true << true;
    QTest::newRow("just above the lightness limit") << QColor::fromHslF(0.6, 0.5, 0.22) << true << false;
}

void tst_Icons::colorSwatchOutline()
{
    QFETCH(QColor, color);
    QFETCH(bool, square);
    QFETCH(bool, lightOutline);

    const FOLIcon swatch = colorSwatchIcon(color, square);
    QCOMPARE(swatch.color, color);
    const QList<QSize> sizes = swatch.icon.availableSizes(QIcon::Normal, QIcon::Off);
    // The comparison covers the order as well as the sizes, so the pictures must be added from
    // small to large.
    QCOMPARE(sizes, QList<QSize>({QSize(16, 16), QSize(24, 24), QSize(32, 32)}));

    for (int size : {16, 24, 32}) {
        const QImage image = imageOf(swatch.icon, size);
        QCOMPARE(image.size(), QSize(size, size));
        // The middle shows the colour itself.
        QCOMPARE(QColor(image.pixel(size / 2, size / 2)).rgb(), color.rgb());
        // The outline runs along the edge, half transparent.
        const QColor edge = square ? image.pixelColor(0, size / 2) : image.pixelColor(size / 2, 0);
        // Half transparent is an alpha of about 128; the bound of 160 leaves room for smoothing
        // along the circle. An alpha of 0 would mean that no outline was drawn at this point. The
        // point is the middle of the left edge for a square and of the top edge for a circle,
        // where the shape touches the border.
        QVERIFY2(edge.alpha() > 0 && edge.alpha() <= 160, qPrintable(QString::number(edge.alpha())));
        // One channel is enough to tell a light line from a dark one. imageOf returns colours that
        // are not multiplied by alpha, so a half transparent white line still reads about 255 in
        // red, not 128.
        if (lightOutline)
            QVERIFY2(edge.red() > 200, qPrintable(edge.name()));
        else
            QVERIFY2(edge.red() < 60, qPrintable(edge.name()));
    }
}

void tst_Icons::colorSwatchShapeAndCache()
{
    const QColor colour(200, 40, 90);
    const FOLIcon round = colorSwatchIcon(colour, false);
    const FOLIcon square = colorSwatchIcon(colour, true);

    // A square reaches into its corners, a circle does not.
    QCOMPARE(imageOf(round.icon, 16).pixelColor(1, 1).alpha(), 0);
    QVERIFY(imageOf(square.icon, 16).pixelColor(1, 1).alpha() > 0);

    // The same colour and shape must give back the same icon, and the other shape a different one,
    // so the shape has to be part of the cache key along with the colour.
    QCOMPARE(colorSwatchIcon(colour, false).icon.cacheKey(), round.icon.cacheKey());
    QCOMPARE(colorSwatchIcon(colour, true).icon.cacheKey(), square.icon.cacheKey());
    QVERIFY(round.icon.cacheKey() != square.icon.cacheKey());

    // Colours that differ only in alpha are different swatches.
    QColor translucent = colour;
    translucent.setAlpha(100);
    const FOLIcon faded = colorSwatchIcon(translucent, false);
    QVERIFY(faded.icon.cacheKey() != round.icon.cacheKey());
    QCOMPARE(faded.color.alpha(), 100);
}

void tst_Icons::colorSwatchOfInvalidColourIsEmpty()
{
    // An invalid QColor has the RGB value of opaque black. The order matters: the invalid colour
    // is asked for first, so that an empty icon wrongly stored under black would turn up in the
    // last check.
    const FOLIcon swatch = colorSwatchIcon(QColor(), true);
    QVERIFY(swatch.icon.isNull());
    QVERIFY(!swatch.color.isValid());
    // It must not take the cache slot of black.
    QVERIFY(!colorSwatchIcon(Qt::black, true).icon.isNull());
}

void tst_Icons::folIconTravelsInVariants()
{
    // The lookup by name comes before fromValue, because fromValue registers the type itself and
    // would hide that it had not been registered until then.
    QVERIFY(QMetaType::type("FOLIcon") != QMetaType::UnknownType);
    const FOLIcon swatch = colorSwatchIcon(Qt::red, true);
    const QVariant variant = QVariant::fromValue(swatch);
    QVERIFY(variant.canConvert<FOLIcon>());
    QCOMPARE(variant.value<FOLIcon>(), swatch);
    QCOMPARE(variant.value<FOLIcon>().color, QColor(Qt::red));
}

void tst_Icons::templateOverlayKeepsSizesAndMarksCorner()
{
    const QPixmap overlay(":/BinderIcons/TemplateOverlay");
    QVERIFY(!overlay.isNull());

    QIcon plain;
    for (int size : {16, 32}) {
        QPixmap pixmap(size, size);
        pixmap.fill(QColor(0, 0, 255));
        plain.addPixmap(pixmap);
    }
    const QIcon marked = templateOverlayIcon(plain);
    // The lists must match in order too: one marked picture for each picture of the plain icon,
    // none added and none merged.
    QCOMPARE(marked.availableSizes(QIcon::Normal, QIcon::Off),
             plain.availableSizes(QIcon::Normal, QIcon::Off));

    for (int size : {16, 32}) {
        const QImage image = imageOf(marked, size);
        QCOMPARE(image.size(), QSize(size, size));
        // The top left keeps the icon; the lower right corner shows the overlay over it.
        QCOMPARE(image.pixel(0, 0), qRgb(0, 0, 255));
        // The expected picture is painted in the premultiplied format in which pixmaps with
        // transparency are usually held, so that blending rounds the same way. It is converted
        // only afterwards, to the format that imageOf returns.
        QImage expected(size, size, QImage::Format_ARGB32_Premultiplied);
        expected.fill(QColor(0, 0, 255));
        QPainter painter(&expected);
        // The overlay is drawn at its own size in both pictures, not scaled with the icon.
        // Subtracting its width and height from the icon's size puts its last column and row on
        // the icon's last column and row.
        painter.drawPixmap(size - overlay.width(), size - overlay.height(), overlay);
        painter.end();
        QCOMPARE(image, expected.convertToFormat(QImage::Format_ARGB32));
    }

    // An icon without pictures has nothing to mark, so the result must be empty too and must not
    // consist of the overlay alone.
    QVERIFY(templateOverlayIcon(QIcon()).availableSizes().isEmpty());
}

QTEST_MAIN(tst_Icons)
#include "tst_icons.moc"
