/*
 * Turns a settings key into words the user can recognise. A key goes through up to three stages: a
 * fixed table of labels, then the three-part keys of the Elements and Formatting pages, whose
 * names are composed from page, row and column or from sample text, and last a plain rewording of
 * the key itself. The tables hold untranslated source texts, and translation happens at each
 * request, so a name follows the language in use at that moment. The label texts and contexts must
 * equal those of the dialog's own classes, or the translation lookup finds nothing and the source
 * text is shown.
 */
#include "folcompilesettingnames.h"

#include "folcompileformatting.h"
#include "folcompilesettings.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

namespace {

// A text of the dialog, under the class that shows it.
struct Shown
{
    // Both pointers refer to string literals, which live as long as the program, so nothing here
    // is owned or freed.
    const char *context;
    const char *text;
};

// Each key the dialog stores, to the label of its control.
const QHash<QString, Shown> &labels()
{
    // Built once, on the first call. QT_TRANSLATE_NOOP only marks a text for the translation tools
    // and yields it unchanged, so no language is fixed in the table. Two keys may share a label,
    // as a check and the text beside it do.
    static const QHash<QString, Shown> table{
        {QStringLiteral("compileFormat"),
         {"FOLCompileDraft", QT_TRANSLATE_NOOP("FOLCompileDraft", "Compile For:")}},
        {QStringLiteral("compilePreset"),
         {"FOLCompileDraft", QT_TRANSLATE_NOOP("FOLCompileDraft", "Format As:")}},
        {QStringLiteral("Content/DocumentSet"),
         {"FOLCompileContent", QT_TRANSLATE_NOOP("FOLCompileContent", "Compile:")}},
        {QStringLiteral("Formatting/overrideFormatting"),
         {"FOLCompileFormatting",
          QT_TRANSLATE_NOOP("FOLCompileFormatting", "Override text and notes formatting.")}},
        {QStringLiteral("TextOptions/straightenQuotes"),
         {"FOLCompileTextOptions", QT_TRANSLATE_NOOP("FOLCompileTextOptions", "Straighten smart quotes")}},
        {QStringLiteral("TextOptions/convertEmDashes"),
         {"FOLCompileTextOptions",
          QT_TRANSLATE_NOOP("FOLCompileTextOptions", "Convert em-dashes to double hyphen")}},
        {QStringLiteral("TextOptions/convertEllipses"),
         {"FOLCompileTextOptions",
          QT_TRANSLATE_NOOP("FOLCompileTextOptions", "Convert ellipses to triple period")}},
        {QStringLiteral("TextOptions/italicToUnderline"),
         {"FOLCompileTextOptions",
          QT_TRANSLATE_NOOP("FOLCompileTextOptions", "Convert italics to underlines")}},
        {QStringLiteral("TextOptions/underlineToItalic"),
         {"FOLCompileTextOptions",
          QT_TRANSLATE_NOOP("FOLCompileTextOptions", "Convert underlines to italics")}},
        {QStringLiteral("TextOptions/includeAnnotations"),
         {"FOLCompileTextOptions", QT_TRANSLATE_NOOP("FOLCompileTextOptions", "Include annotations")}},
        // Its check is on when they are not.
        {QStringLiteral("TextOptions/convertAnnotations"),
         {"FOLCompileTextOptions",
          QT_TRANSLATE_NOOP("FOLCompileTextOptions", "Export annotations as RTF comments")}},
        // Whether, and as what (the choice below the check).
        {QStringLiteral("TextOptions/includeFootnotes"),
         {"FOLCompileTextOptions", QT_TRANSLATE_NOOP("FOLCompileTextOptions", "Include footnotes as:")}},
        {QStringLiteral("TextOptions/convertFootnotes"),
         {"FOLCompileTextOptions", QT_TRANSLATE_NOOP("FOLCompileTextOptions", "Include footnotes as:")}},
        // The check, and the text beside it.
        {QStringLiteral("TextOptions/markEnd"),
         {"FOLCompileTextOptions", QT_TRANSLATE_NOOP("FOLCompileTextOptions", "Mark end of text with:")}},
        {QStringLiteral("TextOptions/markEndText"),
         {"FOLCompileTextOptions", QT_TRANSLATE_NOOP("FOLCompileTextOptions", "Mark end of text with:")}},
        // Each separator's choice, and its custom text.
        {QStringLiteral("Separators/FromText/toTextType"),
         {"FOLCompileSeparators", QT_TRANSLATE_NOOP("FOLCompileSeparators", "Text Separator")}},
        {QStringLiteral("Separators/FromText/toTextCustom"),
         {"FOLCompileSeparators", QT_TRANSLATE_NOOP("FOLCompileSeparators", "Text Separator")}},
        {QStringLiteral("Separators/FromFolder/toFolderType"),
         {"FOLCompileSeparators", QT_TRANSLATE_NOOP("FOLCompileSeparators", "Folder Separator")}},
        {QStringLiteral("Separators/FromFolder/toFolderCustom"),
         {"FOLCompileSeparators", QT_TRANSLATE_NOOP("FOLCompileSeparators", "Folder Separator")}},
        {QStringLiteral("Separators/FromFolder/toTextType"),
         {"FOLCompileSeparators", QT_TRANSLATE_NOOP("FOLCompileSeparators", "Folder and Text Separator")}},
        {QStringLiteral("Separators/FromFolder/toTextCustom"),
         {"FOLCompileSeparators", QT_TRANSLATE_NOOP("FOLCompileSeparators", "Folder and Text Separator")}},
        {QStringLiteral("Separators/FromText/toFolderType"),
         {"FOLCompileSeparators", QT_TRANSLATE_NOOP("FOLCompileSeparators", "Text and Folder Separator")}},
        {QStringLiteral("Separators/FromText/toFolderCustom"),
         {"FOLCompileSeparators", QT_TRANSLATE_NOOP("FOLCompileSeparators", "Text and Folder Separator")}},
    };
    return table;
}

// The Elements page's rows, by element, and columns, by kind of item.
const Shown elementRows[] = {
    {"FOLCompileElements", QT_TRANSLATE_NOOP("FOLCompileElements", "Title")},
    {"FOLCompileElements", QT_TRANSLATE_NOOP("FOLCompileElements", "Meta-Data")},
    {"FOLCompileElements", QT_TRANSLATE_NOOP("FOLCompileElements", "Synopsis")},
    {"FOLCompileElements", QT_TRANSLATE_NOOP("FOLCompileElements", "Notes")},
    {"FOLCompileElements", QT_TRANSLATE_NOOP("FOLCompileElements", "Text")},
};
// Both this array and elementRows are indexed directly by enum values in name(), so their entries
// must keep the order of ItemKind and Content, and a new enum value inside the ranges searched
// there needs an entry here.
const Shown kindColumns[] = {
    {"FOLCompileElements", QT_TRANSLATE_NOOP("FOLCompileElements", "Files")},
    {"FOLCompileElements", QT_TRANSLATE_NOOP("FOLCompileElements", "File Groups")},
    {"FOLCompileElements", QT_TRANSLATE_NOOP("FOLCompileElements", "Folders")},
};

// A label without the colon or stop that closes it.
QString bare(QString label)
{
    label = label.trimmed();
    // Repeats so that several closing marks, or marks with spaces between them, all go: "Notes: ."
    // becomes "Notes". A label made of marks alone ends up empty, which also ends the loop.
    while (label.endsWith(QLatin1Char(':')) || label.endsWith(QLatin1Char('.')))
        label = label.chopped(1).trimmed();
    return label;
}

QString shown(const Shown &text)
{
    // The marks are removed after translation, since a translated label may end differently from
    // its source.
    return bare(QCoreApplication::translate(text.context, text.text));
}

// A key as the writer reads it: its group, then its words.
QString readableKey(const QString &key)
{
    QStringList parts = key.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Only a key of two or more parts has a group. It keeps its spelling, while the words after it
    // are put in lower case.
    const QString group = parts.size() > 1 ? parts.takeFirst() : QString();
    QString words;
    for (const QString &part : qAsConst(parts)) {
        for (int at = 0; at < part.size(); ++at) {
            const QChar c = part.at(at);
            // A space goes before each capital and before the start of each further part, but not
            // at the very beginning or after another space. "Layout/pageWidth" gives "Layout: page
            // width"; a run of capitals is split into letters, so "useRTF" gives "use r t f".
            if (!words.isEmpty() && (c.isUpper() || at == 0) && !words.endsWith(QLatin1Char(' ')))
                words += QLatin1Char(' ');
            words += c.toLower();
        }
    }
    return group.isEmpty() ? words : group + QStringLiteral(": ") + words;
}

} // namespace

QString FOLCompileSettingNames::name(const QString &key)
{
    // The table is asked first, so a key listed there is never taken apart by the pattern matching
    // below. The one "Content/" key in it comes out as "Content: Compile" in the source language.
    const auto label = labels().constFind(key);
    // "Compile:" with its page: the dialog itself is called "Compile" too.
    if (label != labels().cend() && key.startsWith(QLatin1String("Content/")))
        return tr("%1: %2", "a page of the Compile dialog, a setting on it")
            .arg(bare(QCoreApplication::translate("FOLCompileDraft", "Content")), shown(*label));
    if (label != labels().cend())
        return shown(*label);
    // "<element>/<kind>/included" of the Elements page, and
    // "<element>/<Title or Body>/<charFormat or blockFormat>" of the
    // Formatting page's paragraph of that element's heading or body.
    const QStringList parts = key.split(QLatin1Char('/'));
    // Empty parts are kept by this split, so "a//b" also counts as three parts; it then matches no
    // kind and falls through to the rewording.
    if (parts.size() == 3) {
        int element = -1;
        // The names are compared with those the settings class itself gives, so a renamed element
        // needs no change here. The walk relies on Title and Text being the first and last values;
        // -1 stays when nothing matches.
        for (int each = FOLCompileSettings::Title; each <= FOLCompileSettings::Text; ++each) {
            if (parts.at(0) == FOLCompileSettings::contentName(FOLCompileSettings::Content(each)))
                element = each;
        }
        int kind = -1;
        for (int each = FOLCompileSettings::File; each <= FOLCompileSettings::Folder; ++each) {
            if (parts.at(1) == FOLCompileSettings::itemKindName(FOLCompileSettings::ItemKind(each)))
                kind = each;
        }
        // Both indexes must have been found before they reach the arrays. Synopsis with Folder
        // gives "Elements: Synopsis (Folders)". Passing all texts to one arg() call fills the
        // places in a single pass, so a "%1" inside a label would not be replaced.
        if (element >= 0 && kind >= 0 && parts.at(2) == QLatin1String("included"))
            return tr("%1: %2 (%3)", "a page of the Compile dialog, a row of its checks, their column")
                .arg(bare(QCoreApplication::translate("FOLCompileDraft", "Elements")),
                     shown(elementRows[element]), shown(kindColumns[kind]));
        // In this position "Title" means the heading of an element, not the Title element, which
        // would be the first part. The character and block format keys of one paragraph get the
        // same name.
        const bool heading = parts.at(1) == QLatin1String("Title");
        // A paragraph by its first words: "Synopsis Text", "Meta-Data".
        const QString sample = element >= 0 && (heading || parts.at(1) == QLatin1String("Body")) &&
                                       (parts.at(2) == QLatin1String("charFormat") ||
                                        parts.at(2) == QLatin1String("blockFormat"))
                                   ? FOLCompileFormatting::sampleText(element, heading)
                                   : QString();
        if (!sample.isEmpty()) {
            // The sample is cut before its first stop or colon: "Synopsis Text. More" has the stop
            // at 13, and left(13) is "Synopsis Text". A sample with neither is used whole, and an
            // empty one never gets here.
            const int stop = sample.indexOf(QRegularExpression(QStringLiteral("[.:]")));
            return tr("%1: %2", "a page of the Compile dialog, a paragraph of its sample")
                .arg(bare(QCoreApplication::translate("FOLCompileDraft", "Formatting")),
                     bare(stop < 0 ? sample : sample.left(stop)));
        }
    }
    // Reached by any key not named above, including three-part keys with an unknown element, kind
    // or last part.
    return readableKey(key);
}
