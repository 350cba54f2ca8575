#ifndef PDFWORDS_H
#define PDFWORDS_H

#include <QList>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QString>

// The words of a PDF file with their boxes in points, as pdftotext (poppler's
// tool) finds them on the pages; empty when the tool fails.
struct PdfWord
{
    QString text;
    QRectF box;
};

inline QList<PdfWord> pdfWords(const QString &path)
{
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    if (!tool.waitForFinished(60000) || tool.exitCode() != 0)
        return {};
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    QList<PdfWord> words;
    const QString output = QString::fromUtf8(tool.readAllStandardOutput());
    for (auto it = word.globalMatch(output); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QPointF topLeft(match.captured(1).toDouble(), match.captured(2).toDouble());
        const QPointF bottomRight(match.captured(3).toDouble(), match.captured(4).toDouble());
        QString text = match.captured(5);
        text.replace(QLatin1String("&lt;"), QLatin1String("<"))
            .replace(QLatin1String("&gt;"), QLatin1String(">"))
            .replace(QLatin1String("&amp;"), QLatin1String("&"));
        words.append({text, QRectF(topLeft, bottomRight)});
    }
    return words;
}

// The first word of that text; an empty box when there is none.
inline PdfWord pdfWord(const QList<PdfWord> &words, const QString &text)
{
    for (const PdfWord &word : words) {
        if (word.text == text)
            return word;
    }
    return {};
}

#endif // PDFWORDS_H
