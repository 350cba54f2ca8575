/*
 * Keeps a list of script elements in an ini file and supplies a built-in list when the file yields
 * none. Loading parses the file into a flat map of keys, then builds the elements from the groups
 * "element1/", "element2/" and so on, as many as the key "elements" says. Saving goes the opposite
 * way, from elements to map to text. The two conversions mirror each other key by key, so a key
 * added or changed in one has to be matched in the other. Damaged or missing values become
 * defaults or zeros instead of making the load fail.
 */
#include "folscriptinifile.h"

#include "foliniformat.h"
#include "folsavefile.h"
#include "folscreenplayphrases.h"
#include "scriptelement.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

namespace {

// The weight set for a nonzero "fontBold", and the only one written back as 1; a font of weight
// 63, say, is stored as not bold.
const int boldWeight = 75;

// Reads the keys of one element group, each with the default the file format gives it.
class ElementKeys
{
public:
    // Positions count from 1, so the third element reads keys such as "element3/name". The map is
    // held by reference and must outlive this object.
    ElementKeys(const QSettings::SettingsMap &values, int position)
        : m_values(values), m_prefix(QStringLiteral("element%1/").arg(position))
    {}

    QString text(const char *key) const { return value(key).toString(); }
    int number(const char *key, int fallback = 0) const
    {
        // The fallback serves only a missing key. A key that is present but not a whole number
        // gives 0: with a fallback of -1, no "fontSize" gives -1 while "abc" gives 0.
        const QVariant v = value(key);
        if (!v.isValid())
            return fallback;
        bool ok = false;
        const int n = v.toInt(&ok);
        return ok ? n : 0;
    }
    // The file's lengths are read in single precision.
    double length(const char *key) const
    {
        bool ok = false;
        // A missing or unreadable length becomes 0.0. The step through float shows in the result:
        // 0.1 in the file comes back as about 0.1000000015, while 37.5 is exact.
        const float n = value(key).toFloat(&ok);
        return ok ? double(n) : 0.0;
    }
    bool flag(const char *key) const { return isOn(value(key)); }
    bool flag(const QString &key) const { return isOn(value(key)); }
    // A flag written as "true" or "false", or as a number.
    static bool isOn(const QVariant &v)
    {
        if (!v.isValid())
            return false;
        // Case and surrounding spaces do not matter, so " TRUE " is on. Otherwise a nonzero whole
        // number is on, such as "2", and other text such as "yes" is off.
        const QString s = v.toString().trimmed().toLower();
        if (s == QLatin1String("true"))
            return true;
        bool ok = false;
        return s.toInt(&ok) != 0 && ok;
    }
    QVariant value(const char *key) const { return m_values.value(m_prefix + QLatin1String(key)); }
    QVariant value(const QString &key) const { return m_values.value(m_prefix + key); }

private:
    const QSettings::SettingsMap &m_values;
    QString m_prefix;
};

// A new element of the earlier build: nothing of its character format set but
// the application font's point size.
ScriptElement blankElement(const QString &name)
{
    ScriptElement element(name);
    // A default-constructed font has no family marked as set. valuesFromElements() relies on that
    // to tell a chosen family from the application's own.
    element.font = QFont();
    element.font.setPointSize(QGuiApplication::font().pointSize());
    element.alignment = Qt::AlignLeft;
    return element;
}

void setTabText(ScriptElement &element, const QString &text)
{
    // Kept as the program keeps it: in parentheses.
    element.textToInsertOnTab = text.isEmpty() ? QString() : ScriptElement::inParentheses(text);
}

// The file has no key for what Tab does after typing: a text to insert says
// "Insert:", as the settings dialog shows it, and the element to go to is kept
// beside it for the writer's return to "Go to:".
void setTabAfterTyping(ScriptElement &element, const QString &next, const QString &text)
{
    // The text wins over the element: " - " together with "Action" gives "InsertText", with
    // "Action" still remembered. "Action" alone gives "NewElement", and two empty strings clear
    // the behaviour.
    element.nextElementOnTabAfterTyping = next;
    setTabText(element, text);
    if (!text.isEmpty())
        element.tabbingAfterTypingBehavior = QStringLiteral("InsertText");
    else if (!next.isEmpty())
        element.tabbingAfterTypingBehavior = QStringLiteral("NewElement");
    else
        element.tabbingAfterTypingBehavior.clear();
}

// The text Tab inserts, only while Tab inserts it: text kept from an earlier
// "Insert:" would otherwise read back as "Insert:" after "Go to:" was chosen.
QString tabTextToStore(const ScriptElement &element)
{
    const QString &behaviour = element.tabbingAfterTypingBehavior;
    // A behaviour that is neither of the two names, such as an empty one, counts as inserting when
    // there is a text. After a switch to "NewElement" the kept text is stored as empty, so the
    // next load sees only the element to go to.
    const bool inserts = behaviour == QLatin1String("InsertText") ||
                         (behaviour != QLatin1String("NewElement") && !element.textToInsertOnTab.isEmpty());
    return inserts ? element.insertedTabText() : QString();
}

// Builds one built-in element. The last three names are where Return, Tab on an empty line and Tab
// after typing lead; a tabText takes precedence over the last of them.
ScriptElement defaultElement(const QString &name, bool capitals, bool parenthesis, int alignment,
                             double indent, double tailIndent, int linesBefore, const QString &onReturn,
                             const QString &onEmptyTab, const QString &onTabAfterTyping,
                             const QString &tabText = QString())
{
    ScriptElement element = blankElement(name);
    element.font.setFamily(QStringLiteral("Courier"));
    element.font.setPointSize(12);
    element.allCaps = capitals;
    element.parenthetical = parenthesis;
    element.alignment = alignment;
    // The same indent serves the first line and the rest, so no built-in element starts with an
    // offset first line.
    element.firstLineIndent = indent;
    element.indent = indent;
    element.tailIndent = tailIndent;
    element.spaceBefore = linesBefore;
    element.spacing = 1.0;
    element.nextElement = onReturn;
    element.nextElementOnEmptyLineTab = onEmptyTab;
    setTabAfterTyping(element, onTabAfterTyping, tabText);
    return element;
}

} // namespace

// An empty path means "script.ini" in the current directory, made absolute now, so that a later
// change of directory does not move the file.
FOLScriptIniFile::FOLScriptIniFile(const QString &path)
    : m_path(path.isEmpty() ? QDir::current().absoluteFilePath(QStringLiteral("script.ini")) : path)
{}

FOLScriptStore::Loaded FOLScriptIniFile::load()
{
    Loaded loaded;
    QSettings::SettingsMap values;
    QFile file(m_path);
    // The checks run before opening. A file that is absent, too large or cannot be opened leaves
    // the map empty, which leads to the default elements below, the same as a file without
    // elements.
    const QFileInfo info(m_path);
    // Only a plain file is read: a pipe in its place would never end.
    if (info.isFile() && info.size() <= FOLIniFormat::maximumFileSize && file.open(QIODevice::ReadOnly))
        values = FOLIniFormat::parse(file.readAll());
    loaded.elements = elementsFromValues(values);
    if (loaded.elements.isEmpty()) {
        // Stored again from the defaults when the list is first stored.
        loaded.status = Loaded::Missing;
        loaded.elements = defaultElements();
    } else {
        loaded.status = Loaded::Read;
    }
    return loaded;
}

QList<ScriptElement> FOLScriptIniFile::elementsFromValues(const QSettings::SettingsMap &values)
{
    QList<ScriptElement> elements;
    bool ok = false;
    // A missing or unreadable count gives an empty list, which load() answers with the defaults.
    const int count = values.value(QStringLiteral("elements")).toInt(&ok);
    if (!ok || count < 1)
        return elements;
    // Each element costs a few keys of the file, so a count beyond the file's
    // keys is damage: the file cannot describe more elements than it has keys.
    const int limit = qMin(count, values.size());
    // With a count of 1000000 in a file of 50 keys, the loop ends after 50. A number within the
    // limit that has no keys still adds an element, with an empty name.
    for (int i = 1; i <= limit; ++i) {
        const ElementKeys keys(values, i);
        ScriptElement element = blankElement(keys.text("name"));

        QFont font = element.font;
        const QString family = keys.text("fontFamily");
        if (!family.isEmpty())
            font.setFamily(family);
        // Without the key the application's point size stays. A size of zero, a negative one or
        // unreadable text does not replace it either.
        if (keys.number("fontSize", -1) != -1) {
            const int size = keys.number("fontSize", 12);
            if (size > 0)
                font.setPointSize(size);
        }
        if (keys.number("fontBold") != 0)
            font.setWeight(boldWeight);
        font.setItalic(keys.number("fontItalic") != 0);
        font.setUnderline(keys.number("fontUnderline") != 0);
        element.font = font;

        // At most one of the three capital modes is taken, in this order, even if the file sets
        // several. The character count below is read whichever mode applies.
        if (keys.number("fontEOL") != 0)
            element.allCaps = true;
        else if (keys.number("fontFirstTab") != 0)
            element.capitalsAfterFirstTab = true;
        else if (keys.number("fontChars") != 0)
            element.capitalsForCharacters = true;
        element.capitalsLength = keys.number("fontCharsNo");
        element.parenthetical = keys.flag("parenthesis");

        element.alignment = keys.number("alignment", Qt::AlignLeft);
        element.indent = keys.length("leftIndent");
        element.tailIndent = keys.length("rightIndent");
        element.firstLineIndent = keys.length("firstIndent");
        element.spacing = keys.length("spacing");
        element.spaceBefore = keys.number("spacingBefore");
        element.firstTab = keys.length("firstTab");

        element.nextElement = keys.text("OnReturn");
        element.nextElementOnEmptyLineTab = keys.text("OnTabEL");
        // The behaviour of Tab has no key of its own and is worked out from these two values.
        setTabAfterTyping(element, keys.text("OnTabAT"), keys.text("tabATText"));
        element.newLineAfterCompletion = keys.flag("NLAC");

        // Bounded by the number of keys like the elements, so a damaged count cannot keep the loop
        // running. A missing, zero or negative count reads no phrases.
        const int entries = qMin(keys.number("AutoEntries"), values.size());
        for (int j = 1; j <= entries; ++j) {
            const QString text = keys.value(QStringLiteral("AC%1").arg(j)).toString();
            element.addCompletion(text);
            // Looked up by text: a repeated phrase gives its flag to the first of that text.
            element.setNewLineAfter(text, keys.flag(QStringLiteral("ACE%1").arg(j)));
        }
        elements.append(element);
    }
    return elements;
}

// Writes the elements in list order, numbered from 1. An empty list stores a count of 0, which
// load() later treats as no elements and answers with the defaults.
QSettings::SettingsMap FOLScriptIniFile::valuesFromElements(const QList<ScriptElement> &elements)
{
    QSettings::SettingsMap values;
    values.insert(QStringLiteral("elements"), elements.size());
    int i = 0;
    for (const ScriptElement &element : elements) {
        const QString prefix = QStringLiteral("element%1/").arg(++i);
        auto put = [&values, &prefix](const char *key, const QVariant &value) {
            values.insert(prefix + QLatin1String(key), value);
        };
        const QFont &font = element.font;
        put("name", element.name);
        // The family is written only if it was set on this font. Otherwise the key is left empty,
        // and the element goes on following the application's font after a reload instead of being
        // tied to today's family.
        put("fontFamily", (font.resolve() & QFont::FamilyResolved) ? font.family() : QString());
        put("fontSize", font.pointSize());
        put("fontBold", font.weight() == boldWeight ? 1 : 0);
        put("fontItalic", font.italic() ? 1 : 0);
        put("fontUnderline", font.underline() ? 1 : 0);
        put("fontEOL", element.allCaps ? 1 : 0);
        // Follows the same precedence as reading, so at most one of the three capital keys is 1
        // even if several flags are set on the element.
        put("fontFirstTab", !element.allCaps && element.capitalsAfterFirstTab ? 1 : 0);
        put("fontChars",
            !element.allCaps && !element.capitalsAfterFirstTab && element.capitalsForCharacters ? 1 : 0);
        put("fontCharsNo", element.capitalsLength);
        put("parenthesis", element.parenthetical);
        put("alignment", element.alignment);
        put("leftIndent", element.indent);
        put("rightIndent", element.tailIndent);
        put("firstIndent", element.firstLineIndent);
        put("spacing", element.spacing);
        // The key is read as a whole number, and a text like "1.5" would come back as 0; dropping
        // the fraction here keeps the 1.
        put("spacingBefore", int(element.spaceBefore));
        put("firstTab", element.firstTab);
        put("OnReturn", element.nextElement);
        put("OnTabEL", element.nextElementOnEmptyLineTab);
        put("OnTabAT", element.nextElementOnTabAfterTyping);
        put("tabATText", tabTextToStore(element));
        put("NLAC", element.newLineAfterCompletion);
        put("AutoEntries", element.completionCount());
        const QStringList completions = element.completions();
        // Phrases count from 0 in the element but from 1 in the file, so the first goes to "AC1"
        // and its flag to "ACE1". The flag is taken by position here, though reading assigns it by
        // text.
        for (int j = 0; j < completions.size(); ++j) {
            values.insert(prefix + QStringLiteral("AC%1").arg(j + 1), completions.at(j));
            values.insert(prefix + QStringLiteral("ACE%1").arg(j + 1), element.newLineAfterAt(j));
        }
    }
    return values;
}

bool FOLScriptIniFile::save(const QList<ScriptElement> &elements, QString *error)
{
    // The text is composed from the given elements alone; keys that load() found but did not use
    // are not carried over. The result and the error text come from writeFile().
    return FOLSaveFile::writeFile(m_path, FOLIniFormat::compose(valuesFromElements(elements)), error,
                                  FOLSaveFile::WriteThroughLink);
}

QString FOLScriptIniFile::startElementName() const
{
    // Must stay equal to the name of a default element. A list read from a file need not contain
    // it.
    return QStringLiteral("Action");
}

QList<ScriptElement> FOLScriptIniFile::defaultElements() const
{
    // Elements refer to one another by name, so each name is held once here and used both for the
    // element and for the links to it. A spelling that differed would leave a link leading
    // nowhere.
    const QString sceneHeading = QStringLiteral("Scene Heading");
    const QString action = QStringLiteral("Action");
    const QString character = QStringLiteral("Character");
    const QString parenthetical = QStringLiteral("Parenthetical");
    const QString dialogue = QStringLiteral("Dialogue");
    const QString transition = QStringLiteral("Transition");
    const QString shot = QStringLiteral("Shot");
    const int left = Qt::AlignLeft;
    const int right = Qt::AlignRight;

    // The one default whose Tab after typing inserts a text, so the element for that case is left
    // empty.
    ScriptElement heading = defaultElement(sceneHeading, true, false, left, 37.5, 487.5, 2, action, action,
                                           QString(), QStringLiteral(" - "));
    heading.addCompletions(FOLScreenplayPhrases::sceneOpenings(), false);
    heading.addCompletions(FOLScreenplayPhrases::sceneTimes(), true);
    // The links form the usual path of a scene: Return after a heading leads to Action, Tab on an
    // empty Action line to Character, Return to Dialogue, and Return again to Action.
    ScriptElement actionElement =
        defaultElement(action, false, false, left, 37.5, 487.5, 1, action, character, action);
    ScriptElement characterElement =
        defaultElement(character, true, false, left, 187.5, 468.75, 1, dialogue, transition, parenthetical);
    characterElement.addCompletions(FOLScreenplayPhrases::characterExtensions(), true);
    ScriptElement parentheticalElement =
        defaultElement(parenthetical, false, true, left, 150.0, 337.5, 0, dialogue, dialogue, dialogue);
    ScriptElement dialogueElement =
        defaultElement(dialogue, false, false, left, 112.5, 375.0, 0, action, parenthetical, parenthetical);
    // The only default aligned to the right; Return and both uses of Tab lead on to the next scene
    // heading. The tail indent of 6.1 * 75 comes to about 457.5.
    ScriptElement transitionElement = defaultElement(transition, true, false, right, 337.5, 6.1 * 75, 1,
                                                     sceneHeading, sceneHeading, sceneHeading);
    transitionElement.addCompletions(FOLScreenplayPhrases::transitions(), true);
    ScriptElement shotElement = defaultElement(shot, true, false, left, 37.5, 487.5, 2, action, shot, shot);
    // This order becomes the numbering in the file when the list is saved: the heading is element1
    // and the shot element7.
    return {heading,         actionElement,     characterElement, parentheticalElement,
            dialogueElement, transitionElement, shotElement};
}
