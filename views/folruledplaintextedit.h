#ifndef FOLRULEDPLAINTEXTEDIT_H
#define FOLRULEDPLAINTEXTEDIT_H

#include <QColor>
#include <QPlainTextEdit>

// A plain-text editor ruled like a notepad: a line in the ruled-lines colour
// under every line of text, continued at the same spacing to the bottom of
// the editor. No lines while the colour is invalid (the default).
class FOLRuledPlainTextEdit : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit FOLRuledPlainTextEdit(QWidget *parent = nullptr);

    void setRuledLinesColor(const QColor &color);
    QColor ruledLinesColor() const { return m_ruledLinesColor; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_ruledLinesColor;
};

#endif // FOLRULEDPLAINTEXTEDIT_H
