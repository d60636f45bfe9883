// The demo server program as the README's run command starts it (scripts/run-demo.sh:
// "fake_server --demo --port-file FILE"), asked over loopback at the addresses it wrote: its
// outlet lives as the demo needs. The roads of the application against the same outlet are in
// payment_road_test.cpp (QRIS) and shift_closing_road_test.cpp (the closing).

#include "tests/support/fake_server/fake_dataset.h"
#include "tests/support/temp_dirs.h"

#include "platform/barcode/barcode_reader.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QUrl>

#include <gtest/gtest.h>

#include <map>

namespace {

using fakeserver::Json;

class DemoServerProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString portFile = testsupport::freshDir(QStringLiteral("demo")) + QStringLiteral("/servers.conf");
        m_server.start(QStringLiteral(FAKE_SERVER_PROGRAM),
                       {QStringLiteral("--demo"), QStringLiteral("--port-file"), portFile});
        ASSERT_TRUE(m_server.waitForStarted());
        QFile file(portFile);
        QDeadlineTimer deadline(20000);
        while (!file.exists() && !deadline.hasExpired())
            m_server.waitForFinished(20);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "no server settings written";
        for (const QByteArray& line : file.readAll().split('\n')) {
            const qsizetype eq = line.indexOf('=');
            if (eq > 0)
                m_settings[QString::fromLatin1(line.left(eq))] = QString::fromUtf8(line.mid(eq + 1));
        }
    }

    void TearDown() override
    {
        m_server.kill();
        m_server.waitForFinished();
    }

    QString setting(const char* name) const
    {
        const auto it = m_settings.find(QString::fromLatin1(name));
        return it == m_settings.end() ? QString() : it->second;
    }

    struct Answer {
        int status = 0;
        QByteArray body;
        Json json() const { return Json::parse(body.toStdString(), nullptr, false); }
    };

    Answer ask(const QByteArray& verb, const QString& address, const Json& body = {})
    {
        QNetworkAccessManager network;
        QNetworkRequest request{QUrl(address)};
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        QNetworkReply* reply = network.sendCustomRequest(
            request, verb, body.is_null() ? QByteArray() : QByteArray::fromStdString(body.dump()));
        QDeadlineTimer deadline(20000);
        while (!reply->isFinished() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
        Answer answer;
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        answer.body = reply->readAll();
        delete reply;
        return answer;
    }

    QProcess m_server;
    std::map<QString, QString> m_settings;
};

// A GoPay code is the address of a picture that the demo server serves on loopback, which reads
// back as the code; checked at once, it is not paid yet.
TEST_F(DemoServerProgram, AGopayCodeIsAPictureItServesAndIsNotPaidAtOnce)
{
    const QString api = setting("QUORVEL_API_SERVER");
    ASSERT_TRUE(api.startsWith(QStringLiteral("http://127.0.0.1:"))) << api.toStdString();
    const QString query = QStringLiteral("?number=TRX-DEMO-1&amount=15000.0&method=GOPAY");
    const Answer issued = ask("GET", api + QStringLiteral("/rest/api/v8/orders/pay-with-qris") + query);
    ASSERT_EQ(issued.status, 200) << issued.body.constData();
    const QString address = QString::fromStdString(issued.json().value("qris", std::string()));
    EXPECT_TRUE(address.startsWith(api + QLatin1Char('/'))) << address.toStdString();
    const Answer picture = ask("GET", address);
    ASSERT_EQ(picture.status, 200);
    EXPECT_EQ(barcode::read(QImage::fromData(picture.body, "PNG")),
              QStringList{fakeserver::FakeDataset::qrisText(QStringLiteral("TRX-DEMO-1"))});

    const Answer check = ask("GET", api + QStringLiteral("/rest/api/v8/orders/verify-qris") + query);
    EXPECT_EQ(check.status, 400);
    EXPECT_EQ(check.json().value("error", std::string()), "Pembayaran belum diterima");
}

// A sale uploaded is in the open shift: its number, total and date, and its payment by type.
TEST_F(DemoServerProgram, TheOpenShiftHoldsTheSalesUploaded)
{
    const QString sale = setting("QUORVEL_SALE_SERVER");
    ASSERT_FALSE(sale.isEmpty());
    const Json order
        = {{"number", "TRX-DEMO-2"},
           {"status", "CLOSED"},
           {"date", "2026-01-02T10:00:00.000"},
           {"total", 15000},
           {"payments", Json::array({{{"paymentTypeName", "Tunai"}, {"amount", 20000}, {"orderAmount", 15000}}})}};
    ASSERT_EQ(ask("POST", sale + QStringLiteral("/v1/orders"), order).status, 200);

    const Answer shift = ask("PUT", sale + QStringLiteral("/v1/cash-recapitulations"));
    ASSERT_EQ(shift.status, 200);
    const Json figures = shift.json();
    ASSERT_TRUE(figures.is_object()) << shift.body.constData();
    EXPECT_EQ(figures["autos"],
              Json::array({{{"number", "TRX-DEMO-2"}, {"amount", 15000.0}, {"date", "2026-01-02T10:00:00.000"}}}));
    EXPECT_EQ(figures["payments"],
              Json::array({{{"name", "Tunai"}, {"received", 20000.0}, {"returned", 5000.0}, {"total", 15000.0}}}));
}

} // namespace
