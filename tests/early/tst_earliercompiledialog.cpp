#include "../compile/compileproject.h"

#include "folcompileelements.h"
#include "folcompileformatting.h"
#include "folcompilesettings.h"
#include "folearliercompiledraft.h"
#include "folearliercompileformatting.h"
#include "folloadcompilesettings.h"
#include "folsavedcompilesettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

#include <memory>

Q_DECLARE_METATYPE(FOLCompileSettings::Content)
Q_DECLARE_METATYPE(FOLCompileSettings::ItemKind)

// The earlier build's Compile dialog: four tabs, and the grid of what each
// kind of item compiles on the Formatting tab, above the format samples.
class tst_EarlierCompileDialog : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void eachProgramMakesItsOwnDialog();
    void pagesAreTabs();
    void aNewProjectCompilesTheTextsOnly();
    void theGridIsStoredAndLoaded_data();
    void theGridIsStoredAndLoaded();
    void theGridStaysLaidOutAfterALanguageChange();

private:
    static std::unique_ptr<CompileProject> makeProject();
    static std::unique_ptr<FOLEarlierCompileDraft> makeDialog(CompileProject &project);
};

void tst_EarlierCompileDialog::cleanup()
{
    FOLCompileDraft::setMaker(nullptr);
}

std::unique_ptr<CompileProject> tst_EarlierCompileDialog::makeProject()
{
    auto project = std::make_unique<CompileProject>();
    project->text(3, QStringLiteral("Chapter"), QStringLiteral("It was late."));
    project->open();
    return project;
}

std::unique_ptr<FOLEarlierCompileDraft> tst_EarlierCompileDialog::makeDialog(CompileProject &project)
{
    FOLCompileDraft::setMaker(&FOLEarlierCompileDraft::make);
    std::unique_ptr<FOLEarlierCompileDraft> dialog(
        qobject_cast<FOLEarlierCompileDraft *>(FOLCompileDraft::create()));
    if (dialog)
        dialog->setProjectModel(project.model.get());
    return dialog;
}

void tst_EarlierCompileDialog::eachProgramMakesItsOwnDialog()
{
    std::unique_ptr<FOLCompileDraft> main(FOLCompileDraft::create());
    QVERIFY(!qobject_cast<FOLEarlierCompileDraft *>(main.get()));
    QVERIFY(!main->findChild<QTabWidget *>(QStringLiteral("tabWidget")));
    QCOMPARE(main->findChild<QListWidget *>(QStringLiteral("categoryView"))->count(), 5);

    FOLCompileDraft::setMaker(&FOLEarlierCompileDraft::make);
    std::unique_ptr<FOLCompileDraft> earlier(FOLCompileDraft::create());
    QVERIFY(qobject_cast<FOLEarlierCompileDraft *>(earlier.get()));
}

void tst_EarlierCompileDialog::pagesAreTabs()
{
    auto project = makeProject();
    auto dialog = makeDialog(*project);
    QVERIFY(dialog);
    dialog->show();
    QTabWidget *tabs = dialog->findChild<QTabWidget *>(QStringLiteral("tabWidget"));
    QVERIFY(tabs);
    QStringList titles;
    for (int tab = 0; tab < tabs->count(); ++tab)
        titles << tabs->tabText(tab);
    QCOMPARE(titles, QStringList({"Content", "Formatting", "Separators", "Text Options"}));
    QVERIFY(tabs->widget(1)->isAncestorOf(dialog->earlierFormattingPage()));
    // The format samples sit under the grid on the same tab.
    QVERIFY(dialog->earlierFormattingPage()->isAncestorOf(dialog->formattingPage()));
    auto *grid = dialog->earlierFormattingPage()->findChild<QGroupBox *>(QStringLiteral("elementsGroup"));
    QVERIFY(grid);
    QCOMPARE(grid->title(), QStringLiteral("Document Elements"));
    QCOMPARE(
        dialog->earlierFormattingPage()->findChild<QGroupBox *>(QStringLiteral("formattingGroup"))->title(),
        QStringLiteral("Document Element Formats"));

    // "..." opens the details without the category list, and closes them again.
    auto *categories = dialog->findChild<QListWidget *>(QStringLiteral("categoryView"));
    auto *details = dialog->findChild<QStackedWidget *>(QStringLiteral("detailsView"));
    dialog->toggleDetails();
    QVERIFY(details->isVisible());
    QVERIFY(tabs->isVisible());
    QVERIFY(!categories->isVisible());
    QVERIFY(!dialog->elementsPage()->isVisible());
    tabs->setCurrentIndex(1);
    QVERIFY(dialog->formattingPage()->isVisible());
    dialog->toggleDetails();
    QVERIFY(!details->isVisible());
}

void tst_EarlierCompileDialog::aNewProjectCompilesTheTextsOnly()
{
    auto project = makeProject();
    auto dialog = makeDialog(*project);
    FOLEarlierCompileFormatting *page = dialog->earlierFormattingPage();
    for (int element = FOLCompileSettings::Title; element <= FOLCompileSettings::Text; ++element) {
        for (int kind = FOLCompileSettings::File; kind <= FOLCompileSettings::Folder; ++kind)
            QCOMPARE(page->checkBox(element, kind)->isChecked(), element == FOLCompileSettings::Text);
    }
    QVERIFY(dialog->options().included[FOLCompileSettings::Text][FOLCompileSettings::Folder]);
    QVERIFY(!dialog->options().included[FOLCompileSettings::Title][FOLCompileSettings::Folder]);
}

void tst_EarlierCompileDialog::theGridIsStoredAndLoaded_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<FOLCompileSettings::Content>("element");
    QTest::addColumn<FOLCompileSettings::ItemKind>("kind");

    QTest::newRow("notes of file groups")
        << "groupNotes" << FOLCompileSettings::Notes << FOLCompileSettings::Group;
    QTest::newRow("titles of files") << "fileTitle" << FOLCompileSettings::Title << FOLCompileSettings::File;
    QTest::newRow("meta-data of folders")
        << "folderMeta" << FOLCompileSettings::MetaData << FOLCompileSettings::Folder;
    QTest::newRow("synopses of files")
        << "fileSynopsis" << FOLCompileSettings::Synopsis << FOLCompileSettings::File;
    QTest::newRow("texts of folders")
        << "folderText" << FOLCompileSettings::Text << FOLCompileSettings::Folder;
}

void tst_EarlierCompileDialog::theGridIsStoredAndLoaded()
{
    QFETCH(QString, box);
    QFETCH(FOLCompileSettings::Content, element);
    QFETCH(FOLCompileSettings::ItemKind, kind);

    auto project = makeProject();
    auto dialog = makeDialog(*project);
    QCheckBox *check = dialog->earlierFormattingPage()->findChild<QCheckBox *>(box);
    QVERIFY(check);
    QCOMPARE(check, dialog->earlierFormattingPage()->checkBox(element, kind));
    const bool was = check->isChecked();

    // A click marks the settings as changed: the preset shows "Custom".
    auto *presets = dialog->findChild<QComboBox *>(QStringLiteral("formatCombo"));
    presets->setCurrentIndex(1);
    check->click();
    QCOMPARE(presets->currentIndex(), dialog->loadDialog()->model()->customRow());
    QCOMPARE(dialog->options().included[element][kind], !was);

    dialog->saveSettings();
    FOLCompileSettings stored(project->path);
    QCOMPARE(stored.isIncluded(element, kind), !was);

    // Settings loaded from the store show in the grid.
    stored.setIncluded(element, kind, was);
    stored.sync();
    dialog->loadSettings();
    QCOMPARE(check->isChecked(), was);
    QCOMPARE(dialog->options().included[element][kind], was);
}

void tst_EarlierCompileDialog::theGridStaysLaidOutAfterALanguageChange()
{
    auto project = makeProject();
    auto dialog = makeDialog(*project);
    FOLEarlierCompileFormatting *page = dialog->earlierFormattingPage();
    auto *grid = page->findChild<QGridLayout *>(QStringLiteral("gridLayout"));
    QVERIFY(grid);

    const auto check = [&] {
        int widest = 0;
        for (const char *name : {"titleLabel", "metaLabel", "synopsisLabel", "notesLabel", "textLabel"})
            widest = qMax(widest, page->findChild<QLabel *>(QLatin1String(name))->sizeHint().width());
        for (int column = 1; column <= 5; ++column)
            QCOMPARE(grid->columnMinimumWidth(column), widest);
        for (int element = FOLCompileSettings::Title; element <= FOLCompileSettings::Text; ++element) {
            for (int kind = FOLCompileSettings::File; kind <= FOLCompileSettings::Folder; ++kind) {
                QLayoutItem *item = grid->itemAt(grid->indexOf(page->checkBox(element, kind)));
                QCOMPARE(item->alignment(), Qt::AlignCenter);
            }
        }
    };
    check();
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(page, &change);
    check();
    QCOMPARE(page->findChild<QLabel *>(QStringLiteral("label_8"))->text(), QStringLiteral("File Groups:"));
}

QTEST_MAIN(tst_EarlierCompileDialog)
#include "tst_earliercompiledialog.moc"
