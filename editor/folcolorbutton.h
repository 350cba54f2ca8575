#ifndef FOLCOLORBUTTON_H
#define FOLCOLORBUTTON_H

#include <QColor>
#include <QToolButton>

// A tool button that shows a colour as a square swatch and lets the user
// choose another one in the colour dialog.
class FOLColorButton : public QToolButton
{
    Q_OBJECT
public:
    explicit FOLColorButton(QWidget *parent = nullptr);

    QColor color() const { return m_color; }

signals:
    // The user chose this colour in the dialog.
    void colorSelected(const QColor &color);

public slots:
    // Shows the colour; emits nothing.
    void setColor(const QColor &color);

private slots:
    void showSelector();

private:
    QColor m_color;
};

#endif // FOLCOLORBUTTON_H
