// Prints what one keystroke costs in a document of the project model, for
// documents of 10,000, 100,000 and 400,000 words: the model's own handling of
// the change (modified state, autosave timer, search index, batched notice)
// and the word and character counts a status bar asks for after it; both
// should stay flat as the document grows. For comparison it prints the whole
// keystroke, mostly the toolkit's own insertion and layout, in the model's
// document and in a document no model holds.

#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "foltextdocument.h"

#include "benchtext.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextStream>

#include <algorithm>
#include <random>

namespace {

constexpr int Keystrokes = 2000;
// Types a letter, now and then a space, at a random place in the middle of a
// paragraph, and times each keystroke and the work done after it.
template <typename After>
void typeInto(QTextDocument *document, After after, QVector<qint64> *keystrokes, QVector<qint64> *afterwards)
{
    std::mt19937 random(7);
    QElapsedTimer timer;
    for (int i = 0; i < Keystrokes; ++i) {
        const QTextBlock block = document->findBlockByNumber(int(random() % document->blockCount()));
        QTextCursor cursor(document);
        cursor.setPosition(block.position() + block.length() / 2);
        timer.start();
        cursor.insertText(i % 6 == 5 ? QStringLiteral(" ") : QStringLiteral("x"));
        keystrokes->append(timer.nsecsElapsed());
        timer.start();
        after();
        afterwards->append(timer.nsecsElapsed());
    }
}

void measure(QTextStream &out, int words)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Bench.folia"));
    FOLProjectFolderFormat format;
    FOLProjectModel model(path, &format);
    model.setUpProject();
    const QModelIndex scene = model.index(0, 0, model.draftFolderIndex());
    {
        FOLTextDocument stored;
        stored.setPlainText(novelText(words));
        stored.setUnchanged(false);
        format.writeDocumentFile(path, model.identity(scene), &stored);
    }
    QElapsedTimer loading;
    loading.start();
    FOLTextDocument *document = model.textDocument(scene);
    const qint64 loadMs = loading.elapsed();
    if (model.wordCount(scene) != words) {
        out << "wrong count: " << model.wordCount(scene) << " words, expected " << words << "\n";
        return;
    }

    // The model's handling alone, as the document reports each change.
    QVector<qint64> handling;
    handling.reserve(Keystrokes);
    QElapsedTimer timer;
    for (int i = 0; i < Keystrokes; ++i) {
        timer.start();
        model.documentContentsChanged(document);
        handling << timer.nsecsElapsed();
    }

    // Whole keystrokes, each followed by the counts a status bar shows.
    QVector<qint64> keystrokes;
    QVector<qint64> counting;
    int sink = 0;
    typeInto(
        document,
        [&] { sink += model.wordCount(scene) + model.characterCount(scene) + model.sessionWordCount(scene); },
        &keystrokes, &counting);
    model.releaseDocument(document);

    QTextDocument free;
    free.setPlainText(novelText(words));
    free.documentLayout();
    QVector<qint64> bareKeystrokes;
    QVector<qint64> nothing;
    typeInto(
        &free, [] {}, &bareKeystrokes, &nothing);

    const Timing changes = summarise(handling);
    const Timing counts = summarise(counting);
    const Timing keystroke = summarise(keystrokes);
    const Timing bare = summarise(bareKeystrokes);
    out << QString::asprintf(
        "%7d words  load %4lld ms | model's change handling %5.1f us (p99 %5.1f) | counts "
        "after it %5.1f us (p99 %5.1f) | whole keystroke %7.1f us, without a model %7.1f us%s\n",
        words, loadMs, changes.medianUs, changes.p99Us, counts.medianUs, counts.p99Us, keystroke.medianUs,
        bare.medianUs, sink < 0 ? "!" : "");
    out.flush();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QTextStream out(stdout);
    out << "One keystroke in a document of the project model (" << Keystrokes
        << " keystrokes each; medians)\n";
    for (int words : {10000, 100000, 400000})
        measure(out, words);
    return 0;
}
