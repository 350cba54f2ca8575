/*
 * Links a page of check boxes, a pair of radio buttons and a line edit to the settings store and
 * to the options of a compile run. Saving and filling options both read the widgets through the
 * same getters, so the two agree on what each control means. Loading goes the other way and must
 * mirror those getters, above all the one whose sense is reversed. Signal connections made in the
 * constructor keep dependent controls enabled or disabled and merge the edits into one change
 * signal.
 */
#include "folcompiletextoptions.h"
#include "ui_folcompiletextoptions.h"

#include "folcompileoptions.h"
#include "folcompilesettings.h"

FOLCompileTextOptions::FOLCompileTextOptions(QWidget *parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::FOLCompileTextOptions>())
{
    m_ui->setupUi(this);
    // toggled fires only when a state really changes, so the enabled states at start come from the
    // form; these connections take over from the first change, whether by the user or by
    // loadSettings.
    connect(m_ui->annotationsCheck, &QCheckBox::toggled, m_ui->rtfCommentsCheck, &QWidget::setEnabled);
    connect(m_ui->footnotesCheck, &QCheckBox::toggled, m_ui->asFootnotesCheck, &QWidget::setEnabled);
    connect(m_ui->footnotesCheck, &QCheckBox::toggled, m_ui->asEndnotesCheck, &QWidget::setEnabled);
    connect(m_ui->endOfTextCheck, &QCheckBox::toggled, m_ui->endOfTextEdit, &QWidget::setEnabled);
    // Turning one conversion on disables the other's check, so the user can't ask for both
    // directions at once. Turning it off enables the other again.
    connect(m_ui->toUnderlinesCheck, &QCheckBox::toggled, m_ui->toItalicsCheck, &QWidget::setDisabled);
    connect(m_ui->toItalicsCheck, &QCheckBox::toggled, m_ui->toUnderlinesCheck, &QWidget::setDisabled);

    for (QCheckBox *box : {m_ui->quotesCheck, m_ui->emDashCheck, m_ui->ellipsesCheck, m_ui->toUnderlinesCheck,
                           m_ui->toItalicsCheck, m_ui->annotationsCheck, m_ui->rtfCommentsCheck,
                           m_ui->footnotesCheck, m_ui->endOfTextCheck})
        connect(box, &QCheckBox::toggled, this, &FOLCompileTextOptions::forwardContentsChanged);
    // Listening to one button of the pair is enough: choosing endnotes unchecks this one, which
    // toggles it too. Connecting both would announce each switch twice.
    connect(m_ui->asFootnotesCheck, &QRadioButton::toggled, this,
            &FOLCompileTextOptions::forwardContentsChanged);
    connect(m_ui->endOfTextEdit, &QLineEdit::textChanged, this,
            &FOLCompileTextOptions::forwardContentsChanged);
}

// Stands here because Ui::FOLCompileTextOptions is only a forward declaration in the header, and
// the unique_ptr needs the full type to delete it.
FOLCompileTextOptions::~FOLCompileTextOptions() = default;

bool FOLCompileTextOptions::straightenQuotes() const
{
    return m_ui->quotesCheck->isChecked();
}

bool FOLCompileTextOptions::convertEmDashes() const
{
    return m_ui->emDashCheck->isChecked();
}

bool FOLCompileTextOptions::convertEllipses() const
{
    return m_ui->ellipsesCheck->isChecked();
}

bool FOLCompileTextOptions::italicToUnderline() const
{
    return m_ui->toUnderlinesCheck->isChecked();
}

bool FOLCompileTextOptions::underlineToItalic() const
{
    return m_ui->toItalicsCheck->isChecked();
}

bool FOLCompileTextOptions::includeAnnotations() const
{
    return m_ui->annotationsCheck->isChecked();
}

bool FOLCompileTextOptions::convertAnnotations() const
{
    // The box asks for the opposite of what is stored: checked, for RTF comments, gives false.
    // loadSettings negates the value again, and the two must change together.
    return !m_ui->rtfCommentsCheck->isChecked();
}

bool FOLCompileTextOptions::includeFootnotes() const
{
    return m_ui->footnotesCheck->isChecked();
}

bool FOLCompileTextOptions::convertFootnotes() const
{
    return m_ui->asEndnotesCheck->isChecked();
}

bool FOLCompileTextOptions::markEnd() const
{
    return m_ui->endOfTextCheck->isChecked();
}

QString FOLCompileTextOptions::markEndText() const
{
    return m_ui->endOfTextEdit->text();
}

void FOLCompileTextOptions::saveSettings(FOLCompileSettings *settings) const
{
    if (!settings)
        return;
    // Values are saved whether or not their control is enabled. With annotations left out, for
    // instance, the choice about RTF comments is still stored and comes back with the next load.
    settings->setBool(FOLSettings::StraightenQuotes, straightenQuotes());
    settings->setBool(FOLSettings::ConvertEmDashes, convertEmDashes());
    settings->setBool(FOLSettings::ConvertEllipses, convertEllipses());
    settings->setBool(FOLSettings::ItalicToUnderline, italicToUnderline());
    settings->setBool(FOLSettings::UnderlineToItalic, underlineToItalic());
    settings->setBool(FOLSettings::IncludeAnnotations, includeAnnotations());
    settings->setBool(FOLSettings::IncludeFootnotes, includeFootnotes());
    settings->setBool(FOLSettings::ConvertAnnotations, convertAnnotations());
    settings->setBool(FOLSettings::ConvertFootnotes, convertFootnotes());
    settings->setBool(FOLSettings::MarkEnd, markEnd());
    settings->setString(FOLSettings::MarkEndText, markEndText());
}

void FOLCompileTextOptions::loadSettings(const FOLCompileSettings *settings)
{
    if (!settings)
        return;
    // Each check or text that changes here emits contentsChanged at once, so a listener can be
    // called several times during one load, while later controls still hold their old values.
    m_ui->quotesCheck->setChecked(settings->boolValue(FOLSettings::StraightenQuotes));
    m_ui->emDashCheck->setChecked(settings->boolValue(FOLSettings::ConvertEmDashes));
    m_ui->ellipsesCheck->setChecked(settings->boolValue(FOLSettings::ConvertEllipses));
    m_ui->toUnderlinesCheck->setChecked(settings->boolValue(FOLSettings::ItalicToUnderline));
    m_ui->toItalicsCheck->setChecked(settings->boolValue(FOLSettings::UnderlineToItalic));
    m_ui->annotationsCheck->setChecked(settings->boolValue(FOLSettings::IncludeAnnotations));
    m_ui->footnotesCheck->setChecked(settings->boolValue(FOLSettings::IncludeFootnotes));
    m_ui->rtfCommentsCheck->setChecked(!settings->boolValue(FOLSettings::ConvertAnnotations));
    // The wanted button is checked rather than the other unchecked, because an exclusive group
    // doesn't let its chosen button be cleared by setChecked(false).
    if (settings->boolValue(FOLSettings::ConvertFootnotes))
        m_ui->asEndnotesCheck->setChecked(true);
    else
        m_ui->asFootnotesCheck->setChecked(true);
    m_ui->endOfTextCheck->setChecked(settings->boolValue(FOLSettings::MarkEnd));
    m_ui->endOfTextEdit->setText(settings->stringValue(FOLSettings::MarkEndText));
}

void FOLCompileTextOptions::fillOptions(FOLCompileOptions &options) const
{
    // Takes the page as it stands now, without going through the settings store, so edits not yet
    // saved are included. convertAnnotations keeps its reversed sense here as well.
    options.straightenQuotes = straightenQuotes();
    options.convertEmDashes = convertEmDashes();
    options.convertEllipses = convertEllipses();
    options.italicToUnderline = italicToUnderline();
    options.underlineToItalic = underlineToItalic();
    options.includeAnnotations = includeAnnotations();
    options.convertAnnotations = convertAnnotations();
    options.includeFootnotes = includeFootnotes();
    options.convertFootnotes = convertFootnotes();
    options.markEnd = markEnd();
    options.markEndText = markEndText();
}

void FOLCompileTextOptions::forwardContentsChanged()
{
    emit contentsChanged();
}

void FOLCompileTextOptions::changeEvent(QEvent *event)
{
    // Only the form's own texts are set again; the event then goes on to QWidget like any other.
    if (event->type() == QEvent::LanguageChange)
        m_ui->retranslateUi(this);
    QWidget::changeEvent(event);
}
