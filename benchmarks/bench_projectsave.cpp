// Prints what whole-project work costs for a project of 5,000 documents and
// 1,000,000 words: opening it to a model that views can use (documents load
// only when asked for), saving after each kind of single edit a writer makes
// (a typed character, a title, a label, a status, a synopsis, a keyword,
// include in compile, an item moved in the binder), a save when nothing
// changed, and Save As to a new folder. Each figure is the best and the
// median of a few runs.
//
// A save keeps the writer waiting until it returns; the project file and its
// zipped copy reach the disk after that, in the background. Both times are
// given: "waits" until the save returns, "on disk" until the save has ended
// and the copy is there too, and the processor time of the save's thread,
// which a busy machine changes less. Save As returns once the whole copy is
// durable in its place. The machine's load, before and after, is printed
// with the figures: others' work on the disk lengthens every sync.

#include "folmessagebox.h"
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "foltextdocument.h"

#include "benchtext.h"

#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextStream>

#include <algorithm>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int Documents = 5000;
constexpr int WordsPerDocument = 200;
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

// The files below the folder changed since the time given.
int filesWrittenSince(const QString &folder, const QDateTime &since)
{
    int count = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (it.fileInfo().lastModified() >= since)
            ++count;
    }
    return count;
}

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2);
}

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

struct SaveFigures
{
    QVector<double> waits;
    QVector<double> onDisk;
    QVector<double> cpu;

    // The save Ctrl+S and the autosave make: it returns once the project
    // file is left to the background; the save has ended when the model
    // says so, with every file, the zipped copy included, on disk.
    void measure(FOLProjectFolderFormat &format, FOLProjectModel *model)
    {
        QElapsedTimer timer;
        const double cpuBefore = threadCpuMs();
        timer.start();
        model->saveInBackground(false);
        waits << timer.nsecsElapsed() / 1e6;
        cpu << threadCpuMs() - cpuBefore;
        model->finishBackgroundSave();
        format.waitForBackgroundWrites();
        onDisk << timer.nsecsElapsed() / 1e6;
        if (model->isModified())
            QTextStream(stdout) << "the save failed: " << model->saveErrors().join(QLatin1Char(' ')) << "\n";
    }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    out << "load average at the start: " << loadAverage() << "\n";
    FOLMessageBox::setAnswer([](QMessageBox *) { return QMessageBox::Ok; });
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Bench.folia"));
    FOLProjectFolderFormat format;

    // The project: a few chapters of scenes in the Draft, every scene a text
    // of 200 words with a synopsis.
    QElapsedTimer timer;
    timer.start();
    {
        std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
        const QModelIndex draft = model->draftFolderIndex();
        model->insertRows(0, 49, draft);
        for (int chapter = 0; chapter < 50; ++chapter)
            model->insertRows(0, Documents / 50 - (chapter == 0 ? 1 : 0), model->index(chapter, 0, draft));
        model->save();
        int n = 0;
        FOLTextDocument document;
        document.setKind(FOLTextDocument::MainText);
        const QString text = novelText(WordsPerDocument);
        model->forEachItem([&](BinderItem *item) {
            if (item->type != BinderItemType::Text || !item->children.isEmpty())
                return;
            document.setPlainText(text);
            document.setUnchanged(false);
            format.writeDocumentFile(path, item->ID, &document);
            ++n;
        });
        out << "fixture: " << n << " documents of " << WordsPerDocument << " words (" << n * WordsPerDocument
            << " words), " << model->rowCount(draft) << " chapters, made in " << timer.elapsed() << " ms\n";
        out.flush();
    }
    // The first open reads every text into the search index; later opens
    // find it up to date, as a writer's project usually is.
    {
        std::unique_ptr<FOLProjectModel>(format.openProjectFolder(path, QString(), nullptr));
    }

    // Every kind of single edit a writer makes, each followed by the save
    // that Ctrl+S or the autosave makes; run again and again on other items
    // of the same chapter, so that every save has something to write.
    struct Edit
    {
        const char *what;
        std::function<void(FOLProjectModel *, const QModelIndex &scene, int run)> make;
    };
    std::vector<Edit> edits;
    edits.push_back({"one typed character", [](FOLProjectModel *model, const QModelIndex &scene, int) {
                         FOLTextDocument *document = model->textDocument(scene);
                         QTextCursor(document).insertText(QStringLiteral("x"));
                         model->releaseDocument(document);
                     }});
    edits.push_back({"a title", [](FOLProjectModel *model, const QModelIndex &scene, int run) {
                         model->setTitle(scene, QStringLiteral("Scene %1").arg(run));
                     }});
    edits.push_back({"a label", [](FOLProjectModel *model, const QModelIndex &scene, int run) {
                         model->setLabelID(scene, run % 2);
                     }});
    edits.push_back({"a status", [](FOLProjectModel *model, const QModelIndex &scene, int run) {
                         model->setStatusID(scene, 1 + run % 3);
                     }});
    edits.push_back({"a synopsis", [](FOLProjectModel *model, const QModelIndex &scene, int run) {
                         model->setSynopsis(scene, QStringLiteral("What happens in run %1.").arg(run));
                     }});
    edits.push_back({"a keyword", [](FOLProjectModel *model, const QModelIndex &scene, int run) {
                         model->setKeywordTitles(scene, {QStringLiteral("Keyword %1").arg(run)});
                     }});
    edits.push_back({"include in compile", [](FOLProjectModel *model, const QModelIndex &scene, int) {
                         model->setIncludeInCompile(scene, !model->includeInCompile(scene));
                     }});
    edits.push_back(
        {"one item moved in the binder", [](FOLProjectModel *model, const QModelIndex &scene, int) {
             // To the top of the next chapter.
             const QModelIndex chapter = scene.parent();
             model->moveIndexes(chapter.sibling(chapter.row() + 1, 0), {scene}, 0);
         }});

    std::vector<SaveFigures> figures(edits.size());
    std::vector<int> written(edits.size());
    QVector<double> opens, unchangedSaves, saveAs;
    for (int run = 0; run < Runs; ++run) {
        timer.start();
        std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
        opens << timer.nsecsElapsed() / 1e6;

        const QModelIndex chapter = model->index(3 + run, 0, model->draftFolderIndex());
        for (int e = 0; e < int(edits.size()); ++e) {
            edits[e].make(model.get(), model->index(e, 0, chapter), run);
            const QDateTime before = QDateTime::currentDateTime().addMSecs(-1);
            figures[e].measure(format, model.get());
            written[e] = filesWrittenSince(path, before);
        }

        timer.start();
        model->save();
        unchangedSaves << timer.nsecsElapsed() / 1e6;

        QTemporaryDir target;
        timer.start();
        const bool ok = model->saveAs(target.filePath(QStringLiteral("Copy.folia")));
        saveAs << timer.nsecsElapsed() / 1e6;
        if (!ok)
            out << "Save As failed\n";
        // Back to the original for the next run; the copy goes with its folder.
        model.reset();
    }
    const auto print = [&](const char *what, const QVector<double> &ms) {
        const Figure f = figure(ms);
        out << QStringLiteral("%1: best %2 ms, median %3 ms\n")
                   .arg(QLatin1String(what))
                   .arg(f.best, 0, 'f', 1)
                   .arg(f.median, 0, 'f', 1);
    };
    print("open to a usable model", opens);
    for (std::size_t e = 0; e < edits.size(); ++e) {
        print(qPrintable(QStringLiteral("save after %1, waits").arg(QLatin1String(edits[e].what))),
              figures[e].waits);
        print("  the same, until on disk", figures[e].onDisk);
        print("  the same, processor time of the saving thread", figures[e].cpu);
        out << "  files written by it: " << written[e] << "\n";
    }
    print("save with nothing changed", unchangedSaves);
    print("Save As of 5,000 documents to a new folder, until durable in its place", saveAs);
    out << "load average at the end: " << loadAverage() << "\n";
    return 0;
}
