// The settings files themselves: what any content of a file reads as, what the
// stores write, and that files Qt's own INI format wrote read the same. It
// passes 1,000 lines with its tables of file contents; split it by store when
// it grows.
#include "folapplicationstate.h"
#include "folcompilesettings.h"
#include "foliniformat.h"
#include "foloptions.h"
#include "folprojectsettings.h"
#include "folsavefile.h"
#include "folstreamdecoder.h"
#include "foltabstop.h"

#include <QBuffer>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QVector>

#include <csignal>
#include <functional>
#include <memory>

#include <sys/resource.h>

// Puts files of chosen content before the settings stores and the INI reader beneath them, and
// checks what comes out. A hostile value must cost no more than itself, and ordinary text must
// read and be written just as Qt's own INI format does it. Builders in the unnamed namespace turn
// stream bytes into INI lines, and readBack turns a getter's result into text, so that a store
// over a bad file can be compared with one that has no file. Most work is done in a temporary
// folder that init replaces; the application state lives in the user's configuration folder
// instead.
class tst_SettingsFiles : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void hostileValuesReadTheDefault_data();
    void hostileValuesReadTheDefault();
    void hostileTextParses_data();
    void hostileTextParses();
    void oversizedFileIsNotRead();
    void damagedFilesReadSafely();
    void readsFromAnyDevice();

    void syntaxReadsAsQtReadsIt_data();
    void syntaxReadsAsQtReadsIt();
    void valuesAreWrittenAsQtWritesThem_data();
    void valuesAreWrittenAsQtWritesThem();
    void storesReadBackWhatTheyWrote();
    void filesQtWroteStillRead();
    void applicationStateSharesTheReader();
    void aFailedWriteKeepsTheFileAndSaysWhy();
    void aLinkIsReplacedWithTheKeysItHeld_data();
    void aLinkIsReplacedWithTheKeysItHeld();
    void thePreferencesAreWrittenThroughALink_data();
    void thePreferencesAreWrittenThroughALink();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // Gives the full path of the written file, or an empty string when it could not be written.
    QString writeFile(const QString &name, const QByteArray &content) const;
    QString freshCopy(const QString &file);

    std::unique_ptr<QTemporaryDir> m_dir;
    // Counts the copies over the whole run and is not reset by init, so no two copies get the same
    // name.
    int m_copies = 0;
};

namespace {

// Collects the warnings written while it lives.
class WarningCatcher
{
public:
    // Only one catcher may live at a time, as there is a single s_current and the destructor
    // clears it without bringing back an earlier one.
    WarningCatcher() : m_previous(qInstallMessageHandler(handle)) { s_current = this; }
    ~WarningCatcher()
    {
        // Qt's former handler comes back first, so no message can reach handle on behalf of a
        // catcher that is going away.
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    QStringList warnings;

private:
    static void handle(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        // The check for null covers the moment in the constructor when the handler is installed
        // but s_current is not yet set. Messages of any kind are held back while a catcher lives,
        // and only warnings are kept.
        if (type == QtWarningMsg && s_current)
            s_current->warnings.append(message);
    }
    // Static because Qt takes a plain function as message handler, which has no way to carry an
    // object along.
    static WarningCatcher *s_current;
    QtMessageHandler m_previous;
};
WarningCatcher *WarningCatcher::s_current = nullptr;

QByteArray streamed(QDataStream::Version version, const std::function<void(QDataStream &)> &write)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    // The caller has to name the version, as a variant is laid out differently in the versions
    // used here.
    stream.setVersion(version);
    write(stream);
    return bytes;
}

// Encoded data as an INI value holds it: every byte an escape.
QByteArray escaped(const QByteArray &bytes)
{
    QByteArray text;
    // A hex escape runs on as long as hex digits follow. That does no harm here, as a backslash or
    // the closing bracket comes next: the bytes 0 and 0x43 give \x0\x43. The cast to uchar keeps
    // bytes from 0x80 on from turning negative.
    for (const char c : bytes)
        text += "\\x" + QByteArray::number(uchar(c), 16);
    return text;
}

// The key goes in as it is, so the caller writes it in the file's own form, with backslashes
// between the groups.
QByteArray variantLine(const QByteArray &key, const QByteArray &bytes)
{
    return key + "=@Variant(" + escaped(bytes) + ")\n";
}

// Stored text formats take this form: a byte array whose content is itself a stream.
QByteArray byteArrayLine(const QByteArray &key, const QByteArray &bytes)
{
    return key + "=@ByteArray(" + escaped(bytes) + ")\n";
}

// A stored text format with one property whose value the writer of the bytes chose.
QByteArray formatWithProperty(int formatType, int property, const std::function<void(QDataStream &)> &value)
{
    return streamed(QDataStream::Qt_5_15, [&](QDataStream &s) {
        // This follows the way QTextFormat is streamed: the format type, then the property map as
        // a count and pairs of number and value. The count is fixed at 1, so value has to write
        // one whole variant, with its type and null flag.
        s << qint32(formatType) << quint32(1) << qint32(property);
        value(s);
    });
}

// The fields stand in the order in which QColor streams them, alpha before the components, with
// 0xffff as the full value. CMYK keeps its black in pad. The spec is a plain number, so that a row
// can pass one QColor does not have.
void writeColor(QDataStream &s, qint8 spec, quint16 a, quint16 r, quint16 g, quint16 b, quint16 pad = 0)
{
    s << spec << a << r << g << b << pad;
}

void writeIdentity(QDataStream &s)
{
    // The remainder is 0 at 0, 4 and 8, the diagonal of a matrix of three by three. A brush
    // streams such a matrix of nine doubles as its transform.
    for (int i = 0; i < 9; ++i)
        s << double(i % 4 == 0 ? 1 : 0);
}

QString described(const QVariant &value)
{
    QString text;
    // The debug text of a variant names its type along with its value, so a text "1" and a number
    // 1 do not look alike.
    QDebug(&text) << value;
    return text;
}

QString describedFormat(const QTextFormat &format)
{
    QString text;
    // The type is printed as well, since a character format and a block format without properties
    // would otherwise give the same text.
    QDebug(&text) << format.type() << format.properties();
    return text;
}

// The value a getter of a store gives, as text to compare.
QString readBack(FOLSettings &store, const QString &getter)
{
    // A cast to a class the store does not have gives null, so a getter's name counts only
    // together with its store: "charFormat" means one value in the preferences and another in the
    // compile settings.
    auto *options = qobject_cast<FOLOptions *>(&store);
    auto *project = qobject_cast<FOLProjectSettings *>(&store);
    auto *compile = qobject_cast<FOLCompileSettings *>(&store);
    if (options && getter == QLatin1String("blockFormat"))
        return describedFormat(options->blockFormatValue(FOLSettings::DefaultBlockFormat));
    if (options && getter == QLatin1String("charFormat"))
        return describedFormat(options->charFormatValue(FOLSettings::DefaultCharFormat));
    if (options && getter == QLatin1String("color"))
        return described(options->colorValue(FOLSettings::DividerColor));
    if (options && getter == QLatin1String("string"))
        return options->stringValue(FOLSettings::RulerMeasure);
    if (options && getter == QLatin1String("snap"))
        return options->stringValue(FOLSettings::RulerSnap);
    if (options && getter == QLatin1String("margin"))
        return QString::number(options->realValue(FOLSettings::TextMargin));
    if (options && getter == QLatin1String("font"))
        return options->fontValue(FOLSettings::TitleFont).toString();
    if (project && getter == QLatin1String("windowMaximized"))
        return described(project->windowMaximized());
    if (project && getter == QLatin1String("windowSize"))
        return described(project->windowSize());
    if (project && getter == QLatin1String("ignoreList"))
        return project->ignoreList().join(QLatin1Char('|'));
    if (project && getter == QLatin1String("editorSplitterState"))
        return QString::fromLatin1(project->editorSplitterState().toHex());
    if (project && getter == QLatin1String("expandedBinderItems"))
        return described(QVariant::fromValue(project->intListValue(FOLSettings::ExpandedBinderItems)));
    if (compile && getter == QLatin1String("charFormat"))
        return describedFormat(compile->charFormat(FOLCompileSettings::Text, false));
    return QStringLiteral("<no getter %1>").arg(getter);
}

// A store of the kind named, over the file of that kind in folder.
std::unique_ptr<FOLSettings> makeStore(const QString &kind, const QString &folder)
{
    if (kind == QLatin1String("options"))
        return std::make_unique<FOLOptions>(folder + QLatin1String("/hostile.prefs"));
    if (kind == QLatin1String("project"))
        return std::make_unique<FOLProjectSettings>(FOLProjectSettings::settingsFilePath(folder));
    // Any kind other than the two above is taken for compile settings, which are opened by folder
    // and not by file.
    return std::make_unique<FOLCompileSettings>(folder);
}

// Has to name the same file that makeStore opens for the kind, or a test would write its bad value
// where no store looks.
QString fileOfStore(const QString &kind, const QString &folder)
{
    if (kind == QLatin1String("options"))
        return folder + QLatin1String("/hostile.prefs");
    if (kind == QLatin1String("project"))
        return FOLProjectSettings::settingsFilePath(folder);
    return FOLCompileSettings::settingsFilePath(folder);
}

// Each kind of file holds one good value beside the bad one, in the same section.
QByteArray fileAround(const QString &kind, const QByteArray &line)
{
    // The line lands in the section opened here, so its key is relative to Options, to the top
    // level or to Text, depending on the kind. For the compile settings Body\charFormat becomes
    // Text/Body/charFormat.
    if (kind == QLatin1String("options"))
        return "[Options]\nGeneral\\saveInterval=9\n" + line;
    if (kind == QLatin1String("project"))
        return "visibilityFlags=7\n" + line;
    return "[Text]\nFolder\\included=false\n" + line;
}

// The values written by fileAround have to differ from the defaults, or a store that lost the
// whole section would still pass. The save interval, for one, is 9 here and 2 by default.
bool goodValueReads(FOLSettings &store, const QString &kind)
{
    if (kind == QLatin1String("options"))
        return store.intValue(FOLSettings::SaveInterval) == 9;
    if (kind == QLatin1String("project"))
        return qobject_cast<FOLProjectSettings *>(&store)->visibilityFlags() == 7;
    return !qobject_cast<FOLCompileSettings *>(&store)->isIncluded(FOLCompileSettings::Text,
                                                                   FOLCompileSettings::Folder);
}

QByteArray fileBytes(const QString &file)
{
    QFile in(file);
    // The marker keeps a file that cannot be read from passing for an empty one.
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<unreadable>");
}

// Same type and same value: QVariant's own comparison converts between types.
bool sameVariant(const QVariant &a, const QVariant &b)
{
    return a.userType() == b.userType() && a == b;
}

// Brings together many kinds of value that a format's properties can hold: texts, a list, numbers,
// colours, brushes and a pen.
QTextCharFormat richCharFormat()
{
    QTextCharFormat format;
    format.setFontFamily(QStringLiteral("DejaVu Serif"));
    format.setFontFamilies({QStringLiteral("DejaVu Serif"), QStringLiteral("DejaVu Sans")});
    format.setFontPointSize(12.5);
    format.setFontWeight(QFont::DemiBold);
    format.setFontItalic(true);
    format.setFontCapitalization(QFont::SmallCaps);
    format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
    format.setFontLetterSpacing(1.25);
    format.setUnderlineStyle(QTextCharFormat::DashDotLine);
    format.setUnderlineColor(QColor(0, 128, 255, 200));
    format.setForeground(QColor(20, 40, 60));
    // A colour in HSV inside a patterned brush, so that neither the colour's spec nor the pattern
    // may be flattened on the way.
    format.setBackground(QBrush(QColor::fromHsv(40, 30, 250), Qt::Dense4Pattern));
    QPen outline(QBrush(QColor::fromCmyk(10, 20, 30, 40)), 0.75, Qt::CustomDashLine, Qt::RoundCap,
                 Qt::BevelJoin);
    // The lengths go in pairs of dash and gap, so their number has to be even.
    outline.setDashPattern({3, 1.5, 0.5, 2});
    outline.setDashOffset(0.25);
    outline.setCosmetic(true);
    format.setTextOutline(outline);
    format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    format.setAnchorHref(QStringLiteral("https://example.org/a?b=c,d"));
    // A null string still sets the property; only an invalid variant would take it out. The
    // property therefore has to be there after reading as well.
    format.setToolTip(QString());
    // Numbers from UserProperty up are free for programs to use. The list holds an int and a text,
    // so variants inside a variant are covered too.
    format.setProperty(QTextFormat::UserProperty + 7, QVariantList{1, QStringLiteral("x")});
    return format;
}

QTextBlockFormat richBlockFormat()
{
    QTextBlockFormat format;
    format.setAlignment(Qt::AlignJustify);
    format.setTopMargin(6);
    format.setBottomMargin(12.5);
    format.setIndent(2);
    // A negative indent lets the first line begin to the left of the others.
    format.setTextIndent(-18);
    format.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
    format.setNonBreakableLines(true);
    format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    format.setMarker(QTextBlockFormat::MarkerType::Checked);
    format.setHeadingLevel(2);
    format.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                       QTextLength(QTextLength::PercentageLength, 50));
    // Each stop becomes a variant of QTextOption::Tab, which is not one of Qt's built-in variant
    // types, so a stream can carry it only once operators are registered for it. The last stop has
    // a delimiter beyond Latin-1, which needs both bytes of its QChar.
    format.setTabPositions({QTextOption::Tab(36, QTextOption::LeftTab),
                            QTextOption::Tab(144.5, QTextOption::CenterTab),
                            QTextOption::Tab(300, QTextOption::DelimiterTab, QChar(0x060C))});
    return format;
}

// Tab stops compare by value; the variants that hold them would compare their bytes.
void compareFormats(const QTextFormat &read, const QTextFormat &written)
{
    QCOMPARE(read.type(), written.type());
    QMap<int, QVariant> readProperties = read.properties();
    QMap<int, QVariant> writtenProperties = written.properties();
    // A character format has no tab stops, so for that kind both lists are empty and this passes.
    QCOMPARE(read.toBlockFormat().tabPositions(), written.toBlockFormat().tabPositions());
    // The maps are copies, so taking the stops out leaves the two formats as they were. Both sides
    // must lose the entry, or the comparison below would fail on it.
    readProperties.remove(QTextFormat::TabPositions);
    writtenProperties.remove(QTextFormat::TabPositions);
    QCOMPARE(readProperties, writtenProperties);
}

} // namespace

void tst_SettingsFiles::initTestCase()
{
    // Done once before the first test, because the rich block format streams its tab stops both
    // here and inside the stores.
    registerTabStopType();
}

void tst_SettingsFiles::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

QString tst_SettingsFiles::writeFile(const QString &name, const QByteArray &content) const
{
    const QString file = path(name);
    // Makes the folders on the way, so the name may contain some.
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile out(file);
    // A short write counts as a failure too. The file is closed when the function ends, before the
    // caller opens it by the path.
    if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size())
        return QString();
    return file;
}

// QSettings keeps what a file held for as long as the file is unchanged, so a
// file is read again only under another name.
QString tst_SettingsFiles::freshCopy(const QString &file)
{
    // The number goes in front and the old name stays whole behind it, so the copy keeps its
    // ending: the third copy of written.prefs is copy-3-written.prefs.
    const QString copy = path(QStringLiteral("copy-%1-%2").arg(++m_copies).arg(QFileInfo(file).fileName()));
    // QFile::copy does not overwrite, so an existing target gives an empty string, just as a
    // missing source does.
    return QFile::copy(file, copy) ? copy : QString();
}

void tst_SettingsFiles::hostileValuesReadTheDefault_data()
{
    QTest::addColumn<QString>("store");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("getter");

    // Values in @Variant use the Qt 4.0 layout, in which a variant's data follows its type
    // directly. The formats inside byte arrays use the 5.15 layout, with a null flag between the
    // two, which is why some rows write a qint8 after the type and others do not.
    const auto v40 = QDataStream::Qt_4_0;
    const int block = QTextFormat::BlockFormat;
    const int character = QTextFormat::CharFormat;

    // What fuzzing found: each of these crashed or aborted the program.
    QTest::newRow("paragraph format holding a polygon of 2^31 points")
        << "options"
        << byteArrayLine("TextEditing\\defaultBlockFormat",
                         formatWithProperty(block, QTextFormat::BlockAlignment,
                                            [](QDataStream &s) {
                                                // The count promises 2,147,483,646 points, and a
                                                // single int follows, half a point. Room reserved by
                                                // the count alone would be asked for long before the
                                                // data is found to end.
                                                s << quint32(QMetaType::QPolygon) << qint8(0)
                                                  << quint32(0x7ffffffe) << qint32(1);
                                            }))
        << "blockFormat";
    QTest::newRow("window state announcing 2^31 list entries")
        << "project"
        << variantLine(
               "windowMaximized",
               streamed(v40,
                        [](QDataStream &s) { s << quint32(QMetaType::QVariantList) << quint32(0x7fffffff); }))
        << "windowMaximized";
    // This count, 268,435,456, lies well within an int, so a check for overflow alone would let it
    // through.
    QTest::newRow("window state announcing a list too large to allocate")
        << "project"
        << variantLine(
               "windowMaximized",
               streamed(v40,
                        [](QDataStream &s) { s << quint32(QMetaType::QVariantList) << quint32(0x10000000); }))
        << "windowMaximized";
    QTest::newRow("colour whose spec is no colour spec")
        << "options"
        << variantLine("IndexCard\\Colors\\Divider", streamed(v40,
                                                              [](QDataStream &s) {
                                                                  s << quint32(QMetaType::QColor);
                                                                  // QColor's specs run from 0 for an invalid colour to
                                                                  // 5 for extended RGB, so 9 names none of them.
                                                                  writeColor(s, 9, 0xffff, 0x1234, 0, 0);
                                                              }))
        << "color";

    // Their relatives.
    QTest::newRow("string list announcing 2^31 strings")
        << "project"
        << variantLine("ignoreList", streamed(v40,
                                              [](QDataStream &s) {
                                                  // The zero at the end is the length of a first,
                                                  // empty string; the others that the count promises
                                                  // are missing.
                                                  s << quint32(QMetaType::QStringList) << quint32(0x7fffffff)
                                                    << quint32(0);
                                              }))
        << "ignoreList";
    QTest::newRow("byte array longer than the value")
        << "project"
        << variantLine("editorSplitterState", streamed(v40,
                                                       [](QDataStream &s) {
                                                           s << quint32(QMetaType::QByteArray)
                                                             << quint32(0x7ffffff0);
                                                           // Raw data goes in without a length of its own, so
                                                           // the length written before it can promise far more
                                                           // than these three bytes.
                                                           s.writeRawData("abc", 3);
                                                       }))
        << "editorSplitterState";
    QTest::newRow("lists nested deeper than any stored value")
        << "project"
        << variantLine("windowMaximized", streamed(v40,
                                                   [](QDataStream &s) {
                                                       // Forty lists, each holding the next as its only
                                                       // entry, with a true in the middle. The data is
                                                       // complete, so it is not a missing byte that ends
                                                       // the reading.
                                                       for (int level = 0; level < 40; ++level)
                                                           s << quint32(QMetaType::QVariantList)
                                                             << quint32(1);
                                                       s << quint32(QMetaType::Bool) << qint8(1);
                                                   }))
        << "windowMaximized";
    QTest::newRow("colour hue past a full turn")
        << "options"
        << variantLine("IndexCard\\Colors\\Divider", streamed(v40,
                                                              [](QDataStream &s) {
                                                                  s << quint32(QMetaType::QColor);
                                                                  // QColor keeps a hue in hundredths of a degree, so a
                                                                  // full turn is 36000 and 50000 lies beyond it.
                                                                  writeColor(s, QColor::Hsv, 0xffff, 50000,
                                                                             100, 100);
                                                              }))
        << "color";
    QTest::newRow("extended colour that is not a number")
        << "options"
        << variantLine("IndexCard\\Colors\\Divider", streamed(v40,
                                                              [](QDataStream &s) {
                                                                  s << quint32(QMetaType::QColor);
                                                                  // Extended colours keep half-precision floats in the
                                                                  // same 16-bit fields: 0x3c00 is an alpha of 1.0, and
                                                                  // 0x7e00 is a red that is not a number.
                                                                  writeColor(s, QColor::ExtendedRgb, 0x3c00,
                                                                             0x7e00, 0, 0);
                                                              }))
        << "color";
    // After the type 0x43 and the spec 1 comes one byte, where the alpha alone takes two.
    QTest::newRow("colour cut short")
        << "options" << QByteArray("IndexCard\\Colors\\Divider=@Variant(\\0\\0\\0\\x43\\x1\\xff)\n")
        << "color";
    // The font is streamed whole and correctly; it is the type that has no place in a store.
    QTest::newRow("value of a type no store keeps")
        << "options"
        << variantLine("Ruler\\measure",
                       streamed(v40, [](QDataStream &s) { s << quint32(QMetaType::QFont) << QFont(); }))
        << "string";
    // QSettings has this marker of its own for dates and times; 0x10 is the type number of
    // QDateTime.
    QTest::newRow("date and time") << "options"
                                   << QByteArray("Ruler\\measure=@DateTime(\\0\\0\\0\\x10\\0\\0\\0\\0)\n")
                                   << "string";
    // Values that read but lie outside what the preferences dialog offers: the
    // ruler would paint the first ones for ever.
    QTest::newRow("ruler step of a billionth of a point")
        << "options" << QByteArray("Ruler\\measure=1e-9pt\n") << "string";
    // The length is above zero, so the lower limit has to be a real one and not merely a test for
    // nothing.
    QTest::newRow("ruler step of a hundredth of a point")
        << "options" << QByteArray("Ruler\\measure=0.01pt\n") << "string";
    QTest::newRow("ruler step of no length") << "options" << QByteArray("Ruler\\measure=0in\n") << "string";
    // 1e300 is still a finite double, so looking for infinity would not be enough.
    QTest::newRow("ruler step longer than any offered")
        << "options" << QByteArray("Ruler\\measure=1e300pt\n") << "string";
    QTest::newRow("ruler step that is no length") << "options" << QByteArray("Ruler\\measure=wide\n")
                                                  << "string";
    QTest::newRow("snap backwards") << "options" << QByteArray("Ruler\\snap=-1in\n") << "snap";
    // A mile is 5280 feet of 12 inches, 63,360 in all.
    QTest::newRow("snap of a mile") << "options" << QByteArray("Ruler\\snap=63360in\n") << "snap";
    QTest::newRow("editor margin far to the left")
        << "options" << QByteArray("TextEditing\\margin=-1e300\n") << "margin";
    // Text such as "nan" does convert to a double. That value compares false with both ends of a
    // range, so a test that only asks whether it is too small or too large would accept it.
    QTest::newRow("editor margin that is not a number")
        << "options" << QByteArray("TextEditing\\margin=nan\n") << "margin";
    QTest::newRow("size in words") << "project" << QByteArray("windowSize=@Size(wide tall)\n")
                                   << "windowSize";
    // The form takes two numbers. A third makes the whole value unreadable and is not simply
    // passed over.
    QTest::newRow("size with a third number")
        << "project" << QByteArray("windowSize=@Size(1 2 3)\n") << "windowSize";
    QTest::newRow("outline pen with style bits that name no style")
        << "options"
        << byteArrayLine("TextEditing\\defaultCharFormat",
                         formatWithProperty(character, QTextFormat::TextOutline,
                                            [](QDataStream &s) {
                                                // A pen streams its line, cap and join styles in one
                                                // number, then the cosmetic flag, the width, the
                                                // brush, the miter limit, the dashes, their offset
                                                // and a flag for the default width. 0x0fff sets
                                                // every bit of the three style masks at once.
                                                s << quint32(QMetaType::QPen) << qint8(0) << quint16(0x0fff)
                                                  << false << 1.0;
                                                // The pen's brush starts here, with its pattern,
                                                // colour and transform.
                                                s << quint8(Qt::SolidPattern);
                                                writeColor(s, QColor::Rgb, 0xffff, 0, 0, 0);
                                                writeIdentity(s);
                                                // The pen ends in good order, with a miter limit of
                                                // 2, no dashes and no offset, so the style is the
                                                // one field that is wrong.
                                                s << 2.0 << quint32(0) << 0.0 << false;
                                            }))
        << "charFormat";
    QTest::newRow("pen with two billion dashes")
        << "options"
        << byteArrayLine("TextEditing\\defaultCharFormat",
                         formatWithProperty(character, QTextFormat::TextOutline,
                                            [](QDataStream &s) {
                                                s << quint32(QMetaType::QPen) << qint8(0)
                                                  << quint16(Qt::CustomDashLine) << false << 1.0
                                                  << quint8(Qt::SolidPattern);
                                                writeColor(s, QColor::Rgb, 0xffff, 0, 0, 0);
                                                writeIdentity(s);
                                                // The dash pattern announces 2,147,483,647 lengths
                                                // and holds one.
                                                s << 2.0 << quint32(0x7fffffff) << 1.0;
                                            }))
        << "charFormat";
    QTest::newRow("brush with a gradient")
        << "options"
        << byteArrayLine("TextEditing\\defaultCharFormat",
                         formatWithProperty(character, QTextFormat::ForegroundBrush,
                                            [](QDataStream &s) {
                                                s << quint32(QMetaType::QBrush) << qint8(0)
                                                  << quint8(Qt::LinearGradientPattern);
                                                writeColor(s, QColor::Rgb, 0xffff, 0, 0, 0);
                                                // With a gradient pattern, more data follows the
                                                // colour, beginning with the gradient's type. Here
                                                // it breaks off after one further number.
                                                s << qint32(QGradient::LinearGradient) << quint32(0x7fffffff);
                                            }))
        << "charFormat";
    QTest::newRow("tab stop of an unknown kind")
        << "options"
        << byteArrayLine("TextEditing\\defaultBlockFormat",
                         formatWithProperty(block, QTextFormat::TabPositions,
                                            [](QDataStream &s) {
                                                s << quint32(QMetaType::QVariantList) << qint8(0)
                                                  << quint32(1);
                                                // A type that is not built in is streamed as User
                                                // with its name behind it. The name counts its
                                                // closing zero, so the 16 characters make 17 bytes.
                                                s << quint32(QMetaType::User) << qint8(0)
                                                  << QByteArray("QTextOption::Tab", 17);
                                                // QTextOption has the tab types 0 to 3, so 9 is none
                                                // of them. The position of 36 and the empty
                                                // delimiter are in order.
                                                s << qint16(9) << 36.0 << quint16(0);
                                            }))
        << "blockFormat";
    QTest::newRow("type known only by a name")
        << "options"
        << byteArrayLine("TextEditing\\defaultBlockFormat",
                         formatWithProperty(block, QTextFormat::UserProperty,
                                            [](QDataStream &s) {
                                                // The name has 15 characters and a closing zero, 16
                                                // bytes, and the count behind it would again ask for
                                                // two billion entries.
                                                s << quint32(QMetaType::User) << qint8(0)
                                                  << QByteArray("QList<QPolygon>", 16) << quint32(0x7fffffff);
                                            }))
        << "blockFormat";
    // The eight bytes are complete, but a number that is not one would spread through any sum it
    // enters.
    QTest::newRow("length that is not a number")
        << "options"
        << byteArrayLine("TextEditing\\defaultBlockFormat",
                         formatWithProperty(
                             block, QTextFormat::LineHeight,
                             [](QDataStream &s) { s << quint32(QMetaType::Double) << qint8(0) << qQNaN(); }))
        << "blockFormat";
    QTest::newRow("format with bytes after its end")
        << "options"
        << byteArrayLine("TextEditing\\defaultBlockFormat",
                         formatWithProperty(block, QTextFormat::LineHeight,
                                            [](QDataStream &s) {
                                                // The 1.5 completes the only property, so the four
                                                // bytes behind it belong to nothing. A format has to
                                                // end where its bytes end, or it is refused as a
                                                // whole.
                                                s << quint32(QMetaType::Double) << qint8(0) << 1.5
                                                  << quint32(7);
                                            }))
        << "blockFormat";
    // The same promise of points as in the first row, this time under a property that holds a font
    // family and through the compile settings.
    QTest::newRow("compile format holding a polygon")
        << "compile"
        << byteArrayLine("Body\\charFormat", formatWithProperty(character, QTextFormat::FontFamily,
                                                                [](QDataStream &s) {
                                                                    s << quint32(QMetaType::QPolygon)
                                                                      << qint8(0) << quint32(0x7ffffffe);
                                                                }))
        << "charFormat";
}

void tst_SettingsFiles::hostileValuesReadTheDefault()
{
    QFETCH(QString, store);
    QFETCH(QByteArray, line);
    QFETCH(QString, getter);

    // The test writes no file for this store, so it gives the defaults, whatever they are, and the
    // table need not repeat them.
    const QString clean = path(QStringLiteral("clean"));
    const QString hostile = path(QStringLiteral("hostile"));
    const QString file = fileOfStore(store, hostile);
    QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(fileAround(store, line));
    // Closed before a store opens the file, as part of the content may still sit in QFile's
    // buffer.
    out.close();

    // Set up before the store is made, so that a warning given while it is being constructed is
    // caught too.
    WarningCatcher catcher;
    const std::unique_ptr<FOLSettings> settings = makeStore(store, hostile);
    // Both stores are read while the catcher lives, so the single warning counted below also shows
    // that the store without a file gave none.
    QCOMPARE(readBack(*settings, getter), readBack(*makeStore(store, clean), getter));
    // Only that value is lost: the rest of its section still reads.
    QVERIFY(goodValueReads(*settings, store));
    // A value that was dropped does not make the file a faulty one, unlike the size that
    // oversizedFileIsNotRead tests.
    QCOMPARE(settings->status(), QSettings::NoError);
    // One bad value gives one warning, however often the store is asked afterwards in this test.
    QCOMPARE(catcher.warnings.size(), 1);
    QVERIFY2(catcher.warnings.at(0).contains(file), qPrintable(catcher.warnings.at(0)));
}

void tst_SettingsFiles::hostileTextParses_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("keys");
    // Dropped keys and lines without a value, added together.
    QTest::addColumn<int>("problems");

    // Each of these takes as long as the text is long, not its square.
    QTest::newRow("unterminated section headers") << QByteArray("[\n").repeated(200000) << 0 << 200000;
    // The open quote takes in all the line breaks behind it, so the 200,000 lines are one value of
    // one key.
    QTest::newRow("one quote opening a value that never ends")
        << QByteArray("a=\"") + QByteArray("x\n").repeated(200000) << 1 << 0;
    // Each line sets the same key again, so one key is left; comments are no problem to report.
    QTest::newRow("comments after every key") << QByteArray("a=1;;;\n").repeated(100000) << 1 << 0;
    // A hex escape takes all the digits that follow it, far more than any number type holds, and
    // the key must survive that.
    QTest::newRow("an escape of a million hex digits")
        << QByteArray("a=\\x") + QByteArray("f").repeated(1000000) << 1 << 0;
    // A million commas part 1,000,001 empty items, which still belong to a single key.
    QTest::newRow("a million list items") << QByteArray("a=") + QByteArray(",").repeated(1000000) << 1 << 0;
    // None of these signs begins a complete escape, and the last %U lacks its four digits. The key
    // is kept all the same and nothing is reported.
    QTest::newRow("percent signs in a key") << QByteArray("%").repeated(100000) + "%U=1" << 1 << 0;
    // With no line break and no equals sign this is a single line without a value.
    QTest::newRow("no line breaks, only bytes") << QByteArray(50000, '\x01') << 0 << 1;
    // A line that begins with the equals sign has no key, and it is reported both at the top level
    // and inside a section.
    QTest::newRow("empty keys") << QByteArray("=1\n[S]\n=2\n") << 0 << 2;
}

void tst_SettingsFiles::hostileTextParses()
{
    QFETCH(QByteArray, text);
    QFETCH(int, keys);
    QFETCH(int, problems);

    FOLIniFormat::Problems found;
    const QSettings::SettingsMap map = FOLIniFormat::parse(text, &found);
    QCOMPARE(map.size(), keys);
    // One of the two is a list of names and the other a plain number, so the list adds its size.
    QCOMPARE(found.droppedKeys.size() + found.linesWithoutValue, problems);
}

void tst_SettingsFiles::oversizedFileIsNotRead()
{
    // The file begins with a sound setting of 9. Reading 2 below therefore shows that not even its
    // start was used.
    const QString file = writeFile(QStringLiteral("huge.prefs"), "[Options]\nGeneral\\saveInterval=9\n");
    QFile grow(file);
    // One byte above the limit, so that the limit itself is what the test meets.
    QVERIFY(grow.resize(FOLIniFormat::maximumFileSize + 1)); // sparse: no disk used

    WarningCatcher catcher;
    const FOLOptions options(file);
    QCOMPARE(options.intValue(FOLSettings::SaveInterval), 2);
    // Here the whole file is refused, so the status reports an error, which it does not for a
    // single bad value.
    QCOMPARE(options.status(), QSettings::FormatError);
    QCOMPARE(catcher.warnings.size(), 1);
    QVERIFY(catcher.warnings.at(0).contains(QLatin1String("larger")));

    // An import of it is refused and leaves the store as it was.
    FOLOptions store(path(QStringLiteral("mine.prefs")));
    store.setInt(FOLSettings::SaveInterval, 5);
    // The import works on a store with a value of its own, as a refusal must not clear what was
    // there.
    QVERIFY(!store.importFromFile(file));
    QCOMPARE(store.intValue(FOLSettings::SaveInterval), 5);
}

void tst_SettingsFiles::damagedFilesReadSafely()
{
    // Files the stores wrote, damaged at random: whatever a file holds, reading
    // it and every value in it ends normally.
    const QStringList fixtures{QStringLiteral("qt-written.prefs"), QStringLiteral("qt-written-ui.ini"),
                               QStringLiteral("qt-written-compile.ini")};
    // A fixed seed makes each run do the same damage, so a round that fails can be repeated.
    QRandomGenerator random(20240531);
    int formatsRead = 0;
    for (int round = 0; round < 3000; ++round) {
        // The file is read anew each round, so damage does not pile up. The remainder takes the
        // three files in turn, 1000 rounds each.
        QByteArray text = fileBytes(QStringLiteral(FOLIANTER_TEST_DATA "/") + fixtures.at(round % 3));
        // bounded(8) gives 0 to 7, so a text is damaged one to eight times.
        const int damages = 1 + random.bounded(8);
        // A cut at position 0 leaves nothing, and a random position in an empty text does not
        // exist, so the loop ends there.
        for (int i = 0; i < damages && !text.isEmpty(); ++i) {
            const int at = random.bounded(text.size());
            switch (random.bounded(4)) {
            case 0:
                text[at] = char(random.bounded(256));
                break;
            case 1:
                text.truncate(at);
                break;
            case 2:
                // One to four copies of the same random byte.
                text.insert(at, QByteArray(1 + random.bounded(4), char(random.bounded(256))));
                break;
            default:
                // Near the end of the text fewer than the chosen 1 to 16 bytes are left, and
                // remove takes just those.
                text.remove(at, 1 + random.bounded(16));
                break;
            }
        }
        const QSettings::SettingsMap map = FOLIniFormat::parse(text);
        // Values in @Variant have been decoded by parse already. Text formats come out of it as
        // plain byte arrays, so they are decoded here to reach that code too.
        for (const QVariant &value : map) {
            QTextFormat format;
            if (value.userType() == QMetaType::QByteArray &&
                FOLStreamDecoder::decodeTextFormat(value.toByteArray(), QDataStream::Qt_5_15, &format))
                ++formatsRead;
        }
    }
    QVERIFY(formatsRead > 0); // the damage left many formats whole
}

void tst_SettingsFiles::readsFromAnyDevice()
{
    // One sound key, and one whose colour breaks off after its spec.
    QByteArray text(
        "[Options]\nGeneral\\saveInterval=9\nIndexCard\\Colors\\Divider=@Variant(\\0\\0\\0\\x43\\x9)\n");
    // A buffer has no path, so the reader cannot count on a file behind the device.
    QBuffer buffer(&text);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    QSettings::SettingsMap map;
    WarningCatcher catcher;
    // The result is true although a key was lost: a bad value is told by a warning and not by
    // failure.
    QVERIFY(FOLIniFormat::readDevice(buffer, map));
    // The bad key is missing from the map altogether and does not stand there with an invalid
    // value.
    QCOMPARE(map.keys(), QStringList{QStringLiteral("Options/General/saveInterval")});
    QCOMPARE(catcher.warnings.size(), 1);
    // The warning names the key as a program would ask for it, with its section and slashes, not
    // with the file's backslashes.
    QVERIFY(catcher.warnings.at(0).contains(QLatin1String("Options/IndexCard/Colors/Divider")));
}

void tst_SettingsFiles::syntaxReadsAsQtReadsIt_data()
{
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("comments and blank lines") << QByteArray("; note\n\n[S]\n  ; another\nk=1 ; trailing\n\n");
    // In Qt's format [General] stands for no section at all, while [%General] is a section that is
    // really called General. The last header tries the first one in lower case.
    QTest::newRow("General is the top level")
        << QByteArray("[General]\na=1\n[%General]\nb=2\n[general]\nc=3\n");
    // %20 is a space, %25 a percent sign and %U00e9 a character given by four digits. The last key
    // holds percent signs that begin no valid escape.
    QTest::newRow("escaped keys") << QByteArray("[a%20b]\nc%25d=1\n%U00e9t%C3=2\nx\\y=3\nbad%zz%=4\n");
    // The value of c runs over a line break because the quotes are still open, and d goes on after
    // its closing quote.
    QTest::newRow("quoted values") << QByteArray("a=\"x, y\"\nb=\" lead\"\nc=\"two\nlines\"\nd=\"a\"b\n");
    // A comma outside quotes makes a list and one inside does not, so b has the two items "a,b"
    // and "c".
    QTest::newRow("lists") << QByteArray("a=1, 2, 3\nb=\"a,b\", c\nc=x,\nd=,\ne= x , y \n");
    // \x41 is hexadecimal and \101 octal, and both are the letter A. A backslash at the end of a
    // line joins the next line to the value.
    QTest::newRow("escapes") << QByteArray(
        "a=\\a\\b\\f\\n\\r\\t\\v\\\"\\?\\'\\\\\nb=\\x41\\101\\x\\q\\0\nc=tab\\\n   continued\nd=\\x1F600z\n");
    QTest::newRow("spaces and tabs") << QByteArray("  a \t=  x  \nb=x\\t \nc=\" \"\n");
    // Covers both characters together in either order as well as each of them alone.
    QTest::newRow("line ends of every kind") << QByteArray("[S]\r\na=1\r\nb=2\rc=3\n\rd=4");
    // The three bytes at the start make the text UTF-8, so the two bytes of the last letter are
    // read as one character.
    QTest::newRow("UTF-8 after a byte order mark") << QByteArray("\xef\xbb\xbf[S]\na=zo\xc3\xab\n");
    // Without those bytes the text is Latin-1, where the same letter is the single byte 0xeb.
    QTest::newRow("Latin-1 without one") << QByteArray("a=zo\xeb\nk\xe9=1\n");
    // The second [S] goes on with the first, and the later value of a replaces the earlier one.
    QTest::newRow("repeated keys and sections") << QByteArray("[S]\na=1\n[T]\nb=1\n[S]\na=2\nc=3\n");
    // A doubled @ is how a text that begins with one is written. The lines i and j put such
    // markers into lists, where each item is decoded for itself.
    QTest::newRow("encoded values Qt writes") << QByteArray(
        "a=@@x\nb=@String(x\\0y)\nc=@Invalid()\nd=@Size(1 2)\ne=@Point(-1 2)\nf=@Rect(1 2 3 "
        "4)\ng=@ByteArray(a\\xff\\0)\nh=@Variant(\\0\\0\\0\\x43\\x1\\xff\\xff\\0\\0\\xff\\xff\\0\\0\\0\\0)"
        "\ni=@@, @@x, y\nj=@Invalid(), a\n");
    QTest::newRow("unterminated section") << QByteArray("[S\na=1\n[T]x\nb=2\n");
    QTest::newRow("lines without a value") << QByteArray("junk\na=1\n\"quoted=junk\"\n");
    // The third is an empty byte array, which must not turn into an empty text.
    QTest::newRow("empty values") << QByteArray("a=\nb=\"\"\nc=@ByteArray()\n");
    QTest::newRow("backslash at the end") << QByteArray("a=x\\");
}

void tst_SettingsFiles::syntaxReadsAsQtReadsIt()
{
    QFETCH(QByteArray, text);

    // What Qt's own INI reader makes of the same text (none of it is hostile).
    const QString file = writeFile(QStringLiteral("syntax.ini"), text);
    // Qt's own reader gives the expected values, so they follow the Qt version in use and need not
    // be kept up to date by hand.
    const QSettings qt(file, QSettings::IniFormat);
    QSettings::SettingsMap expected;
    for (const QString &key : qt.allKeys())
        expected.insert(key, qt.value(key));

    const QSettings::SettingsMap read = FOLIniFormat::parse(text);
    // Keys are compared first, as a missing one would otherwise show only as an invalid value.
    // Both lists come sorted, because QMap keeps its keys in order.
    QCOMPARE(read.keys(), expected.keys());
    for (auto it = expected.constBegin(); it != expected.constEnd(); ++it)
        QVERIFY2(sameVariant(read.value(it.key()), it.value()),
                 qPrintable(it.key() + QLatin1String(": ") + described(read.value(it.key())) +
                            QLatin1String(" against ") + described(it.value())));
}

void tst_SettingsFiles::valuesAreWrittenAsQtWritesThem_data()
{
    QTest::addColumn<QVariant>("value");

    QTest::newRow("true") << QVariant(true);
    QTest::newRow("false") << QVariant(false);
    // One above the smallest int, -2147483648.
    QTest::newRow("int") << QVariant(-2147483647);
    // Two to the power of 40 is 1,099,511,627,776, far past an int.
    QTest::newRow("long long") << QVariant(qlonglong(1) << 40);
    QTest::newRow("real") << QVariant(0.1);
    QTest::newRow("whole real") << QVariant(20.0);
    QTest::newRow("tiny real") << QVariant(-1.5e-300);
    QTest::newRow("empty string") << QVariant(QString(""));
    QTest::newRow("string with separators") << QVariant(QStringLiteral("a, b; c = d"));
    QTest::newRow("string with outer spaces") << QVariant(QStringLiteral("  x  "));
    QTest::newRow("string with quotes and backslashes") << QVariant(QStringLiteral("\"q\" \\ \\x41"));
    // Text that looks like an encoded value has to be marked as text, or it would be decoded on
    // the next read.
    QTest::newRow("string starting with @") << QVariant(QStringLiteral("@Variant(x)"));
    // The characters after the zero are hex digits themselves and must not be read as part of its
    // escape.
    QTest::newRow("string with a zero character") << QVariant(QString(QChar(0)) + QStringLiteral("1a"));
    // Character 1 written as \x1 with a plain 2 behind it would read as \x12, so the writer has to
    // set the 2 apart.
    QTest::newRow("string with control characters")
        << QVariant(QStringLiteral("tab\tline\nbell\a") + QChar(1) + QStringLiteral("2"));
    // The last symbol lies beyond 16 bits, so a QString holds it as two characters.
    QTest::newRow("string beyond Latin-1") << QVariant(QString::fromUtf8("zoë € 1 \xf0\x9f\x98\x80 f"));
    QTest::newRow("font") << QVariant(
        QFont(QStringLiteral("DejaVu Serif"), 13, QFont::Bold, true).toString());
    QTest::newRow("int list") << QVariant(QStringLiteral("0 2 1 65534"));
    QTest::newRow("rgb colour") << QVariant(QColor(170, 0, 0));
    QTest::newRow("colour with alpha") << QVariant(QColor(1, 2, 3, 4));
    QTest::newRow("hsv colour") << QVariant(QColor::fromHsv(300, 128, 200, 100));
    // A hue of -1 means that the colour has none, as with greys.
    QTest::newRow("colourless hsv colour") << QVariant(QColor::fromHsv(-1, 0, 128));
    QTest::newRow("cmyk colour") << QVariant(QColor::fromCmyk(10, 20, 30, 40, 50));
    QTest::newRow("hsl colour") << QVariant(QColor::fromHsl(200, 50, 60));
    // Parts outside 0 to 1 do not fit plain RGB, so QColor makes this an extended colour.
    QTest::newRow("extended colour") << QVariant(QColor::fromRgbF(1.5, -0.25, 0.5));
    QTest::newRow("invalid colour") << QVariant(QColor());
    QTest::newRow("empty byte array") << QVariant(QByteArray(""));
    QByteArray everyByte;
    for (int b = 0; b < 256; ++b)
        everyByte += char(b);
    // The text added at the end puts a hex digit right behind the byte 0xff, which is written as
    // an escape, and a closing bracket inside the value.
    QTest::newRow("every byte") << QVariant(everyByte + "0)1@");
    QSplitter splitter;
    // The splitter takes ownership of the widgets added to it, so they are deleted along with it.
    splitter.addWidget(new QWidget);
    splitter.addWidget(new QWidget);
    splitter.setSizes({120, 480});
    QTest::newRow("splitter state") << QVariant(splitter.saveState());
    QTest::newRow("character format") << QVariant(
        streamed(QDataStream::Qt_5_15, [](QDataStream &s) { s << QTextFormat(richCharFormat()); }));
    QTest::newRow("block format with tab stops") << QVariant(
        streamed(QDataStream::Qt_5_15, [](QDataStream &s) { s << QTextFormat(richBlockFormat()); }));
    QTest::newRow("window size") << QVariant(QSize(900, 700));
    // This is how a QSize says that it is not valid.
    QTest::newRow("no window size") << QVariant(QSize(-1, -1));
    QTest::newRow("window position") << QVariant(QPoint(-20, 35));
    QTest::newRow("rectangle") << QVariant(QRect(1, -2, 300, 400));
    QTest::newRow("empty string list") << QVariant(QStringList());
    // With one entry there is no comma to tell a list, so Qt reads it back as plain text and the
    // reader has to do the same.
    QTest::newRow("one string") << QVariant(QStringList{QStringLiteral("Folianter")});
    // Must stay distinct from the empty list two rows above.
    QTest::newRow("one empty string") << QVariant(QStringList{QString()});
    QTest::newRow("strings with commas and @") << QVariant(
        QStringList{QStringLiteral("a,b"), QStringLiteral("@x"), QStringLiteral(" c "), QString()});
    QTest::newRow("no value") << QVariant();
}

void tst_SettingsFiles::valuesAreWrittenAsQtWritesThem()
{
    QFETCH(QVariant, value);

    const QString qtFile = path(QStringLiteral("qt.ini"));
    {
        // In a scope of its own because QSettings writes the file when it is destroyed at the
        // latest.
        QSettings qt(qtFile, QSettings::IniFormat);
        qt.setValue(QStringLiteral("Group/key"), value);
    }
    const QByteArray qtText = fileBytes(qtFile);

    // Byte for byte what Qt writes, so other programs and older copies read it.
    QSettings::SettingsMap values;
    values.insert(QStringLiteral("Group/key"), value);
    QCOMPARE(FOLIniFormat::compose(values), qtText);

    // And read back as Qt reads it back.
    const QSettings qtReread(freshCopy(qtFile), QSettings::IniFormat);
    // The expected value is what Qt reads back, not what was stored, since the text of an INI file
    // does not keep every type: an int returns as a string.
    const QVariant expected = qtReread.value(QStringLiteral("Group/key"));
    FOLIniFormat::Problems problems;
    const QSettings::SettingsMap read = FOLIniFormat::parse(qtText, &problems);
    // What Qt wrote must not only read right but also raise no complaint, or sound files would
    // cause warnings.
    QVERIFY(problems.isEmpty());
    // Asked separately because a missing key also gives an invalid variant, which is just what the
    // last row expects as its value.
    QVERIFY(read.contains(QStringLiteral("Group/key")));
    const QVariant readValue = read.value(QStringLiteral("Group/key"));
    QVERIFY2(sameVariant(readValue, expected),
             qPrintable(described(readValue) + QLatin1String(" against ") + described(expected)));
}

void tst_SettingsFiles::storesReadBackWhatTheyWrote()
{
    const QString folder = path(QStringLiteral("Novel.folia"));
    QSplitter splitter;
    splitter.addWidget(new QWidget);
    splitter.addWidget(new QWidget);
    splitter.setSizes({120, 480});
    const QByteArray splitterState = splitter.saveState();
    const QFont font(QStringLiteral("DejaVu Sans Mono"), 11, QFont::Bold, true);
    // One colour for each way QColor can hold one, with the invalid colour last. They go to the
    // first six colour ids in turn.
    const QColor colors[] = {QColor(1, 2, 3, 4),           QColor::fromHsv(300, 128, 200),
                             QColor::fromCmyk(1, 2, 3, 4), QColor::fromHsl(20, 30, 40),
                             QColor::fromRgbF(1.5, 0, 0),  QColor()};
    WarningCatcher catcher; // nothing is written that would not read back, nothing read is dropped
    {
        FOLOptions options(path(QStringLiteral("written.prefs")));
        options.setBool(FOLSettings::SmartQuotes, false);
        options.setInt(FOLSettings::CursorWidth, -7);
        options.setReal(FOLSettings::DefaultVolume, 0.1);
        options.setString(FOLSettings::DefaultTemplatePath, QString::fromUtf8("/home/zoë/a, b;c"));
        for (int id = 0; id < 6; ++id)
            options.setColor(FOLSettings::ColorKey(id), colors[id]);
        options.setFont(FOLSettings::StatusFont, font);
        options.setCharFormat(FOLSettings::DefaultCharFormat, richCharFormat());
        options.setBlockFormat(FOLSettings::DefaultBlockFormat, richBlockFormat());
        // The space at each end, the @ and the comma all have a meaning in the file, so the text
        // needs quoting to come back whole.
        options.setSeparator(FOLOptions::Clippings, FOLOptions::CustomSeparator, QStringLiteral(" @, "));

        FOLProjectSettings project(FOLProjectSettings::settingsFilePath(folder));
        // The second argument is what windowMaximized gives back below.
        project.setWindowSize(QSize(1024, 700), false);
        project.setWindowPosition(QPoint(-20, 35));
        project.setBinderSplitterState(splitterState);
        project.setIgnoreList({QString::fromUtf8("Zoë"), QStringLiteral("a,b"), QStringLiteral("@x")});
        project.setIntList(FOLSettings::ExpandedBinderItems, {0, 65534, 7});
        // An empty list is stored as such and must not read back as a missing key.
        project.setIntList(FOLSettings::FirstOutlinerColumnWidths, {});
        project.setInt(FOLSettings::CardSize, 300);

        FOLCompileSettings compile(folder);
        compile.setCharFormat(FOLCompileSettings::Synopsis, true, richCharFormat());
        compile.setBlockFormat(FOLCompileSettings::Notes, false, richBlockFormat());
        compile.setIncluded(FOLCompileSettings::Title, FOLCompileSettings::Folder, true);
        compile.setString(FOLSettings::MarkEndText, QStringLiteral("# # #"));
    }

    // Read from a copy, so the values come from the bytes on disk and not from what QSettings
    // still holds of the first file.
    const FOLOptions options(freshCopy(path(QStringLiteral("written.prefs"))));
    QCOMPARE(options.boolValue(FOLSettings::SmartQuotes), false);
    QCOMPARE(options.intValue(FOLSettings::CursorWidth), -7);
    QCOMPARE(options.realValue(FOLSettings::DefaultVolume), 0.1);
    QCOMPARE(options.stringValue(FOLSettings::DefaultTemplatePath), QString::fromUtf8("/home/zoë/a, b;c"));
    // Colours compare with their spec, so one stored in HSV has to come back in HSV and not as the
    // same shade in RGB.
    for (int id = 0; id < 6; ++id)
        QCOMPARE(options.colorValue(FOLSettings::ColorKey(id)), colors[id]);
    QCOMPARE(options.fontValue(FOLSettings::StatusFont).toString(), font.toString());
    compareFormats(options.charFormatValue(FOLSettings::DefaultCharFormat), richCharFormat());
    compareFormats(options.blockFormatValue(FOLSettings::DefaultBlockFormat), richBlockFormat());
    QCOMPARE(options.customSeparator(FOLOptions::Clippings), QStringLiteral(" @, "));

    const FOLProjectSettings project(freshCopy(FOLProjectSettings::settingsFilePath(folder)));
    QCOMPARE(project.windowMaximized(), false);
    QCOMPARE(project.windowSize(), QSize(1024, 700));
    QCOMPARE(project.windowPosition(), QPoint(-20, 35));
    QCOMPARE(project.binderSplitterState(), splitterState);
    // restoreState gives false for bytes it does not understand, so this asks Qt itself whether
    // the state is still usable.
    QVERIFY(splitter.restoreState(project.binderSplitterState()));
    QCOMPARE(project.ignoreList(),
             (QStringList{QString::fromUtf8("Zoë"), QStringLiteral("a,b"), QStringLiteral("@x")}));
    QCOMPARE(project.intListValue(FOLSettings::ExpandedBinderItems), (QList<int>{0, 65534, 7}));
    QCOMPARE(project.intListValue(FOLSettings::FirstOutlinerColumnWidths), QList<int>());
    QCOMPARE(project.intValue(FOLSettings::CardSize), 300);

    // The compile settings look for their file inside a project folder, so the copy needs such a
    // folder and freshCopy will not do.
    const QString compileCopy = path(QStringLiteral("Copy.folia/Settings/compile.ini"));
    QVERIFY(QDir().mkpath(QFileInfo(compileCopy).absolutePath()));
    QVERIFY(QFile::copy(FOLCompileSettings::settingsFilePath(folder), compileCopy));
    const FOLCompileSettings compile(path(QStringLiteral("Copy.folia")));
    compareFormats(compile.charFormat(FOLCompileSettings::Synopsis, true), richCharFormat());
    compareFormats(compile.blockFormat(FOLCompileSettings::Notes, false), richBlockFormat());
    QCOMPARE(compile.isIncluded(FOLCompileSettings::Title, FOLCompileSettings::Folder), true);
    QCOMPARE(compile.stringValue(FOLSettings::MarkEndText), QStringLiteral("# # #"));

    // Comparing the list and not its size makes a failure print the warnings themselves.
    QCOMPARE(catcher.warnings, QStringList());
}

void tst_SettingsFiles::filesQtWroteStillRead()
{
    // Written by Qt 5.15's own INI format through QSettings, as the stores wrote
    // them before they had a reader of their own.
    WarningCatcher catcher;
    // The stores open copies, so the files of the test data stay as Qt wrote them.
    const FOLOptions options(freshCopy(QStringLiteral(FOLIANTER_TEST_DATA "/qt-written.prefs")));
    QCOMPARE(options.intValue(FOLSettings::SaveInterval), 7);
    QCOMPARE(options.realValue(FOLSettings::DefaultVolume), 0.75);
    QCOMPARE(options.boolValue(FOLSettings::SmartQuotes), false);
    QCOMPARE(options.stringValue(FOLSettings::RulerMeasure), QStringLiteral("2cm"));
    QCOMPARE(options.stringValue(FOLSettings::DefaultTemplatePath),
             QString::fromUtf8("/home/zoë/Vorlagen, alt"));
    QCOMPARE(options.colorValue(FOLSettings::DividerColor), QColor(10, 200, 30));
    // Stored in HSV with an alpha below full, and both have to survive.
    QCOMPARE(options.colorValue(FOLSettings::FifthRevisionColor), QColor::fromHsv(300, 128, 200, 100));
    QCOMPARE(options.fontValue(FOLSettings::TitleFont).family(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(options.fontValue(FOLSettings::TitleFont).italic(), true);
    const QTextCharFormat charFormat = options.charFormatValue(FOLSettings::DefaultCharFormat);
    QCOMPARE(charFormat.fontFamily(), QStringLiteral("DejaVu Sans Mono"));
    QCOMPARE(charFormat.fontPointSize(), 11.5);
    QCOMPARE(charFormat.fontWeight(), int(QFont::Bold));
    QCOMPARE(charFormat.foreground().color(), QColor(20, 40, 60));
    QCOMPARE(charFormat.textOutline(), QPen(Qt::darkRed, 0.5));
    QCOMPARE(charFormat.underlineStyle(), QTextCharFormat::WaveUnderline);
    QCOMPARE(charFormat.underlineColor(), QColor(Qt::blue));
    const QTextBlockFormat blockFormat = options.blockFormatValue(FOLSettings::DefaultBlockFormat);
    QCOMPARE(blockFormat.textIndent(), 18.0);
    QCOMPARE(blockFormat.alignment(), Qt::AlignJustify);
    QCOMPARE(blockFormat.lineHeight(), 150.0);
    // The stops have passed through a stream under their type's name, so this needs the
    // registration made in initTestCase.
    QCOMPARE(blockFormat.tabPositions(),
             (QList<QTextOption::Tab>{QTextOption::Tab(72, QTextOption::LeftTab),
                                      QTextOption::Tab(200.5, QTextOption::DelimiterTab, QLatin1Char('.'))}));
    QCOMPARE(options.separatorType(FOLOptions::Clippings), FOLOptions::CustomSeparator);
    QCOMPARE(options.customSeparator(FOLOptions::Clippings), QStringLiteral("--, --"));
    QCOMPARE(options.labelIndicator(), FOLOptions::Pin);

    const FOLProjectSettings project(freshCopy(QStringLiteral(FOLIANTER_TEST_DATA "/qt-written-ui.ini")));
    QCOMPARE(project.windowMaximized(), false);
    QCOMPARE(project.windowSize(), QSize(1024, 700));
    QCOMPARE(project.windowPosition(), QPoint(-20, 35));
    QCOMPARE(project.visibilityFlags(), 319);
    QSplitter splitter;
    splitter.addWidget(new QWidget);
    splitter.addWidget(new QWidget);
    // The sizes inside the state depend on the machine that wrote it, so the test asks only
    // whether the splitter accepts it.
    QVERIFY(splitter.restoreState(project.binderSplitterState()));
    QCOMPARE(project.ignoreList(),
             (QStringList{QString::fromUtf8("Zoë"), QStringLiteral("Folianter"), QStringLiteral("a,b")}));
    QCOMPARE(project.intListValue(FOLSettings::ExpandedBinderItems), (QList<int>{0, 5, 7}));
    QCOMPARE(project.intListValue(FOLSettings::FirstOutlinerColumnWidths), (QList<int>{200, 80, 80}));
    QCOMPARE(project.intValue(FOLSettings::CardSize), 300);
    QCOMPARE(project.boolValue(FOLSettings::TintIndexCard), true);

    // Lays out a project folder around the copied file, in the place where the compile settings
    // look for it.
    const QString compileFile = path(QStringLiteral("Old.folia/Settings/compile.ini"));
    QVERIFY(QDir().mkpath(QFileInfo(compileFile).absolutePath()));
    QVERIFY(QFile::copy(QStringLiteral(FOLIANTER_TEST_DATA "/qt-written-compile.ini"), compileFile));
    const FOLCompileSettings compile(path(QStringLiteral("Old.folia")));
    QCOMPARE(compile.charFormat(FOLCompileSettings::Synopsis, true).fontPointSize(), 16.0);
    QCOMPARE(compile.charFormat(FOLCompileSettings::Synopsis, true).fontCapitalization(), QFont::SmallCaps);
    QCOMPARE(compile.blockFormat(FOLCompileSettings::Synopsis, true).alignment(), Qt::AlignHCenter);
    QCOMPARE(compile.blockFormat(FOLCompileSettings::Synopsis, true).topMargin(), 24.0);
    QCOMPARE(compile.isIncluded(FOLCompileSettings::Text, FOLCompileSettings::Folder), false);
    QCOMPARE(compile.boolValue(FOLSettings::MarkEnd), true);
    QCOMPARE(compile.stringValue(FOLSettings::MarkEndText), QStringLiteral("# # #"));
    QCOMPARE(compile.stringValue(FOLSettings::FromTextToTextCustom), QStringLiteral("* * *"));
    QCOMPARE(compile.intValue(FOLSettings::DocumentSet), 2);

    // None of the three old files may cause a warning, since every value in them is sound.
    QCOMPARE(catcher.warnings, QStringList());
}

void tst_SettingsFiles::applicationStateSharesTheReader()
{
    // The preferences and the application state share the user's file: a bad
    // recent list costs the list, not the preferences beside it.
    const QString file =
        QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).filePath(QStringLiteral("Folianter/Folianter.conf"));
    // The file is overwritten below, so XDG_CONFIG_HOME has to point to a folder set aside for the
    // tests.
    QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    // With an empty key variantLine gives a line that begins with the equals sign. "Recent="
    // brings one already, so mid(1) drops the second.
    out.write("Recent=" +
              variantLine("", streamed(QDataStream::Qt_4_0,
                                       [](QDataStream &s) {
                                           // A list of strings that announces two billion entries
                                           // and ends there.
                                           s << quint32(QMetaType::QStringList) << quint32(0x7fffffff);
                                       }))
                  .mid(1) +
              "TutorialPath=/t/Tutorial.folia\n[Options]\nGeneral\\saveInterval=9\n");
    out.close();

    // Neither store is given a path: both have to find the file written above by themselves.
    const FOLApplicationState state;
    QCOMPARE(state.recentProjects(), QStringList());
    QCOMPARE(state.tutorialPath(), QStringLiteral("/t/Tutorial.folia"));
    // The good value stands in another section of the same file, after the bad one, so reading
    // must have gone on past it.
    const FOLOptions options;
    QCOMPARE(options.intValue(FOLSettings::SaveInterval), 9);
}

void tst_SettingsFiles::aFailedWriteKeepsTheFileAndSaysWhy()
{
    const QString file = writeFile("ui.ini", "[Window]\nsize=1\n");
    FOLProjectSettings settings(file);
    // 3000 numbers of six digits with spaces between them make 20,999 characters, far over the
    // limit set below.
    settings.setIntList(FOLSettings::ExpandedBinderItems, QVector<int>(3000, 123456).toList());

    // Files may not grow past 4 KB, as on a disk that has filled up.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    // Only the soft limit is lowered. The hard one stays, so that the old value can be put back
    // without special rights.
    struct rlimit limited = saved;
    limited.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &limited);
    // The result is kept and checked later, because a failing QVERIFY would leave the function
    // with the limit still in force for the tests after it.
    const bool written = settings.sync();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(!written);
    // The message has to begin with the file's path and end with the reason the system gave.
    QVERIFY2(settings.lastError().startsWith(file + ": ") && settings.lastError().endsWith("File too large"),
             qPrintable(settings.lastError()));
    QFile kept(file);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("[Window]\nsize=1\n"));
    // Hidden files are listed too, so a half-written file left beside the original would show.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"ui.ini"});

    // The changes wait in the store for a disk with room.
    QVERIFY2(settings.sync(), qPrintable(settings.lastError()));
    // A later success clears the message of the failure before it.
    QVERIFY(settings.lastError().isEmpty());
    FOLProjectSettings reread(file);
    QCOMPARE(reread.intListValue(FOLSettings::ExpandedBinderItems).size(), 3000);
}

// The stores of a project: a project folder from elsewhere may hold links,
// and a save must never write into whatever they point at.
void tst_SettingsFiles::aLinkIsReplacedWithTheKeysItHeld_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::newRow("project window settings") << QStringLiteral("Settings/ui.ini");
    QTest::newRow("project compile settings") << QStringLiteral("Settings/compile.ini");
}

void tst_SettingsFiles::aLinkIsReplacedWithTheKeysItHeld()
{
    QFETCH(QString, fileName);
    const QString project = path(QStringLiteral("Novel.folia"));
    QVERIFY(QDir().mkpath(project + QStringLiteral("/Settings")));
    const auto makeStore = [&](const QString &file) -> std::unique_ptr<FOLSettings> {
        // The compile settings are opened by project folder, two steps above their file:
        // Novel.folia/Settings/compile.ini leads to Novel.folia.
        if (fileName.endsWith(QLatin1String("compile.ini")))
            return std::make_unique<FOLCompileSettings>(
                QFileInfo(QFileInfo(file).absolutePath()).absolutePath());
        return std::make_unique<FOLProjectSettings>(file);
    };
    // Written when control returns to the event loop, as the program's stores are.
    const QString outside = path(QStringLiteral("outside/Settings/") + QFileInfo(fileName).fileName());
    QVERIFY(QDir().mkpath(QFileInfo(outside).absolutePath()));
    {
        // A store of the same kind writes the target, so its content is a file that the program
        // could have made.
        std::unique_ptr<FOLSettings> stored = makeStore(outside);
        stored->setValueAndNotify(QStringLiteral("Probe/kept"), QStringLiteral("yes"));
        QVERIFY(stored->sync());
    }
    QFile target(outside);
    QVERIFY(target.open(QIODevice::ReadOnly));
    // Kept to show at the end that not a byte of the target has changed.
    const QByteArray before = target.readAll();
    target.close();
    const QString file = project + QLatin1Char('/') + fileName;
    // The second argument becomes the link and the first is what it points to.
    QVERIFY(QFile::link(outside, file));
    {
        std::unique_ptr<FOLSettings> store = makeStore(file);
        store->setValueAndNotify(QStringLiteral("Probe/changed"), QStringLiteral("linen"));
        // Runs the event loop until the store has saved, which puts a plain file in the link's
        // place.
        QTRY_VERIFY(!QFileInfo(file).isSymLink());
    }

    QVERIFY(target.open(QIODevice::ReadOnly));
    QCOMPARE(target.readAll(), before);
    std::unique_ptr<FOLSettings> reread = makeStore(file);
    // This key was only in the link's target, so the store has to have read through the link
    // before it wrote the new file.
    QCOMPARE(reread->value(QStringLiteral("Probe/kept")).toString(), QStringLiteral("yes"));
    QCOMPARE(reread->value(QStringLiteral("Probe/changed")).toString(), QStringLiteral("linen"));
}

// The writer's own files: kept in a synced or versioned folder and linked
// from where the program looks, they must go on receiving every change.
void tst_SettingsFiles::thePreferencesAreWrittenThroughALink_data()
{
    QTest::addColumn<QString>("store");
    QTest::newRow("preferences") << QStringLiteral("preferences");
    QTest::newRow("window state") << QStringLiteral("state");
    QTest::newRow("saved preferences file") << QStringLiteral("export");
}

void tst_SettingsFiles::thePreferencesAreWrittenThroughALink()
{
    QFETCH(QString, store);
    const QString synced = path(QStringLiteral("synced/Folianter.conf"));
    QVERIFY(QDir().mkpath(QFileInfo(synced).absolutePath()));
    // The key is one that no step below touches, so it tells whether a save keeps what the file
    // held before.
    QVERIFY(FOLSaveFile::writeFile(synced, "[Options]\nProbe\\kept=yes\n"));
    QString file = path(QStringLiteral("Folianter.conf"));
    if (store == QLatin1String("state")) {
        // The per-user store is found by name in the configuration folder.
        file = FOLApplicationState().fileName();
        QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
        // QFile::link fails when the name is taken, and an earlier test may have left a file
        // there.
        QFile::remove(file);
    }
    QVERIFY(QFile::link(synced, file));

    if (store == QLatin1String("preferences")) {
        FOLOptions options(file);
        options.setString(FOLSettings::CorkboardPattern, QStringLiteral("linen"));
        // Written when control returns to the event loop, as the program's stores are.
        QTRY_VERIFY(FOLOptions(synced).stringValue(FOLSettings::CorkboardPattern) == QLatin1String("linen"));
    } else if (store == QLatin1String("state")) {
        FOLApplicationState state;
        // The state works from the top level of the file, so the section is spelled out here,
        // while the preferences add Options themselves.
        state.setValue(QStringLiteral("Options/Probe/changed"), QStringLiteral("linen"));
        QString error;
        QVERIFY2(state.sync(&error), qPrintable(error));
    } else {
        // The third kind keeps its own settings in another file and writes to the link only
        // through the export.
        FOLOptions options(path(QStringLiteral("elsewhere.conf")));
        options.setString(FOLSettings::CorkboardPattern, QStringLiteral("linen"));
        QString error;
        QVERIFY2(options.exportToFile(file, &error), qPrintable(error));
    }

    // The link itself must still be there and lead to the same file; content that merely arrived
    // would not show this.
    QCOMPARE(QFileInfo(file).symLinkTarget(), synced);
    // Opened without a group, so keys are asked for with their section in front.
    QSettings reread(synced, FOLIniFormat::format());
    if (store == QLatin1String("state"))
        QCOMPARE(reread.value(QStringLiteral("Options/Probe/changed")).toString(), QStringLiteral("linen"));
    else
        QCOMPARE(FOLOptions(synced).stringValue(FOLSettings::CorkboardPattern), QStringLiteral("linen"));
    // An export replaces all keys under the store's prefix, so the old key is not expected to
    // outlast it; a plain save has to keep it.
    if (store != QLatin1String("export"))
        QCOMPARE(reread.value(QStringLiteral("Options/Probe/kept")).toString(), QStringLiteral("yes"));
}

// The tests make splitters and other widgets, which need an application object before the first of
// them exists; the generated main creates it.
QTEST_MAIN(tst_SettingsFiles)
#include "tst_settingsfiles.moc"
