#ifndef FOLVIEWPLACES_H
#define FOLVIEWPLACES_H

#include <QList>
#include <QPointer>
#include <QString>

class QAbstractScrollArea;
class QTextDocument;
class QWidget;

// Where every editor that shows a document stands in it: its cursor and
// selection, and how far it and each scroll area around it are scrolled.
// Taken before the document's whole text is replaced by another reading of
// it (what another program saved), and put back afterwards: the cursor at
// the same place, cut to the new text's length, and the views scrolled as
// they were, as far as the new text reaches. The cursor stays by the same
// words: text added or removed before it moves it along. Without it every
// editor would end at the end of the text.
class FOLViewPlaces
{
public:
    // Takes the places of the text and plain text editors showing document.
    explicit FOLViewPlaces(const QTextDocument *document);
    FOLViewPlaces(const FOLViewPlaces &) = delete;
    FOLViewPlaces &operator=(const FOLViewPlaces &) = delete;
    ~FOLViewPlaces();

    // Puts the places back now, once; the destructor does when this was not called.
    void restore();

private:
    struct Editor
    {
        QPointer<QWidget> widget;
        int anchor = 0;
        int position = 0;
    };
    struct Scrolled
    {
        QPointer<QAbstractScrollArea> area;
        int horizontal = 0;
        int vertical = 0;
    };

    // Where a place in the text as it was stands in the text as it is now.
    int follow(int position, const QString &now) const;

    const QTextDocument *m_document;
    QString m_before;
    QList<Editor> m_editors;
    QList<Scrolled> m_scrolled;
    bool m_restored = false;
};

#endif // FOLVIEWPLACES_H
