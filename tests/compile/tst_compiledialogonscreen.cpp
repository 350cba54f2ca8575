// The Compile dialog in a real window on an X screen, driven as a writer
// drives it: open the details, pick a page, choose a custom separator and
// type it, compile to plain text. The screenshots stay in the build folder
// (tests/compile/screenshots) for a person to look at.
#include "compileproject.h"
#include "folcompiledraft.h"
#include "folcompileseparators.h"
#include "folfiledialog.h"
#include "folformatcombobox.h"
#include "folloadcompilesettings.h"
#include "folsavedcompilesettings.h"
#include "folscreen.h"
#include "folstyle.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyleFactory>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

// The form's widget of that type and name; the test stops when there is none.
template <typename T> T *child(QObject *owner, const char *name)
{
    T *found = owner->findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("no %s named %s", T::staticMetaObject.className(), name);
    return found;
}

} // namespace

class tst_CompileDialogOnScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void aWriterCompilesWithACustomSeparator();

private:
    static QPoint centreOf(const QWidget *widget) { return widget->mapToGlobal(widget->rect().center()); }
};

void tst_CompileDialogOnScreen::initTestCase()
{
    QString why;
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("runs on an X screen only (tests/run-on-screen.sh)");
    QVERIFY2(FOLScreen::isAvailable(&why), qPrintable(why));
    QApplication::setStyle(new FOLStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
}

void tst_CompileDialogOnScreen::cleanup()
{
    FOLFileDialog::setAnswer(nullptr);
}

void tst_CompileDialogOnScreen::aWriterCompilesWithACustomSeparator()
{
    CompileProject project;
    project.add(10, 0, BinderItemType::Folder, "Part One", CompileProject::plain("Part One"));
    project.text(11, "Storm", "It was a dark and stormy night.", 10);
    project.text(12, "Calm", "The sea was calm.", 10);
    project.open();

    FOLCompileDraft dialog;
    dialog.setProjectModel(project.model.get());
    QVERIFY(FOLScreen::showWindow(&dialog));
    QVERIFY(FOLScreen::showsWindow(&dialog, QStringLiteral("compile-closed")));
    QCOMPARE(child<QComboBox>(&dialog, "formatCombo")->currentText(), QString("Custom"));

    // "..." opens the details on the Contents page.
    QVERIFY(FOLScreen::click(centreOf(child<QToolButton>(&dialog, "detailsButton"))));
    QTRY_VERIFY(child<QListWidget>(&dialog, "categoryView")->isVisible());
    QTRY_VERIFY(child<QStackedWidget>(&dialog, "detailsView")->isVisible());
    QVERIFY(FOLScreen::showsWindow(&dialog, QStringLiteral("compile-contents")));

    QListWidget *pages = child<QListWidget>(&dialog, "categoryView");
    QVERIFY(FOLScreen::click(pages->viewport()->mapToGlobal(pages->visualItemRect(pages->item(1)).center())));
    QTRY_COMPARE(child<QStackedWidget>(&dialog, "detailsView")->currentIndex(), 1);
    QVERIFY(FOLScreen::showsWindow(&dialog, QStringLiteral("compile-formatting")));

    QVERIFY(FOLScreen::click(pages->viewport()->mapToGlobal(pages->visualItemRect(pages->item(3)).center())));
    QTRY_COMPARE(child<QStackedWidget>(&dialog, "detailsView")->currentIndex(), 3);

    // Choose "Custom" for text after text with the keyboard, then type the separator.
    FOLCompileSeparators *separators = dialog.separatorsPage();
    QComboBox *combo = separators->combo(false, false);
    QLineEdit *custom = separators->lineEdit(false, false);
    QVERIFY(!custom->isEnabled());
    QVERIFY(FOLScreen::click(centreOf(combo)));
    QTRY_VERIFY(combo->view()->isVisible());
    QVERIFY(FOLScreen::key(QStringLiteral("Down Down Return")));
    QTRY_COMPARE(combo->currentIndex(), int(FOLCompileSeparators::Custom));
    QTRY_VERIFY(custom->isEnabled());
    QVERIFY(FOLScreen::click(centreOf(custom)));
    QTRY_VERIFY(custom->hasFocus());
    QVERIFY(FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral("* * *")}));
    QTRY_COMPARE(custom->text(), QString("* * *"));
    QCOMPARE(child<QComboBox>(&dialog, "formatCombo")->currentText(), QString("Custom"));
    QVERIFY(FOLScreen::showsWindow(&dialog, QStringLiteral("compile-separators")));

    // Compile to plain text; the file dialog is answered in the writer's place.
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("Novel"));
    FOLFileDialog::setAnswer([path](const FOLFileDialog::Request &) { return QStringList{path}; });
    child<FOLFormatComboBox>(&dialog, "compileCombo")->setCurrentIndex(FOLFormatComboBox::PlainText);
    QPushButton *compile = nullptr;
    for (QAbstractButton *button : child<QDialogButtonBox>(&dialog, "buttonBox")->buttons()) {
        if (button->text() == QLatin1String("Compile"))
            compile = qobject_cast<QPushButton *>(button);
    }
    QVERIFY(compile);
    QVERIFY(FOLScreen::click(centreOf(compile)));
    QTRY_VERIFY(!dialog.isVisible());
    QFile written(path + QStringLiteral(".txt"));
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(),
             QByteArray("Part One\n\nIt was a dark and stormy night.\n* * *\nThe sea was calm."));
}

QTEST_MAIN(tst_CompileDialogOnScreen)
#include "tst_compiledialogonscreen.moc"
