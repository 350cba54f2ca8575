// Prints what notes cost a compile: a project of 500 scenes and 200,000
// words with 10,000 footnotes (one every 20 words), and the same words
// without them, compiled with footnotes as end notes, with and without
// "override formatting", then written as plain text, as a web page and as a
// PDF (laid out into pages). The notes' numbers are marked in the compiled
// text and bracketed in plain text, each in one pass over the text: writing
// plain text with the notes should cost at most a few times what the same
// words without them cost (the ratio is printed). Each figure is the best and
// the median of a few runs, the documents loaded.

#include "folcompileengine.h"
#include "folformatcombobox.h"
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "foltextdocument.h"
#include "foltextformat.h"

#include "benchtext.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextStream>

#include <algorithm>
#include <memory>

namespace {

constexpr int Scenes = 500;
constexpr int WordsPerScene = 400;
constexpr int WordsPerNote = 20;
constexpr int Runs = 3;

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

void print(const QString &what, const Figure &f)
{
    QTextStream(stdout) << QString::asprintf("%-52s best %8.1f ms   median %8.1f ms\n", qPrintable(what),
                                             f.best, f.median);
}

// A project of the scenes at path, each one note after every 20 words when
// notes is set; the items to compile in binder order.
struct NotesProject
{
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model;
    QModelIndexList items;

    NotesProject(const QString &path, bool notes)
    {
        QTextCharFormat note;
        note.setProperty(FootnoteProperty, true);
        for (int scene = 0; scene < Scenes; ++scene) {
            FOLTextDocument document;
            document.setKind(FOLTextDocument::MainText);
            QTextCursor cursor(&document);
            for (int words = 0; words < WordsPerScene; words += WordsPerNote) {
                cursor.insertText(novelText(WordsPerNote, 100, 10) + QLatin1Char(' '), QTextCharFormat());
                if (notes)
                    cursor.insertText(QStringLiteral("Smyth 2019, p. %1.").arg(words), note);
            }
            document.setUnchanged(false);
            if (!format.writeDocumentFile(path, 100 + scene, &document))
                qFatal("could not store the benchmark's project");
        }
        model = std::make_unique<FOLProjectModel>(path, &format);
        auto *draft = new BinderItem(0, model->rootItem());
        draft->type = BinderItemType::DraftFolder;
        for (int scene = 0; scene < Scenes; ++scene) {
            auto *item = new BinderItem(100 + scene, draft);
            item->type = BinderItemType::Text;
            item->title = QStringLiteral("Scene %1").arg(scene + 1);
        }
        (new BinderItem(1, model->rootItem()))->type = BinderItemType::ResearchFolder;
        (new BinderItem(2, model->rootItem()))->type = BinderItemType::TrashFolder;
        model->setUpProject();
        model->forEachItem([this](BinderItem *item) {
            if (item->ID >= 100)
                items << model->indexForItem(item);
        });
    }
};

struct Figures
{
    Figure compile, text, html, pdf;
};

Figures measure(NotesProject &project, bool overrideFormatting, int *endNotes)
{
    FOLCompileOptions options;
    options.overrideFormatting = overrideFormatting;
    FOLCompileEngine engine(project.model.get(), options);
    FOLFormatComboBox writer;
    writer.setConfirmOverwrite(false);
    QTemporaryDir out;
    QVector<double> compile, text, html, pdf;
    QElapsedTimer timer;
    // The first compile reads every document from disk, and is not counted.
    delete engine.compile(nullptr, project.items, options.conversionFlags(false));
    for (int run = 0; run < Runs; ++run) {
        timer.start();
        std::unique_ptr<QTextDocument> document(
            engine.compile(nullptr, project.items, options.conversionFlags(false)));
        compile << timer.nsecsElapsed() / 1e6;
        *endNotes = engine.endNotes().size();
        const struct
        {
            int format;
            QVector<double> *times;
        } outputs[] = {{FOLFormatComboBox::PlainText, &text},
                       {FOLFormatComboBox::WebPage, &html},
                       {FOLFormatComboBox::PDF, &pdf}};
        for (const auto &output : outputs) {
            timer.start();
            if (!writer.writeDocumentAs(document.get(), out.filePath("Novel"), nullptr, output.format))
                qFatal("could not write the compiled file");
            *output.times << timer.nsecsElapsed() / 1e6;
        }
    }
    return {figure(compile), figure(text), figure(html), figure(pdf)};
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTemporaryDir folder;
    NotesProject withNotes(folder.filePath(QStringLiteral("Notes.folia")), true);
    NotesProject without(folder.filePath(QStringLiteral("Plain.folia")), false);

    QTextStream(stdout) << Scenes << " scenes, " << Scenes * WordsPerScene << " words, "
                        << Scenes * WordsPerScene / WordsPerNote << " footnotes as end notes\n";
    for (bool overrideFormatting : {false, true}) {
        int notes = 0;
        int none = 0;
        const Figures a = measure(withNotes, overrideFormatting, &notes);
        const Figures b = measure(without, overrideFormatting, &none);
        const QString how =
            overrideFormatting ? QStringLiteral("formatting overridden") : QStringLiteral("own formatting");
        QTextStream(stdout) << "\n" << how << " (" << notes << " end notes against " << none << "):\n";
        const struct
        {
            const char *what;
            Figure Figures::*figure;
        } rows[] = {{"compile", &Figures::compile},
                    {"write plain text", &Figures::text},
                    {"write web page", &Figures::html},
                    {"write PDF", &Figures::pdf}};
        for (const auto &row : rows) {
            print(QStringLiteral("%1, with notes").arg(QLatin1String(row.what)), a.*row.figure);
            print(QStringLiteral("%1, without notes").arg(QLatin1String(row.what)), b.*row.figure);
            QTextStream(stdout) << QString::asprintf(
                "%-52s %.1f times\n",
                qPrintable(QStringLiteral("%1, notes against none").arg(QLatin1String(row.what))),
                (a.*row.figure).median / (b.*row.figure).median);
        }
    }
    return 0;
}
