// The colour menus, swatch icons, script menu and font combos of the format actions.
#include "folformatactions.h"

#include "folcolordialog.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontComboBox>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

#include <iterator>

namespace {

const char colorContext[] = "Folianter Color";

const FOLFormatActions::ColorEntry highlightColors[] = {
    {QT_TRANSLATE_NOOP("Folianter Color", "Yellow"), "From Folianter 1.x highlighter", QColor(230, 255, 79)},
    {QT_TRANSLATE_NOOP("Folianter Color", "Orange"), "From Folianter 1.x highlighter", QColor(255, 204, 102)},
    {QT_TRANSLATE_NOOP("Folianter Color", "Pink"), "From Folianter 1.x highlighter", QColor(255, 128, 190)},
    {QT_TRANSLATE_NOOP("Folianter Color", "Green"), "From Folianter 1.x highlighter", QColor(128, 255, 105)},
    {QT_TRANSLATE_NOOP("Folianter Color", "Blue"), "From Folianter 1.x highlighter", QColor(143, 255, 255)},
    {QT_TRANSLATE_NOOP("Folianter Color", "None"), "From Folianter 1.x highlighter", QColor()},
};

const FOLFormatActions::ColorEntry penColors[] = {
    {QT_TRANSLATE_NOOP("Folianter Color", "Black"), "From Folianter 1.x highlighter", QColor(Qt::black)},
    {QT_TRANSLATE_NOOP("Folianter Color", "Blue"), "From Folianter 1.x highlighter", QColor(Qt::blue)},
    {QT_TRANSLATE_NOOP("Folianter Color", "Red"), "From Folianter 1.x highlighter", QColor(Qt::red)},
};

const int fontSizes[] = {9, 10, 11, 12, 13, 14, 18, 24, 36, 48, 64, 72, 96, 144, 188};

// The overlay painted over the mask filled with the colour; an empty icon
// when a picture is missing.
QIcon swatchIcon(const QString &overlayPath, const QString &maskPath, const QColor &color)
{
    const QImage overlay(overlayPath);
    QImage mask(maskPath);
    if (overlay.isNull() || mask.isNull())
        return QIcon();
    mask = mask.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < mask.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(mask.scanLine(y));
        for (int x = 0; x < mask.width(); ++x)
            line[x] = qRgba(color.red(), color.green(), color.blue(), qAlpha(line[x]));
    }
    QPainter painter(&mask);
    painter.drawImage(0, 0, overlay);
    painter.end();
    return QIcon(QPixmap::fromImage(mask));
}

// 0 Regular, 1 Oblique, 2 Bold, 3 Bold Oblique.
int styleEntry(const QFont &font)
{
    const bool slanted = font.style() != QFont::StyleNormal;
    return (font.weight() > QFont::Normal ? 2 : 0) | (slanted ? 1 : 0);
}

} // namespace

QMenu *FOLFormatActions::colorMenu(const ColorEntry *table, int count, const char *groupSlot,
                                   const char *customSlot)
{
    auto *menu = new QMenu;
    auto *group = new QActionGroup(this);
    QAction *noColor = nullptr;
    for (int row = 0; row < count; ++row) {
        auto *action = new QAction(
            QCoreApplication::translate(colorContext, table[row].name, table[row].comment), group);
        action->setData(table[row].color);
        if (table[row].color.isValid())
            menu->addAction(action);
        else
            noColor = action;
    }
    //: custom color
    auto *custom = new QAction(tr("Arbitrary..."), this);
    menu->addAction(custom);
    if (noColor) {
        menu->addSeparator();
        menu->addAction(noColor);
    }
    connect(custom, SIGNAL(triggered()), this, customSlot);
    connect(group, SIGNAL(triggered(QAction *)), this, groupSlot);
    m_menus.append(menu);
    return menu;
}

void FOLFormatActions::createColorMenus()
{
    QMenu *highlightMenu =
        colorMenu(highlightColors, int(std::size(highlightColors)),
                  SLOT(forwardHighlighterColorAction(QAction *)), SLOT(showHighlighterColorDialog()));
    highlightMenu->setObjectName(QStringLiteral("highlightColorMenu"));
    connect(m_highlight, &QAction::triggered, this, &FOLFormatActions::applyLastHighlightColor);
    m_highlight->setMenu(highlightMenu);

    QMenu *penMenu = colorMenu(penColors, int(std::size(penColors)), SLOT(forwardPenColorAction(QAction *)),
                               SLOT(showPenColorDialog()));
    penMenu->setObjectName(QStringLiteral("penColorMenu"));
    connect(m_penColor, &QAction::triggered, this, &FOLFormatActions::applyLastPenColor);
    m_penColor->setMenu(penMenu);

    m_lastHighlightColor = highlightColors[0].color;
    m_lastPenColor = penColors[0].color;
}

QMenu *FOLFormatActions::scriptwritingMenu(QWidget *parent)
{
    auto *menu = new QMenu(tr("&Scriptwriting"), parent);
    menu->addAction(m_scriptMode);
    menu->addAction(m_scriptSettings);
    menu->addAction(m_elementsMenu);
    return menu;
}

void FOLFormatActions::updateHighlightColorIcon()
{
    const QColor color = m_lastHighlightColor.isValid() ? m_lastHighlightColor : QColor(Qt::white);
    m_highlight->setIcon(swatchIcon(QStringLiteral(":/FormatBar/HighlightColorOverlay"),
                                    QStringLiteral(":/FormatBar/HighlightColorMask"), color));
}

void FOLFormatActions::updatePenColorIcon()
{
    const QColor color = m_lastPenColor.isValid() ? m_lastPenColor : QColor(Qt::black);
    m_penColor->setIcon(swatchIcon(QStringLiteral(":/FormatBar/PenColorOverlay"),
                                   QStringLiteral(":/FormatBar/PenColorMask"), color));
}

void FOLFormatActions::applyLastHighlightColor()
{
    emit highlightColorSelected(m_lastHighlightColor);
}

void FOLFormatActions::applyLastPenColor()
{
    emit penColorSelected(m_lastPenColor);
}

void FOLFormatActions::forwardHighlighterColorAction(QAction *action)
{
    const QColor color = action->data().value<QColor>();
    if (!color.isValid()) {
        // "None" takes the highlight away; the button keeps its colour.
        emit highlightColorSelected(QColor());
        return;
    }
    m_lastHighlightColor = color;
    updateHighlightColorIcon();
    emit highlightColorSelected(color);
}

void FOLFormatActions::forwardPenColorAction(QAction *action)
{
    const QColor color = action->data().value<QColor>();
    if (!color.isValid()) {
        emit penColorSelected(QColor(Qt::black));
        return;
    }
    m_lastPenColor = color;
    updatePenColorIcon();
    emit penColorSelected(color);
}

void FOLFormatActions::showHighlighterColorDialog()
{
    const QColor color = FOLColorDialog::getColor(QColor(Qt::white), nullptr);
    if (!color.isValid())
        return;
    emit highlightColorSelected(color);
    m_lastHighlightColor = color;
    updateHighlightColorIcon();
}

void FOLFormatActions::showPenColorDialog()
{
    const QColor color = FOLColorDialog::getColor(QColor(Qt::white), nullptr);
    if (!color.isValid())
        return;
    emit penColorSelected(color);
    m_lastPenColor = color;
    updatePenColorIcon();
}

QFontComboBox *FOLFormatActions::fontFamilyCombo(QWidget *parent)
{
    auto *combo = new QFontComboBox(parent);
    combo->setObjectName(QStringLiteral("fontFamilyCombo"));
    combo->setCurrentFont(m_currentFont);
    if (m_familyCombo)
        disconnect(m_familyCombo, nullptr, this, nullptr);
    m_familyCombo = combo;
    connect(combo, &QObject::destroyed, this, &FOLFormatActions::releaseObject);
    connect(combo, qOverload<int>(&QComboBox::activated), this, &FOLFormatActions::forwardFontFamily);
    combo->setEnabled(editorTakesChanges());
    return combo;
}

QComboBox *FOLFormatActions::fontStyleCombo(QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QStringLiteral("fontStyleCombo"));
    combo->setFocusPolicy(Qt::NoFocus);
    combo->addItem(tr("Regular"), 0);
    combo->addItem(tr("Oblique"), 1);
    combo->addItem(tr("Bold"), 2);
    combo->addItem(tr("Bold Oblique"), 3);
    combo->setCurrentIndex(combo->findData(styleEntry(m_currentFont)));
    if (m_styleCombo)
        disconnect(m_styleCombo, nullptr, this, nullptr);
    m_styleCombo = combo;
    connect(combo, &QObject::destroyed, this, &FOLFormatActions::releaseObject);
    connect(combo, qOverload<int>(&QComboBox::activated), this, &FOLFormatActions::forwardFontStyle);
    combo->setEnabled(editorTakesChanges());
    return combo;
}

QComboBox *FOLFormatActions::fontSizeCombo(QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QStringLiteral("fontSizeCombo"));
    combo->setFocusPolicy(Qt::NoFocus);
    for (int size : fontSizes)
        combo->addItem(QString::number(size), size);
    if (m_sizeCombo)
        disconnect(m_sizeCombo, nullptr, this, nullptr);
    m_sizeCombo = combo;
    const bool updating = m_updating;
    m_updating = true;
    selectFontSize(qRound(m_currentFont.pointSizeF()));
    m_updating = updating;
    connect(combo, &QObject::destroyed, this, &FOLFormatActions::releaseObject);
    connect(combo, qOverload<int>(&QComboBox::activated), this, &FOLFormatActions::forwardFontSize);
    combo->setEnabled(editorTakesChanges());
    return combo;
}

void FOLFormatActions::selectFontSize(int points)
{
    if (!m_sizeCombo)
        return;
    const int index = m_sizeCombo->findData(points);
    if (index != -1) {
        m_sizeCombo->setCurrentIndex(index);
        return;
    }
    if (points <= 0)
        return;
    // One size outside the list is shown at a time, above a separator.
    if (m_sizeCombo->count() > 1 &&
        m_sizeCombo->itemData(1, Qt::AccessibleDescriptionRole).toString() == QLatin1String("separator")) {
        m_sizeCombo->removeItem(1);
        m_sizeCombo->removeItem(0);
    }
    m_sizeCombo->insertItem(0, QString::number(points), points);
    m_sizeCombo->insertSeparator(1);
    m_sizeCombo->setCurrentIndex(0);
}

void FOLFormatActions::updateCombos(const QFont &font)
{
    m_updating = true;
    if (m_familyCombo)
        m_familyCombo->setCurrentFont(font);
    if (m_sizeCombo)
        selectFontSize(qRound(font.pointSizeF()));
    if (m_styleCombo)
        m_styleCombo->setCurrentIndex(m_styleCombo->findData(styleEntry(font)));
    m_updating = false;
}

namespace {

bool wholeFontFromBoxes = false;

} // namespace

void FOLFormatActions::setFontBoxesApplyWholeFont(bool whole)
{
    wholeFontFromBoxes = whole;
}

bool FOLFormatActions::fontBoxesApplyWholeFont()
{
    return wholeFontFromBoxes;
}

void FOLFormatActions::forwardFontComboSelection()
{
    if (m_updating)
        return;
    QFont font = m_familyCombo ? m_familyCombo->currentFont() : defaultFont();
    if (m_sizeCombo) {
        const QVariant size = m_sizeCombo->currentData();
        if (!size.isNull())
            font.setPointSize(size.toInt());
    }
    const int style = m_styleCombo ? m_styleCombo->currentData().toInt() : 0;
    font.setItalic(style & 1);
    font.setWeight((style & 2) ? QFont::Bold : QFont::Normal);
    emit fontSelected(font);
}

void FOLFormatActions::forwardFontFamily()
{
    if (fontBoxesApplyWholeFont())
        return forwardFontComboSelection();
    if (m_updating || !m_familyCombo)
        return;
    emit fontFamilySelected(m_familyCombo->currentFont().family());
}

void FOLFormatActions::forwardFontSize()
{
    if (fontBoxesApplyWholeFont())
        return forwardFontComboSelection();
    if (m_updating || !m_sizeCombo)
        return;
    const QVariant size = m_sizeCombo->currentData();
    if (!size.isNull())
        emit fontPointSizeSelected(size.toInt());
}

void FOLFormatActions::forwardFontStyle()
{
    if (fontBoxesApplyWholeFont())
        return forwardFontComboSelection();
    if (m_updating || !m_styleCombo)
        return;
    const int style = m_styleCombo->currentData().toInt();
    if (m_bold->isChecked() != bool(style & 2))
        m_bold->toggle();
    if (m_italic->isChecked() != bool(style & 1))
        m_italic->toggle();
}

void FOLFormatActions::releaseObject(QObject *object)
{
    if (object == m_familyCombo)
        m_familyCombo = nullptr;
    if (object == m_sizeCombo)
        m_sizeCombo = nullptr;
    if (object == m_styleCombo)
        m_styleCombo = nullptr;
}
