#ifndef FOLPREFERENCEPAGES_H
#define FOLPREFERENCEPAGES_H

#include "folcolordialog.h"
#include "folfontdialog.h"

#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolBar>

// What the preferences dialog's pages show a writer, and a writer's change of
// all of it, for tests that a value survives a trip through the preferences
// or a preference file. Only what a page shows counts: hidden controls are
// left out, as are the format bar and ruler of the sample text.
namespace FOLPreferencePages {

inline QList<QWidget *> pages(QWidget *dialog)
{
    QList<QWidget *> found;
    if (auto *tabs = dialog->findChild<QTabWidget *>(QStringLiteral("tabWidget"))) {
        for (int tab = 0; tab < tabs->count(); ++tab)
            found << tabs->widget(tab);
    }
    return found;
}

// Whether the control belongs to a format bar, which follows the sample's cursor.
inline bool onToolBar(const QWidget *control, const QWidget *page)
{
    for (const QWidget *widget = control; widget && widget != page; widget = widget->parentWidget()) {
        if (qobject_cast<const QToolBar *>(widget))
            return true;
    }
    return false;
}

template <typename T> QList<T *> shown(QWidget *page)
{
    QList<T *> controls;
    const QList<T *> all = page->findChildren<T *>();
    for (T *control : all) {
        // A spin box's or a combo's own line edit is theirs; scroll bars follow views.
        if (!control->isVisibleTo(page) || qobject_cast<QScrollBar *>(control) ||
            qobject_cast<QHeaderView *>(control) ||
            qobject_cast<QAbstractSpinBox *>(control->parentWidget()) ||
            qobject_cast<QComboBox *>(control->parentWidget()) || onToolBar(control, page))
            continue;
        controls << control;
    }
    return controls;
}

inline QString described(const QTextFormat &format)
{
    QString text;
    QDebug(&text) << format.properties();
    return text;
}

inline void addRows(QMap<QString, QString> *values, const QString &prefix, const QAbstractItemModel *model,
                    const QModelIndex &parent)
{
    for (int row = 0; row < model->rowCount(parent); ++row) {
        for (int column = 0; column < model->columnCount(parent); ++column) {
            const QModelIndex index = model->index(row, column, parent);
            const QString name = prefix + QStringLiteral("/%1,%2").arg(row).arg(column);
            values->insert(name, index.data(Qt::DisplayRole).toString());
            const QVariant edit = index.data(Qt::EditRole);
            values->insert(name + QStringLiteral(" edit"), edit.canConvert<QColor>()
                                                               ? edit.value<QColor>().name(QColor::HexArgb)
                                                               : edit.toString());
        }
        addRows(values, prefix + QStringLiteral("/%1").arg(row), model, model->index(row, 0, parent));
    }
}

// Every value the pages show, by page and control name.
inline QMap<QString, QString> shownValues(QWidget *dialog)
{
    QMap<QString, QString> values;
    for (QWidget *page : pages(dialog)) {
        const QString prefix = page->objectName() + QLatin1Char('/');
        for (QCheckBox *box : shown<QCheckBox>(page))
            values.insert(prefix + box->objectName(), box->isChecked() ? QStringLiteral("on") : "off");
        // A number that stands for nothing (a width while there is no
        // block insertion point) keeps whatever it showed.
        for (QAbstractSpinBox *box : shown<QAbstractSpinBox>(page))
            values.insert(prefix + box->objectName(),
                          box->isEnabled() ? box->text() : QStringLiteral("disabled"));
        for (QComboBox *box : shown<QComboBox>(page))
            values.insert(prefix + box->objectName(), box->currentText());
        for (QAbstractSlider *slider : shown<QAbstractSlider>(page))
            values.insert(prefix + slider->objectName(), QString::number(slider->value()));
        for (QLineEdit *edit : shown<QLineEdit>(page))
            values.insert(prefix + edit->objectName(), edit->text());
        for (QAbstractItemView *view : shown<QAbstractItemView>(page)) {
            if (view->model())
                addRows(&values, prefix + view->objectName(), view->model(), view->rootIndex());
        }
        for (QTextEdit *edit : shown<QTextEdit>(page)) {
            int number = 0;
            for (QTextBlock block = edit->document()->begin(); block.isValid();
                 block = block.next(), ++number) {
                const QString name = prefix + QStringLiteral("sample paragraph %1").arg(number);
                values.insert(name + QStringLiteral(" text"), block.text());
                values.insert(name + QStringLiteral(" paragraph"), described(block.blockFormat()));
                values.insert(name + QStringLiteral(" characters"),
                              described(block.begin().fragment().charFormat()));
            }
        }
    }
    return values;
}

inline double otherValue(double value, double minimum, double maximum, double step)
{
    const double middle = minimum + qRound((maximum - minimum) / 2 / step) * step;
    return qFuzzyCompare(value + 1, middle + 1) ? middle + step : middle;
}

// Changes every value the pages show, as a writer would: each check box
// flipped, another item of each list chosen, numbers moved, fonts and
// colours chosen in their dialogs (whose answers this installs and leaves),
// and the sample text formatted.
inline void changeEverything(QWidget *dialog)
{
    int chosen = 0;
    FOLFontDialog::setAnswer([&chosen](bool *ok, const QFont &, QWidget *) {
        *ok = true;
        return QFont(QStringLiteral("DejaVu Serif"), 13 + chosen++);
    });
    FOLColorDialog::setAnswer(
        [&chosen](const QColor &, QWidget *, const QString &, QColorDialog::ColorDialogOptions) {
            ++chosen;
            return QColor(10 * chosen % 256, 255 - 7 * chosen % 256, 40, 200);
        });
    for (QWidget *page : pages(dialog)) {
        // Lists first: a change of units shows the numbers anew.
        for (QComboBox *box : shown<QComboBox>(page)) {
            const int index = (box->currentIndex() + 1) % box->count();
            box->setCurrentIndex(index);
            emit box->activated(index);
        }
        for (QCheckBox *box : shown<QCheckBox>(page))
            box->setChecked(!box->isChecked());
        for (QSpinBox *box : shown<QSpinBox>(page))
            box->setValue(int(otherValue(box->value(), box->minimum(), box->maximum(), box->singleStep())));
        for (QDoubleSpinBox *box : shown<QDoubleSpinBox>(page))
            box->setValue(
                otherValue(box->value(), box->minimum(), qMin(box->maximum(), 10.0), box->singleStep()));
        for (QAbstractSlider *slider : shown<QAbstractSlider>(page))
            slider->setValue(int(otherValue(slider->value(), slider->minimum(), slider->maximum(), 1)));
        for (QPushButton *button : shown<QPushButton>(page)) {
            if (button->objectName().contains(QLatin1String("Font")))
                button->click();
        }
        for (QAbstractItemView *view : shown<QAbstractItemView>(page)) {
            auto *colorButton = page->findChild<QAbstractButton *>(QStringLiteral("colorButton"));
            QAbstractItemModel *model = view->model();
            if (!colorButton || !model)
                continue;
            for (int group = 0; group < model->rowCount(); ++group) {
                const QModelIndex parent = model->index(group, 0);
                for (int row = 0; row < model->rowCount(parent); ++row) {
                    view->setCurrentIndex(model->index(row, 0, parent));
                    colorButton->click();
                }
            }
        }
        for (QTextEdit *edit : shown<QTextEdit>(page)) {
            QTextCursor cursor(edit->document());
            cursor.select(QTextCursor::Document);
            QTextCharFormat characters;
            characters.setFontFamily(QStringLiteral("DejaVu Sans Mono"));
            characters.setFontPointSize(15);
            characters.setFontItalic(true);
            cursor.mergeCharFormat(characters);
            QTextBlockFormat paragraph;
            paragraph.setTextIndent(11);
            paragraph.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
            paragraph.setBottomMargin(6);
            cursor.mergeBlockFormat(paragraph);
        }
    }
    FOLFontDialog::setAnswer(nullptr);
    FOLColorDialog::setAnswer(nullptr);
}

// The entries that differ between two sets of shown values, for a failure message.
inline QString differences(const QMap<QString, QString> &expected, const QMap<QString, QString> &actual)
{
    QStringList lines;
    QStringList names = expected.keys() + actual.keys();
    names.removeDuplicates();
    for (const QString &name : qAsConst(names)) {
        if (expected.value(name, QStringLiteral("<none>")) != actual.value(name, QStringLiteral("<none>")))
            lines << QStringLiteral("%1: expected \"%2\", shown \"%3\"")
                         .arg(name, expected.value(name, QStringLiteral("<none>")),
                              actual.value(name, QStringLiteral("<none>")));
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace FOLPreferencePages

#endif // FOLPREFERENCEPAGES_H
