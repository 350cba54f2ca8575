/*
 * Holds each element's formats in a sample document rather than in variables. The constructor
 * writes the sample paragraph by paragraph and files each block number under its element, in one
 * map for bodies and one for headings. Reading, saving, loading and filling the compile options
 * all look paragraphs up through those maps, so the numbers hold only while the sample keeps its
 * paragraphs in place. A change of the sample is compared with the last known list of formats, and
 * only a difference is passed on to listeners.
 */
#include "folcompileformatting.h"

#include "folcompileoptions.h"
#include "folcompilesettings.h"
#include "folformatpreview.h"
#include "foltextdocument.h"

#include <QCheckBox>
#include <QEvent>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {

using Settings = FOLCompileSettings;

// One row of the sample. Element and heading together form its key, since synopsis, notes and text
// each have two rows.
struct Paragraph
{
    int element;
    bool heading;
    QString text;
};

// The sample's paragraphs, in order: a body for each element, and a
// heading before the body of the synopsis, the notes and the text.
QVector<Paragraph> sampleParagraphs()
{
    // Translated at each call, so the texts follow the language in force at that moment. The order
    // of the rows decides the block numbers in the sample, which the constructor reads off as it
    // inserts.
    return {
        {Settings::Title, false, FOLCompileFormatting::tr("Title")},
        {Settings::MetaData, false, FOLCompileFormatting::tr("Meta-Data: Listed Here")},
        {Settings::Synopsis, true, FOLCompileFormatting::tr("Synopsis")},
        {Settings::Synopsis, false,
         FOLCompileFormatting::tr(
             "Synopsis Text. A short summary of the document: who wants what, what stands in the way, and "
             "how the scene leaves things.",
             "a sample paragraph of a synopsis, about two lines long")},
        {Settings::Notes, true, FOLCompileFormatting::tr("Notes")},
        {Settings::Notes, false,
         FOLCompileFormatting::tr("Notes Text. Remember to check the dates in the second chapter, and to ask "
                                  "about the letter the sister never sent.",
                                  "a sample paragraph of notes, about two lines long")},
        {Settings::Text, true, FOLCompileFormatting::tr("Text")},
        {Settings::Text, false,
         FOLCompileFormatting::tr(
             "Text. The rain had not stopped for three days, and the river was higher than anyone in the "
             "village could remember. She stood at the window with the letter in her hand and read it once "
             "more, slowly, as if the words might change if she gave them time.",
             "a sample paragraph of the text of a document, about four lines long")},
    };
}

} // namespace

QString FOLCompileFormatting::sampleText(int element, bool heading)
{
    const QVector<Paragraph> paragraphs = sampleParagraphs();
    for (const Paragraph &paragraph : paragraphs) {
        if (paragraph.element == element && paragraph.heading == heading)
            return paragraph.text;
    }
    // Reached for pairs without a row, such as Title with heading true.
    return QString();
}

FOLCompileFormatting::FOLCompileFormatting(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    m_overrideCheck = new QCheckBox(this);
    m_overrideCheck->setObjectName(QStringLiteral("overrideCheck"));
    layout->addWidget(m_overrideCheck);
    m_preview = new FOLFormatPreview(this);
    layout->addWidget(m_preview);

    m_sample = new FOLTextDocument(this);
    // The margin and the default font belong to the document, not to any paragraph, so they are
    // not among the formats read back from it.
    m_sample->setDocumentMargin(20);
    m_sample->setDefaultFont(QFont(QStringLiteral("Verdana"), 10));
    // Formatting the sample leaves no undo steps behind.
    m_sample->setUndoRedoEnabled(false);

    const QVector<Paragraph> paragraphs = sampleParagraphs();
    QTextCursor cursor(m_sample);
    for (const auto &paragraph : paragraphs) {
        // A new document already has one empty block and each row starts with another, so block 0
        // stays empty. Title is block 1, Meta-Data 2, the Synopsis heading 3 and its body 4, and
        // the Text body ends the sample as block 8.
        cursor.insertBlock();
        (paragraph.heading ? headingBlocks : bodyBlocks).insert(paragraph.element, cursor.blockNumber());
        // Takes the format at the cursor, so all rows start out looking alike until settings are
        // loaded or the writer changes them.
        cursor.insertText(paragraph.text);
    }
    m_preview->setDocument(m_sample);
    // Taken after the preview has the sample and before the signal is connected, so that building
    // the page is not reported as a change and the first comparison has something to compare with.
    m_knownFormats = formats();
    connect(m_sample, &QTextDocument::contentsChanged, this, &FOLCompileFormatting::sampleChanged);
    retranslate();
}

FOLCompileFormatting::~FOLCompileFormatting()
{
    // The editor lets go of the sample before the sample goes.
    m_preview->setDocument(nullptr);
}

// The check for the key matters: value() would give 0 for a missing element, which is the sample's
// empty first block, and its format would pass for the element's own. The three getters that
// follow rely on the same check.
QTextCharFormat FOLCompileFormatting::bodyCharFormat(int element) const
{
    return bodyBlocks.contains(element) ? FOLTextDocument::charFormatAt(m_sample, bodyBlocks.value(element))
                                        : QTextCharFormat();
}

QTextBlockFormat FOLCompileFormatting::bodyBlockFormat(int element) const
{
    return bodyBlocks.contains(element) ? FOLTextDocument::blockFormatAt(m_sample, bodyBlocks.value(element))
                                        : QTextBlockFormat();
}

QTextCharFormat FOLCompileFormatting::titleCharFormat(int element) const
{
    return headingBlocks.contains(element)
               ? FOLTextDocument::charFormatAt(m_sample, headingBlocks.value(element))
               : QTextCharFormat();
}

QTextBlockFormat FOLCompileFormatting::titleBlockFormat(int element) const
{
    return headingBlocks.contains(element)
               ? FOLTextDocument::blockFormatAt(m_sample, headingBlocks.value(element))
               : QTextBlockFormat();
}

bool FOLCompileFormatting::overrideFormatting() const
{
    return m_overrideCheck->isChecked();
}

// Writes only elements that have a paragraph, so no heading format is stored for Title or
// Meta-Data. Null settings are ignored.
void FOLCompileFormatting::saveSettings(FOLCompileSettings *settings) const
{
    if (!settings)
        return;
    for (auto it = bodyBlocks.constBegin(); it != bodyBlocks.constEnd(); ++it)
        settings->setCharFormat(Settings::Content(it.key()), false, bodyCharFormat(it.key()));
    for (auto it = headingBlocks.constBegin(); it != headingBlocks.constEnd(); ++it)
        settings->setCharFormat(Settings::Content(it.key()), true, titleCharFormat(it.key()));
    for (auto it = bodyBlocks.constBegin(); it != bodyBlocks.constEnd(); ++it)
        settings->setBlockFormat(Settings::Content(it.key()), false, bodyBlockFormat(it.key()));
    for (auto it = headingBlocks.constBegin(); it != headingBlocks.constEnd(); ++it)
        settings->setBlockFormat(Settings::Content(it.key()), true, titleBlockFormat(it.key()));
    settings->setBool(FOLSettings::OverrideFormatting, overrideFormatting());
}

// Formats are applied to paragraphs that already exist, so the block numbers in both maps stay
// valid. Signals are not blocked here, and a listener may hear of a change before the later
// formats are in place.
void FOLCompileFormatting::loadSettings(const FOLCompileSettings *settings)
{
    if (!settings)
        return;
    for (auto it = bodyBlocks.constBegin(); it != bodyBlocks.constEnd(); ++it)
        FOLTextDocument::setCharFormatAt(m_sample, it.value(),
                                         settings->charFormat(Settings::Content(it.key()), false));
    for (auto it = headingBlocks.constBegin(); it != headingBlocks.constEnd(); ++it)
        FOLTextDocument::setCharFormatAt(m_sample, it.value(),
                                         settings->charFormat(Settings::Content(it.key()), true));
    for (auto it = bodyBlocks.constBegin(); it != bodyBlocks.constEnd(); ++it)
        FOLTextDocument::setBlockFormatAt(m_sample, it.value(),
                                          settings->blockFormat(Settings::Content(it.key()), false));
    for (auto it = headingBlocks.constBegin(); it != headingBlocks.constEnd(); ++it)
        FOLTextDocument::setBlockFormatAt(m_sample, it.value(),
                                          settings->blockFormat(Settings::Content(it.key()), true));
    m_overrideCheck->setChecked(settings->boolValue(FOLSettings::OverrideFormatting));
    // What was just loaded becomes the state that later edits are measured against.
    m_knownFormats = formats();
}

// Four entries per element in a fixed order, 20 in all. Elements without a heading add empty
// formats instead of being skipped, so two lists always line up and can be compared as a whole.
QVector<QTextFormat> FOLCompileFormatting::formats() const
{
    QVector<QTextFormat> all;
    for (int element = 0; element < FOLCompileOptions::ContentCount; ++element)
        all << bodyCharFormat(element) << bodyBlockFormat(element) << titleCharFormat(element)
            << titleBlockFormat(element);
    return all;
}

void FOLCompileFormatting::sampleChanged()
{
    const QVector<QTextFormat> now = formats();
    if (now == m_knownFormats)
        return;
    // Stored before the signal goes out, so a listener that touches the sample again is measured
    // against the new formats and does not set off the same report twice. The check box is not
    // part of this: toggling it does not come through here.
    m_knownFormats = now;
    emit contentsChanged();
}

// Sets the formats and the override choice only; every other field of the options keeps the value
// the caller gave it. The headings of Title and Meta-Data become empty formats.
void FOLCompileFormatting::fillOptions(FOLCompileOptions &options) const
{
    for (int element = 0; element < FOLCompileOptions::ContentCount; ++element) {
        options.body[element] = {bodyCharFormat(element), bodyBlockFormat(element)};
        options.heading[element] = {titleCharFormat(element), titleBlockFormat(element)};
    }
    options.overrideFormatting = overrideFormatting();
}

void FOLCompileFormatting::retranslate()
{
    m_overrideCheck->setText(tr("Override text and notes formatting."));
}

void FOLCompileFormatting::changeEvent(QEvent *event)
{
    // Qt sends this event when a translator is installed or removed. It still goes on to the base
    // class, as all others do.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}
