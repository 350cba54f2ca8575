// Prints how long the project search index takes for a project of 2,000
// texts and 1,000,000 words: building the index from the documents, searching
// titles and texts with each operator, saving its files and restoring it from
// them when nothing changed. Aims: every search under 50 ms, reopening with
// nothing changed under 100 ms. Searches and reopening are the best of five
// runs (or as many as given), so that other work on the machine does not
// count; reopening also prints its median. Then reopening as
// an open project does, in the background: how long the caller waits, when
// the rows are filled, and the longest the event loop was kept from the
// writer meanwhile.
//
// bench_searchindex [texts] [words per text] [runs]

#include "folcollectionmetadata.h"
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "folsearchindex.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QVector>

#include <algorithm>
#include <ctime>
#include <memory>
#include <random>

#include <sys/resource.h>

namespace {

QTextStream out(stdout);

// Pseudo-words of two to four syllables, drawn with a skewed distribution so
// that some are common and most are rare, as in prose.
class Vocabulary
{
public:
    explicit Vocabulary(int size)
    {
        const char *const syllables[] = {"ka", "lo",  "mi", "ren", "tu",  "sa", "vel", "dor", "an", "is",
                                         "po", "qua", "ne", "ri",  "mon", "ta", "ge",  "ul",  "be", "cor"};
        std::mt19937 random(7);
        while (m_words.size() < size) {
            QString word;
            const int count = 2 + int(random() % 3);
            for (int i = 0; i < count; ++i)
                word += QLatin1String(syllables[random() % 20]);
            m_words << word;
        }
    }
    QString word(std::mt19937 &random) const
    {
        // Squaring a uniform draw favours the first words.
        const double u = double(random() % 1000000) / 1000000.0;
        return m_words.at(int(u * u * m_words.size()));
    }
    QString at(int i) const { return m_words.at(i); }

private:
    QStringList m_words;
};

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Pages this thread touched for the first time: on a virtual machine each
// costs tens of microseconds, and a process's first reopen meets many.
long threadPageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

FOLCollectionMetaData searchFor(const QString &text, SearchOperator op, SearchType type = SearchType::All,
                                bool caseSensitive = false)
{
    FOLCollectionMetaData settings(CollectionType::RecentSearch);
    settings.searchText = text;
    settings.searchOperator = op;
    settings.searchType = type;
    settings.caseSensitive = caseSensitive;
    return settings;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const int texts = arguments.size() > 1 ? arguments.at(1).toInt() : 2000;
    const int wordsPerText = arguments.size() > 2 ? arguments.at(2).toInt() : 500;
    const int runs = arguments.size() > 3 ? qMax(1, arguments.at(3).toInt()) : 5;
    // Debug lines of the index (a new project has no index file) are not figures.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type != QtDebugMsg)
            QTextStream(stderr) << message << '\n';
    });

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Bench.folia"));
    FOLProjectFolderFormat format;
    auto model = std::make_unique<FOLProjectModel>(path, &format);
    model->setUpProject();

    // Folders of 20 texts; each text has notes and every other a synopsis.
    const Vocabulary vocabulary(20000);
    std::mt19937 random(11);
    bool ok = false;
    const QDir docs = docsDirectory(path, &ok);
    const QModelIndex draft = model->draftFolderIndex();
    qint64 bytes = 0;
    QString phrase;
    for (int made = 0; made < texts;) {
        const int row = model->rowCount(draft);
        model->insertRows(row, 1, draft);
        const QModelIndex chapter = model->index(row, 0, draft);
        model->setType(chapter, BinderItemType::Folder);
        model->setTitle(chapter, QStringLiteral("Chapter %1").arg(row + 1));
        const int count = qMin(20, texts - made);
        model->insertRows(0, count, chapter);
        for (int i = 0; i < count; ++i, ++made) {
            const QModelIndex scene = model->index(i, 0, chapter);
            const int ID = model->identity(scene);
            model->setTitle(scene, QStringLiteral("Scene %1 %2").arg(made + 1).arg(vocabulary.word(random)));
            QString text;
            for (int w = 0; w < wordsPerText; ++w) {
                text += vocabulary.word(random);
                text += w % 12 == 11 ? QStringLiteral(". ") : QStringLiteral(" ");
            }
            if (made == texts / 2)
                phrase = text.section(QLatin1Char(' '), 100, 103);
            const QByteArray rtf =
                "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times;}}\\f0\\fs24 " + text.toLatin1() + "\\par}";
            const QByteArray notes = "{\\rtf1\\ansi notes for scene " + QByteArray::number(made) + " " +
                                     vocabulary.word(random).toLatin1() + "\\par}";
            for (const auto &file :
                 {qMakePair(0, rtf), qMakePair(1, notes),
                  qMakePair(2, made % 2 ? QByteArray() : "A synopsis: " + text.left(80).toUtf8())}) {
                if (file.second.isEmpty())
                    continue;
                QFile document(docs.absoluteFilePath(documentFileName(ID, file.first)));
                if (!document.open(QIODevice::WriteOnly) || document.write(file.second) != file.second.size())
                    qFatal("could not write the project");
                bytes += file.second.size();
            }
        }
    }
    out << "project: " << texts << " texts, " << texts * wordsPerText << " words, " << bytes / 1024
        << " KiB of files\n";

    QElapsedTimer timer;
    timer.start();
    auto index = std::make_unique<FOLSearchIndex>(model.get());
    const double rowsMs = msSince(timer);
    index->refreshStaleProperties();
    const double buildMs = msSince(timer);
    out << QStringLiteral("build: %1 ms (rows %2 ms, reading every document %3 ms)\n")
               .arg(buildMs, 0, 'f', 0)
               .arg(rowsMs, 0, 'f', 1)
               .arg(buildMs - rowsMs, 0, 'f', 0);

    const QString common = vocabulary.at(0), rare = vocabulary.at(19000), middle = vocabulary.at(300);
    const struct
    {
        const char *name;
        FOLCollectionMetaData settings;
    } searches[] = {
        {"title, any", searchFor(QStringLiteral("scene ") + rare, SearchOperator::Any, SearchType::Title)},
        {"title, exact", searchFor(QStringLiteral("Scene 1000 "), SearchOperator::Exact, SearchType::Title)},
        {"all types, exact phrase", searchFor(phrase, SearchOperator::Exact)},
        {"all types, exact phrase, case", searchFor(phrase, SearchOperator::Exact, SearchType::All, true)},
        {"all types, all of 3 words", searchFor(common + ' ' + middle + ' ' + rare, SearchOperator::All)},
        {"all types, any of 3 words", searchFor(rare + ' ' + middle + ' ' + common, SearchOperator::Any)},
        {"all types, whole word", searchFor(middle, SearchOperator::WholeWord)},
        {"all types, whole word, case", searchFor(middle, SearchOperator::WholeWord, SearchType::All, true)},
        {"texts, any rare word", searchFor(rare, SearchOperator::Any, SearchType::Text)},
        {"texts, a word nowhere", searchFor(QStringLiteral("zzzqqq"), SearchOperator::Any, SearchType::Text)},
        {"notes, exact",
         searchFor(QStringLiteral("notes for scene 1999"), SearchOperator::Exact, SearchType::Notes)},
    };
    // Each figure is the best of the runs: the machine may be busy with
    // other work, and the best run is the index's own cost.
    for (const auto &search : searches) {
        double best = 1e9;
        int found = 0;
        for (int run = 0; run < runs; ++run) {
            timer.restart();
            found = index->search(search.settings).size();
            best = qMin(best, msSince(timer));
        }
        out << QStringLiteral("search %1: %2 ms (%3 items)\n")
                   .arg(QLatin1String(search.name), -31)
                   .arg(best, 6, 'f', 1)
                   .arg(found);
    }

    timer.restart();
    index->save(path);
    out << QStringLiteral("save: %1 ms\n").arg(msSince(timer), 0, 'f', 0);

    // Reopening with nothing changed: a new index over the same model
    // restores every value from the files, and the refresh finds nothing to read.
    double bestReopen = 1e9, bestLoad = 0, firstReopen = 0;
    QVector<double> reopenCpu, reopenTimes;
    QVector<long> reopenFaults;
    int stale = -1;
    for (int run = 0; run < runs; ++run) {
        const double cpuBefore = threadCpuMs();
        const long faultsBefore = threadPageFaults();
        timer.restart();
        FOLSearchIndex reopened(model.get());
        const double rowsMs = msSince(timer);
        reopened.load(path);
        const double loadMs = msSince(timer) - rowsMs;
        stale = reopened.staleProperties().size();
        reopened.refreshStaleProperties();
        const double reopenMs = msSince(timer);
        reopenCpu << threadCpuMs() - cpuBefore;
        reopenFaults << threadPageFaults() - faultsBefore;
        reopenTimes << reopenMs;
        if (run == 0)
            firstReopen = reopenMs;
        if (reopenMs < bestReopen) {
            bestReopen = reopenMs;
            bestLoad = loadMs;
        }
    }
    // The first run meets memory that the process never used, as an open does.
    std::sort(reopenTimes.begin(), reopenTimes.end());
    out << QStringLiteral(
               "reopen, nothing changed: first %1 ms, best %2 ms (of which loading the files %3 ms), "
               "median %4 ms; %5 rows left to read\n")
               .arg(firstReopen, 0, 'f', 0)
               .arg(bestReopen, 0, 'f', 0)
               .arg(bestLoad, 0, 'f', 0)
               .arg(reopenTimes.at(reopenTimes.size() / 2), 0, 'f', 0)
               .arg(stale);
    const double firstCpu = reopenCpu.first();
    std::sort(reopenCpu.begin(), reopenCpu.end());
    out << QStringLiteral("  processor time of the reopening thread: first %1 ms, best %2 ms, median %3 ms\n")
               .arg(firstCpu, 0, 'f', 0)
               .arg(reopenCpu.first(), 0, 'f', 0)
               .arg(reopenCpu.at(reopenCpu.size() / 2), 0, 'f', 0);
    const long firstFaults = reopenFaults.first();
    std::sort(reopenFaults.begin(), reopenFaults.end());
    out << QStringLiteral("  pages first touched by the reopening thread: first %1, median %2\n")
               .arg(firstFaults)
               .arg(reopenFaults.at(reopenFaults.size() / 2));

    // Reopening as a project does: the files are read in a thread and the
    // rows filled in slices from the event loop, so what the writer waits
    // for is the time until the index is made and the longest slice.
    QVector<double> made, filled, longest;
    for (int run = 0; run < runs; ++run) {
        timer.restart();
        FOLSearchIndex reopened(model.get());
        reopened.loadInBackground(path);
        made << msSince(timer);
        double slowest = 0;
        while (reopened.isLoading()) {
            QElapsedTimer slice;
            slice.start();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            slowest = qMax(slowest, msSince(slice));
        }
        filled << msSince(timer);
        longest << slowest;
    }
    const auto bestAndMedian = [](QVector<double> values) {
        std::sort(values.begin(), values.end());
        return QStringLiteral("best %1 ms, median %2 ms")
            .arg(values.first(), 0, 'f', 1)
            .arg(values.at(values.size() / 2), 0, 'f', 1);
    };
    out << QStringLiteral("reopen in the background, nothing changed: made in %1; filled after %2; "
                          "longest pass of the event loop %3\n")
               .arg(bestAndMedian(made), bestAndMedian(filled), bestAndMedian(longest));
    index.reset();
    return 0;
}
