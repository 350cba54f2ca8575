/*
 * Turns script elements into XML and back, and builds the default screenplay elements. Writing
 * puts each element's Title first, since Reader starts a new element at a Title and gives it the
 * values that follow. Reader walks the XML tokens, gathers the text of the innermost tag and hands
 * it to endElement() when that tag closes; attributes are taken when a tag opens. A value out of
 * bounds is left out and named in the result, while malformed XML or a wrong root yields no
 * elements at all. The overloads that take a path open the file and pass it to those that take a
 * device.
 */
#include "folscriptformat.h"

#include "folregularfile.h"
#include "folsavefile.h"
#include "folscreenplayphrases.h"
#include "folxmlwriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QXmlStreamReader>

#include <cmath>

namespace {

const QString yes = QStringLiteral("Yes");

QString number(double value)
{
    return QStringLiteral("%1").arg(value, 0, 'g', 6);
}

// Whole sizes keep one decimal: 12 becomes 12.0, while 12.5 stays 12.5. A font sized in pixels has
// a point size of -1, which is written as -1.0 and passed over by readFont().
QString fontSize(double size)
{
    if (size == std::floor(size))
        return QStringLiteral("%1.0").arg(size, 0, 'g', 6);
    return number(size);
}

// Compares the whole value, not single bits, so a horizontal flag combined with a vertical one,
// other than AlignCenter itself, comes out as Left. AlignHCenter is read back as AlignCenter.
QString alignmentWord(int alignment)
{
    switch (alignment) {
    case Qt::AlignRight:
        return QStringLiteral("Right");
    case Qt::AlignJustify:
        return QStringLiteral("Justified");
    case Qt::AlignCenter:
    case Qt::AlignHCenter:
        // Older readers take any word they do not know for left.
        return QStringLiteral("Center");
    default:
        return QStringLiteral("Left");
    }
}

void writeFlag(FOLXmlWriter &xml, const QString &name, bool on)
{
    if (on)
        xml.writeTextElement(name, yes);
}

void writeIfSet(FOLXmlWriter &xml, const QString &name, const QString &text)
{
    if (!text.isEmpty())
        xml.writeTextElement(name, text);
}

// Title has to come before the other values, because Reader gives each value to the element of the
// last Title. The nesting below it does not matter to Reader, so one tag name must not serve two
// different values.
void writeElement(FOLXmlWriter &xml, const ScriptElement &element)
{
    xml.writeStartElement(QStringLiteral("Element"));
    xml.writeTextElement(QStringLiteral("Title"), element.name);
    // A null character is not allowed in XML, so a missing key is written as an empty tag.
    xml.writeTextElement(QStringLiteral("KeyEquivalent"),
                         element.keyEquivalent.isNull() ? QString() : QString(element.keyEquivalent));

    xml.writeStartElement(QStringLiteral("CharacterFormat"));
    xml.writeEmptyElement(QStringLiteral("Font"));
    xml.writeAttribute(QStringLiteral("Name"), element.font.family());
    xml.writeAttribute(QStringLiteral("Size"), fontSize(element.font.pointSizeF()));
    xml.writeTextElement(QStringLiteral("UnderlineStyle"),
                         element.font.underline() ? QStringLiteral("Single") : QStringLiteral("None"));
    // Weights between Normal and Bold are written as Bold too and come back as QFont::Bold;
    // likewise, oblique comes back as italic.
    writeFlag(xml, QStringLiteral("Bold"), element.font.weight() > QFont::Normal);
    writeFlag(xml, QStringLiteral("Italic"), element.font.style() != QFont::StyleNormal);
    writeFlag(xml, QStringLiteral("AllCaps"), element.allCaps);
    writeIfSet(xml, QStringLiteral("StyleDelimiter"), element.styleDelimiter);
    xml.writeEndElement();

    xml.writeStartElement(QStringLiteral("ParagraphFormat"));
    writeFlag(xml, QStringLiteral("Parenthetical"), element.parenthetical);
    writeFlag(xml, QStringLiteral("KeepWithNext"), element.keepWithNext);
    xml.writeTextElement(QStringLiteral("Alignment"), alignmentWord(element.alignment));
    xml.writeTextElement(QStringLiteral("Spacing"), number(element.spacing));
    xml.writeTextElement(QStringLiteral("SpaceBefore"), number(element.spaceBefore));
    // Indents are held in other units than the file's inches and are converted here and back in
    // endElement(); FirstTab is not converted in either direction.
    xml.writeTextElement(QStringLiteral("FirstLineIndent"),
                         number(scriptIndentToInches(element.firstLineIndent)));
    xml.writeTextElement(QStringLiteral("Indent"), number(scriptIndentToInches(element.indent)));
    xml.writeTextElement(QStringLiteral("TailIndent"), number(scriptIndentToInches(element.tailIndent)));
    xml.writeTextElement(QStringLiteral("FirstTab"), number(element.firstTab));
    xml.writeTextElement(QStringLiteral("FixedLineHeight"), number(element.fixedLineHeight));
    xml.writeEndElement();

    xml.writeTextElement(QStringLiteral("NextElement"), element.nextElement);
    writeFlag(xml, QStringLiteral("AllowTabs"), element.allowTabs);
    xml.writeTextElement(QStringLiteral("NextElementOnEmptyLineTab"), element.nextElementOnEmptyLineTab);
    xml.writeTextElement(QStringLiteral("TabbingAfterTypingBehavior"), element.tabbingAfterTypingBehavior);
    xml.writeTextElement(QStringLiteral("NextElementOnTabAfterTyping"), element.nextElementOnTabAfterTyping);
    // "()" alone inserts nothing.
    if (element.textToInsertOnTab.size() > 2)
        xml.writeTextElement(QStringLiteral("TextToInsertOnTab"), element.textToInsertOnTab);

    xml.writeStartElement(QStringLiteral("AutoCompleteList"));
    const QStringList completions = element.completions();
    if (!completions.isEmpty()) {
        xml.writeStartElement(QStringLiteral("Completions"));
        // The same index fetches a phrase and its flag, so completions() and newLineAfterAt() must
        // keep one order. The flag goes into the phrase's own tag, and a tag without it reads as
        // No.
        for (int i = 0; i < completions.size(); ++i) {
            xml.writeStartElement(QStringLiteral("Completion"));
            xml.writeAttribute(QStringLiteral("NewLineAfter"),
                               element.newLineAfterAt(i) ? yes : QStringLiteral("No"));
            xml.writeCharacters(completions.at(i));
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    writeFlag(xml, QStringLiteral("AppendProjectAutoCompleteList"), element.appendProjectAutoCompleteList);
    writeFlag(xml, QStringLiteral("AutomaticallyAddPhrasesToProjectList"),
              element.automaticallyAddPhrasesToProjectList);
    writeIfSet(xml, QStringLiteral("PhraseStartDelimiter"), element.phraseStartDelimiter);
    writeIfSet(xml, QStringLiteral("PhraseEndDelimiter"), element.phraseEndDelimiter);
    writeIfSet(xml, QStringLiteral("ProjectListAutoCompleteBehavior"),
               element.projectListAutoCompleteBehavior);
    xml.writeEndElement();

    xml.writeEndElement();
}

// Reads one file: every value is known by the name of the innermost open
// element alone, as the format has always been read, so that files from older
// and newer writers read alike. What a value cannot be used for is counted
// instead of guessed at.
class Reader
{
public:
    FOLScriptFormat::Result read(QIODevice *device);

private:
    void startElement(const QXmlStreamReader &xml);
    void endElement(const QString &name, const QString &text);
    void readFont(const QXmlStreamAttributes &attributes);
    // A number in the given range; a text that is no number reads as 0, as it
    // always has. Values outside the range are left out.
    bool readNumber(const QString &name, const QString &text, double min, double max, double *value);
    void leaveOut(const QString &what);
    ScriptElement *current() { return m_current < 0 ? nullptr : &m_result.elements[m_current]; }

    FOLScriptFormat::Result m_result;
    // Is -1 while no element takes values: before the first Title, and after a Title that is
    // empty, too long or past the limit.
    int m_current = -1;
    // Attributes are at hand only when a tag opens, but the phrase is complete only when it
    // closes; this carries the flag across.
    bool m_newLineAfter = false;
    QStringList m_leftOut;
};

FOLScriptFormat::Result Reader::read(QIODevice *device)
{
    QXmlStreamReader xml(device);
    QStringList open;
    QString text;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            // The stack is empty only at the root, so this judges the root tag alone and refuses
            // other XML before it is read further.
            if (open.isEmpty() && xml.name() != QLatin1String("FolianterScriptFormat")) {
                m_result.elements.clear();
                m_result.problem =
                    QCoreApplication::translate("FOLScriptFormat", "It holds no script elements.");
                return m_result;
            }
            open.append(xml.name().toString());
            // A tag is handed only the text after its last child: with "ab", a child tag and "cd"
            // inside it, it gets "cd". Line breaks between tags are thus kept out of the values.
            text.clear();
            startElement(xml);
            break;
        // One text can arrive in several pieces, so they are joined. The size is tested before a
        // piece is added, so a text over the limit ends up longer than MaxTextLength, which is how
        // endElement() knows it.
        case QXmlStreamReader::Characters:
            // Longer texts are left out whole; there is no need to keep more of them.
            if (text.size() <= FOLScriptFormat::MaxTextLength)
                text += xml.text();
            break;
        case QXmlStreamReader::EndElement:
            if (!open.isEmpty())
                endElement(open.takeLast(), text);
            text.clear();
            break;
        default:
            break;
        }
    }
    // A file cut short ends here as well. The elements read so far are dropped, so a caller never
    // gets part of a list from XML that is not well formed.
    if (xml.hasError()) {
        m_result.elements.clear();
        m_result.problem = QCoreApplication::translate("FOLScriptFormat", "Line %1: %2")
                               .arg(xml.lineNumber())
                               .arg(xml.errorString());
        return m_result;
    }
    // A right root without a single Title still counts as Read, with an empty list.
    if (m_leftOut.isEmpty()) {
        m_result.status = FOLScriptFormat::Result::Read;
    } else {
        m_result.status = FOLScriptFormat::Result::Partial;
        m_leftOut.removeDuplicates();
        m_result.problem = QCoreApplication::translate("FOLScriptFormat", "Left out: %1.")
                               .arg(m_leftOut.join(QStringLiteral(", ")));
    }
    return m_result;
}

void Reader::startElement(const QXmlStreamReader &xml)
{
    const QStringRef name = xml.name();
    if (name == QLatin1String("Font"))
        readFont(xml.attributes());
    else if (name == QLatin1String("Completion"))
        m_newLineAfter = xml.attributes().value(QLatin1String("NewLineAfter")) == yes;
}

void Reader::readFont(const QXmlStreamAttributes &attributes)
{
    ScriptElement *element = current();
    // A font ahead of the first Title, or after a refused one, is passed over without a note.
    if (!element)
        return;
    for (const QXmlStreamAttribute &attribute : attributes) {
        if (attribute.name() == QLatin1String("Name")) {
            if (attribute.value().size() > FOLScriptFormat::MaxTextLength)
                leaveOut(QStringLiteral("Font"));
            else
                element->font.setFamily(attribute.value().toString());
        } else if (attribute.name() == QLatin1String("Size")) {
            bool ok = false;
            const double size = attribute.value().toString().toDouble(&ok);
            if (!ok || size <= 0)
                continue; // no size: the font keeps its own
            // The texts "nan" and "inf" convert without failure, and nan is not <= 0, so both get
            // this far; like 1200 they are reported under Font, and the size stays as it was.
            if (!std::isfinite(size) || size > 1000)
                leaveOut(QStringLiteral("Font"));
            else
                element->font.setPointSizeF(static_cast<float>(size));
        }
    }
}

void Reader::leaveOut(const QString &what)
{
    m_leftOut.append(what);
}

// *value is written only when the result is true, so on false the caller keeps the element's old
// value. With a range of 0 to 100, "abc" gives 0 and true, "1.5" gives 1.5 and true, and "150"
// gives false and puts the tag's name among those left out.
bool Reader::readNumber(const QString &name, const QString &text, double min, double max, double *value)
{
    bool ok = false;
    const double number = text.toDouble(&ok);
    if (!ok) {
        *value = 0;
        return true;
    }
    // The test for finite numbers is needed because nan compares false with both limits.
    if (!std::isfinite(number) || number < min || number > max) {
        leaveOut(name);
        return false;
    }
    // The format has always been read in single precision.
    *value = static_cast<float>(number);
    return true;
}

// Title is handled first because it makes the element that the other tags need. After it, a tag
// outside any element, such as Units, is passed over, and an unknown name matches no branch and
// changes nothing.
void Reader::endElement(const QString &name, const QString &text)
{
    if (name == QLatin1String("Title")) {
        // A title without text starts no element, and what follows it up to
        // the next title has no element to go to.
        m_current = -1;
        if (text.isEmpty())
            return;
        // In both refused cases m_current stays -1, so the tags that follow are dropped with their
        // Title instead of overwriting the element before it.
        if (text.size() > FOLScriptFormat::MaxTextLength) {
            leaveOut(QCoreApplication::translate("FOLScriptFormat", "an element with a long name"));
        } else if (m_result.elements.size() >= FOLScriptFormat::MaxElements) {
            leaveOut(QCoreApplication::translate("FOLScriptFormat", "the elements after the first %1")
                         .arg(FOLScriptFormat::MaxElements));
        } else {
            m_result.elements.append(ScriptElement(text));
            m_current = m_result.elements.size() - 1;
        }
        return;
    }
    // An empty tag does not clear a value; the element keeps what it already holds.
    ScriptElement *element = current();
    if (!element || text.isEmpty())
        return;
    // Tested before the name is looked at, so an overlong unknown tag is reported too.
    if (text.size() > FOLScriptFormat::MaxTextLength) {
        leaveOut(name);
        return;
    }

    double value = 0;
    if (name == QLatin1String("KeyEquivalent")) {
        element->keyEquivalent = text.at(0);
    } else if (name == QLatin1String("Bold")) {
        element->font.setWeight(text == yes ? QFont::Bold : QFont::Normal);
    } else if (name == QLatin1String("Italic")) {
        element->font.setItalic(text == yes);
    } else if (name == QLatin1String("UnderlineStyle")) {
        // Any other word leaves the underline as it is. Double is kept as a plain underline and
        // written back as Single.
        if (text == QLatin1String("None"))
            element->font.setUnderline(false);
        else if (text == QLatin1String("Single") || text == QLatin1String("Double"))
            element->font.setUnderline(true);
    } else if (name == QLatin1String("AllCaps")) {
        // With |= a flag can be switched on but not off: "No", even in a repeated tag, leaves it
        // as it was, unlike Bold and Italic above. The next four branches work alike.
        element->allCaps |= text == yes;
    } else if (name == QLatin1String("Parenthetical")) {
        element->parenthetical |= text == yes;
    } else if (name == QLatin1String("KeepWithNext")) {
        element->keepWithNext |= text == yes;
    } else if (name == QLatin1String("AppendProjectAutoCompleteList")) {
        element->appendProjectAutoCompleteList |= text == yes;
    } else if (name == QLatin1String("AutomaticallyAddPhrasesToProjectList")) {
        element->automaticallyAddPhrasesToProjectList |= text == yes;
    } else if (name == QLatin1String("AllowTabs")) {
        element->allowTabs = true;
    } else if (name == QLatin1String("Alignment")) {
        if (text == QLatin1String("Right"))
            element->alignment = Qt::AlignRight;
        else if (text == QLatin1String("Justified"))
            element->alignment = Qt::AlignJustify;
        else if (text == QLatin1String("Center"))
            element->alignment = Qt::AlignCenter;
        else
            element->alignment = Qt::AlignLeft;
    } else if (name == QLatin1String("Spacing")) {
        if (readNumber(name, text, 0, 100, &value))
            element->spacing = value;
    } else if (name == QLatin1String("SpaceBefore")) {
        if (readNumber(name, text, 0, 100, &value))
            element->spaceBefore = value;
    } else if (name == QLatin1String("FixedLineHeight")) {
        if (readNumber(name, text, 0, 10000, &value))
            element->fixedLineHeight = value;
    } else if (name == QLatin1String("FirstTab")) {
        if (readNumber(name, text, -100, 100, &value))
            element->firstTab = value;
    } else if (name == QLatin1String("FirstLineIndent")) {
        // The limits apply to the inches in the file, before the conversion.
        if (readNumber(name, text, -100, 100, &value))
            element->firstLineIndent = scriptInchesToIndent(value);
    } else if (name == QLatin1String("Indent")) {
        if (readNumber(name, text, -100, 100, &value))
            element->indent = scriptInchesToIndent(value);
    } else if (name == QLatin1String("TailIndent")) {
        if (readNumber(name, text, -100, 100, &value))
            element->tailIndent = scriptInchesToIndent(value);
    } else if (name == QLatin1String("NextElement")) {
        // Names of elements are taken as text without a look at the list, since an element may
        // name one whose Title comes later.
        element->nextElement = text;
    } else if (name == QLatin1String("NextElementOnEmptyLineTab")) {
        element->nextElementOnEmptyLineTab = text;
    } else if (name == QLatin1String("TabbingAfterTypingBehavior")) {
        element->tabbingAfterTypingBehavior = text;
    } else if (name == QLatin1String("NextElementOnTabAfterTyping")) {
        element->nextElementOnTabAfterTyping = text;
    } else if (name == QLatin1String("TextToInsertOnTab")) {
        element->textToInsertOnTab = text;
    } else if (name == QLatin1String("StyleDelimiter")) {
        element->styleDelimiter = text;
    } else if (name == QLatin1String("PhraseStartDelimiter")) {
        element->phraseStartDelimiter = text;
    } else if (name == QLatin1String("PhraseEndDelimiter")) {
        element->phraseEndDelimiter = text;
    } else if (name == QLatin1String("ProjectListAutoCompleteBehavior")) {
        element->projectListAutoCompleteBehavior = text;
    } else if (name == QLatin1String("Completion")) {
        if (element->completionCount() >= FOLScriptFormat::MaxCompletions) {
            leaveOut(name);
            return;
        }
        element->addCompletion(text);
        // m_newLineAfter still holds the attribute of this phrase's own tag, set by
        // startElement().
        element->setNewLineAfterAt(element->completionCount() - 1, m_newLineAfter);
    }
}

// The indents are in the element's own units, not in inches, and one value serves the first line
// and the others, so no default has a hanging or indented first line. Fields set neither here nor
// by the caller stay as ScriptElement makes them.
ScriptElement defaultElement(const QString &name, QChar key, bool capitals, double spaceBefore, double indent,
                             double tailIndent, double fixedLineHeight)
{
    ScriptElement element(name);
    element.font.setFamily(QStringLiteral("Courier"));
    element.font.setPointSize(12);
    element.alignment = Qt::AlignLeft;
    element.spacing = 1.0;
    element.keyEquivalent = key;
    element.allCaps = capitals;
    element.spaceBefore = spaceBefore;
    element.firstLineIndent = indent;
    element.indent = indent;
    element.tailIndent = tailIndent;
    element.fixedLineHeight = fixedLineHeight;
    return element;
}

// The four texts are plain strings in the order Return, Tab on an empty line, what Tab does after
// typing, and where that leads; a swap would compile without a warning.
void setMoves(ScriptElement &element, const QString &onReturn, const QString &onEmptyLineTab,
              const QString &tabBehaviour, const QString &onTabAfterTyping)
{
    element.nextElement = onReturn;
    element.nextElementOnEmptyLineTab = onEmptyLineTab;
    element.tabbingAfterTypingBehavior = tabBehaviour;
    element.nextElementOnTabAfterTyping = onTabAfterTyping;
}

} // namespace

FOLScriptFormat::Result FOLScriptFormat::read(const QString &path)
{
    FOLRegularFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Result result;
        result.problem = file.errorString();
        return result;
    }
    // Tested before parsing, so that an oversized file is not read through. A file of exactly
    // MaxFileSize passes.
    if (file.size() > MaxFileSize) {
        Result result;
        result.problem = QCoreApplication::translate("FOLScriptFormat", "The file is larger than %1 MB.")
                             .arg(MaxFileSize / (1024 * 1024));
        return result;
    }
    return read(&file);
}

FOLScriptFormat::Result FOLScriptFormat::read(QIODevice *device)
{
    return Reader().read(device);
}

// Name and Units stand ahead of the first Title and are passed over by Reader, which checks the
// root's name but not its Version. True means that the XML writer met no error, not that the data
// reached the disk.
bool FOLScriptFormat::write(QIODevice *device, const QList<ScriptElement> &elements)
{
    FOLXmlWriter xml(device);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("FolianterScriptFormat"));
    xml.writeAttribute(QStringLiteral("Version"), QStringLiteral("1.0"));
    xml.writeTextElement(QStringLiteral("Name"), QStringLiteral("ScreenPlay"));
    xml.writeTextElement(QStringLiteral("Units"), QStringLiteral("Inches"));
    xml.writeStartElement(QStringLiteral("ScriptElements"));
    for (const ScriptElement &element : elements)
        writeElement(xml, element);
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return !xml.hasError();
}

// Nothing counts as stored until commit() succeeds; a failure at any step returns false and fills
// *error if the caller gave one.
bool FOLScriptFormat::write(const QString &path, const QList<ScriptElement> &elements, QString *error)
{
    // The writer's own file, outside any project.
    FOLSaveFile file(path, FOLSaveFile::WriteThroughLink);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.failure();
        return false;
    }
    if (!write(&file, elements)) {
        // Fetched before the cancel, so that the text tells of the failed write.
        const QString reason = file.failure();
        file.cancelWriting();
        if (error)
            *error = reason;
        return false;
    }
    // Catches what the XML writer buffered and the disk then refused.
    if (!file.commit()) {
        if (error)
            *error = file.failure();
        return false;
    }
    return true;
}

// The moves name elements by their titles, and each name used here is in the returned list; a
// renamed element needs its name changed in the others' moves too. A scene can run like this:
// Return after a Scene Heading gives Action, Tab on the empty line gives Character, Return gives
// Dialogue, and Return again gives Action.
QList<ScriptElement> FOLScriptFormat::defaultElements()
{
    ScriptElement sceneHeading =
        defaultElement(QStringLiteral("Scene Heading"), QLatin1Char('s'), true, 2, 37.5, 487.5, 12);
    // The only default whose Tab after typing is set to insert text, so it alone fills
    // textToInsertOnTab; "( - )" has five characters and is therefore written to the file.
    setMoves(sceneHeading, QStringLiteral("Action"), QStringLiteral("Action"), QStringLiteral("InsertText"),
             QStringLiteral("Scene Heading"));
    sceneHeading.keepWithNext = true;
    sceneHeading.textToInsertOnTab = QStringLiteral("( - )");
    sceneHeading.addCompletions(FOLScreenplayPhrases::sceneOpenings(), false);
    sceneHeading.addCompletions(FOLScreenplayPhrases::sceneTimes(), true);
    sceneHeading.appendProjectAutoCompleteList = true;
    sceneHeading.automaticallyAddPhrasesToProjectList = true;
    sceneHeading.phraseStartDelimiter = QStringLiteral("(. )");
    sceneHeading.phraseEndDelimiter = QStringLiteral("(-)");

    ScriptElement action =
        defaultElement(QStringLiteral("Action"), QLatin1Char('a'), false, 1, 37.5, 487.5, 12);
    setMoves(action, QStringLiteral("Action"), QStringLiteral("Character"), QStringLiteral("NewElement"),
             QStringLiteral("Action"));

    ScriptElement character =
        defaultElement(QStringLiteral("Character"), QLatin1Char('c'), true, 1, 187.5, 468.75, 12);
    setMoves(character, QStringLiteral("Dialogue"), QStringLiteral("Transition"),
             QStringLiteral("NewElement"), QStringLiteral("Parenthetical"));
    character.keepWithNext = true;
    character.addCompletions(FOLScreenplayPhrases::characterExtensions(), true);
    character.appendProjectAutoCompleteList = true;
    character.automaticallyAddPhrasesToProjectList = true;
    character.phraseEndDelimiter = QStringLiteral("(()");
    character.projectListAutoCompleteBehavior = QStringLiteral("GoToNextLine");

    // It has no space before it, so it sits right under the name. Each of its moves leads to
    // Dialogue.
    ScriptElement parenthetical =
        defaultElement(QStringLiteral("Parenthetical"), QLatin1Char('p'), false, 0, 150, 337.5, 12);
    setMoves(parenthetical, QStringLiteral("Dialogue"), QStringLiteral("Dialogue"),
             QStringLiteral("NewElement"), QStringLiteral("Dialogue"));
    parenthetical.parenthetical = true;
    parenthetical.projectListAutoCompleteBehavior = QStringLiteral("GoToNextLine");

    // Tab leads to Parenthetical and Return there leads back, so a speech can be broken by
    // directions; Return in Dialogue itself leaves for Action.
    ScriptElement dialogue =
        defaultElement(QStringLiteral("Dialogue"), QLatin1Char('d'), false, 0, 112.5, 375, 0);
    setMoves(dialogue, QStringLiteral("Action"), QStringLiteral("Parenthetical"),
             QStringLiteral("NewElement"), QStringLiteral("Parenthetical"));

    // 6.1 inches, as the format's conversion gives it.
    ScriptElement transition =
        defaultElement(QStringLiteral("Transition"), QLatin1Char('t'), true, 1, 337.5, 457.4999999999999, 12);
    setMoves(transition, QStringLiteral("Scene Heading"), QStringLiteral("Scene Heading"),
             QStringLiteral("NewElement"), QStringLiteral("Scene Heading"));
    transition.addCompletions(FOLScreenplayPhrases::transitions(), true);
    transition.projectListAutoCompleteBehavior = QStringLiteral("GoToNextLine");

    // Laid out with the same values as Scene Heading; its key is h, since s already belongs to
    // that element.
    ScriptElement shot = defaultElement(QStringLiteral("Shot"), QLatin1Char('h'), true, 2, 37.5, 487.5, 12);
    setMoves(shot, QStringLiteral("Action"), QStringLiteral("Shot"), QStringLiteral("NewElement"),
             QStringLiteral("Shot"));

    return {sceneHeading, action, character, parenthetical, dialogue, transition, shot};
}

// Only builds the path; whether the folder exists is not checked.
QString FOLScriptFormat::userFolderPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::HomeLocation)).absolutePath() +
           QStringLiteral("/.folia/Settings");
}

QString FOLScriptFormat::userFilePath()
{
    return userFolderPath() + QStringLiteral("/scriptformat.xml");
}
