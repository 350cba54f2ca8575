#ifndef FOLSPELLCHECKER_H
#define FOLSPELLCHECKER_H

#include <QObject>
#include <QStringList>

class QTextDocument;

// A misspelt word of a document: its start position and length; both 0 when
// there is none.
struct MisspellingRange
{
    int start = 0;
    int length = 0;
};

// The spell checker of one open project, a child of its project model.
// Spelling itself comes with the editor; until then it checks nothing.
class FOLSpellChecker : public QObject
{
    Q_OBJECT
public:
    explicit FOLSpellChecker(QObject *parent = nullptr);
    ~FOLSpellChecker() override;

    bool isEnabled() const { return m_enabled; }

    // The misspelt word of document that covers position.
    MisspellingRange misspellingAt(int position, QTextDocument *document);
    // Suggestions for word, best first.
    QStringList suggestions(const QString &word);

signals:
    void personalListChanged();
    void sessionListChanged();
    void isEnabledChanged(bool enabled);

private:
    bool m_enabled = false;
};

#endif // FOLSPELLCHECKER_H
