// Prints what compiling a novel costs: a project of 500 documents and
// 200,000 words in 25 chapter folders, stored as the program stores it, is
// compiled with the built-in manuscript preset's kind of settings (a custom
// separator, page breaks before chapters, quotes and dashes converted, end
// notes, a chapter number tag in every chapter), then written as RTF, as
// plain text and as PDF (laid out into pages). The goal for the whole compile
// to PDF (compiling and writing) is under 2 s. The first compile reads every document from disk; the later
// ones find them loaded. Each figure is the best and the median of a few runs.

#include "folcompileengine.h"
#include "folformatcombobox.h"
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "foltextdocument.h"
#include "foltextformat.h"

#include "benchtext.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextStream>

#include <algorithm>
#include <memory>

namespace {

constexpr int Chapters = 25;
constexpr int ScenesPerChapter = 20;
constexpr int WordsPerScene = 400;
constexpr int Runs = 5;

struct Figure
{
    double best = 0;
    double median = 0;
};

Figure figure(QVector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return {ms.first(), ms.at(ms.size() / 2)};
}

void print(const char *what, const Figure &f)
{
    QTextStream(stdout) << QString::asprintf("%-44s best %8.1f ms   median %8.1f ms\n", what, f.best,
                                             f.median);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Novel.folia"));
    FOLProjectFolderFormat format;

    // The scenes: prose with curly quotes and a dash, and one footnote each.
    const QString prose = novelText(WordsPerScene, 100, 12);
    for (int chapter = 0; chapter < Chapters; ++chapter) {
        for (int scene = 0; scene < ScenesPerChapter; ++scene) {
            const int ID = 100 + chapter * (ScenesPerChapter + 1) + scene + 1;
            FOLTextDocument document;
            document.setKind(FOLTextDocument::MainText);
            QTextCursor cursor(&document);
            cursor.insertText(QString::fromUtf8("\u201CChapter <$n>\u201D \u2014 ") + prose);
            QTextCharFormat note;
            note.setProperty(FootnoteProperty, true);
            cursor.insertText(QStringLiteral("A source."), note);
            document.setUnchanged(false);
            if (!format.writeDocumentFile(path, ID, &document))
                qFatal("could not store the benchmark's project");
        }
    }

    FOLProjectModel model(path, &format);
    auto *draft = new BinderItem(0, model.rootItem());
    draft->type = BinderItemType::DraftFolder;
    draft->title = QStringLiteral("Draft");
    for (int chapter = 0; chapter < Chapters; ++chapter) {
        const int chapterID = 100 + chapter * (ScenesPerChapter + 1);
        auto *folder = new BinderItem(chapterID, draft);
        folder->type = BinderItemType::Folder;
        folder->title = QStringLiteral("Chapter %1").arg(chapter + 1);
        for (int scene = 0; scene < ScenesPerChapter; ++scene) {
            auto *item = new BinderItem(chapterID + scene + 1, folder);
            item->type = BinderItemType::Text;
            item->title = QStringLiteral("Scene %1").arg(scene + 1);
        }
    }
    (new BinderItem(1, model.rootItem()))->type = BinderItemType::ResearchFolder;
    (new BinderItem(2, model.rootItem()))->type = BinderItemType::TrashFolder;
    model.setUpProject();

    QModelIndexList items;
    model.forEachItem([&](BinderItem *item) {
        if (item->ID >= 100)
            items << model.indexForItem(item);
    });

    FOLCompileOptions options;
    options.separatorType[0][0] = FOLCompileOptions::Custom;
    options.customSeparator[0][0] = QStringLiteral("#");
    options.separatorType[1][0] = FOLCompileOptions::PageBreak;
    options.included[FOLCompileSettings::Title][FOLCompileSettings::Folder] = true;
    options.straightenQuotes = options.convertEmDashes = options.convertEllipses = true;
    options.italicToUnderline = true;
    options.markEnd = true;
    options.markEndText = QStringLiteral("<<<<>>>>");
    FOLCompileEngine engine(&model, options);

    QVector<double> first, later, rtf, text, pdf, wholePdf;
    QElapsedTimer timer;
    QTemporaryDir out;
    FOLFormatComboBox writer;
    writer.setConfirmOverwrite(false);
    int words = 0;
    qint64 rtfBytes = 0;
    qint64 pdfBytes = 0;
    for (int run = 0; run < Runs; ++run) {
        timer.start();
        std::unique_ptr<QTextDocument> document(engine.compile(nullptr, items, options.conversionFlags()));
        const double compiled = timer.nsecsElapsed() / 1e6;
        (run == 0 ? first : later) << compiled;
        words = engine.wordCount();

        timer.start();
        if (!writer.writeDocumentAs(document.get(), out.filePath("Novel.rtf"), nullptr,
                                    FOLFormatComboBox::RichText))
            qFatal("could not write the RTF file");
        rtf << timer.nsecsElapsed() / 1e6;
        rtfBytes = QFileInfo(out.filePath("Novel.rtf")).size();

        timer.start();
        if (!writer.writeDocumentAs(document.get(), out.filePath("Novel.txt"), nullptr,
                                    FOLFormatComboBox::PlainText))
            qFatal("could not write the text file");
        text << timer.nsecsElapsed() / 1e6;

        timer.start();
        if (!writer.writeDocumentAs(document.get(), out.filePath("Novel.pdf"), nullptr,
                                    FOLFormatComboBox::PDF))
            qFatal("could not write the PDF file");
        pdf << timer.nsecsElapsed() / 1e6;
        pdfBytes = QFileInfo(out.filePath("Novel.pdf")).size();
        if (run > 0)
            wholePdf << compiled + pdf.last();
    }

    QTextStream(stdout) << items.size() << " items, " << Chapters * ScenesPerChapter << " documents, "
                        << words << " words compiled, " << engine.endNotes().size() << " end notes, RTF "
                        << rtfBytes / 1024 << " KiB, PDF " << pdfBytes / 1024 << " KiB\n";
    const double once = first.first();
    print("compile, documents read from disk", {once, once});
    print("compile, documents loaded", figure(later));
    print("write RTF", figure(rtf));
    print("write plain text", figure(text));
    print("write PDF", figure(pdf));
    print("compile and write PDF, documents loaded", figure(wholePdf));
    return 0;
}
