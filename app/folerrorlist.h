#ifndef FOLERRORLIST_H
#define FOLERRORLIST_H

#include <QString>
#include <QStringList>

// What went wrong during one operation that goes on past a failure (a save
// writes every file it can): assigning a text adds it, and the list keeps
// every one until cleared, so that the writer is told of each failure, not
// only of the last one. Reads as the last text where one error is expected.
class FOLErrorList
{
public:
    FOLErrorList &operator=(const QString &text)
    {
        if (!text.isEmpty() && (m_texts.isEmpty() || m_texts.constLast() != text))
            m_texts.append(text);
        return *this;
    }
    operator QString() const { return last(); }

    QString last() const { return m_texts.isEmpty() ? QString() : m_texts.constLast(); }
    QStringList all() const { return m_texts; }
    bool isEmpty() const { return m_texts.isEmpty(); }
    void clear() { m_texts.clear(); }

private:
    QStringList m_texts;
};

#endif // FOLERRORLIST_H
