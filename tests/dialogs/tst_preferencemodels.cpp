/*
 * Checks two item models behind preference pages in isolation, then through the page and options
 * that use them. The separator model is a flat table of context, type and custom text, where the
 * type decides whether the text can be edited; the colour model is a two-level tree that holds its
 * colours until they are written. Data goes from the options into a model, is edited there, and
 * returns on an explicit write. The tests share the application-wide options object, so it is
 * emptied before each of them runs.
 */
#include "folapplicationoptions.h"
#include "folcolormodel.h"
#include "folgeneralsettings.h"
#include "foloptions.h"
#include "foltextseparatorcombobox.h"
#include "foltextseparatordelegate.h"
#include "foltextseparatormodel.h"

#include <QAbstractItemModelTester>
#include <QLineEdit>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>

#include <memory>

// The two small models of the preferences pages: the separators put between
// joined documents, with their editor, and the colour settings tree.
class tst_PreferenceModels : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void separatorsShowTheirContexts();
    void customTextIsEditableOnlyForCustomSeparators();
    void separatorChangesAreReportedOnce_data();
    void separatorChangesAreReportedOnce();
    void typeIsEditedInAComboBox();
    void separatorsAreReadAndWrittenByThePage_data();
    void separatorsAreReadAndWrittenByThePage();

    void colorsFormATreeOfGroups();
    void colorsAreHeldUntilWritten();
};

void tst_PreferenceModels::init()
{
    // Qt Test calls this before every test function and every data row, so values stored by one
    // case can't show up as another case's defaults.
    applicationOptions()->reset();
}

void tst_PreferenceModels::separatorsShowTheirContexts()
{
    FOLTextSeparatorModel model;
    // The tester listens to the model and checks its structure at every change, so the setter
    // calls further down are covered too. QtTest mode turns a violation into a test failure.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.columnCount(), 3);
    // The table is flat: a valid index used as parent has no rows.
    QCOMPARE(model.rowCount(model.index(0, 0)), 0);
    const QStringList contexts = {"Foliations", "Merged Documents", "Clippings"};
    for (int row = 0; row < 3; ++row) {
        QCOMPARE(model.index(row, 0).data().toString(), contexts.at(row));
        // The same cell answers by role: text for display, and the context number, here equal to
        // the row, for editing.
        QCOMPARE(model.index(row, 0).data(Qt::EditRole).toInt(), row);
        QCOMPARE(model.index(row, 1).data().toString(), QStringLiteral("Single Return"));
        QCOMPARE(model.rowForContext(row), row);
    }
    // A context without a row gives -1, which callers must check before they use it as a row.
    QCOMPARE(model.rowForContext(7), -1);
    QVERIFY(!model.index(0, 0).data(Qt::ToolTipRole).isValid());

    model.setSeparatorType(1, FOLTextSeparatorModel::EmptyLine);
    QCOMPARE(model.index(1, 1).data().toString(), QStringLiteral("Empty Line"));
    model.setSeparatorType(2, FOLTextSeparatorModel::Custom);
    QCOMPARE(model.index(2, 1).data().toString(), QStringLiteral("Custom..."));
    // The edit role keeps the number 2 behind the text "Custom...", so an editor never has to
    // parse the shown text.
    QCOMPARE(model.index(2, 1).data(Qt::EditRole).toInt(), 2);
    // The model does not limit the type to the three known ones: 9 is accepted, and the cell falls
    // back to showing the number itself.
    QVERIFY(model.setData(model.index(0, 1), 9));
    QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("9"));
}

void tst_PreferenceModels::customTextIsEditableOnlyForCustomSeparators()
{
    FOLTextSeparatorModel model;
    model.setCustomText(1, QStringLiteral("* * *"));
    // A plain QModelIndex may be kept here because no rows are added or removed; only flags and
    // data change under it.
    const QModelIndex text = model.index(1, 2);
    QCOMPARE(model.flags(model.index(1, 0)), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    QCOMPARE(model.flags(model.index(1, 1)), Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
    // Shown disabled, but the text is kept and shown.
    QCOMPARE(model.flags(text), Qt::ItemIsSelectable);
    QCOMPARE(text.data().toString(), QStringLiteral("* * *"));

    model.setSeparatorType(1, FOLTextSeparatorModel::Custom);
    // Changing the type in column 1 alone alters the flags of column 2; the text index itself was
    // not touched.
    QCOMPARE(model.flags(text), Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
    QVERIFY(model.setData(text, QStringLiteral("###")));
    QCOMPARE(text.data(Qt::EditRole).toString(), QStringLiteral("###"));

    // The context column is fixed, and the text takes only the edit role. Both refusals return
    // false and leave "###" in place.
    QVERIFY(!model.setData(model.index(1, 0), 2));
    QVERIFY(!model.setData(text, QStringLiteral("x"), Qt::DisplayRole));
    QCOMPARE(text.data().toString(), QStringLiteral("###"));
}

void tst_PreferenceModels::separatorChangesAreReportedOnce_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QVariant>("value");
    // The first column of the range reported by dataChanged; -1 means that no signal may come at
    // all.
    QTest::addColumn<int>("firstColumn");

    // Type 0 becomes 2, so columns 1 to 2 must be reported: the text cell's flags depend on the
    // type, and a view has to refresh it as well.
    QTest::newRow("a new type: the type and the text it unlocks") << 1 << QVariant(2) << 1;
    QTest::newRow("the same type: nothing") << 1 << QVariant(0) << -1;
    QTest::newRow("a new text") << 2 << QVariant("~") << 2;
    QTest::newRow("the same text: nothing") << 2 << QVariant("") << -1;
}

void tst_PreferenceModels::separatorChangesAreReportedOnce()
{
    QFETCH(int, column);
    QFETCH(QVariant, value);
    QFETCH(int, firstColumn);

    FOLTextSeparatorModel model;
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    // True is expected even when the value equals the old one. The return value says that the cell
    // accepts the edit, not that something changed; only the signal tells that.
    QVERIFY(model.setData(model.index(0, column), value));
    if (firstColumn < 0) {
        QCOMPARE(changes.count(), 0);
        return;
    }
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.first().at(0).toModelIndex(), model.index(0, firstColumn));
    // The range ends at the text column in each reporting case, whether it starts at 1 or 2.
    QCOMPARE(changes.first().at(1).toModelIndex(), model.index(0, 2));
}

void tst_PreferenceModels::typeIsEditedInAComboBox()
{
    FOLTextSeparatorModel model;
    FOLTextSeparatorDelegate delegate;
    QWidget parent;
    const QModelIndex type = model.index(2, 1);
    // Declared after the parent widget, so the editor is destroyed first and leaves its parent's
    // child list. In the opposite order it would be deleted twice.
    std::unique_ptr<QWidget> editor(delegate.createEditor(&parent, QStyleOptionViewItem(), type));
    auto *combo = qobject_cast<FOLTextSeparatorComboBox *>(editor.get());
    QVERIFY(combo);
    QCOMPARE(combo->count(), 3);
    // The list entry has no dots, unlike the "Custom..." that the model displays for the same
    // type.
    QCOMPARE(combo->itemText(2), QStringLiteral("Custom"));
    QCOMPARE(combo->itemData(2).toInt(), 2);
    // Qt's stock delegates move data through an editor's user property, so the property marked as
    // such has to be the type and not, for example, the current text.
    QCOMPARE(combo->metaObject()->userProperty().name(), "value");

    model.setSeparatorType(2, FOLTextSeparatorModel::EmptyLine);
    // Setting the type in the model does not reach an editor that is already open; the delegate
    // has to copy it over, and setModelData below copies it back.
    delegate.setEditorData(combo, type);
    QCOMPARE(combo->currentText(), QStringLiteral("Empty Line"));
    combo->setValue(FOLTextSeparatorModel::Custom);
    delegate.setModelData(combo, &model, type);
    QCOMPARE(type.data(Qt::EditRole).toInt(), int(FOLTextSeparatorModel::Custom));
    // A type outside the list clears the selection instead of keeping the previous entry.
    combo->setValue(FOLTextSeparatorModel::Type(5));
    QCOMPARE(combo->currentIndex(), -1);

    // The text is edited in the usual line edit.
    std::unique_ptr<QWidget> textEditor(
        delegate.createEditor(&parent, QStyleOptionViewItem(), model.index(2, 2)));
    QVERIFY(qobject_cast<QLineEdit *>(textEditor.get()));
}

void tst_PreferenceModels::separatorsAreReadAndWrittenByThePage_data()
{
    QTest::addColumn<QString>("storedType");
    QTest::addColumn<int>("shownType");
    QTest::addColumn<QString>("writtenType");

    QTest::newRow("nothing stored") << QString() << 0 << "SingleReturn";
    QTest::newRow("empty line") << "EmptyLine" << 1 << "EmptyLine";
    QTest::newRow("custom") << "CustomSeparator" << 2 << "CustomSeparator";
    QTest::newRow("an unknown word is custom") << "Asterisks" << 2 << "CustomSeparator";
}

void tst_PreferenceModels::separatorsAreReadAndWrittenByThePage()
{
    QFETCH(QString, storedType);
    QFETCH(int, shownType);
    QFETCH(QString, writtenType);

    FOLOptions *options = applicationOptions();
    // The first row leaves the key out altogether, so it tests the default rather than a stored
    // empty word.
    if (!storedType.isEmpty())
        options->setValueAndNotify(QStringLiteral("General/Separator/MergedDocuments/type"), storedType);
    FOLGeneralSettings page;
    auto *view = page.findChild<QTableView *>(QStringLiteral("separatorTableView"));
    QVERIFY(view);
    // isVisibleTo asks whether the table would show if the page did, so the page itself need not
    // be shown.
    QVERIFY(!view->isVisibleTo(&page));
    page.readSettings(options);
    QCOMPARE(view->model()->index(1, 1).data(Qt::EditRole).toInt(), shownType);
    QCOMPARE(view->model()->index(2, 2).data().toString(), QStringLiteral("*"));

    // Emptying the options first proves that everything found below was written by the page and is
    // not left over from the setup.
    options->reset();
    page.writeSettings(options);
    QCOMPARE(options->value(QStringLiteral("General/Separator/MergedDocuments/type")).toString(),
             writtenType);
    // The default texts are written out.
    QCOMPARE(options->value(QStringLiteral("General/Separator/Foliations/custom")).toString(), QString());
    // A missing key would also read as an empty string, so the comparison above needs this check
    // to prove that the empty text was really written.
    QVERIFY(options->contains(QStringLiteral("General/Separator/Foliations/custom")));
    QCOMPARE(options->value(QStringLiteral("General/Separator/MergedDocuments/custom")).toString(),
             QStringLiteral("---"));
    QCOMPARE(options->value(QStringLiteral("General/Separator/Clippings/custom")).toString(),
             QStringLiteral("*"));
}

void tst_PreferenceModels::colorsFormATreeOfGroups()
{
    FOLColorModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Color Setting"));
    QCOMPARE(model.rowCount(), 3);

    const QStringList groups = {"Index Cards", "Views", "Revisions"};
    // The colour keys run on through the groups, so row 1 of "Views" has key 5, while row 1 of
    // "Index Cards" has key 1.
    const QList<QList<int>> ids = {{0, 1, 2, 3}, {4, 5}, {6, 7, 8, 9, 10}};
    for (int group = 0; group < 3; ++group) {
        const QModelIndex groupRow = model.index(group, 0);
        QCOMPARE(groupRow.data().toString(), groups.at(group));
        // The internal id tells the levels apart: a group carries -1, a colour its own key.
        // Reading a group's id as a colour key would be out of range.
        QCOMPARE(groupRow.internalId(), quintptr(-1));
        QVERIFY(!groupRow.data(Qt::EditRole).isValid());
        QCOMPARE(model.rowCount(groupRow), ids.at(group).size());
        for (int row = 0; row < ids.at(group).size(); ++row) {
            const QModelIndex color = model.index(row, 0, groupRow);
            QCOMPARE(int(color.internalId()), ids.at(group).at(row));
            QCOMPARE(color.parent(), groupRow);
            QCOMPARE(model.columnCount(color), 0);
            QCOMPARE(color.data().toString(),
                     FOLOptions::colorTitle(FOLSettings::ColorKey(ids.at(group).at(row))));
        }
    }
    QCOMPARE(model.index(3, 0, model.index(2, 0)).data().toString(), QStringLiteral("Forth Revision"));
    QVERIFY(!model.index(3, 0).isValid());
    QVERIFY(!model.index(0, 1).isValid());
    // "Index Cards" has four colours, rows 0 to 3, so row 4 is the first that must give an invalid
    // index.
    QVERIFY(!model.index(4, 0, model.index(0, 0)).isValid());
}

void tst_PreferenceModels::colorsAreHeldUntilWritten()
{
    FOLOptions *options = applicationOptions();
    options->setColor(FOLSettings::BorderColor, QColor(1, 2, 3));
    FOLColorModel model;
    // Row 3 of the first group is colour key 3, the border colour.
    const QModelIndex border = model.index(3, 0, model.index(0, 0));
    // Nothing read yet: white, and no colour to change.
    QCOMPARE(border.data(Qt::EditRole).value<QColor>(), QColor(Qt::white));
    QVERIFY(!model.setColorAt(FOLSettings::BorderColor, Qt::blue));

    model.readColors(options);
    QCOMPARE(border.data(Qt::EditRole).value<QColor>(), QColor(1, 2, 3));
    // Nothing was stored for this colour, so reading fills in its default.
    QCOMPARE(model.color(FOLSettings::FifthRevisionColor), QColor(QStringLiteral("purple")));

    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    // An edit through setData is taken without a dataChanged signal, while setColorAt emits
    // exactly one. The order of the two calls matters for the counts.
    QVERIFY(model.setData(border, QColor(Qt::green)));
    QCOMPARE(changes.count(), 0);
    QVERIFY(!model.setData(model.index(0, 0), QColor(Qt::green)));
    QVERIFY(model.setColorAt(FOLSettings::BorderColor, QColor(9, 9, 9)));
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.first().first().toModelIndex(), border);
    QCOMPARE(options->colorValue(FOLSettings::BorderColor), QColor(1, 2, 3));

    model.writeColors(options);
    QCOMPARE(options->colorValue(FOLSettings::BorderColor), QColor(9, 9, 9));
    QCOMPARE(options->colorValue(FOLSettings::DividerColor), QColor(170, 0, 0));
    // The divider colour was never changed, yet writing stores it too: the model writes its held
    // defaults as explicit values.
    QVERIFY(options->contains(options->colorKeyName(FOLSettings::DividerColor)));
}

// The main function must create a QApplication, because some tests build widgets. The moc include
// after it is needed since the Q_OBJECT class is defined in this source file.
QTEST_MAIN(tst_PreferenceModels)
#include "tst_preferencemodels.moc"
