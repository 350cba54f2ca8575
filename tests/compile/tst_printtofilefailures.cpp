#include "folfailingcallsrun.h"
#include "folformatcombobox.h"
#include "folmessagebox.h"
#include "folprintdialog.h"
#include "pdfwords.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include <cstdio>

#include <dlfcn.h>
#include <unistd.h>

namespace {

// The child: prints a manuscript of a few pages to the PDF file given, as
// "Print to File (PDF)" in the print dialog would, with the failing-calls
// library armed, and says how it ended ("result 1" or "result 0") and what
// every box it showed said ("box <text>").
const char *const ChildOption = "--print-with-failing-calls";

int runChild(int argc, char **argv)
{
    QApplication app(argc, argv);
    const auto arm = reinterpret_cast<void (*)(int)>(dlsym(RTLD_DEFAULT, "folfault_arm"));
    if (!arm)
        return 7; // the library was not preloaded
    const QString target = QString::fromLocal8Bit(argv[2]);
    FOLMessageBox::setAnswer([](QMessageBox *box) {
        const QString text = box->windowTitle() + QLatin1Char(' ') + box->text() + QLatin1Char(' ') +
                             box->informativeText() + QLatin1Char(' ') + box->detailedText();
        std::printf("box %s\n", qPrintable(QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '))));
        return QMessageBox::Ok;
    });
    FOLPrintDialog::setAnswer([target](QPrinter *printer, QWidget *) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(target);
        return true;
    });
    QTextDocument manuscript;
    QString text;
    for (int paragraph = 1; paragraph <= 120; ++paragraph)
        text +=
            QStringLiteral("The ferry left at dawn, paragraph %1, and the harbour slept.\n").arg(paragraph);
    manuscript.setPlainText(text);
    QPrinter printer(QPrinter::HighResolution);
    FOLFormatComboBox output;
    arm(1);
    const bool ok = output.printDocument(&manuscript, &printer);
    arm(0);
    std::printf("result %d\n", ok ? 1 : 0);
    std::fflush(stdout);
    return 0;
}

} // namespace

// Printing to a PDF file chosen in the print dialog, on a disk that fills up
// or fails a call at any point: the writer is told, and the file under the
// chosen name is either the earlier one, as it was, or the whole new one;
// never a cut one.
class tst_PrintToFileFailures : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void aFullDiskIsToldAndLeavesNoCutFile();

private:
    QTemporaryDir m_dir;
};

void tst_PrintToFileFailures::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(!failingCallsLibrary().isEmpty(), "the failing-calls library was not built");
}

// Every counted call in turn answers that the disk is full: the writes of the
// pages (their own file, in the temporary folder), of the copy beside the
// chosen file, its syncs and its rename.
void tst_PrintToFileFailures::aFullDiskIsToldAndLeavesNoCutFile()
{
    const QString out = m_dir.filePath("Out");
    const QString scratch = m_dir.filePath("Temporary");
    QVERIFY(QDir().mkpath(out) && QDir().mkpath(scratch));
    const QString target = out + "/Printed.pdf";
    QHash<QString, QString> settings{
        {"FOLFAULT_UNDER", m_dir.path()},
        {"FOLFAULT_CALLS", "write,pwrite,fsync,fdatasync,rename,renameat,renameat2,linkat"},
        {"FOLFAULT_ERRNO", "ENOSPC"},
        {"TMPDIR", scratch}};
    const QString logName = QDir::temp().filePath(QStringLiteral("printcalls-%1.log").arg(getpid()));
    const auto run = [&] {
        QFile::remove(target);
        QFile earlier(target);
        if (!earlier.open(QIODevice::WriteOnly) || earlier.write("earlier") != 7)
            qFatal("could not write the earlier file");
        earlier.close();
        return runWithFailingCalls({ChildOption, target}, settings, logName);
    };
    const auto wholeNewFile = [&] {
        QStringList words;
        for (const PdfWord &word : pdfWords(target))
            words << word.text;
        return words.contains("ferry") && words.contains("120,");
    };

    const FailingCallsRun counted = run();
    QVERIFY2(counted.ended && counted.exitCode == 0, qPrintable(counted.lines.join('\n')));
    QVERIFY2(counted.said("result") == "1", qPrintable(counted.lines.join('\n')));
    QVERIFY2(wholeNewFile(), "the print did not write the whole manuscript");
    QVERIFY(!counted.calls.isEmpty());

    int told = 0;
    for (const FailingCall &call : counted.calls) {
        settings.insert("FOLFAULT_FAIL", QString::number(call.number));
        const FailingCallsRun failed = run();
        const QString what =
            QStringLiteral("with %1 %2 %3 failing: ").arg(call.number).arg(call.call, call.path);
        QVERIFY2(failed.ended && failed.exitCode == 0, qPrintable(what + failed.lines.join('\n')));
        QVERIFY2(failed.injected() >= 1, qPrintable(what + "no call failed"));
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        if (failed.said("result") == "0") {
            ++told;
            QVERIFY2(failed.said("box").contains(QDir::toNativeSeparators(target)),
                     qPrintable(what + failed.lines.join('\n')));
            // The earlier file, or (when only the folder could not be
            // synced after the rename) the whole new one.
            QVERIFY2(bytes == "earlier" || wholeNewFile(), qPrintable(what + "a cut file was left"));
        } else {
            // A failure the print got over (a write made again) leaves a whole file.
            QVERIFY2(failed.said("box").isEmpty(), qPrintable(what + failed.lines.join('\n')));
            QVERIFY2(wholeNewFile(), qPrintable(what + "a cut file was left under the chosen name"));
        }
        // Nothing of the print is left beside the file or in the temporary folder.
        QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden), QStringList{"Printed.pdf"});
        QCOMPARE(QDir(scratch).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
    }
    QVERIFY2(told > 0, "no failure was told");
}

int main(int argc, char **argv)
{
    if (argc == 3 && qstrcmp(argv[1], ChildOption) == 0)
        return runChild(argc, argv);
    QApplication app(argc, argv);
    tst_PrintToFileFailures test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_printtofilefailures.moc"
