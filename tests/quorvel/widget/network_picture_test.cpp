// Pictures fetched for widgets that may go before they arrive: a request is never failed twice
// (the network layer would answer with a warning on the console), a picture reaches only a
// widget that is still there, and only web addresses are fetched.

#include "quorvel/widget/network_picture.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

namespace {

// Collects every console message while recordConsole is installed; the test then searches it for
// the warning about a reply failed twice.
QStringList g_console;

void recordConsole(QtMsgType, const QMessageLogContext&, const QString& text)
{
    g_console << text;
}

// A loopback port nobody listens on: a request there fails at once.
quint16 refusingPort()
{
    // The port is chosen by the system. The probe closes when it leaves scope, so the returned
    // port has no listener.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

// Answers every request with a 4×3 PNG.
class PictureServer : public QTcpServer {
public:
    PictureServer()
    {
        // Listens on a free loopback port, which the test reads back through serverPort().
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            // Drains all pending connections, because one newConnection signal can announce
            // several.
            while (QTcpSocket* socket = nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    // The request is read and discarded; every request gets the same picture.
                    socket->readAll();
                    QByteArray png;
                    QBuffer buffer(&png);
                    buffer.open(QIODevice::WriteOnly);
                    QImage(4, 3, QImage::Format_RGB32).save(&buffer, "PNG");
                    // Content-Length is the size of the encoded PNG, and the socket is closed
                    // after writing, as the Connection: close header announces.
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\nContent-Length: "
                                  + QByteArray::number(png.size()) + "\r\n\r\n" + png);
                    socket->disconnectFromHost();
                });
        });
    }
};

void runFor(int ms)
{
    // Runs the event loop in slices of up to 20 ms, so replies and queued signals are delivered
    // while the test waits.
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace

TEST(NetworkPicture, AWidgetGoneBeforeItsPictureCameIsLeftAloneAndNothingFailsTwice)
{
    g_console.clear();
    const QtMessageHandler previous = qInstallMessageHandler(recordConsole);
    PictureServer server;
    struct Case {
        const char* what;
        bool refused;
        bool goesAtOnce;
    };
    // The four cases cover refused or served requests, with the owner either destroyed before any
    // event runs or kept.
    for (const Case c :
         {Case{"refused, the widget goes while waiting", true, true}, Case{"refused, the widget stays", true, false},
          Case{"served, the widget goes while waiting", false, true}, Case{"served, the widget stays", false, false}}) {
        SCOPED_TRACE(c.what);
        auto owner = std::make_unique<QObject>();
        QUrl url(QStringLiteral("http://127.0.0.1/picture.png"));
        url.setPort(c.refused ? refusingPort() : server.serverPort());
        int shown = 0;
        QSize size;
        ASSERT_TRUE(network_picture::fetch(url, owner.get(), [&](const QPixmap& picture) {
            ++shown;
            size = picture.size();
        }));
        // Destroyed before runFor, so the reply can only arrive after its owner has gone.
        if (c.goesAtOnce)
            owner.reset();
        runFor(1500);
        // Only a served request whose owner stays delivers a picture, exactly once.
        EXPECT_EQ(shown, (c.refused || c.goesAtOnce) ? 0 : 1);
        if (shown) {
            EXPECT_EQ(size, QSize(4, 3));
        }
    }
    qInstallMessageHandler(previous);
    EXPECT_FALSE(g_console.join(QLatin1Char('\n')).contains(QStringLiteral("must only be called once")))
        << g_console.join(QLatin1Char('\n')).toStdString();
}

TEST(NetworkPicture, OnlyWebAddressesAreFetched)
{
    QObject owner;
    // None of these is an http address: an empty string, a string that is not a URL, and file,
    // data and ftp URLs. fetch refuses each one.
    for (const char* address : {"", "00020101021226QRIS-DEMO-1", "file:///etc/hostname",
                                "data:image/png;base64,AA==", "ftp://127.0.0.1/picture.png"})
        EXPECT_FALSE(network_picture::fetch(QUrl(QString::fromLatin1(address)), &owner, [](const QPixmap&) {}))
            << address;
}
