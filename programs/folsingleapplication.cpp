#include "folsingleapplication.h"

#include "folwriterinput.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSysInfo>
#include <QtEndian>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <cerrno>
#include <signal.h>
#include <unistd.h>

namespace {

// A message is one path; anything larger is not from us.
const quint32 maximumMessageBytes = 1024 * 1024;
// A client that connects and then says nothing is dropped after this.
const int stalledClientMilliseconds = 10000;
const char acknowledgement = '\x06';
// Unix socket paths are limited to about 107 bytes.
const int maximumSocketPathLength = 100;

} // namespace

FOLSingleApplication::FOLSingleApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    // One instance per user and program file, like two installed versions side by side.
    const QString program = QFileInfo(applicationFilePath()).canonicalFilePath();
    const QByteArray hash =
        QCryptographicHash::hash(program.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    const QString id = QFileInfo(program).fileName() + QLatin1Char('-') + QString::fromLatin1(hash);

    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    const QString userId = QString::number(getuid());
    m_serverName = QDir(folder).filePath(id + QLatin1String(".socket"));
    if (m_serverName.size() > maximumSocketPathLength)
        m_serverName = id + QLatin1Char('-') + userId; // placed in the temporary folder by Qt

    const QString lockPath = QDir(folder).filePath(id + QLatin1String(".lock"));
    m_lock = std::make_unique<QLockFile>(lockPath);
    // A running instance may hold its lock for days: only a dead owner makes it stale.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0)) {
        listen();
    } else if (m_lock->error() == QLockFile::LockFailedError && ownerIsGone(*m_lock)) {
        // The lock of a program that ended without letting go, which a full or
        // read-only folder kept from being cleared: no instance runs to take
        // the message, so this one starts, without a lock of its own.
        qWarning("Cannot clear the lock %s of an instance that no longer runs; starting without it",
                 qPrintable(lockPath));
    } else {
        // Without a usable lock folder we cannot tell; starting is better than refusing.
        m_running = m_lock->error() == QLockFile::LockFailedError;
    }
}

bool FOLSingleApplication::notify(QObject *receiver, QEvent *event)
{
    const FOLWriterInput::Delivery delivery(receiver, event);
    return QApplication::notify(receiver, event);
}

bool FOLSingleApplication::ownerIsGone(const QLockFile &lock)
{
    qint64 pid = 0;
    QString hostName;
    QString appName;
    // A lock that says nothing of its owner (cut short as it was written) has none to hand over to.
    if (!lock.getLockInfo(&pid, &hostName, &appName) || pid <= 0)
        return true;
    // Another machine's instance, sharing this folder, cannot be asked.
    if (!hostName.isEmpty() && hostName != QSysInfo::machineHostName())
        return false;
    if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
        return true;
    // The number taken again by another program.
    QString running = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
    running.remove(QRegularExpression(QStringLiteral(" \\(deleted\\)$"))); // a program file since replaced
    return !running.isEmpty() && !appName.isEmpty() &&
           QFileInfo(running).fileName() != QFileInfo(appName).fileName();
}

FOLSingleApplication::~FOLSingleApplication()
{
    delete m_server;
    m_server = nullptr;
    if (m_lock)
        m_lock->unlock();
}

void FOLSingleApplication::listen()
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket file left by a killed instance would make listen fail.
    QLocalServer::removeServer(m_serverName);
    if (!m_server->listen(m_serverName))
        qWarning("Cannot listen for further instances on %s: %s", qPrintable(m_serverName),
                 qPrintable(m_server->errorString()));
    connect(m_server, &QLocalServer::newConnection, this, &FOLSingleApplication::acceptConnection);
}

void FOLSingleApplication::acceptConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readMessage(socket); });
        QTimer::singleShot(stalledClientMilliseconds, socket, [socket] { socket->abort(); });
        if (socket->bytesAvailable() > 0)
            readMessage(socket);
    }
}

void FOLSingleApplication::readMessage(QLocalSocket *socket)
{
    if (socket->bytesAvailable() < qint64(sizeof(quint32)))
        return;
    quint32 size = 0;
    socket->peek(reinterpret_cast<char *>(&size), sizeof(size));
    size = qFromBigEndian(size);
    if (size > maximumMessageBytes) {
        socket->abort();
        return;
    }
    if (socket->bytesAvailable() < qint64(sizeof(quint32) + size))
        return;
    socket->read(sizeof(quint32));
    const QString message = QString::fromUtf8(socket->read(size));
    socket->write(&acknowledgement, 1);
    socket->flush();
    socket->disconnectFromServer();

    if (m_activateOnMessage)
        activateWindow();
    emit messageReceived(message);
}

bool FOLSingleApplication::sendMessage(const QString &message, int timeout)
{
    if (!m_running)
        return false;

    QElapsedTimer elapsed;
    elapsed.start();
    auto remaining = [&] { return int(qMax<qint64>(0, timeout - elapsed.elapsed())); };

    // The running instance may still be starting: its lock exists before its socket.
    QLocalSocket socket;
    forever
    {
        socket.connectToServer(m_serverName);
        if (socket.waitForConnected(remaining()))
            break;
        if (remaining() == 0)
            return false;
        QThread::msleep(qMin(20, remaining()));
    }

    const QByteArray bytes = message.toUtf8();
    const quint32 size = qToBigEndian(quint32(bytes.size()));
    socket.write(reinterpret_cast<const char *>(&size), sizeof(size));
    socket.write(bytes);
    socket.flush();
    while (socket.bytesToWrite() > 0) {
        if (remaining() == 0 || !socket.waitForBytesWritten(remaining()))
            return false;
    }
    while (socket.bytesAvailable() < 1) {
        if (remaining() == 0 || !socket.waitForReadyRead(remaining()))
            return false;
    }
    char reply = 0;
    socket.read(&reply, 1);
    return reply == acknowledgement;
}

void FOLSingleApplication::setActivationWindow(QWidget *window, bool activateOnMessage)
{
    m_activationWindow = window;
    m_activateOnMessage = activateOnMessage;
}

void FOLSingleApplication::activateWindow()
{
    if (!m_activationWindow)
        return;
    m_activationWindow->setWindowState(m_activationWindow->windowState() & ~Qt::WindowMinimized);
    m_activationWindow->show();
    m_activationWindow->raise();
    m_activationWindow->activateWindow();
}
