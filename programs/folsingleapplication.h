#ifndef FOLSINGLEAPPLICATION_H
#define FOLSINGLEAPPLICATION_H

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;

// The application object that keeps one instance per user and program. The
// first instance holds a lock file and listens on a local socket beside it;
// a later start finds the lock taken, hands its message over the socket and
// ends. A lock left by a killed instance is recognised as stale and taken over,
// or, where its folder keeps it from being cleared, ignored.
class FOLSingleApplication : public QApplication
{
    Q_OBJECT
public:
    FOLSingleApplication(int &argc, char **argv);
    ~FOLSingleApplication() override;

    // True when another instance already runs.
    bool isRunning() const { return m_running; }
    // Hands message to the running instance; false when it did not confirm
    // receipt within timeout milliseconds.
    bool sendMessage(const QString &message, int timeout = 5000);

    void setActivationWindow(QWidget *window, bool activateOnMessage = true);
    QWidget *activationWindow() const { return m_activationWindow; }

    // Delivers the event as the toolkit does, telling FOLWriterInput while
    // a key or click of the writer's is being handled.
    bool notify(QObject *receiver, QEvent *event) override;

public slots:
    // Shows, raises and activates the activation window, if there is one.
    void activateWindow();

signals:
    void messageReceived(const QString &message);

private:
    // True when the program that holds the lock no longer runs on this machine.
    static bool ownerIsGone(const QLockFile &lock);
    void listen();
    void acceptConnection();
    void readMessage(QLocalSocket *socket);

    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
    QString m_serverName;
    bool m_running = false;
    QPointer<QWidget> m_activationWindow;
    bool m_activateOnMessage = false;
};

#endif // FOLSINGLEAPPLICATION_H
