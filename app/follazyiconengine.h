#ifndef FOLLAZYICONENGINE_H
#define FOLLAZYICONENGINE_H

#include <QIcon>
#include <QIconEngine>
#include <QString>
#include <QVector>

// An icon made of compiled-in pictures that reads them only when it is first
// drawn or measured. A window makes a hundred action icons, of which the
// first paint shows a few and menus show none; decoding every picture up
// front was the largest part of making the program's actions.
class FOLLazyIconEngine : public QIconEngine
{
public:
    struct Picture
    {
        QString path;
        QIcon::Mode mode;
        QIcon::State state;
    };

    explicit FOLLazyIconEngine(const QVector<Picture> &pictures);

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) const override;
    void addPixmap(const QPixmap &pixmap, QIcon::Mode mode, QIcon::State state) override;
    void addFile(const QString &fileName, const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QString key() const override;
    QIconEngine *clone() const override;
    void virtual_hook(int id, void *data) override;

private:
    // The pictures read into an ordinary icon, the first time anything asks.
    QIcon &icon() const;

    mutable QVector<Picture> m_pictures;
    mutable QIcon m_icon;
    mutable bool m_read = false;
};

#endif // FOLLAZYICONENGINE_H
