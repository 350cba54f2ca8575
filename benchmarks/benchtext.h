#ifndef BENCHTEXT_H
#define BENCHTEXT_H

// What the typing benchmarks share: a novel's worth of words and the figures
// of a run of timings.

#include <QString>
#include <QStringList>
#include <QVector>

#include <algorithm>
#include <random>

// words words of a small vocabulary, the same for the same count, in
// paragraphs of wordsPerParagraph; with wordsPerSentence, a full stop ends
// every sentence of that many words.
inline QString novelText(int words, int wordsPerParagraph = 120, int wordsPerSentence = 0)
{
    static const QStringList vocabulary{"the", "storm",  "broke",  "over", "harbour", "and",   "she",
                                        "ran", "toward", "lights", "of",   "town",    "while", "thunder"};
    std::mt19937 random(words);
    QString text;
    text.reserve(words * 7);
    for (int i = 0; i < words; ++i) {
        text += vocabulary.at(int(random() % vocabulary.size()));
        if (wordsPerSentence > 0 && (i + 1) % wordsPerSentence == 0)
            text += QLatin1Char('.');
        text += (i + 1) % wordsPerParagraph == 0 ? QLatin1Char('\n') : QLatin1Char(' ');
    }
    return text;
}

// The median and the 99th percentile of nanosecond timings, in microseconds.
struct Timing
{
    double medianUs = 0;
    double p99Us = 0;
};

inline Timing summarise(QVector<qint64> nanoseconds)
{
    std::sort(nanoseconds.begin(), nanoseconds.end());
    return {nanoseconds.at(nanoseconds.size() / 2) / 1000.0,
            nanoseconds.at(nanoseconds.size() * 99 / 100) / 1000.0};
}

#endif // BENCHTEXT_H
