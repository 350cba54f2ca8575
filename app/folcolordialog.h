#ifndef FOLCOLORDIALOG_H
#define FOLCOLORDIALOG_H

#include <QColor>
#include <QColorDialog>
#include <QString>

#include <functional>

class QWidget;

// Asks the user for a colour. Everything in the program that opens the colour dialog
// asks through here, so that a test can answer in the user's place instead of waiting
// for a person.
class FOLColorDialog
{
public:
    using Answer = std::function<QColor(const QColor &initial, QWidget *parent, const QString &title,
                                        QColorDialog::ColorDialogOptions options)>;

    // The colour chosen; an invalid colour when the user cancelled.
    static QColor getColor(const QColor &initial, QWidget *parent, const QString &title = QString(),
                           QColorDialog::ColorDialogOptions options = QColorDialog::ColorDialogOptions());

    // From now on answers every question with this function instead of the dialog; an
    // empty function brings the dialog back. For tests.
    static void setAnswer(Answer answer);

    FOLColorDialog() = delete;
};

#endif // FOLCOLORDIALOG_H
