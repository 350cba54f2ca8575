#ifndef FOLMENUTEXT_H
#define FOLMENUTEXT_H

#include <QString>

// A text of the writer's (an item's title, a label, a project's name, a
// script element) made ready for a menu, where an ampersand marks the key
// of a mnemonic: each one is doubled, so the menu shows it as written.
inline QString menuText(const QString &text)
{
    QString escaped = text;
    return escaped.replace(QLatin1Char('&'), QLatin1String("&&"));
}

// A menu text as the menu shows it: "&&" is one ampersand, a lone "&" only
// marks the mnemonic's key.
inline QString shownMenuText(const QString &text)
{
    QString shown;
    shown.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&'))
            shown.append(text.at(i));
        else if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('&'))
            shown.append(text.at(++i));
    }
    return shown;
}

#endif // FOLMENUTEXT_H
