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
    int page = 0; // counted from 0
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
    const QString pageStart = QStringLiteral("<page ");
    int page = -1;
    int nextPage = output.indexOf(pageStart);
    for (auto it = word.globalMatch(output); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        while (nextPage >= 0 && nextPage < match.capturedStart()) {
            ++page;
            nextPage = output.indexOf(pageStart, nextPage + 1);
        }
        const QPointF topLeft(match.captured(1).toDouble(), match.captured(2).toDouble());
        const QPointF bottomRight(match.captured(3).toDouble(), match.captured(4).toDouble());
        QString text = match.captured(5);
        text.replace(QLatin1String("&lt;"), QLatin1String("<"))
            .replace(QLatin1String("&gt;"), QLatin1String(">"))
            .replace(QLatin1String("&amp;"), QLatin1String("&"));
        words.append({text, QRectF(topLeft, bottomRight), page});
    }
    return words;
}

// How many pages the PDF file has, as pdftotext finds them; 0 when the tool fails.
inline int pdfPageCount(const QString &path)
{
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    if (!tool.waitForFinished(60000) || tool.exitCode() != 0)
        return 0;
    return QString::fromUtf8(tool.readAllStandardOutput()).count(QStringLiteral("<page "));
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
