/*
 * Edits the default text format, cursor width, margin and ruler settings. The format lives in a
 * sample document of two linked paragraphs: readSettings applies the stored formats to both, and
 * writeSettings takes them back from the first. The ruler snap passes through a table that gives
 * each unit its stored text, precision and step. Choosing ruler units goes to the application's
 * options at once through setRulerUnits, while the other values wait for writeSettings.
 */
#include "foleditorpreferences.h"

#include "folapplicationoptions.h"
#include "folformatpreview.h"
#include "follengths.h"
#include "foloptions.h"
#include "foltextdocument.h"
#include "ui_foleditorpreferences.h"

#include <QEvent>
#include <QSignalBlocker>
#include <QTextBlock>

#include <iterator>
#include <QTextCursor>

namespace {

struct RulerUnitRow
{
    const char *measure;
    int lengthUnit;
    int decimals;
    qreal step;
};

// In the order of the ruler units combo box.
const RulerUnitRow rulerUnitRows[] = {
    {"2cm", CentimetreUnit, 1, 0.1},
    {"1in", InchUnit, 3, 0.125},
    {"6pi", PicaUnit, 2, 0.5},
    {"100pt", PointUnit, 0, 10},
};

// An index outside the table, such as -1 from an empty selection, falls back to the inches row.
const RulerUnitRow &rulerUnitRow(int index)
{
    if (index < 0 || index >= int(std::size(rulerUnitRows)))
        index = FOLEditorPreferences::Inches;
    return rulerUnitRows[index];
}

// The default case covers inches and out-of-range indexes alike, matching the fallback of
// rulerUnitRow. The leading space separates the number from the word.
QString rulerSnapSuffix(int index)
{
    switch (index) {
    case FOLEditorPreferences::Centimeters:
        return FOLEditorPreferences::tr(" centimeters", "<space>suffix");
    case FOLEditorPreferences::Picas:
        return FOLEditorPreferences::tr(" picas", "<space>suffix");
    case FOLEditorPreferences::Points:
        return FOLEditorPreferences::tr(" points", "<space>suffix");
    default:
        return FOLEditorPreferences::tr(" inches", "<space>suffix");
    }
}

} // namespace

FOLEditorPreferences::FOLEditorPreferences(QWidget *parent)
    : FOLPreferencesPane(parent), m_ui(std::make_unique<Ui::FOLEditorPreferences>())
{
    m_ui->setupUi(this);

    m_sample = new FOLTextDocument(this);
    m_sample->setDefaultFont(QFont(QStringLiteral("Verdana"), 10));
    QTextCursor cursor(m_sample);
    cursor.insertText(
        tr("Writing is easy. All you do is stare at a blank sheet of paper until drops of blood "
           "form on your forehead.",
           "a one-sentence quotation about writing"));
    cursor.insertBlock();
    cursor.insertText(tr("\u2014 A writer who knew", "the attribution line of the quotation, after a dash"));
    // Inserting the text marked the document as modified; the sample starts out clean.
    m_sample->setModified(false);
    m_ui->defaultFormat->setDocument(m_sample);
    // Both paragraphs show the one default format: formatting either formats both.
    m_ui->defaultFormat->linkedBlocks.insert(0, 1);
    m_ui->defaultFormat->linkedBlocks.insert(1, 0);

    connect(m_ui->blockInsertionPoint, &QCheckBox::toggled, this, &FOLEditorPreferences::toggleBlockCursor);
    connect(m_ui->rulerUnits, QOverload<int>::of(&QComboBox::activated), this,
            &FOLEditorPreferences::setRulerUnits);
    // The ruler units are stored by this page the moment they are chosen,
    // never with the rest of the page.
    m_ui->rulerUnits->setProperty(storesItselfProperty, true);

    // Bound to no option.
    m_ui->smartCopyPaste->hide();
    m_ui->typingClearsHighlights->hide();
    toggleBlockCursor();
}

FOLEditorPreferences::~FOLEditorPreferences()
{
    // The preview's editor lets go of the sample before the sample goes.
    m_ui->defaultFormat->setDocument(nullptr);
}

FOLFormatPreview *FOLEditorPreferences::preview() const
{
    return m_ui->defaultFormat;
}

// Only the unit of the measure counts, not its number, so "2cm" and "5cm" both give Centimeters.
// Millimetres and decimetres are grouped there too, and text that does not parse, or has another
// unit, gives Inches.
int FOLEditorPreferences::rulerUnitOf(const QString &measure)
{
    int unit = -1;
    if (!parseLength(measure, nullptr, nullptr, nullptr, nullptr, &unit))
        return Inches;
    switch (unit) {
    case CentimetreUnit:
    case MillimetreUnit:
    case DecimetreUnit:
        return Centimeters;
    case PicaUnit:
        return Picas;
    case PointUnit:
        return Points;
    default:
        return Inches;
    }
}

QString FOLEditorPreferences::measureOf(int rulerUnit)
{
    return QString::fromLatin1(rulerUnitRow(rulerUnit).measure);
}

void FOLEditorPreferences::showRulerSnap(const QString &snap)
{
    const int index = m_ui->rulerUnits->currentIndex();
    const RulerUnitRow &row = rulerUnitRow(index);
    QDoubleSpinBox *box = m_ui->rulerSnap;
    // Showing a stored snap is no edit of it.
    const QSignalBlocker quiet(box);
    // The precision has to be set before the value, because the spin box rounds to its current
    // decimals. A snap of "0.5cm" shown in inches becomes 0.197 with three decimals.
    box->setDecimals(row.decimals);
    box->setSingleStep(row.step);
    box->setSuffix(rulerSnapSuffix(index));
    box->setValue(lengthInUnit(row.lengthUnit, snap));
}

void FOLEditorPreferences::readSettings(FOLOptions *store)
{
    if (!store)
        return;
    m_loading = true;
    const QString measure = store->stringValue(FOLSettings::RulerMeasure);
    const QString snap = store->stringValue(FOLSettings::RulerSnap);
    // The units must be selected before the snap is shown, since showRulerSnap reads the unit from
    // the combo box.
    m_ui->rulerUnits->setCurrentIndex(rulerUnitOf(measure));
    showRulerSnap(snap);

    m_ui->editorMargins->setValue(int(store->realValue(FOLSettings::TextMargin)));

    const int cursorWidth = store->intValue(FOLSettings::CursorWidth);
    // A width of 2 or more means a block cursor of that width. Smaller values, including the -1
    // that writeSettings stores for an unchecked box, clear the check box and leave the width box
    // alone.
    m_ui->blockInsertionPoint->setChecked(cursorWidth >= 2);
    if (cursorWidth >= 2)
        m_ui->blockWidth->setValue(cursorWidth);
    // Called directly because toggled is not emitted when the check state stays the same.
    toggleBlockCursor();

    const QTextCharFormat charFormat = store->charFormatValue(FOLSettings::DefaultCharFormat);
    const QTextBlockFormat blockFormat = store->blockFormatValue(FOLSettings::DefaultBlockFormat);
    // New text typed into the sample takes the default format too.
    QFont font = m_sample->defaultFont();
    // Properties set in the stored format win; those it leaves open come from the sample's present
    // default font.
    font = charFormat.font().resolve(font);
    m_sample->setDefaultFont(font);
    for (int paragraph : {0, 1}) {
        FOLTextDocument::setCharFormatAt(m_sample, paragraph, charFormat);
        FOLTextDocument::setBlockFormatAt(m_sample, paragraph, blockFormat);
    }
    m_loading = false;
}

void FOLEditorPreferences::writeSettings(FOLOptions *store)
{
    if (!store)
        return;
    // The paragraphs are linked, so the first one speaks for both.
    store->setCharFormat(FOLSettings::DefaultCharFormat, FOLTextDocument::charFormatAt(m_sample, 0));
    store->setBlockFormat(FOLSettings::DefaultBlockFormat, FOLTextDocument::blockFormatAt(m_sample, 0));
    store->setReal(FOLSettings::TextMargin, m_ui->editorMargins->value());
    store->setInt(FOLSettings::CursorWidth,
                  m_ui->blockInsertionPoint->isChecked() ? m_ui->blockWidth->value() : -1);
    const int units = m_ui->rulerUnits->currentIndex();
    const RulerUnitRow &row = rulerUnitRow(units);
    // The snap is stored together with its unit, so it can be read back whatever ruler units are
    // chosen later.
    store->setString(FOLSettings::RulerSnap, formatLength(row.lengthUnit, m_ui->rulerSnap->value()));
    // The units go wherever the page's other values go (a preference file
    // too), so that what the page shows comes back with them; a measure
    // that already selects these units is kept as it is written.
    if (rulerUnitOf(store->stringValue(FOLSettings::RulerMeasure)) != units)
        store->setString(FOLSettings::RulerMeasure, measureOf(units));
}

void FOLEditorPreferences::setRulerUnits(int index)
{
    if (m_loading)
        return;
    FOLOptions *options = applicationOptions();
    if (!options)
        return;
    // Stored at once, whatever the dialog shows, so that the ruler follows.
    options->setString(FOLSettings::RulerMeasure, measureOf(index));
    m_loading = true;
    // The combo box already has the new index here, so the stored snap is converted to the newly
    // chosen unit. The number in the box is replaced, not reinterpreted: it would otherwise mean
    // another length.
    showRulerSnap(options->stringValue(FOLSettings::RulerSnap));
    m_loading = false;
}

void FOLEditorPreferences::toggleBlockCursor()
{
    const bool block = m_ui->blockInsertionPoint->isChecked();
    m_ui->blockWidth->setEnabled(block);
    m_ui->blockWidthLabel->setEnabled(block);
}

void FOLEditorPreferences::changeEvent(QEvent *event)
{
    FOLPreferencesPane::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        // The choice is kept across retranslateUi, which rewrites the form's texts. Setting the
        // index from code does not emit activated, so nothing is stored. The suffix is set in code
        // and has to be translated here.
        const int units = m_ui->rulerUnits->currentIndex();
        m_ui->retranslateUi(this);
        m_ui->rulerUnits->setCurrentIndex(units);
        m_ui->rulerSnap->setSuffix(rulerSnapSuffix(units));
    }
}
