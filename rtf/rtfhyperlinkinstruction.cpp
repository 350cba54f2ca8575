#include "rtfhyperlinkinstruction.h"

#include <QStringList>

namespace {

// Splits at blanks outside quotes. A quoted argument comes back with a
// leading quote so that a switch can be told from a quoted "\l".
QStringList tokens(const QString &text)
{
    QStringList result;
    int i = 0;
    const int length = text.size();
    while (i < length) {
        while (i < length && text.at(i).isSpace())
            ++i;
        if (i >= length)
            break;
        QString token;
        if (text.at(i) == QLatin1Char('"')) {
            token = QStringLiteral("\"");
            ++i;
            while (i < length && text.at(i) != QLatin1Char('"')) {
                if (text.at(i) == QLatin1Char('\\') && i + 1 < length &&
                    (text.at(i + 1) == QLatin1Char('"') || text.at(i + 1) == QLatin1Char('\\')))
                    ++i;
                token += text.at(i++);
            }
            ++i; // the closing quote
        } else {
            while (i < length && !text.at(i).isSpace())
                token += text.at(i++);
        }
        result << token;
    }
    return result;
}

QString unquoted(const QString &token)
{
    return token.startsWith(QLatin1Char('"')) ? token.mid(1) : token;
}

} // namespace

bool RtfHyperlinkInstruction::parse(const QString &instruction)
{
    target.clear();
    name.clear();
    const QStringList parts = tokens(instruction);
    const int start = parts.indexOf(QStringLiteral("HYPERLINK"));
    if (start < 0)
        return false;
    for (int i = start + 1; i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        if (part.startsWith(QLatin1Char('\\'))) {
            // Switches that take an argument: \l anchor, \o tip, \t frame.
            const QString switchName = part.mid(1);
            if ((switchName == QLatin1String("l") || switchName == QLatin1String("o") ||
                 switchName == QLatin1String("t")) &&
                i + 1 < parts.size()) {
                if (switchName == QLatin1String("l"))
                    name = unquoted(parts.at(i + 1));
                ++i;
            }
        } else if (target.isEmpty()) {
            target = unquoted(part);
        }
    }
    return true;
}
