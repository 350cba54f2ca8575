/*
 * Takes an exclusive flock on the project folder's own descriptor, polling until a deadline, and
 * lets it go by closing that descriptor.
 */
#include "folprojectsavelock.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

FOLProjectSaveLock::FOLProjectSaveLock(const QString &projectFolder, int waitMilliseconds)
{
    // O_CLOEXEC matters: a program started meanwhile would otherwise inherit the descriptor and
    // keep the lock past our close.
    m_descriptor =
        ::open(QFile::encodeName(projectFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (m_descriptor < 0) {
        // Nothing to lock: the save finds out for itself what is wrong there.
        m_held = true;
        return;
    }
    const QDeadlineTimer deadline(waitMilliseconds);
    for (;;) {
        // Tried before the deadline is looked at, so a wait of 0 still makes one attempt.
        if (::flock(m_descriptor, LOCK_EX | LOCK_NB) == 0) {
            m_held = true;
            return;
        }
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK) {
            m_held = true;
            return;
        }
        // The only way out with m_held still false.
        if (deadline.hasExpired())
            return;
        QThread::msleep(10);
    }
}

FOLProjectSaveLock::~FOLProjectSaveLock()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}
