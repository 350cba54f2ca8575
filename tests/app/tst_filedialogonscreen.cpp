// The file dialogs as the writer sees them on a virtual X screen: where they
// open, the name they propose and the file types they offer, when the folder
// the program starts from is missing (a new account has no Documents folder).
#include "../support/folscreen.h"
#include "folfiledialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// What an open dialog showed before the writer pressed Escape.
struct Shown
{
    bool seen = false;
    QString name;
    QString folder;
    QString fileType;
};

} // namespace

class tst_FileDialogOnScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void whatTheDialogProposes_data();
    void whatTheDialogProposes();

private:
    // Runs the dialog; once it is on the screen, notes what it shows, keeps a
    // screenshot under the name and closes it with Escape as the writer does.
    static Shown show(const std::function<void()> &ask, const QString &name);
};

void tst_FileDialogOnScreen::initTestCase()
{
    QString why;
    if (!FOLScreen::isAvailable(&why))
        QSKIP(qPrintable(why));
    // Qt's own dialog, as on a desktop without a platform theme.
    QVERIFY(!QFileInfo::exists(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)));
    FOLFileDialog::setAnswer(nullptr);
}

Shown tst_FileDialogOnScreen::show(const std::function<void()> &ask, const QString &name)
{
    Shown shown;
    auto *poll = new QTimer;
    poll->setInterval(50);
    QObject::connect(poll, &QTimer::timeout, [&shown, poll, name] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || !dialog->windowHandle() ||
            !dialog->windowHandle()->isExposed() || shown.seen)
            return;
        poll->stop();
        shown.seen = true;
        if (auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            shown.name = edit->text();
        if (auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo")))
            shown.fileType = types->currentText();
        shown.folder = dialog->directory().absolutePath();
        FOLScreen::parkMouse();
        FOLScreen::save(FOLScreen::grabScreen(dialog->frameGeometry()), name);
        FOLScreen::xdotool(
            {QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(dialog->winId())});
        FOLScreen::key(QStringLiteral("Escape"));
    });
    poll->start();
    ask();
    delete poll;
    return shown;
}

void tst_FileDialogOnScreen::whatTheDialogProposes_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("asked"); // under the home folder
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("folder"); // under the home folder
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("fileType");

    const QString import =
        QStringLiteral("Any (*);;Text (*.txt *.rtf *.html);;Web archive (*.webarchive);;PDF (*.pdf)");
    QTest::newRow("files to import, from the Documents folder that is not there")
        << int(FOLFileDialog::OpenFiles) << "Documents" << import << ""
        << ""
        << "Any (*)";
    QTest::newRow("a project to save, its name in a folder that is not there")
        << int(FOLFileDialog::SaveFile) << "Documents/Epic Poem"
        << ""
        << ""
        << "Epic Poem"
        << "";
    QTest::newRow("a file to open, in a folder that is gone")
        << int(FOLFileDialog::OpenFile) << "Moved/Away/Image.png"
        << "Image (*.png)"
        << ""
        << ""
        << "Image (*.png)";
    QTest::newRow("a folder that is gone") << int(FOLFileDialog::ExistingDirectory) << "Moved/Away"
                                           << ""
                                           << ""
                                           << ""
                                           << "";
}

void tst_FileDialogOnScreen::whatTheDialogProposes()
{
    QFETCH(int, kind);
    QFETCH(QString, asked);
    QFETCH(QString, filter);
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(QString, fileType);
    const QString start = QDir::home().filePath(asked);
    const QString screenshot = QStringLiteral("filedialog-%1").arg(QTest::currentDataTag()).replace(' ', '-');

    const Shown shown = show(
        [&] {
            switch (FOLFileDialog::Kind(kind)) {
            case FOLFileDialog::OpenFiles:
                FOLFileDialog::getOpenFileNames(nullptr, QStringLiteral("Select files to import"), start,
                                                filter);
                break;
            case FOLFileDialog::OpenFile:
                FOLFileDialog::getOpenFileName(nullptr, QStringLiteral("Open Image"), start, filter);
                break;
            case FOLFileDialog::SaveFile:
                FOLFileDialog::getSaveFileName(nullptr, QStringLiteral("Save As"), start, filter);
                break;
            case FOLFileDialog::ExistingDirectory:
                FOLFileDialog::getExistingDirectory(nullptr, QStringLiteral("Location"), start);
                break;
            }
        },
        screenshot.left(60));
    QVERIFY2(shown.seen, "no file dialog showed");
    QCOMPARE(shown.folder, QDir(QDir::home().filePath(folder)).absolutePath());
    QCOMPARE(shown.name, name);
    if (!fileType.isEmpty())
        QCOMPARE(shown.fileType, fileType);
}

QTEST_MAIN(tst_FileDialogOnScreen)
#include "tst_filedialogonscreen.moc"
