#ifndef FOLSCRIPTACTION_H
#define FOLSCRIPTACTION_H

#include <QObject>

class FOLTextEdit;
class QKeyEvent;

// The script element keys of one editor: while script mode is on, the editor
// offers it every key press first.
class FOLScriptAction : public QObject
{
    Q_OBJECT
public:
    explicit FOLScriptAction(FOLTextEdit *editor);
    ~FOLScriptAction() override;

    // True when the key was consumed; the editor then leaves it alone.
    bool handleKeyPress(QKeyEvent *event);
    // Makes the element of that name current and applies it at the cursor.
    void applyElement(const QString &name);

public slots:
    void update();

private:
    FOLTextEdit *m_editor;
};

#endif // FOLSCRIPTACTION_H
