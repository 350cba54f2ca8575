// After the project is saved under another name, the window's panels that
// keep project files of their own (the Compile dialog of either program, the
// Project Targets panel) read and write the copy's files, and the project
// the writer left stays as it was.
#include "../compile/compileproject.h"
#include "../compile/formchild.h"

#include "folcompiledraft.h"
#include "folcompileseparators.h"
#include "folcompilesettings.h"
#include "folearliercompiledraft.h"
#include "folformatcombobox.h"
#include "foliniformat.h"
#include "folmessagebox.h"
#include "folprojectsettings.h"
#include "folprojecttargets.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QEvent>
#include <QFile>
#include <QMap>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Every file under the folder with its bytes, by path inside it.
QMap<QString, QByteArray> filesUnder(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        files.insert(QDir(folder).relativeFilePath(path),
                     file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>"));
    }
    return files;
}

QSettings::SettingsMap keysOf(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return FOLIniFormat::parse(file.readAll());
}

void chooseSeparator(FOLCompileDraft *dialog, bool folder, int type)
{
    QComboBox *combo = dialog->separatorsPage()->combo(folder, folder);
    combo->setCurrentIndex(type);
    emit combo->activated(type);
}

// Runs what deleteLater and the stores' deferred writes left for the loop.
void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace

class tst_SettingsFollowTheCopy : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void compileDialogUsesTheCopy_data();
    void compileDialogUsesTheCopy();
    void targetsPanelUsesTheCopy();
    void projectSettingsGoWithTheCopy();

private:
    QStringList m_boxes;
};

void tst_SettingsFollowTheCopy::init()
{
    m_boxes.clear();
    FOLMessageBox::setAnswer([this](QMessageBox *box) {
        m_boxes << box->text();
        return QMessageBox::Ok;
    });
}

void tst_SettingsFollowTheCopy::cleanup()
{
    FOLMessageBox::setAnswer(nullptr);
    FOLCompileDraft::setMaker(nullptr);
}

void tst_SettingsFollowTheCopy::compileDialogUsesTheCopy_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<bool>("unwritten");

    // unwritten: a setting the dialog's store holds that had not reached the
    // file yet when the project was saved under the new name.
    for (bool earlier : {false, true}) {
        const char *program = earlier ? "earlier build" : "main program";
        QTest::addRow("%s, every setting written", program) << earlier << false;
        QTest::addRow("%s, one setting not yet written", program) << earlier << true;
    }
}

void tst_SettingsFollowTheCopy::compileDialogUsesTheCopy()
{
    QFETCH(bool, earlier);
    QFETCH(bool, unwritten);

    CompileProject project;
    project.text(3, QStringLiteral("Chapter"), QStringLiteral("It was late."));
    project.open();
    FOLProjectModel *model = project.model.get();
    if (earlier)
        FOLCompileDraft::setMaker(&FOLEarlierCompileDraft::make);
    std::unique_ptr<FOLCompileDraft> dialog(FOLCompileDraft::create());
    QCOMPARE(bool(qobject_cast<FOLEarlierCompileDraft *>(dialog.get())), earlier);
    dialog->setProjectModel(model);

    // Used in the project first: its files hold the writer's choices.
    chooseSeparator(dialog.get(), false, FOLCompileSeparators::PageBreak);
    auto *formats = formChild<FOLFormatComboBox>(dialog.get(), "compileCombo");
    formats->setCurrentIndex(formats->findData(int(FOLFormatComboBox::PDF)));
    dialog->reject();
    settle();
    const QString oldPath = project.path;
    const QString textKey = dialog->settings()->intKeyName(FOLSettings::FromTextToTextType);
    const QString folderKey = dialog->settings()->intKeyName(FOLSettings::FromFolderToFolderType);
    const QString pendingKey = dialog->settings()->intKeyName(FOLSettings::FromFolderToTextType);
    QCOMPARE(keysOf(FOLCompileSettings::settingsFilePath(oldPath)).value(textKey).toInt(),
             int(FOLCompileSeparators::PageBreak));
    if (unwritten)
        dialog->settings()->setValue(pendingKey, int(FOLCompileSeparators::Custom));

    QTemporaryDir elsewhere;
    const QString copyPath = elsewhere.filePath(QStringLiteral("Copy.folia"));
    QVERIFY(model->saveAs(copyPath));
    const QString copyFolder = model->path();
    QVERIFY(copyFolder != oldPath);
    settle();
    const QMap<QString, QByteArray> left = filesUnder(oldPath);
    const QVariant leftPending = keysOf(FOLCompileSettings::settingsFilePath(oldPath)).value(pendingKey);
    QVERIFY(leftPending.toInt() != int(FOLCompileSeparators::Custom));

    // Opened in the copy: it shows what it showed, and stores there.
    dialog->loadSettings();
    QCOMPARE(dialog->separatorsPage()->separatorType(false, false), int(FOLCompileSeparators::PageBreak));
    QCOMPARE(formats->currentFormat(), int(FOLFormatComboBox::PDF));
    QCOMPARE(QFileInfo(dialog->settings()->fileName()).absoluteFilePath(),
             QFileInfo(FOLCompileSettings::settingsFilePath(copyFolder)).absoluteFilePath());
    chooseSeparator(dialog.get(), true, FOLCompileSeparators::PageBreak);
    formats->setCurrentIndex(formats->findData(int(FOLFormatComboBox::PlainText)));
    dialog->reject();
    settle();

    const QSettings::SettingsMap copied = keysOf(FOLCompileSettings::settingsFilePath(copyFolder));
    QCOMPARE(copied.value(textKey).toInt(), int(FOLCompileSeparators::PageBreak));
    QCOMPARE(copied.value(folderKey).toInt(), int(FOLCompileSeparators::PageBreak));
    if (unwritten)
        QCOMPARE(copied.value(pendingKey).toInt(), int(FOLCompileSeparators::Custom));
    const QSettings::SettingsMap choices = keysOf(FOLProjectSettings::settingsFilePath(copyFolder));
    QCOMPARE(choices.value(QStringLiteral("compileFormat")).toInt(), int(FOLFormatComboBox::PlainText));
    // Nothing was taken for another program's change: the copy is this one's.
    QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(QLatin1Char('\n'))));

    // The project left behind: byte for byte as it was, also once the dialog is gone.
    dialog.reset();
    settle();
    QCOMPARE(filesUnder(oldPath), left);
}

void tst_SettingsFollowTheCopy::targetsPanelUsesTheCopy()
{
    CompileProject project;
    project.text(3, QStringLiteral("Chapter"), QStringLiteral("It was late."));
    project.open();
    FOLProjectModel *model = project.model.get();
    FOLProjectTargets panel;
    panel.setProjectModel(model);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    formChild<QSpinBox>(&panel, "draftCount")->setValue(500);
    panel.close();
    QVERIFY(model->save());
    const QString oldPath = project.path;

    QTemporaryDir elsewhere;
    QVERIFY(model->saveAs(elsewhere.filePath(QStringLiteral("Copy.folia"))));
    settle();
    const QMap<QString, QByteArray> left = filesUnder(oldPath);

    panel.show();
    QCOMPARE(formChild<QSpinBox>(&panel, "draftCount")->value(), 500);
    formChild<QSpinBox>(&panel, "draftCount")->setValue(750);
    panel.close();
    QVERIFY(model->save());
    settle();
    QCOMPARE(filesUnder(oldPath), left);

    std::unique_ptr<FOLProjectModel> reopened(
        project.format.openProjectFolder(model->path(), QString(), nullptr));
    QVERIFY2(reopened, qPrintable(project.format.lastError()));
    QCOMPARE(reopened->draftTarget().count, 750);
}

// The project's own settings store (what the views and the Compile dialog's
// choices keep): a value set and not yet written when the project is saved
// under the new name is the copy's, and never reaches the project left.
void tst_SettingsFollowTheCopy::projectSettingsGoWithTheCopy()
{
    CompileProject project;
    project.text(3, QStringLiteral("Chapter"), QStringLiteral("It was late."));
    project.open();
    FOLProjectModel *model = project.model.get();
    FOLProjectSettings *settings = model->projectSettings();
    QVERIFY(settings);
    settings->setCompileFormat(int(FOLFormatComboBox::PDF));
    QVERIFY(settings->sync());
    const QString oldPath = project.path;
    const QByteArray before = [&] {
        QFile file(FOLProjectSettings::settingsFilePath(oldPath));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    settings->setCompileFormat(int(FOLFormatComboBox::PlainText));

    QTemporaryDir elsewhere;
    QVERIFY(model->saveAs(elsewhere.filePath(QStringLiteral("Copy.folia"))));
    settle();
    QVERIFY(model->projectSettings());
    QCOMPARE(model->projectSettings()->compileFormat(), int(FOLFormatComboBox::PlainText));
    const QSettings::SettingsMap copied = keysOf(FOLProjectSettings::settingsFilePath(model->path()));
    QCOMPARE(copied.value(QStringLiteral("compileFormat")).toInt(), int(FOLFormatComboBox::PlainText));
    QFile left(FOLProjectSettings::settingsFilePath(oldPath));
    QVERIFY(left.open(QIODevice::ReadOnly));
    QCOMPARE(left.readAll(), before);
}

QTEST_MAIN(tst_SettingsFollowTheCopy)
#include "tst_settingsfollowthecopy.moc"
