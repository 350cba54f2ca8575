#ifndef FOLSPELLCHECKER_H
#define FOLSPELLCHECKER_H

#include <QObject>

// The spell checker of one open project, a child of its project model.
// Spelling itself comes with the editor; until then it checks nothing.
class FOLSpellChecker : public QObject
{
    Q_OBJECT
public:
    explicit FOLSpellChecker(QObject *parent = nullptr);
    ~FOLSpellChecker() override;

    bool isEnabled() const { return m_enabled; }

signals:
    void personalListChanged();
    void sessionListChanged();
    void isEnabledChanged(bool enabled);

private:
    bool m_enabled = false;
};

#endif // FOLSPELLCHECKER_H
