#ifndef FOLPAGESERVER_H
#define FOLPAGESERVER_H

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

// A web server on the loopback interface for the tests that download pages.
// It answers by path:
//   /page     a small HTML page (page())
//   /untitled a page without a title
//   /empty    a page without content
//   /moved    a forward to /page
//   /slow     no answer at all, the connection kept open (held)
//   anything else: 404
// The requests arrive while the test's event loop runs (QTRY_*, QSignalSpy::wait).
class FOLPageServer : public QTcpServer
{
public:
    FOLPageServer() { listen(QHostAddress::LocalHost); }

    static QByteArray page()
    {
        return "<html><head><title>A Page</title></head><body><p>The lighthouse at dawn.</p></body></html>";
    }

    // The address of the path as a writer types it, without a scheme.
    QString address(const QString &path) const
    {
        return QStringLiteral("127.0.0.1:%1%2").arg(serverPort()).arg(path);
    }

    // The paths asked for, in order.
    QStringList requests;
    // The connections of /slow, never answered.
    QList<QPointer<QTcpSocket>> held;

protected:
    void incomingConnection(qintptr handle) override
    {
        auto *socket = new QTcpSocket(this);
        socket->setSocketDescriptor(handle);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

private:
    void answer(QTcpSocket *socket)
    {
        const QByteArray request = socket->readAll();
        if (!request.startsWith("GET "))
            return;
        const QByteArray path = request.mid(4, request.indexOf(' ', 4) - 4);
        requests << QString::fromLatin1(path);
        if (path == "/slow") {
            held << socket;
            return;
        }
        QByteArray status = "200 OK";
        QByteArray headers;
        QByteArray body;
        if (path == "/page") {
            body = page();
        } else if (path == "/untitled") {
            body = "<html><body><p>No title here.</p></body></html>";
        } else if (path == "/moved") {
            status = "301 Moved Permanently";
            headers = "Location: /page\r\n";
        } else if (path != "/empty") {
            status = "404 Not Found";
            body = "gone";
        }
        socket->write("HTTP/1.1 " + status + "\r\nContent-Type: text/html\r\nConnection: close\r\n" +
                      headers + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        socket->disconnectFromHost();
    }
};

#endif // FOLPAGESERVER_H
