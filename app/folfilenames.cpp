#include "folfilenames.h"

QString safeFileName(const QString &title)
{
    static const QString unsafe = QStringLiteral("%*,./:;<=>?[\\]^|");
    QString result;
    result.reserve(title.size());
    bool afterUnderscore = false;
    for (const QChar c : title) {
        if (unsafe.contains(c)) {
            if (!afterUnderscore)
                result += QLatin1Char('_');
            afterUnderscore = true;
        } else {
            result += c;
            afterUnderscore = c == QLatin1Char('_');
        }
    }
    return result;
}
