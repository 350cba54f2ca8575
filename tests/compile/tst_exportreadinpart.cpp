#include "compileanswers.h"
#include "compileproject.h"
#include "earlierprojects.h"
#include "exportanswers.h"
#include "folexportfiles.h"
#include "folformatcombobox.h"
#include "folmessagebox.h"
#include "folprintdialog.h"
#include "folprojectlayout.h"
#include "pdfwords.h"
#include "rtfdocumentreader.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMessageBox>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include <memory>

// Export Files of a scene whose text, notes or synopsis could not be read
// whole. What was taken as far as its file could be read says so inside the
// exported file, right after what was read, in whatever form the text is
// exported (and printed); what could not be read at all gets no file, and
// its synopsis line says why. The files of what was read whole carry no
// mark.
class tst_ExportReadInPart : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void eachExportedFileSaysWhatItLacks_data();
    void eachExportedFileSaysWhatItLacks();
};

namespace {

const int Opening = 10;
const int Damaged = 11;
const int Closing = 12;

// The words of an exported file as a reader finds them, runs of white space
// as one; "<none>" when there is no such file.
QString exportedText(const QString &path)
{
    if (!QFileInfo::exists(path))
        return QStringLiteral("<none>");
    if (path.endsWith(QLatin1String(".pdf"))) {
        QStringList words;
        for (const PdfWord &word : pdfWords(path))
            words << word.text;
        return words.join(QLatin1Char(' '));
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<unreadable>");
    QTextDocument document;
    if (path.endsWith(QLatin1String(".rtf"))) {
        if (!RTFDocumentReader(&file).read(&document))
            return QStringLiteral("<unreadable>");
    } else if (path.endsWith(QLatin1String(".html"))) {
        document.setHtml(QString::fromUtf8(file.readAll()));
    } else {
        document.setPlainText(QString::fromUtf8(file.readAll()));
    }
    return document.toPlainText().simplified();
}

QByteArray pictureBytes()
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

void tst_ExportReadInPart::cleanup()
{
    FOLMessageBox::setAnswer(nullptr);
    FOLFileDialog::setAnswer(nullptr);
    FOLPrintDialog::setAnswer(nullptr);
    useEarlierProjects(false);
}

void tst_ExportReadInPart::eachExportedFileSaysWhatItLacks_data()
{
    QTest::addColumn<bool>("earlier");   // the earlier build's ways with projects (its RTF)
    QTest::addColumn<QString>("damage"); // what became of the scene's file
    QTest::addColumn<int>("part");       // the scene's document whose file it is
    QTest::addColumn<QString>("output"); // the format of the main text, in words (CompileAnswers)

    const struct
    {
        const char *name;
        int kind;
    } parts[] = {{"text", FOLTextDocument::MainText},
                 {"notes", FOLTextDocument::Notes},
                 {"synopsis", FOLTextDocument::Synopsis}};
    for (const bool earlier : {false, true}) {
        for (const char *damage : {"cut short", "nothing readable", "gone", "unreadable"}) {
            for (const auto &part : parts) {
                for (const char *output : {"export to PDF", "export to RTF", "export to plain text",
                                           "export to web page", "export, print"}) {
                    QTest::addRow("%s, %s %s, %s", earlier ? "earlier build" : "main program", damage,
                                  part.name, output)
                        << earlier << QString::fromLatin1(damage) << part.kind << QString::fromLatin1(output);
                }
            }
        }
    }
}

void tst_ExportReadInPart::eachExportedFileSaysWhatItLacks()
{
    QFETCH(bool, earlier);
    QFETCH(QString, damage);
    QFETCH(int, part);
    QFETCH(QString, output);
    useEarlierProjects(earlier);

    // Each of the scene's documents ends in a word of its own, which a cut loses.
    const QString texts[] = {QStringLiteral("Tau text alpha beta gamma delta theta."),
                             QStringLiteral("Nu notes alpha beta gamma delta kappa."),
                             QStringLiteral("Sigma synopsis \u00fcber alpha beta gamma delta lambda.")};
    const QString read[] = {QStringLiteral("Tau text alpha beta gamma"),
                            QStringLiteral("Nu notes alpha beta gamma"),
                            QStringLiteral("Sigma synopsis \u00fcber alpha beta gamm")};
    const QString lost[] = {QStringLiteral("theta"), QStringLiteral("kappa"), QStringLiteral("lambda")};

    CompileProject project;
    for (const int ID : {Opening, Closing}) {
        const QString title = ID == Opening ? QStringLiteral("Opening") : QStringLiteral("Closing");
        CompileProject::Entry &entry = project.text(ID, title, title + QStringLiteral(" text."));
        entry.notes = CompileProject::plain(title + QStringLiteral(" notes."));
        entry.synopsis = title + QStringLiteral(" synopsis.");
    }
    CompileProject::Entry &scene = project.text(Damaged, QStringLiteral("Damaged"), texts[0]);
    scene.notes = CompileProject::plain(texts[1]);
    scene.synopsis = texts[2];
    project.entries.move(1, 2);
    project.open();
    // Saved, so that the project's records name every file.
    QVERIFY(project.model->forceSave());
    project.format.waitForBackgroundWrites();
    project.model.reset();

    const QString damagedFile = docsPathOf(project.path).filePath(documentFileName(Damaged, part));
    const QString name = QFileInfo(damagedFile).fileName();
    QFile stored(damagedFile);
    QVERIFY(stored.open(QIODevice::ReadOnly));
    QByteArray bytes = stored.readAll();
    stored.close();
    QVERIFY2(bytes.contains("gamma"), bytes.constData());
    if (damage == QLatin1String("cut short"))
        // Rich text in the middle of its group; a synopsis (plain text,
        // UTF-8 by its "\u00fc") inside a letter.
        bytes = part == FOLTextDocument::Synopsis
                    ? QStringLiteral("Sigma synopsis \u00fcber alpha beta gamm\u00e4").toUtf8().chopped(1)
                    : bytes.left(bytes.indexOf("gamma") + 5);
    else if (damage == QLatin1String("nothing readable"))
        bytes = pictureBytes();
    if (damage == QLatin1String("gone")) {
        QVERIFY(QFile::remove(damagedFile));
    } else {
        QVERIFY(stored.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(stored.write(bytes), qint64(bytes.size()));
        stored.close();
    }
    // As another account's file: this one may not read it.
    if (damage == QLatin1String("unreadable"))
        QVERIFY(QFile::setPermissions(damagedFile, QFileDevice::WriteOwner | QFileDevice::WriteUser));

    project.model.reset(project.format.openProjectFolder(project.path, QString(), nullptr));
    QVERIFY(project.model);

    QTemporaryDir out;
    QVERIFY(out.isValid());
    QStringList boxes;
    FOLMessageBox::setAnswer([&boxes](QMessageBox *box) {
        boxes << box->windowTitle() + QLatin1Char('\n') + box->text() + QLatin1Char('\n') +
                     box->informativeText();
        for (QAbstractButton *button : box->buttons()) {
            if (button->text().contains(QLatin1String("What Was Read")) ||
                button->text().contains(QLatin1String("Without"))) {
                button->click();
                return QMessageBox::NoButton;
            }
        }
        return QMessageBox::Ok;
    });
    // Each item printed goes into a file of its own, in the order printed.
    QStringList printed;
    FOLPrintDialog::setAnswer([&printed, &out](QPrinter *printer, QWidget *) {
        printed << out.filePath(QStringLiteral("Printed%1.pdf").arg(printed.size() + 1));
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(printed.last());
        return true;
    });
    const int format = CompileAnswers::formatOf(output);
    FOLExportFiles dialog;
    ExportAnswers::whenShown(&dialog, out.path(), QStringLiteral("Export"), [format](QDialog *shown) {
        shown->findChild<QCheckBox *>(QStringLiteral("exportNotes"))->setChecked(true);
        shown->findChild<QCheckBox *>(QStringLiteral("exportMetaData"))->setChecked(true);
        auto *formats = shown->findChild<FOLFormatComboBox *>(QStringLiteral("formatCombo"));
        formats->setCurrentIndex(formats->findData(format));
    });
    const bool exported = dialog.exportItems({project.at(Opening), project.at(Damaged), project.at(Closing)});
    const QString told = boxes.join(QLatin1String("\n--\n"));
    QVERIFY2(exported, qPrintable(told));
    QVERIFY2(told.contains(name), qPrintable(told));

    // The exported file of each of an item's documents, read back.
    const QDir folder(out.filePath(QStringLiteral("Export")));
    const auto fileOf = [&](const QString &title, int kind) {
        if (kind == FOLTextDocument::Notes)
            return exportedText(folder.filePath(title + QStringLiteral("_notes.rtf")));
        if (kind == FOLTextDocument::Synopsis) {
            const QString metaData = exportedText(folder.filePath(title + QStringLiteral("_MetaData.txt")));
            const int at = metaData.indexOf(QLatin1String("Synopsis: "));
            return at < 0 ? metaData : metaData.mid(at);
        }
        if (format != FOLFormatComboBox::Print) {
            const QString suffix = format == FOLFormatComboBox::PDF         ? QStringLiteral(".pdf")
                                   : format == FOLFormatComboBox::PlainText ? QStringLiteral(".txt")
                                   : format == FOLFormatComboBox::WebPage   ? QStringLiteral(".html")
                                                                            : QStringLiteral(".rtf");
            return exportedText(folder.filePath(title + suffix));
        }
        const QString words =
            title == QLatin1String("Damaged") ? QStringLiteral("Tau text") : title + " text";
        for (const QString &each : qAsConst(printed)) {
            const QString text = exportedText(each);
            if (text.contains(words))
                return text;
        }
        return QStringLiteral("<none>");
    };

    const QString mark = QStringLiteral("[read only in part, exported as far as it could be read: ");
    const bool cut = damage == QLatin1String("cut short");
    for (const int kind :
         {int(FOLTextDocument::MainText), int(FOLTextDocument::Notes), int(FOLTextDocument::Synopsis)}) {
        const QString written = fileOf(QStringLiteral("Damaged"), kind);
        const QString at = QStringLiteral("document %1: ").arg(kind) + written;
        if (kind != part) {
            // Read whole: all of it, and no mark.
            QVERIFY2(written.contains(texts[kind]) && !written.contains(QLatin1String("read only in part")),
                     qPrintable(at));
        } else if (cut) {
            // What was read, then the mark, once: read in part, taken as far
            // as it could be read, the file kept as it was.
            QVERIFY2(written.contains(read[kind]) && !written.contains(lost[kind]), qPrintable(at));
            const int readAt = written.indexOf(read[kind]);
            const int markAt = written.indexOf(mark);
            QVERIFY2(markAt > readAt, qPrintable(at));
            // (A page may break a long path where a line ends, and be
            // numbered after it.)
            const QString said = written.mid(markAt).remove(QLatin1Char(' '));
            const int keptAt = said.indexOf(name + QStringLiteral(".damaged"));
            QVERIFY2(said.contains(name + QStringLiteral("is")) && keptAt > 0 &&
                         said.indexOf(QLatin1Char(']')) > keptAt,
                     qPrintable(at));
            QCOMPARE(written.count(mark), 1);
        } else if (kind == FOLTextDocument::Synopsis) {
            // Not read at all: the line says so, and why.
            QVERIFY2(written.startsWith(QLatin1String("Synopsis: [not exported: ")) && written.contains(name),
                     qPrintable(at));
        } else {
            // Not read at all: no file passes for it.
            QCOMPARE(written, QStringLiteral("<none>"));
        }
    }
    // The other scenes, read whole, carry no mark.
    for (const QString &title : {QStringLiteral("Opening"), QStringLiteral("Closing")}) {
        for (const int kind :
             {int(FOLTextDocument::MainText), int(FOLTextDocument::Notes), int(FOLTextDocument::Synopsis)}) {
            const QString written = fileOf(title, kind);
            QVERIFY2(written.contains(title) && !written.contains(QLatin1String("read only in part")),
                     qPrintable(title + QStringLiteral(": ") + written));
        }
    }
}

QTEST_MAIN(tst_ExportReadInPart)
#include "tst_exportreadinpart.moc"
