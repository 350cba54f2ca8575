/*
 * Edits a private copy of the script elements: setScriptMode() copies the mode's list by value,
 * the slots of the controls write into the copy's current row, and accept() puts the copy in place
 * of the shared list and saves it. In the other direction showCurrentElement() fills the controls
 * from the current row. Filling them fires the same slots, so m_showing is raised meanwhile and
 * the slots then store nothing. setScriptMode() is meant to be called once per dialog, as it adds
 * the choices to the combo boxes and makes the connections.
 */
#include "folscriptsettings.h"

#include "folfiledialog.h"
#include "folmessagebox.h"
#include "folscriptelements.h"
#include "folscriptformat.h"
#include "folscriptmode.h"
#include "ui_folscriptsettings.h"

#include <QDir>
#include <QInputDialog>
#include <QIntValidator>
#include <QScopedValueRollback>
#include <QStandardItemModel>

namespace {

const QString tabDelimiter = QStringLiteral("(\t)");

// The dialog shows indents in inches, rounded to its spin boxes' hundredths.
double shownInches(double units)
{
    // The factor 0.1 / 300 * 40 is 1/75, so 75 units show as 1 inch and 112.5 units as 1.5.
    return units * 0.1 / 300 * 40;
}

double unitsFromInches(double inches)
{
    // The inverse of shownInches(), a multiplication by 75. A rounded value does not come back
    // exactly: 100 units show as 1.33, which would be stored as 99.75. This is one reason why
    // merely showing an element must not store anything.
    return inches * 300 / 0.1 / 40;
}

void selectText(QComboBox *box, const QString &text)
{
    // findText() gives -1 for a name the box does not hold, and that index leaves the box blank
    // instead of showing some other element.
    box->setCurrentIndex(box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

QStandardItem *completionItem(const QString &text, bool newLineAfter)
{
    // The tick carries the completion's new-line setting. As the text cannot be edited in place, a
    // change the user makes to an item is a change of its tick, which is what acEntryChanged()
    // relies on.
    auto *item = new QStandardItem(text);
    item->setEditable(false);
    item->setCheckable(true);
    item->setCheckState(newLineAfter ? Qt::Checked : Qt::Unchecked);
    return item;
}

QString documentsFolder()
{
    return FOLFileDialog::documentsFolder();
}

// Both switches hold for the whole program. The first is read when a dialog is constructed, so it
// affects later dialogs only. The second is also read each time the capitals controls are shown or
// stored, so changing it while a dialog is open would mix two ways of storing capitals.
bool shortcutsTabsAndFilesOffered = true;
bool capitalsModesEdited = false;

} // namespace

void FOLScriptSettings::setOffersShortcutsTabsAndFiles(bool offers)
{
    shortcutsTabsAndFilesOffered = offers;
}

bool FOLScriptSettings::offersShortcutsTabsAndFiles()
{
    return shortcutsTabsAndFilesOffered;
}

void FOLScriptSettings::setEditsCapitalsModes(bool edits)
{
    capitalsModesEdited = edits;
}

bool FOLScriptSettings::editsCapitalsModes()
{
    return capitalsModesEdited;
}

// Builds the widgets and two empty models. The dialog has no elements, choices or connections
// until setScriptMode() is called.
FOLScriptSettings::FOLScriptSettings(QWidget *parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), m_ui(std::make_unique<Ui::ScriptDialog>()),
      m_elementModel(new QStandardItemModel), m_completionModel(new QStandardItemModel)
{
    m_ui->setupUi(this);
    m_ui->listView->setModel(m_elementModel);
    m_ui->acTable->setModel(m_completionModel);
    if (!shortcutsTabsAndFilesOffered) {
        // The controls are hidden, not removed, because the rest of the dialog still fills them
        // and connects to them.
        const QList<QWidget *> notOffered{m_ui->fontMenuShortcut, m_ui->fontShortCutChar,
                                          m_ui->allowTabsCheckBox, m_ui->manageComboBox};
        for (QWidget *control : notOffered)
            control->hide();
    }
    // The number of characters in capitals.
    if (capitalsModesEdited)
        m_ui->fontCharsNo->setValidator(new QIntValidator(0, 9999, m_ui->fontCharsNo));
}

FOLScriptSettings::~FOLScriptSettings()
{
    // The views go with the dialog's widgets, after this body: let them drop
    // the models first.
    m_ui->listView->setModel(nullptr);
    m_ui->acTable->setModel(nullptr);
    // The models were created without a parent, so no QObject tree deletes them.
    delete m_elementModel;
    delete m_completionModel;
}

ScriptElement *FOLScriptSettings::current()
{
    // The pointer leads into m_elements and goes stale when that list is appended to, shortened or
    // assigned, so each slot asks for it again. Row -1 stands for no element and gives null.
    return m_current >= 0 && m_current < m_elements.size() ? &m_elements[m_current] : nullptr;
}

void FOLScriptSettings::setScriptMode(FOLScriptMode *mode)
{
    m_mode = mode;
    m_ui->fontComboBox->addItems(m_fonts.families());

    m_elements.clear();
    m_current = -1;
    if (mode) {
        const QList<ScriptElement *> elements = mode->elements();
        for (const ScriptElement *element : elements)
            m_elements.append(*element);
        // The element the writer is in, else the last, as the list has always opened.
        m_current = elements.indexOf(mode->currentElement());
        // indexOf() gives -1 when the mode has no current element. The copies are in the order of
        // the shared list, so an index there is valid here too. For an empty list the last row is
        // again -1, which current() takes as none.
        if (m_current < 0)
            m_current = m_elements.size() - 1;
    }

    // The alignment travels as item data: showCurrentElement() finds the row by it and
    // alignmentChanged() stores it, so the order of these rows is free.
    m_ui->paraAlignComboBox->addItem(tr("Left"), int(Qt::AlignLeft));
    m_ui->paraAlignComboBox->addItem(tr("Right"), int(Qt::AlignRight));
    m_ui->paraAlignComboBox->addItem(tr("Center"), int(Qt::AlignCenter));
    m_ui->paraAlignComboBox->addItem(tr("Justified"), int(Qt::AlignJustify));
    // These rows must match the table in spacingChanged(), where row 1 means 1.5. For the space
    // before, the row number itself is the stored value, so that list has to start at 0 and go up
    // by one.
    m_ui->paraSpacingComboBox->addItems({QStringLiteral("1"), QStringLiteral("1.5"), QStringLiteral("2")});
    m_ui->paraSpaceBeforeComboBox->addItems(
        {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    for (QDoubleSpinBox *box :
         {m_ui->paraFISpinbox, m_ui->paraLISpinbox, m_ui->paraRISpinbox, m_ui->paraFTSpinbox}) {
        // A spin box clamps what it is given, so a negative indent shows as 0.00. The element
        // keeps its own value until the user changes the box.
        box->setRange(0, 9);
        box->setDecimals(2);
        box->setSingleStep(0.1);
    }
    // manageChanged() goes by the data numbers. The first entry is the title at which the box
    // rests between actions.
    m_ui->manageComboBox->addItem(tr("Manage..."), 0);
    m_ui->manageComboBox->addItem(tr("Reset to defaults"), 1);
    m_ui->manageComboBox->addItem(tr("Load from file..."), 2);
    m_ui->manageComboBox->addItem(tr("Save to file..."), 3);

    // The order counts: the element names must be in the combo boxes before showCurrentElement()
    // can select them, and the connections come last so that none of this filling reaches a slot.
    rebuildElementLists();
    showCurrentElement();
    connectControls();
    m_ui->tabWidget->setCurrentWidget(m_ui->FontTab);
}

void FOLScriptSettings::connectControls()
{
    // Check boxes and radio buttons are connected through clicked(), which setChecked() does not
    // emit. Combo boxes, spin boxes and line edits also report changes made by code, so their
    // slots depend on m_showing to tell those from the user's.
    connect(m_ui->manageComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &FOLScriptSettings::manageChanged);
    connect(m_ui->fontComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &FOLScriptSettings::fontChanged);
    connect(m_ui->fontSizeComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &FOLScriptSettings::fontSizeChanged);
    connect(m_ui->fontBold, &QCheckBox::clicked, this, &FOLScriptSettings::boldChanged);
    connect(m_ui->fontItalic, &QCheckBox::clicked, this, &FOLScriptSettings::italicChanged);
    connect(m_ui->fontUnderline, &QCheckBox::clicked, this, &FOLScriptSettings::underlineChanged);
    connect(m_ui->fontParenthesis, &QCheckBox::clicked, this, &FOLScriptSettings::parenthesisChanged);
    connect(m_ui->fontAllCaps, &QCheckBox::clicked, this, &FOLScriptSettings::allCapsChanged);
    for (QRadioButton *button : {m_ui->fontEOL, m_ui->fontFirstTab, m_ui->fontChars})
        connect(button, &QRadioButton::clicked, this, &FOLScriptSettings::endingChanged);
    connect(m_ui->fontCharsNo, &QLineEdit::textChanged, this, &FOLScriptSettings::capsLengthChanged);
    connect(m_ui->fontShortCutChar, &QLineEdit::textChanged, this, &FOLScriptSettings::fontShortcutChanged);
    connect(m_ui->allowTabsCheckBox, &QCheckBox::clicked, this, &FOLScriptSettings::allowTabsChanged);
    connect(m_ui->paraAlignComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &FOLScriptSettings::alignmentChanged);
    connect(m_ui->paraSpacingComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &FOLScriptSettings::spacingChanged);
    connect(m_ui->paraSpaceBeforeComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &FOLScriptSettings::spacingBeforeChanged);
    connect(m_ui->paraFISpinbox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &FOLScriptSettings::firstIndentChanged);
    connect(m_ui->paraLISpinbox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &FOLScriptSettings::leftIndentChanged);
    connect(m_ui->paraRISpinbox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &FOLScriptSettings::rightIndentChanged);
    connect(m_ui->paraFTSpinbox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &FOLScriptSettings::firstTabChanged);
    connect(m_ui->tabOnRetComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &FOLScriptSettings::tabOnReturnChanged);
    connect(m_ui->tabELComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &FOLScriptSettings::tabELChanged);
    // tabATChanged and tabATInsertChanged have two forms each, one taking the value picked or
    // typed and one taking the state of the radio button, so the overload has to be named.
    connect(m_ui->tabATComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            QOverload<int>::of(&FOLScriptSettings::tabATChanged));
    connect(m_ui->tabATLineEdit, &QLineEdit::textChanged, this,
            QOverload<const QString &>::of(&FOLScriptSettings::tabATInsertChanged));
    connect(m_ui->tabATInsertButton, &QRadioButton::clicked, this,
            QOverload<bool>::of(&FOLScriptSettings::tabATInsertChanged));
    connect(m_ui->tabATButton, &QRadioButton::clicked, this,
            QOverload<bool>::of(&FOLScriptSettings::tabATChanged));
    connect(m_ui->acAddButton, &QToolButton::clicked, this, &FOLScriptSettings::addAutoComplete);
    connect(m_ui->acRemoveButton, &QToolButton::clicked, this, &FOLScriptSettings::removeAutoComplete);
    // A tick changed with the mouse or the keyboard alike.
    connect(m_completionModel, &QStandardItemModel::itemChanged, this, &FOLScriptSettings::acEntryChanged);
    connect(m_ui->addElementButton, &QToolButton::clicked, this, &FOLScriptSettings::addElement);
    connect(m_ui->removeElementButton, &QToolButton::clicked, this, &FOLScriptSettings::removeElement);
    // The element edited is the one highlighted, however the writer moved there.
    connect(m_ui->listView, &QListView::clicked, this, &FOLScriptSettings::elementChanged);
    // A click that moves to another row arrives through both signals. elementChanged() ignores the
    // second, because the row is by then the current one.
    connect(m_ui->listView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &FOLScriptSettings::elementChanged);
}

void FOLScriptSettings::rebuildElementLists()
{
    // Clearing and refilling the boxes moves their current index, which would otherwise store a
    // wrong next element. Afterwards the three combo boxes do not show the current element's
    // choices, so showCurrentElement() has to follow.
    QScopedValueRollback<bool> showing(m_showing, true);
    QStringList names;
    for (const ScriptElement &element : qAsConst(m_elements))
        names.append(element.name);

    m_elementModel->clear();
    // Model rows and indexes in m_elements are the same numbers; the slots of the list view depend
    // on that.
    for (const QString &name : qAsConst(names)) {
        auto *item = new QStandardItem(name);
        item->setEditable(false);
        m_elementModel->appendRow(item);
    }
    for (QComboBox *box : {m_ui->tabOnRetComboBox, m_ui->tabELComboBox, m_ui->tabATComboBox}) {
        box->clear();
        box->addItems(names);
    }
    // With m_current at -1 the index is invalid and the view has no current row.
    m_ui->listView->setCurrentIndex(m_elementModel->index(m_current, 0));
}

void FOLScriptSettings::setCurrentRow(int row)
{
    // A row outside the list becomes -1, so m_current is either a valid index or none.
    m_current = row >= 0 && row < m_elements.size() ? row : -1;
    {
        // Moving the highlight fires elementChanged(). The raised flag, and m_current being set
        // already, keep it from coming back here.
        QScopedValueRollback<bool> showing(m_showing, true);
        m_ui->listView->setCurrentIndex(m_elementModel->index(m_current, 0));
    }
    showCurrentElement();
}

void FOLScriptSettings::fillFontSizes(const QString &family, double selected)
{
    // The rollback restores the earlier value, not false, so the flag stays up when this runs
    // inside showCurrentElement(), which has raised it too.
    QScopedValueRollback<bool> showing(m_showing, true);
    m_ui->fontSizeComboBox->clear();
    QList<int> sizes = m_fonts.pointSizes(family);
    // A family may report no sizes of its own; the standard ones are offered then.
    if (sizes.isEmpty())
        sizes = QFontDatabase::standardSizes();
    int index = -1;
    // A size missing from the list is put in its place, which assumes ascending sizes. With 10,
    // 12, 14 and 11.5 selected, 10 takes row 0, then 12 is the first larger size, so 11.5 goes to
    // row 1 and becomes the index, and 12 and 14 follow. A selected size of 0 or less, such as the
    // -1 that pointSizeF() gives for a font sized in pixels, adds nothing and leaves the index at
    // -1.
    for (int size : qAsConst(sizes)) {
        if (index < 0 && size > selected && selected > 0) {
            // A size the list does not offer is shown as it is.
            index = m_ui->fontSizeComboBox->count();
            m_ui->fontSizeComboBox->addItem(QString::number(selected));
        }
        if (size == selected)
            index = m_ui->fontSizeComboBox->count();
        m_ui->fontSizeComboBox->addItem(QString::number(size));
    }
    // No offered size was equal or larger, so the selected one goes to the end: 100 after a list
    // that stops at 72.
    if (index < 0 && selected > 0) {
        index = m_ui->fontSizeComboBox->count();
        m_ui->fontSizeComboBox->addItem(QString::number(selected));
    }
    m_ui->fontSizeComboBox->setCurrentIndex(index);
}

// Fills every control from the element. Nothing is stored while it does: looking
// at an element changes nothing in it.
void FOLScriptSettings::showCurrentElement()
{
    QScopedValueRollback<bool> showing(m_showing, true);
    const ScriptElement *element = current();
    // Without an element the other controls keep what they last showed. Using them does no harm to
    // the list, since their slots stop at a null current().
    if (!element) {
        fillFontSizes(m_ui->fontComboBox->currentText(), 0);
        m_completionModel->clear();
        return;
    }

    const QString family = element->font.family();
    int familyIndex = -1;
    // The first entry that contains the family name wins, not only an equal one, because the font
    // database may list a family with its foundry in brackets after the name.
    for (int i = 0; i < m_ui->fontComboBox->count() && familyIndex < 0; ++i) {
        if (m_ui->fontComboBox->itemText(i).contains(family))
            familyIndex = i;
    }
    // The inserted entry stays in the box, so another element with this family finds it there.
    if (familyIndex < 0) {
        // A family this machine lacks is still the element's.
        m_ui->fontComboBox->insertItem(0, family);
        familyIndex = 0;
    }
    m_ui->fontComboBox->setCurrentIndex(familyIndex);
    fillFontSizes(m_ui->fontComboBox->currentText(), element->font.pointSizeF());
    // Any weight above normal shows as bold, medium and demi-bold included. The exact weight
    // survives until the user clicks the box.
    m_ui->fontBold->setChecked(element->font.weight() > QFont::Normal);
    m_ui->fontItalic->setChecked(element->font.italic());
    m_ui->fontUnderline->setChecked(element->font.underline());
    m_ui->fontParenthesis->setChecked(element->parenthetical);

    m_ui->fontEndingsGroup->setEnabled(true);
    // Capitals are kept in one of two forms. Here three flags and a length hold the mode; in the
    // other branch allCaps says whether there are capitals and styleDelimiter says where they end.
    if (capitalsModesEdited) {
        const bool capitals =
            element->allCaps || element->capitalsAfterFirstTab || element->capitalsForCharacters;
        m_ui->fontAllCaps->setChecked(capitals);
        // One mode shows, in the order of precedence the element file gives them.
        if (element->allCaps)
            m_ui->fontEOL->setChecked(true);
        else if (element->capitalsAfterFirstTab)
            m_ui->fontFirstTab->setChecked(true);
        else if (element->capitalsForCharacters)
            m_ui->fontChars->setChecked(true);
        else
            m_ui->fontEOL->setChecked(true);
        // A length of 0 shows as an empty field, and storeCapitalsMode() reads an empty field back
        // as 0.
        m_ui->fontCharsNo->setText(element->capitalsLength != 0 ? QString::number(element->capitalsLength)
                                                                : QString());
        m_ui->fontCharsNo->setEnabled(capitals && m_ui->fontChars->isChecked());
    } else {
        m_ui->fontAllCaps->setChecked(element->allCaps);
        if (element->styleDelimiter == tabDelimiter)
            m_ui->fontFirstTab->setChecked(true);
        else if (!element->styleDelimiter.isEmpty())
            m_ui->fontChars->setChecked(true);
        else
            m_ui->fontEOL->setChecked(true);
        m_ui->fontCharsNo->setText(ScriptElement::withoutParentheses(element->styleDelimiter));
        m_ui->fontCharsNo->setEnabled(element->allCaps && m_ui->fontChars->isChecked());
    }
    m_ui->fontShortCutChar->setText(element->keyEquivalent.isNull() ? QString()
                                                                    : QString(element->keyEquivalent));

    // An alignment that none of the four rows carries gives -1 and a blank box; alignmentChanged()
    // ignores that index.
    m_ui->paraAlignComboBox->setCurrentIndex(m_ui->paraAlignComboBox->findData(element->alignment));
    // A spacing other than 1.5 or 2 shows as "1", but the element keeps its real value until
    // another row is picked.
    m_ui->paraSpacingComboBox->setCurrentIndex(element->spacing == 1.5 ? 1 : element->spacing == 2.0 ? 2 : 0);
    // The fraction is cut off for display, so 2.7 shows as "2". A value of 4 or more has no row
    // and leaves the box blank.
    const int before = int(element->spaceBefore);
    m_ui->paraSpaceBeforeComboBox->setCurrentIndex(before >= 0 && before <= 3 ? before : -1);
    m_ui->paraFISpinbox->setValue(shownInches(element->firstLineIndent));
    m_ui->paraLISpinbox->setValue(shownInches(element->indent));
    m_ui->paraRISpinbox->setValue(shownInches(element->tailIndent));
    // The first tab is held in inches already, so it is not converted like the three indents
    // above.
    m_ui->paraFTSpinbox->setValue(element->firstTab);

    // These links are names. One that no element in the list bears leaves its box blank, and the
    // name stays stored until the user picks another.
    selectText(m_ui->tabOnRetComboBox, element->nextElement);
    selectText(m_ui->tabELComboBox, element->nextElementOnEmptyLineTab);
    selectText(m_ui->tabATComboBox, element->nextElementOnTabAfterTyping);
    m_ui->allowTabsCheckBox->setChecked(element->allowTabs);
    m_ui->tabATLineEdit->setText(ScriptElement::withoutParentheses(element->textToInsertOnTab));
    updateTabControls();

    m_completionModel->clear();
    const QStringList completions = element->completions();
    // Row i has to be completion i: removal and ticking address the element's completions by row.
    for (int i = 0; i < completions.size(); ++i)
        m_completionModel->appendRow(completionItem(completions.at(i), element->newLineAfterAt(i)));
    // The last completion is highlighted; with none the index is invalid and nothing is.
    m_ui->acTable->setCurrentIndex(m_completionModel->index(completions.size() - 1, 0));
}

// Tab after typing either goes to an element or inserts a text.
void FOLScriptSettings::updateTabControls()
{
    const ScriptElement *element = current();
    if (!element)
        return;
    const QString &behaviour = element->tabbingAfterTypingBehavior;
    // A stated behaviour decides by itself, so "NewElement" shows as going to an element even when
    // a text is stored. With any other value the text decides: present means insert, empty means
    // go to an element.
    const bool insert = behaviour == QLatin1String("InsertText") ||
                        (behaviour != QLatin1String("NewElement") && !element->textToInsertOnTab.isEmpty());
    m_ui->tabATInsertButton->setChecked(insert);
    m_ui->tabATButton->setChecked(!insert);
    const bool tabs = element->allowTabs;
    // Allowing tabs disables all the choices below, whose stored values are kept. Otherwise just
    // the field that belongs to the chosen radio button is open.
    m_ui->tabATButton->setEnabled(!tabs);
    m_ui->tabATInsertButton->setEnabled(!tabs);
    m_ui->tabELComboBox->setEnabled(!tabs);
    m_ui->tabATComboBox->setEnabled(!tabs && !insert);
    m_ui->tabATLineEdit->setEnabled(!tabs && insert);
}

void FOLScriptSettings::manageChanged(int index)
{
    if (m_showing || !m_mode)
        return;
    switch (m_ui->manageComboBox->itemData(index).toInt()) {
    case 1:
        // The defaults come from the store behind the shared list, which may supply its own. The
        // built-in elements serve when that list no longer exists.
        if (FOLScriptElements *shared = m_mode->sharedElements())
            m_elements = shared->store()->defaultElements();
        else
            m_elements = FOLScriptFormat::defaultElements();
        m_current = m_elements.size() - 1;
        rebuildElementLists();
        break;
    case 2:
        loadFromFile();
        break;
    case 3:
        saveToFile();
        break;
    default:
        showCurrentElement();
        return;
    }
    {
        // The box goes back to its title row because picking the row it already stands on emits no
        // currentIndexChanged, and the same action could not be chosen twice in a row. The flag
        // keeps this step from calling the slot again.
        QScopedValueRollback<bool> showing(m_showing, true);
        m_ui->manageComboBox->setCurrentIndex(0);
    }
    showCurrentElement();
}

void FOLScriptSettings::loadFromFile()
{
    const QString path = FOLFileDialog::getOpenFileName(this, tr("Select an XML file"), documentsFolder(),
                                                        tr("XML files (*.xml)"));
    if (path.isEmpty())
        return;
    // The file is read before anything is changed, so after a failed read the edits made so far
    // are still in the dialog.
    const FOLScriptFormat::Result result = FOLScriptFormat::read(path);
    if (result.status == FOLScriptFormat::Result::Failed) {
        FOLMessageBox::couldNotRead(this, FOLMessageBox::File, path, QMessageBox::Ok);
        return;
    }
    // The file's elements take the place of the list, so that no element is there twice.
    m_elements = result.elements;
    // The last element becomes current, or none when the list is empty. The controls are filled by
    // manageChanged() once this returns, and the shared list is not touched before accept().
    m_current = m_elements.size() - 1;
    rebuildElementLists();
    // A partly read file is used all the same; the message tells the user that it was not taken
    // whole.
    if (result.status == FOLScriptFormat::Result::Partial)
        FOLMessageBox::couldNotRead(this, FOLMessageBox::File, path, QMessageBox::Ok);
}

void FOLScriptSettings::saveToFile()
{
    const QString path = FOLFileDialog::getSaveFileName(
        this, tr("Save File"), documentsFolder() + QStringLiteral("/scriptformat.xml"),
        tr("XML files (scriptformat.xml)"));
    if (path.isEmpty())
        return;
    QString error;
    // What is written is the dialog's own list, with edits that have not been accepted yet.
    if (!FOLScriptFormat::write(path, m_elements, &error))
        FOLMessageBox::couldNotSave(this, FOLMessageBox::File, path, {error}, QMessageBox::Ok);
}

void FOLScriptSettings::accept()
{
    if (m_mode) {
        if (FOLScriptElements *shared = m_mode->sharedElements()) {
            // The replacement comes first because the mode finds its current element by name, and
            // the name has to be looked up among the edited elements. An empty name is passed when
            // no row is current.
            shared->replace(m_elements);
            const ScriptElement *element = current();
            m_mode->setCurrentElement(element ? element->name : QString());
            QString error;
            // A failed save is reported but does not keep the dialog open, as the edited elements
            // are in use in the shared list by then.
            if (!shared->save(&error))
                FOLMessageBox::couldNotSave(this, FOLMessageBox::File, shared->store()->location(), {error},
                                            QMessageBox::Ok);
        }
    }
    QDialog::accept();
}

void FOLScriptSettings::fontChanged(int index)
{
    ScriptElement *element = current();
    if (m_showing || !element || index < 0)
        return;
    const QString family = m_ui->fontComboBox->itemText(index);
    element->font.setFamily(family);
    // The element keeps its size in the new family.
    fillFontSizes(family, element->font.pointSizeF());
}

void FOLScriptSettings::fontSizeChanged(int index)
{
    ScriptElement *element = current();
    if (m_showing || !element || index < 0)
        return;
    bool ok = false;
    const double size = m_ui->fontSizeComboBox->itemText(index).remove(QLatin1Char('"')).toDouble(&ok);
    if (ok && size > 0)
        element->font.setPointSizeF(size);
}

void FOLScriptSettings::boldChanged(bool checked)
{
    // This sets one of two weights, so a demi-bold font that is unticked and ticked again ends up
    // bold.
    if (ScriptElement *element = current(); element && !m_showing)
        element->font.setWeight(checked ? QFont::Bold : QFont::Normal);
}

void FOLScriptSettings::italicChanged(bool checked)
{
    if (ScriptElement *element = current(); element && !m_showing)
        element->font.setItalic(checked);
}

void FOLScriptSettings::underlineChanged(bool checked)
{
    if (ScriptElement *element = current(); element && !m_showing)
        element->font.setUnderline(checked);
}

void FOLScriptSettings::parenthesisChanged(bool checked)
{
    if (ScriptElement *element = current(); element && !m_showing)
        element->parenthetical = checked;
}

void FOLScriptSettings::allCapsChanged(bool checked)
{
    // The text field is open only when capitals are on and end after given characters;
    // showCurrentElement() applies the same rule.
    m_ui->fontCharsNo->setEnabled(checked && m_ui->fontChars->isChecked());
    if (capitalsModesEdited) {
        storeCapitalsMode();
        return;
    }
    // styleDelimiter is left alone, so the place where capitals end is still known when the box is
    // ticked again.
    if (ScriptElement *element = current(); element && !m_showing)
        element->allCaps = checked;
}

// One mode at most: all capitals, capitals to the first tab, or capitals for
// the number of characters typed beside the choice.
void FOLScriptSettings::storeCapitalsMode()
{
    ScriptElement *element = current();
    if (m_showing || !element)
        return;
    const bool capitals = m_ui->fontAllCaps->isChecked();
    // With the box ticked, the characters choice selected and "12" typed, capitalsForCharacters is
    // true, the other two flags are false and the length is 12. With the box unticked all three
    // flags are false.
    element->capitalsAfterFirstTab = capitals && m_ui->fontFirstTab->isChecked();
    element->capitalsForCharacters = capitals && m_ui->fontChars->isChecked();
    element->allCaps = capitals && !element->capitalsAfterFirstTab && !element->capitalsForCharacters;
    // The length is stored in every mode, so it is still there when the user returns to the
    // characters choice.
    element->capitalsLength = m_ui->fontCharsNo->text().toInt();
}

// Where the capitals end: at the end of the line (nothing stored), at the first
// tab, or after the characters typed beside the choice.
void FOLScriptSettings::endingChanged(bool)
{
    m_ui->fontCharsNo->setEnabled(m_ui->fontChars->isChecked());
    if (capitalsModesEdited) {
        storeCapitalsMode();
        return;
    }
    ScriptElement *element = current();
    if (m_showing || !element)
        return;
    // The characters choice with an empty field is stored like the end of the line;
    // capsLengthChanged() stores the delimiter as soon as something is typed.
    if (m_ui->fontFirstTab->isChecked())
        element->styleDelimiter = tabDelimiter;
    else if (m_ui->fontChars->isChecked() && !m_ui->fontCharsNo->text().isEmpty())
        element->styleDelimiter = ScriptElement::inParentheses(m_ui->fontCharsNo->text());
    else
        element->styleDelimiter.clear();
}

void FOLScriptSettings::capsLengthChanged(const QString &text)
{
    // The same field holds a number in this mode and delimiter characters in the other, so its
    // text must not reach styleDelimiter here.
    if (capitalsModesEdited) {
        storeCapitalsMode();
        return;
    }
    ScriptElement *element = current();
    if (m_showing || !element)
        return;
    element->styleDelimiter = text.isEmpty() ? QString() : ScriptElement::inParentheses(text);
}

void FOLScriptSettings::fontShortcutChanged(const QString &text)
{
    // Two or more characters change nothing: when "a" is extended to "ab", the shortcut stays "a".
    ScriptElement *element = current();
    if (m_showing || !element)
        return;
    // An emptied field takes the shortcut away.
    if (text.size() == 1)
        element->keyEquivalent = text.at(0);
    else if (text.isEmpty())
        element->keyEquivalent = QChar();
}

void FOLScriptSettings::allowTabsChanged(bool checked)
{
    ScriptElement *element = current();
    if (m_showing || !element)
        return;
    element->allowTabs = checked;
    // The tab choices open or close with this box, and which one is selected is worked out again
    // from the element.
    updateTabControls();
}

void FOLScriptSettings::alignmentChanged(int index)
{
    if (ScriptElement *element = current(); element && !m_showing && index >= 0)
        element->alignment = m_ui->paraAlignComboBox->itemData(index).toInt();
}

void FOLScriptSettings::spacingChanged(int index)
{
    static const double spacings[] = {1.0, 1.5, 2.0};
    // Index -1 means that no row is selected; the upper bound keeps the lookup inside the table.
    if (ScriptElement *element = current(); element && !m_showing && index >= 0 && index < 3)
        element->spacing = spacings[index];
}

void FOLScriptSettings::spacingBeforeChanged(int index)
{
    if (ScriptElement *element = current(); element && !m_showing && index >= 0)
        element->spaceBefore = index;
}

void FOLScriptSettings::firstIndentChanged(double inches)
{
    // valueChanged comes only when the box's value really changes, so an indent the user leaves
    // alone keeps its full precision. An entry of 1.50 is stored as 112.5 units.
    if (ScriptElement *element = current(); element && !m_showing)
        element->firstLineIndent = unitsFromInches(inches);
}

void FOLScriptSettings::leftIndentChanged(double inches)
{
    if (ScriptElement *element = current(); element && !m_showing)
        element->indent = unitsFromInches(inches);
}

void FOLScriptSettings::rightIndentChanged(double inches)
{
    if (ScriptElement *element = current(); element && !m_showing)
        element->tailIndent = unitsFromInches(inches);
}

void FOLScriptSettings::firstTabChanged(double inches)
{
    if (ScriptElement *element = current(); element && !m_showing)
        element->firstTab = inches;
}

void FOLScriptSettings::tabOnReturnChanged(int index)
{
    // The link is kept as a name, so it does not depend on the order of the elements. The -1 sent
    // when the box is emptied is ignored.
    if (ScriptElement *element = current(); element && !m_showing && index >= 0)
        element->nextElement = m_ui->tabOnRetComboBox->itemText(index);
}

void FOLScriptSettings::tabELChanged(int index)
{
    if (ScriptElement *element = current(); element && !m_showing && index >= 0)
        element->nextElementOnEmptyLineTab = m_ui->tabELComboBox->itemText(index);
}

void FOLScriptSettings::tabATChanged(int index)
{
    if (ScriptElement *element = current(); element && !m_showing && index >= 0)
        element->nextElementOnTabAfterTyping = m_ui->tabATComboBox->itemText(index);
}

void FOLScriptSettings::tabATInsertChanged(const QString &text)
{
    ScriptElement *element = current();
    if (m_showing || !element)
        return;
    // Typing a text also settles the behaviour. An emptied field therefore still means inserting,
    // and updateTabControls() keeps that choice selected.
    element->textToInsertOnTab = ScriptElement::inParentheses(text);
    element->tabbingAfterTypingBehavior = QStringLiteral("InsertText");
}

// "Insert:" makes Tab after typing insert the text beside it.
void FOLScriptSettings::tabATInsertChanged(bool checked)
{
    m_ui->tabATLineEdit->setEnabled(checked);
    m_ui->tabATComboBox->setEnabled(!checked);
    ScriptElement *element = current();
    if (m_showing || !element || !checked)
        return;
    // Just the behaviour changes. The text is stored by the other form as it is typed, and the
    // name of the next element is kept for a later return to "Go to:".
    element->tabbingAfterTypingBehavior = QStringLiteral("InsertText");
}

// "Go to:" makes Tab after typing start the element beside it.
void FOLScriptSettings::tabATChanged(bool checked)
{
    m_ui->tabATLineEdit->setEnabled(!checked);
    m_ui->tabATComboBox->setEnabled(checked);
    ScriptElement *element = current();
    if (m_showing || !element || !checked)
        return;
    element->textToInsertOnTab.clear();
    element->tabbingAfterTypingBehavior = QStringLiteral("NewElement");
    // Clearing the field emits textChanged. Without the flag, tabATInsertChanged() would run and
    // set the behaviour back to "InsertText".
    QScopedValueRollback<bool> showing(m_showing, true);
    m_ui->tabATLineEdit->clear();
}

QString FOLScriptSettings::askText(const QString &title, const QString &label)
{
    bool ok = false;
    const QString text = QInputDialog::getText(this, title, label, QLineEdit::Normal, QString(), &ok);
    // A cancelled dialog gives the same empty text as an empty entry, and both callers then do
    // nothing.
    return ok ? text : QString();
}

void FOLScriptSettings::addAutoComplete()
{
    const QString text = askText(tr("Enter new Auto Complete"), tr("Auto Complete:"));
    // The element is fetched after the input dialog, which runs its own event loop, so no pointer
    // into the list is held across it.
    ScriptElement *element = current();
    if (text.isEmpty() || !element)
        return;
    element->addCompletion(text);
    QScopedValueRollback<bool> showing(m_showing, true);
    // The row goes to the end, unticked, which has to agree with where addCompletion() puts the
    // phrase and with its new-line setting, since later calls use the row as the completion's
    // index.
    m_completionModel->appendRow(completionItem(text, false));
    m_ui->acTable->setCurrentIndex(m_completionModel->index(m_completionModel->rowCount() - 1, 0));
}

// The phrase of the highlighted row goes, even where the same phrase is there twice.
void FOLScriptSettings::removeAutoComplete()
{
    const int row = m_ui->acTable->currentIndex().row();
    ScriptElement *element = current();
    // The row is -1 when nothing is highlighted. It is also checked against the element, because
    // the element's completion is removed by that number before the model's row.
    if (!element || row < 0 || row >= element->completionCount())
        return;
    element->removeCompletionAt(row);
    QScopedValueRollback<bool> showing(m_showing, true);
    m_completionModel->removeRow(row);
}

void FOLScriptSettings::acEntryChanged(QStandardItem *item)
{
    ScriptElement *element = current();
    if (m_showing || !element || !item)
        return;
    // The item's row is the index of the completion, so equal phrases keep separate ticks.
    element->setNewLineAfterAt(item->row(), item->checkState() == Qt::Checked);
}

void FOLScriptSettings::addElement()
{
    const QString name = askText(tr("Enter new Element Name"), tr("Element Name:"));
    if (name.isEmpty() || !m_mode)
        return;
    // The new element has nothing but its name from here; the controls show what its constructor
    // sets for the rest.
    m_elements.append(ScriptElement(name));
    m_current = m_elements.size() - 1;
    rebuildElementLists();
    showCurrentElement();
}

// The element of the highlighted row goes, and the row after it is edited next.
void FOLScriptSettings::removeElement()
{
    const int row = m_ui->listView->currentIndex().row();
    if (row < 0 || row >= m_elements.size())
        return;
    m_elements.removeAt(row);
    // Removing row 1 of four leaves row 1, which is the element that followed. Removing row 3 of
    // four gives min(3, 2) = 2, the new last one, and removing the only element gives -1, meaning
    // none.
    m_current = std::min(row, int(m_elements.size()) - 1);
    rebuildElementLists();
    showCurrentElement();
}

void FOLScriptSettings::elementChanged(const QModelIndex &index)
{
    // An invalid index arrives when the view loses its current row. A row that is already current
    // is skipped, so its controls are not filled a second time.
    if (m_showing || !index.isValid() || index.row() == m_current)
        return;
    setCurrentRow(index.row());
}
