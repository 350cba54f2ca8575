/*
 * Carries the compile choices between a settings store and a plain struct, and derives answers
 * from them. Loading and saving mirror each other and share the key tables and the heading test,
 * so a new field has to be added to both to survive a round trip. The document set is checked when
 * it is read, not when it is written. The note switches are folded into a single flags word, and
 * the kind worked out for an item is the second index of the table of included elements.
 */
#include "folcompileoptions.h"

#include "binderitem.h"

namespace {

using Content = FOLCompileSettings::Content;
using Kind = FOLCompileSettings::ItemKind;

// Indexed like separatorType, current item first, while the key names put the previous item first.
// A folder that follows a text is [1][0], which is FromTextToFolderType. The table of custom
// separators has the same layout, and the two must stay in step.
const FOLSettings::IntKey typeKeys[2][2] = {
    {FOLSettings::FromTextToTextType, FOLSettings::FromFolderToTextType},
    {FOLSettings::FromTextToFolderType, FOLSettings::FromFolderToFolderType}};
const FOLSettings::StringKey customKeys[2][2] = {
    {FOLSettings::FromTextToTextCustom, FOLSettings::FromFolderToTextCustom},
    {FOLSettings::FromTextToFolderCustom, FOLSettings::FromFolderToFolderCustom}};

// Guards both loading and saving, so heading formats of the other two elements are neither read
// nor written.
bool hasHeading(int content)
{
    return content == FOLCompileSettings::Synopsis || content == FOLCompileSettings::Notes ||
           content == FOLCompileSettings::Text;
}

} // namespace

int FOLCompileOptions::storedDocumentSet(const FOLCompileSettings &settings)
{
    const int set = settings.intValue(FOLSettings::DocumentSet);
    // A stored 2 is returned as it is; a 3 or a -1 gives way to the default of the settings.
    return set >= 0 && set <= 2 ? set : settings.defaultInt(FOLSettings::DocumentSet);
}

FOLCompileOptions FOLCompileOptions::fromSettings(const FOLCompileSettings &settings)
{
    FOLCompileOptions options;
    options.documentSet = storedDocumentSet(settings);
    options.overrideFormatting = settings.boolValue(FOLSettings::OverrideFormatting);
    for (int content = 0; content < ContentCount; ++content) {
        options.body[content] = {settings.charFormat(Content(content), false),
                                 settings.blockFormat(Content(content), false)};
        // Without a heading the entry keeps its default-constructed, empty formats.
        if (hasHeading(content))
            options.heading[content] = {settings.charFormat(Content(content), true),
                                        settings.blockFormat(Content(content), true)};
        // Replaces the struct's initial table completely, 5 elements by 3 kinds, so those initial
        // values matter only for options not made from settings.
        for (int kind = 0; kind < KindCount; ++kind)
            options.included[content][kind] = settings.isIncluded(Content(content), Kind(kind));
    }
    for (int current = 0; current < 2; ++current) {
        for (int previous = 0; previous < 2; ++previous) {
            options.separatorType[current][previous] = settings.intValue(typeKeys[current][previous]);
            options.customSeparator[current][previous] = settings.stringValue(customKeys[current][previous]);
        }
    }
    options.straightenQuotes = settings.boolValue(FOLSettings::StraightenQuotes);
    options.convertEmDashes = settings.boolValue(FOLSettings::ConvertEmDashes);
    options.convertEllipses = settings.boolValue(FOLSettings::ConvertEllipses);
    options.underlineToItalic = settings.boolValue(FOLSettings::UnderlineToItalic);
    options.italicToUnderline = settings.boolValue(FOLSettings::ItalicToUnderline);
    options.includeAnnotations = settings.boolValue(FOLSettings::IncludeAnnotations);
    options.includeFootnotes = settings.boolValue(FOLSettings::IncludeFootnotes);
    options.convertAnnotations = settings.boolValue(FOLSettings::ConvertAnnotations);
    options.convertFootnotes = settings.boolValue(FOLSettings::ConvertFootnotes);
    options.markEnd = settings.boolValue(FOLSettings::MarkEnd);
    options.markEndText = settings.stringValue(FOLSettings::MarkEndText);
    return options;
}

// Each value goes back under the key it was loaded from. The empty heading entries of Title and
// Meta-Data are passed over.
void FOLCompileOptions::saveTo(FOLCompileSettings &settings) const
{
    settings.setInt(FOLSettings::DocumentSet, documentSet);
    for (int content = 0; content < ContentCount; ++content) {
        settings.setCharFormat(Content(content), false, body[content].charFormat);
        settings.setBlockFormat(Content(content), false, body[content].blockFormat);
        if (hasHeading(content)) {
            settings.setCharFormat(Content(content), true, heading[content].charFormat);
            settings.setBlockFormat(Content(content), true, heading[content].blockFormat);
        }
        for (int kind = 0; kind < KindCount; ++kind)
            settings.setIncluded(Content(content), Kind(kind), included[content][kind]);
    }
    settings.setBool(FOLSettings::OverrideFormatting, overrideFormatting);
    for (int current = 0; current < 2; ++current) {
        for (int previous = 0; previous < 2; ++previous) {
            settings.setInt(typeKeys[current][previous], separatorType[current][previous]);
            settings.setString(customKeys[current][previous], customSeparator[current][previous]);
        }
    }
    settings.setBool(FOLSettings::StraightenQuotes, straightenQuotes);
    settings.setBool(FOLSettings::ConvertEmDashes, convertEmDashes);
    settings.setBool(FOLSettings::ConvertEllipses, convertEllipses);
    settings.setBool(FOLSettings::ItalicToUnderline, italicToUnderline);
    settings.setBool(FOLSettings::UnderlineToItalic, underlineToItalic);
    settings.setBool(FOLSettings::IncludeAnnotations, includeAnnotations);
    settings.setBool(FOLSettings::IncludeFootnotes, includeFootnotes);
    settings.setBool(FOLSettings::ConvertAnnotations, convertAnnotations);
    settings.setBool(FOLSettings::ConvertFootnotes, convertFootnotes);
    settings.setBool(FOLSettings::MarkEnd, markEnd);
    settings.setString(FOLSettings::MarkEndText, markEndText);
}

// Each chain sets one bit at most, and no bit means the notes stay as they are. The struct's
// initial values drop annotations and turn footnotes into end notes: 1 + 8 = 9. With both kinds
// kept and neither converted, the result is 0 for a format with notes and 16 + 8 = 24 for one
// without.
int FOLCompileOptions::conversionFlags(bool formatHasNotes) const
{
    int flags = 0;
    // The order decides: dropping wins over inlining, and inlining applies whether or not the
    // format has notes, so the format counts only for annotations kept as they are.
    if (!includeAnnotations)
        flags |= StripAnnotations;
    else if (convertAnnotations)
        flags |= InlineAnnotations;
    else if (!formatHasNotes)
        flags |= AnnotationEndNotes;
    // Footnotes have no inline form, so the writer's choice and a format without notes lead to the
    // same bit.
    if (!includeFootnotes)
        flags |= StripFootnotes;
    else if (convertFootnotes || !formatHasNotes)
        flags |= EndNotes;
    return flags;
}

bool FOLCompileOptions::isIncluded(int content, int kind) const
{
    // Keeps both indexes inside the table. A content of 5 or a kind of 3 is already one past the
    // end and answers false, as negative numbers do.
    if (content < 0 || content >= ContentCount || kind < 0 || kind >= KindCount)
        return false;
    return included[content][kind];
}

FOLCompileSettings::ItemKind FOLCompileOptions::kindOf(int type, bool hasChildren)
{
    // Tested before the children, so a folder is a Folder whether it is empty or full, and Group
    // is left for other items that have something inside them.
    if (type == int(BinderItemType::Folder))
        return FOLCompileSettings::Folder;
    return hasChildren ? FOLCompileSettings::Group : FOLCompileSettings::File;
}
