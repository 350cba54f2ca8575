// Writes the built-in compile preset "Novel Standard Manuscript Format":
//
//     make-compile-preset resources/compilesettings/novel-standard-manuscript-format.ini
//
// or the earlier build's form of it, whose every character format is plain
// Courier 12 points:
//
//     make-compile-preset --earlier early/compilesettings/novel-standard-manuscript-format.ini
//
// The formats are stored as the compile settings store stores them, so the
// file is written through the store itself.

#include "folcompilesettings.h"
#include "foltextformat.h"

#include <QCoreApplication>
#include <QFont>
#include <QTemporaryDir>
#include <QTextBlockFormat>
#include <QTextCharFormat>

#include <cstdio>

namespace {

// Every character format of the preset names a whole font, so that nothing of
// the text's own font shows through.
QTextCharFormat wholeFont(const QString &family, qreal points, int weight, bool underline)
{
    // Setting a property records it in the format even when the value equals Qt's default. A
    // property left out would be absent from the format and so could not override anything, which
    // is why the plain values are spelled out too.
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

// Sets the separators, the conversions, what is included and the formats, in that order. Each
// separator has a type and a custom text, and both are set for all four pairs, the text even where
// it is empty.
void writePreset(FOLCompileSettings &settings)
{
    using S = FOLCompileSettings;
    settings.setInt(S::DocumentSet, 0);
    settings.setInt(S::FromTextToTextType, 3);
    settings.setString(S::FromTextToTextCustom, QStringLiteral("#"));
    settings.setInt(S::FromTextToFolderType, 2);
    settings.setInt(S::FromFolderToFolderType, 2);
    settings.setInt(S::FromFolderToTextType, 0);
    settings.setString(S::FromTextToFolderCustom, QString());
    settings.setString(S::FromFolderToFolderCustom, QString());
    settings.setString(S::FromFolderToTextCustom, QString());

    for (const S::BoolKey id :
         {S::StraightenQuotes, S::ConvertEmDashes, S::ConvertEllipses, S::ItalicToUnderline, S::MarkEnd,
          S::IncludeFootnotes, S::ConvertFootnotes, S::ConvertAnnotations})
        settings.setBool(id, true);
    // Italics are turned into underlines above, so the opposite conversion stays off.
    settings.setBool(S::UnderlineToItalic, false);
    settings.setBool(S::IncludeAnnotations, false);
    settings.setString(S::MarkEndText, QStringLiteral("<<<<>>>>"));

    // Five contents times three item kinds make fifteen flags; only the three for Text come out
    // true.
    for (const S::Content content : {S::Title, S::MetaData, S::Synopsis, S::Notes, S::Text}) {
        for (const S::ItemKind kind : {S::File, S::Group, S::Folder})
            settings.setIncluded(content, kind, content == S::Text);
    }

    const QString courier = QStringLiteral("Courier New");
    const QTextCharFormat plain = wholeFont(courier, 12, QFont::Normal, false);
    const QTextCharFormat underlined = wholeFont(courier, 12, QFont::Normal, true);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignCenter);
    QTextBlockFormat indented;
    // The zero is stored on purpose as a property of its own: the format then states a left indent
    // of 0 instead of none. The text indent after it moves only the first line of a paragraph, by
    // 30.
    indented.setProperty(LeftIndentProperty, 0.0);
    indented.setTextIndent(30);

    // Title and MetaData get formats for the flag value false only; Synopsis, Notes and Text get
    // one for each value. That makes eight character formats, which writeEarlierPreset() replaces
    // one by one.
    settings.setCharFormat(S::Title, false, wholeFont(courier, 12, QFont::Bold, true));
    settings.setBlockFormat(S::Title, false, centred);
    settings.setCharFormat(S::MetaData, false, plain);
    settings.setBlockFormat(S::MetaData, false, centred);
    settings.setCharFormat(S::Synopsis, false, plain);
    settings.setBlockFormat(S::Synopsis, false, QTextBlockFormat());
    settings.setCharFormat(S::Synopsis, true, underlined);
    settings.setBlockFormat(S::Synopsis, true, QTextBlockFormat());
    settings.setCharFormat(S::Notes, false,
                           wholeFont(QStringLiteral("MS Shell Dlg 2"), 10, QFont::Normal, false));
    settings.setBlockFormat(S::Notes, false, QTextBlockFormat());
    settings.setCharFormat(S::Notes, true, underlined);
    settings.setBlockFormat(S::Notes, true, QTextBlockFormat());
    settings.setCharFormat(S::Text, false, plain);
    settings.setBlockFormat(S::Text, false, QTextBlockFormat());
    // This character format is empty and names no font, unlike those made by wholeFont().
    settings.setCharFormat(S::Text, true, QTextCharFormat());
    settings.setBlockFormat(S::Text, true, indented);
}

// The same preset with every character format, the Text heading's too, plain Courier 12 points.
void writeEarlierPreset(FOLCompileSettings &settings)
{
    using S = FOLCompileSettings;
    // The full preset must come first: the loops below then overwrite only the character formats,
    // while block formats, separators and switches stay as set there.
    writePreset(settings);
    const QTextCharFormat courier = wholeFont(QStringLiteral("Courier"), 12, QFont::Normal, false);
    for (const S::Content content : {S::Title, S::MetaData, S::Synopsis, S::Notes, S::Text})
        settings.setCharFormat(content, false, courier);
    // With the five formats of the loop before, these three cover the eight that writePreset()
    // sets. A format added there needs adding here too.
    for (const S::Content content : {S::Synopsis, S::Notes, S::Text})
        settings.setCharFormat(content, true, courier);
}

} // namespace

// Returns 0 when the file was written, 1 when the export failed and 2 for wrong arguments.
int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    // The count is tested first, so argv[1] is compared only when two arguments were given.
    const bool earlier = argc == 3 && qstrcmp(argv[1], "--earlier") == 0;
    if (argc != 2 && !earlier) {
        std::fprintf(stderr, "usage: make-compile-preset [--earlier] OUTPUT.ini\n");
        return 2;
    }
    // The output path is the last argument in both forms of the call.
    const char *output = argv[argc - 1];
    // The settings need a project folder, so they get a temporary one. It is declared before them
    // and therefore removed after they are destroyed.
    QTemporaryDir project;
    FOLCompileSettings settings(project.path());
    if (earlier)
        writeEarlierPreset(settings);
    else
        writePreset(settings);
    if (!settings.exportToFile(QString::fromLocal8Bit(output))) {
        std::fprintf(stderr, "make-compile-preset: cannot write %s\n", output);
        return 1;
    }
    return 0;
}
