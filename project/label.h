#ifndef LABEL_H
#define LABEL_H

#include <QColor>
#include <QMetaType>
#include <QString>

// One entry of the project's label list; ID -1 is "No Label".
class Label
{
public:
    // ID -1, no title, an arbitrary colour.
    Label();
    // Keeps a valid colour; the "No Label" entry (-1) also keeps an invalid
    // one, any other label gets an arbitrary colour instead.
    Label(int ID, const QString &title, const QColor &color);

    bool operator==(const Label &other) const;
    bool operator!=(const Label &other) const { return !(*this == other); }

    // An opaque colour from the C library's generator, seeded at start-up.
    static QColor randomColor();

    int ID = -1;
    QString title;
    QColor color;
};

Q_DECLARE_METATYPE(Label)

#endif // LABEL_H
