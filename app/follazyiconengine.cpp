/*
 * Drawing, measuring and adding pictures go through icon(), which decodes the listed pictures into
 * an ordinary QIcon once and passes the request on to it. The list, the icon and the flag are
 * mutable because const queries such as availableSizes can set off that reading.
 */
#include "follazyiconengine.h"

#include <QImage>
#include <QPixmap>

FOLLazyIconEngine::FOLLazyIconEngine(const QVector<Picture> &pictures) : m_pictures(pictures) {}

QIcon &FOLLazyIconEngine::icon() const
{
    if (!m_read) {
        for (const Picture &picture : qAsConst(m_pictures)) {
            const QImage image(picture.path);
            // A picture that cannot be decoded is left out; if none can be, the icon turns from
            // not null to null once read.
            if (!image.isNull())
                m_icon.addPixmap(QPixmap::fromImage(image), picture.mode, picture.state);
        }
        // The paths have served their purpose; from here m_read, not the empty list, says that the
        // icon is filled.
        m_pictures.clear();
        m_read = true;
    }
    return m_icon;
}

void FOLLazyIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state)
{
    icon().paint(painter, rect, Qt::AlignCenter, mode, state);
}

QPixmap FOLLazyIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    return icon().pixmap(size, mode, state);
}

QSize FOLLazyIconEngine::actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    return icon().actualSize(size, mode, state);
}

QList<QSize> FOLLazyIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state) const
{
    return icon().availableSizes(mode, state);
}

void FOLLazyIconEngine::addPixmap(const QPixmap &pixmap, QIcon::Mode mode, QIcon::State state)
{
    // Going through icon() reads the listed pictures first, so the new one joins them instead of
    // standing in for them.
    icon().addPixmap(pixmap, mode, state);
}

void FOLLazyIconEngine::addFile(const QString &fileName, const QSize &size, QIcon::Mode mode,
                                QIcon::State state)
{
    icon().addFile(fileName, size, mode, state);
}

QString FOLLazyIconEngine::key() const
{
    return QStringLiteral("FOLLazyIconEngine");
}

QIconEngine *FOLLazyIconEngine::clone() const
{
    // A copy about to be changed: it takes the pictures as read so far.
    auto *copy = new FOLLazyIconEngine(m_pictures);
    // Cloning before the first read decodes nothing: the copy gets the list and an empty icon, and
    // reads for itself later.
    copy->m_icon = m_icon;
    copy->m_read = m_read;
    return copy;
}

void FOLLazyIconEngine::virtual_hook(int id, void *data)
{
    switch (id) {
    case QIconEngine::IsNullHook:
        // Answered from the list: asking whether an icon is empty, as menus
        // and buttons do for every action, must not read its pictures.
        *reinterpret_cast<bool *>(data) = m_read ? m_icon.isNull() : m_pictures.isEmpty();
        return;
    default:
        QIconEngine::virtual_hook(id, data);
    }
}
