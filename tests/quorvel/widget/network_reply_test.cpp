// A picture's request given up when its widget goes: a request that has already failed is not
// failed a second time, which the network layer would answer with a warning on the console.

#include "quorvel/widget/network_reply.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>

#include <memory>

namespace {

QStringList g_console;

void recordConsole(QtMsgType, const QMessageLogContext&, const QString& text)
{
    g_console << text;
}

// A loopback port nobody listens on: a request there fails at once.
quint16 refusingPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

} // namespace

TEST(NetworkReply, AWidgetGoneAfterItsRequestFailedGivesUpNothingTwice)
{
    g_console.clear();
    const QtMessageHandler previous = qInstallMessageHandler(recordConsole);
    QNetworkAccessManager network;
    for (const bool goesOnFailure : {true, false}) {
        SCOPED_TRACE(goesOnFailure ? "the widget goes as the failure is told" : "the widget goes while waiting");
        auto owner = std::make_unique<QObject>();
        QUrl url(QStringLiteral("http://127.0.0.1/picture.png"));
        url.setPort(refusingPort());
        QNetworkReply* reply = network.get(QNetworkRequest(url));
        abortWhenGone(owner.get(), reply);
        bool finished = false;
        QObject::connect(reply, &QNetworkReply::finished, [&] { finished = true; });
        // The failure is told before the request ends: the page that owned the picture may be
        // closed right then.
        QObject::connect(reply, &QNetworkReply::errorOccurred, [&] { owner.reset(); });
        if (!goesOnFailure)
            owner.reset();
        QDeadlineTimer deadline(5000);
        while (!finished && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_TRUE(finished);
        EXPECT_EQ(reply->error(),
                  goesOnFailure ? QNetworkReply::ConnectionRefusedError : QNetworkReply::OperationCanceledError);
        delete reply;
    }
    qInstallMessageHandler(previous);
    EXPECT_FALSE(g_console.join(QLatin1Char('\n')).contains(QStringLiteral("must only be called once")))
        << g_console.join(QLatin1Char('\n')).toStdString();
}
