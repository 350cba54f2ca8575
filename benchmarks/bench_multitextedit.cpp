// Prints what the composite editor costs over a draft of 500 documents and
// 200,000 words: the time to show them all (once with the documents read
// from their files, once with them loaded already), and the time to find,
// from the top, a word that only the last document holds, and what a key
// typed into one of them costs. Aims: showing under 1 s, finding under 100 ms.
//
// Run it with QT_QPA_PLATFORM=offscreen and a HOME of its own.

#include "folmultitextedit.h"
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "foltextdocument.h"
#include "foltextedit.h"
#include "folwordcount.h"

#include "benchtext.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

namespace {

constexpr int Documents = 500;
constexpr int WordsEach = 400;
constexpr int FindRuns = 20;
constexpr int TypedKeys = 300;

double milliseconds(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QTextStream out(stdout);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Bench.folia"));
    FOLProjectFolderFormat format;
    FOLProjectModel model(path, &format);
    model.setUpProject();
    const QModelIndex draft = model.draftFolderIndex();
    // A new project holds one text already.
    model.insertRows(model.rowCount(draft), Documents - model.rowCount(draft), draft);
    for (int row = 0; row < Documents; ++row) {
        const QModelIndex item = model.index(row, 0, draft);
        FOLTextDocument stored;
        QString text = novelText(WordsEach, 120, 15);
        if (row == Documents - 1)
            text += QStringLiteral(" zebra");
        stored.setPlainText(text);
        stored.setUnchanged(false);
        if (!format.writeDocumentFile(path, model.identity(item), &stored)) {
            out << "could not write the documents\n";
            return 1;
        }
    }
    int words = 0;

    FOLMultiTextEdit composite;
    composite.resize(900, 700);
    composite.show();
    QApplication::setActiveWindow(&composite);
    if (!QTest::qWaitForWindowActive(&composite)) {
        out << "the window did not become active\n";
        return 1;
    }

    QElapsedTimer timer;
    timer.start();
    composite.setIndexes({QPersistentModelIndex(draft)});
    const double cold = milliseconds(timer);
    timer.start();
    QApplication::processEvents();
    const double coldEvents = milliseconds(timer);
    words = composite.wordCount();

    composite.clear();
    QApplication::processEvents();
    timer.start();
    composite.setIndexes({QPersistentModelIndex(draft)});
    const double warm = milliseconds(timer);
    timer.start();
    QApplication::processEvents();
    const double warmEvents = milliseconds(timer);

    out << composite.editors().size() << " documents, " << words << " words\n";
    out << "show, documents read from their files: " << cold << " ms (+" << coldEvents
        << " ms of the event loop after it)\n";
    out << "show, documents loaded:                " << warm << " ms (+" << warmEvents
        << " ms of the event loop after it)\n";

    FOLTextEdit *first = composite.editors().first();
    QVector<qint64> finds;
    for (int run = 0; run < FindRuns; ++run) {
        first->setFocus();
        QApplication::processEvents();
        for (FOLTextEdit *editor : composite.editors())
            editor->moveCursor(QTextCursor::Start);
        if (composite.focusedEditor() != first) {
            out << "the first document did not take the focus\n";
            return 1;
        }
        timer.start();
        composite.find(QStringLiteral("zebra"), false, QTextDocument::FindFlags(12));
        finds << timer.nsecsElapsed();
        if (composite.focusedEditor() != composite.editors().last() ||
            composite.focusedEditor()->textCursor().selectedText() != QLatin1String("zebra")) {
            out << "the word was not found in the last document\n";
            return 1;
        }
    }
    const Timing find = summarise(finds);
    out << "find the last document's word from the top: median " << find.medianUs / 1000 << " ms, p99 "
        << find.p99Us / 1000 << " ms\n";

    // Typing into one document of the many: each key's whole cost, with the
    // counts of all the documents that follow it, which must stay exact.
    FOLTextEdit *middle = composite.editors().at(composite.editors().size() / 2);
    middle->setFocus();
    QApplication::processEvents();
    middle->moveCursor(QTextCursor::End);
    int shownWords = -1;
    int shownCharacters = -1;
    QObject::connect(&composite, &FOLMultiTextEdit::statisticsChanged, [&](int words, int characters) {
        shownWords = words;
        shownCharacters = characters;
    });
    QVector<qint64> keys;
    for (int key = 0; key < TypedKeys; ++key) {
        timer.start();
        QTest::keyClick(middle, key % 6 == 5 ? Qt::Key_Space : Qt::Key_X);
        keys << timer.nsecsElapsed();
    }
    int countedWords = 0;
    int countedCharacters = 0;
    for (const FOLTextEdit *editor : composite.editors()) {
        countedWords += FOLWordCount::documentWordCount(editor->document());
        countedCharacters += editor->document()->characterCount() - 1;
    }
    if (shownWords != countedWords || shownCharacters != countedCharacters) {
        out << "the counts after typing are " << shownWords << " words and " << shownCharacters
            << " characters, not " << countedWords << " and " << countedCharacters << "\n";
        return 1;
    }
    const Timing typing = summarise(keys);
    out << "a key typed into one of the documents, counts included: median " << typing.medianUs << " us, p99 "
        << typing.p99Us << " us\n";
    out << "aims: show under 1000 ms, find under 100 ms\n";
    return 0;
}
