#ifndef FOLFONTDIALOG_H
#define FOLFONTDIALOG_H

#include <QFont>
#include <QString>

#include <functional>

class QWidget;

// Asks the user for a font. Everything in the program that opens the font dialog asks
// through here, so that a test can answer in the user's place instead of waiting for
// a person.
class FOLFontDialog
{
public:
    // The font chosen, with *ok true; the initial font with *ok false when the user
    // cancelled.
    using Answer = std::function<QFont(bool *ok, const QFont &initial, QWidget *parent)>;

    static QFont getFont(bool *ok, const QFont &initial, QWidget *parent);

    // From now on answers every question with this function instead of the dialog; an
    // empty function brings the dialog back. For tests.
    static void setAnswer(Answer answer);

    FOLFontDialog() = delete;
};

#endif // FOLFONTDIALOG_H
