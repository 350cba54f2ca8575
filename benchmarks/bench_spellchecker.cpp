// Prints what spell checking costs: checking a whole document of 100,000
// words paragraph by paragraph (the work a project does when a document is
// read or a word list changes), in words per second, both through the checker
// alone and through the highlighter that underlines a laid-out document; and
// what one keystroke costs in a paragraph of such a document: the re-check of
// that paragraph alone, and the whole keystroke with the highlighter's
// re-check and the toolkit's own insertion. The aim for the re-check after a
// keystroke is under 2 ms.

#include "folspellchecker.h"
#include "folspellinghighlighter.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextStream>

#include <algorithm>
#include <random>

namespace {

constexpr int Words = 100000;
constexpr int WordsPerParagraph = 150;
constexpr int Keystrokes = 500;

// Prose with one misspelt word in about forty, some typographic apostrophes
// and accented words among them.
QString novelText(int words)
{
    static const QStringList vocabulary{
        "the",     "storm",  "broke", "over",  "harbour", "and",    "she",     "ran",       "toward",
        "lights",  "of",     "town",  "while", "thunder", "rolled", "don’t",   "café",      "remembered",
        "quietly", "across", "water", "never", "again",   "before", "night's", "whispered", "lanterns"};
    static const QStringList misspelt{"stormm", "harbr", "thundr", "quietlyy", "wattr", "Zarvoth"};
    std::mt19937 random(words);
    QString text;
    text.reserve(words * 8);
    for (int i = 0; i < words; ++i) {
        text += random() % 40 == 0 ? misspelt.at(int(random() % misspelt.size()))
                                   : vocabulary.at(int(random() % vocabulary.size()));
        text += (i + 1) % WordsPerParagraph == 0 ? QLatin1Char('\n') : QLatin1Char(' ');
    }
    return text;
}

double medianUs(QVector<qint64> nanoseconds)
{
    std::sort(nanoseconds.begin(), nanoseconds.end());
    return nanoseconds.at(nanoseconds.size() / 2) / 1000.0;
}

double p99Us(QVector<qint64> nanoseconds)
{
    std::sort(nanoseconds.begin(), nanoseconds.end());
    return nanoseconds.at(nanoseconds.size() * 99 / 100) / 1000.0;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    FOLSpellChecker checker;
    if (!checker.hasSpeller()) {
        out << "no Aspell dictionary for \"" << FOLSpellChecker::language() << "\"\n";
        return 1;
    }

    QTextDocument document;
    document.setPlainText(novelText(Words));
    out << "Document: " << Words << " words in " << document.blockCount() << " paragraphs of "
        << WordsPerParagraph << " words\n";

    // The checker alone, paragraph by paragraph.
    QElapsedTimer timer;
    timer.start();
    int misspellings = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        misspellings += checker.check(block.text()).size();
    const qint64 checkNs = timer.nsecsElapsed();
    out << QString("Whole check, checker alone: %1 ms, %2 words/s, %3 misspelt words\n")
               .arg(checkNs / 1e6, 0, 'f', 1)
               .arg(Words / (checkNs / 1e9), 0, 'f', 0)
               .arg(misspellings);

    // Through the highlighter of a laid-out document, as a word list change does it.
    document.documentLayout();
    auto *highlighter = new FOLSpellingHighlighter(&document);
    highlighter->setSpellChecker(&checker);
    timer.restart();
    // Qt highlights a document it is given once control is back in the event loop.
    highlighter->setDocument(&document);
    QCoreApplication::processEvents();
    const qint64 firstNs = timer.nsecsElapsed();
    timer.restart();
    highlighter->rehighlight();
    const qint64 rehighlightNs = timer.nsecsElapsed();
    out << QString("Whole check, highlighter (first): %1 ms, %2 words/s\n")
               .arg(firstNs / 1e6, 0, 'f', 1)
               .arg(Words / (firstNs / 1e9), 0, 'f', 0);
    out << QString("Whole check, highlighter (word list changed): %1 ms, %2 words/s\n")
               .arg(rehighlightNs / 1e6, 0, 'f', 1)
               .arg(Words / (rehighlightNs / 1e9), 0, 'f', 0);

    // Keystrokes in the middle of paragraphs.
    std::mt19937 random(7);
    QVector<qint64> recheck, keystroke;
    for (int i = 0; i < Keystrokes; ++i) {
        const QTextBlock block = document.findBlockByNumber(int(random() % document.blockCount()));
        QTextCursor cursor(&document);
        cursor.setPosition(block.position() + block.length() / 2);
        timer.restart();
        cursor.insertText(i % 6 == 5 ? QStringLiteral(" ") : QStringLiteral("e"));
        keystroke.append(timer.nsecsElapsed());
        const QString text = cursor.block().text();
        timer.restart();
        const int found = checker.check(text).size();
        recheck.append(timer.nsecsElapsed());
        Q_UNUSED(found)
    }
    out << QString("Re-check of one paragraph after a keystroke: median %1 ms, 99th percentile %2 ms "
                   "(aim: under 2 ms)\n")
               .arg(medianUs(recheck) / 1000.0, 0, 'f', 3)
               .arg(p99Us(recheck) / 1000.0, 0, 'f', 3);
    out << QString("Whole keystroke with the highlighter's re-check: median %1 ms, 99th percentile %2 ms\n")
               .arg(medianUs(keystroke) / 1000.0, 0, 'f', 3)
               .arg(p99Us(keystroke) / 1000.0, 0, 'f', 3);
    return 0;
}
