#ifndef FOLIMAGELABEL_H
#define FOLIMAGELABEL_H

#include <QLabel>

// A label that shows its picture scaled to its own size, drawing only the
// part that is exposed. A plain label with scaled contents keeps a scaled copy
// of the whole picture, which for a large photo at 200 % runs to hundreds of
// megabytes.
class FOLImageLabel : public QLabel
{
    Q_OBJECT
public:
    explicit FOLImageLabel(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

#endif // FOLIMAGELABEL_H
