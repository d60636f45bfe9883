// Sweeping the neighbours of an address for hosts that accept TCP connections: which addresses
// are probed, which hosts are reported and in what order, the connect time-out, the bound on
// attempts open at once, and a cancelled sweep. Every listener is on loopback.

#include "tests/support/late_host/late_host.h"

#include "platform/devices/host_sweep.h"
#include "platform/devices/network_interfaces.h"

#include <QNetworkInterface>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

using devices::HostRange;
using devices::HostSweep;
using devices::sweepTargets;
using testsupport::LateHost;

namespace {

const QHostAddress kSecond(QStringLiteral("127.0.0.2"));
const QHostAddress kThird(QStringLiteral("127.0.0.3"));

QStringList numbered(const QString& prefix, int first, int last)
{
    QStringList out;
    for (int n = first; n <= last; ++n)
        out << prefix + QString::number(n);
    return out;
}

// Two prompt listeners on 127.0.0.2 and 127.0.0.3, both on the same free port.
struct TwoListeners {
    QTcpServer second;
    QTcpServer third;
    quint16 port = 0;

    bool open()
    {
        for (int attempt = 0; attempt < 10; ++attempt) {
            if (!second.listen(kSecond, 0))
                return false;
            port = second.serverPort();
            if (third.listen(kThird, port))
                return true;
            second.close();
        }
        return false;
    }
};

// A port on 127.0.0.2 that nobody listens on, kept so while the object lives.
struct FreePort {
    QTcpSocket holder;
    quint16 port = 0;
    bool open()
    {
        if (!holder.bind(kSecond, 0, QAbstractSocket::DontShareAddress))
            return false;
        port = holder.localPort();
        return true;
    }
};

} // namespace

TEST(SweepTargets, AreTheNeighboursSharingTheFirstThreeNumbers)
{
    const QStringList whole = numbered(QStringLiteral("192.168.1."), 1, 254);
    const struct {
        const char* name;
        QString address;
        HostRange range;
        QStringList expected;
    } cases[] = {
        {"a /24 address: hosts 1 to 254", QStringLiteral("192.168.1.37"), {}, whole},
        {"the address itself is probed too", QStringLiteral("192.168.1.1"), {}, whole},
        {"an address of a /16 network: only its /24",
         QStringLiteral("172.16.5.200"),
         {},
         numbered(QStringLiteral("172.16.5."), 1, 254)},
        {"a range of three hosts", QStringLiteral("127.0.0.1"), {1, 3}, numbered(QStringLiteral("127.0.0."), 1, 3)},
        {"a range past 0 and 255 is kept inside",
         QStringLiteral("10.0.0.9"),
         {-5, 400},
         numbered(QStringLiteral("10.0.0."), 1, 254)},
        {"an empty range", QStringLiteral("10.0.0.9"), {9, 3}, {}},
        {"no address", QString(), {}, {}},
        {"three numbers", QStringLiteral("192.168.1"), {}, {}},
        {"a number above 255", QStringLiteral("192.168.1.256"), {}, {}},
        {"a trailing dot", QStringLiteral("192.168.1."), {}, {}},
        {"spaces around", QStringLiteral(" 192.168.1.37"), {}, {}},
        {"an IPv6 address", QStringLiteral("fe80::1"), {}, {}},
        {"a name", QStringLiteral("printer.local"), {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList targets = sweepTargets(c.address, c.range);
        EXPECT_EQ(targets, c.expected);
        EXPECT_FALSE(targets.contains(QStringLiteral("192.168.1.0")));
        EXPECT_FALSE(targets.contains(QStringLiteral("192.168.1.255")));
    }
}

TEST(HostSweep, ReportsEachHostThatAcceptsOnceAndClosesItsConnectionAtOnce)
{
    TwoListeners listeners;
    ASSERT_TRUE(listeners.open());
    HostSweep sweep(sweepTargets(QStringLiteral("127.0.0.77"), {1, 3}), listeners.port);
    QSignalSpy found(&sweep, &HostSweep::found);
    QSignalSpy finished(&sweep, &HostSweep::finished);
    sweep.start();
    EXPECT_TRUE(sweep.isRunning());
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, 5000));
    EXPECT_FALSE(sweep.isRunning());
    QStringList hosts;
    for (const auto& args : found)
        hosts << args.first().toString();
    hosts.sort();
    EXPECT_EQ(hosts, (QStringList{QStringLiteral("127.0.0.2"), QStringLiteral("127.0.0.3")}));

    for (QTcpServer* server : {&listeners.second, &listeners.third}) {
        QTcpSocket* incoming = server->nextPendingConnection();
        ASSERT_TRUE(incoming);
        EXPECT_TRUE(QTest::qWaitFor([&] { return incoming->state() != QAbstractSocket::ConnectedState; }, 2000))
            << "the sweep hangs up";
        EXPECT_TRUE(incoming->readAll().isEmpty()) << "nothing is sent";
        EXPECT_FALSE(server->hasPendingConnections()) << "one attempt per host";
    }
    QTest::qWait(50);
    EXPECT_EQ(finished.count(), 1);
}

TEST(HostSweep, ReportsHostsInTheOrderTheyAnswer)
{
    TwoListeners listeners;
    ASSERT_TRUE(listeners.open());
    listeners.second.close();
    // 127.0.0.2 answers the retried handshake, about a second after 127.0.0.3 answered.
    LateHost late(kSecond, listeners.port, 100);
    ASSERT_TRUE(late.isLate());
    HostSweep sweep({QStringLiteral("127.0.0.2"), QStringLiteral("127.0.0.3")}, listeners.port,
                    {.connectTimeout = std::chrono::milliseconds(5000), .concurrency = 64});
    QSignalSpy found(&sweep, &HostSweep::found);
    QSignalSpy finished(&sweep, &HostSweep::finished);
    sweep.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, 8000));
    ASSERT_EQ(found.count(), 2);
    EXPECT_EQ(found.at(0).first().toString(), QStringLiteral("127.0.0.3"));
    EXPECT_EQ(found.at(1).first().toString(), QStringLiteral("127.0.0.2"));
}

TEST(HostSweep, AHostThatAnswersAfterTheTimeOutIsLeftOut)
{
    FreePort free;
    ASSERT_TRUE(free.open());
    const quint16 port = free.port;
    free.holder.close();
    LateHost late(kSecond, port, 1500);
    ASSERT_TRUE(late.isLate());
    HostSweep sweep({QStringLiteral("127.0.0.2")}, port);
    QSignalSpy found(&sweep, &HostSweep::found);
    QSignalSpy finished(&sweep, &HostSweep::finished);
    sweep.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, 5000));
    EXPECT_EQ(found.count(), 0);

    // The host does answer, only later than the sweep waits.
    QTcpSocket direct;
    QSignalSpy connected(&direct, &QTcpSocket::connected);
    direct.connectToHost(kSecond, port);
    EXPECT_TRUE(QTest::qWaitFor([&] { return connected.count() == 1; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return late.accepted() >= 1; }, 5000));
    EXPECT_EQ(found.count(), 0);
}

TEST(HostSweep, KeepsAtMostItsConcurrencyOfAttemptsOpen)
{
    FreePort free;
    ASSERT_TRUE(free.open());
    const quint16 port = free.port;
    free.holder.close();
    // Nothing answers in time: every attempt stays open until its time-out.
    LateHost late(kSecond, port, 60000);
    ASSERT_TRUE(late.isLate());
    QStringList hosts;
    for (int i = 0; i < 10; ++i)
        hosts << QStringLiteral("127.0.0.2");
    HostSweep sweep(hosts, port, {.connectTimeout = std::chrono::milliseconds(150), .concurrency = 4});
    QSignalSpy finished(&sweep, &HostSweep::finished);
    sweep.start();
    EXPECT_EQ(sweep.openAttempts(), 4);
    qsizetype most = 0;
    bool fewerSeen = false;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            most = std::max(most, sweep.openAttempts());
            fewerSeen = fewerSeen || (sweep.isRunning() && sweep.openAttempts() < 4);
            return finished.count() == 1;
        },
        5000));
    EXPECT_LE(most, 4);
    EXPECT_TRUE(fewerSeen) << "the last round has two attempts";
    EXPECT_EQ(sweep.openAttempts(), 0);
}

TEST(HostSweep, ACancelledSweepReportsNothingMore)
{
    TwoListeners listeners;
    ASSERT_TRUE(listeners.open());
    HostSweep sweep(sweepTargets(QStringLiteral("127.0.0.1"), {1, 3}), listeners.port);
    QSignalSpy found(&sweep, &HostSweep::found);
    QSignalSpy finished(&sweep, &HostSweep::finished);
    sweep.start();
    sweep.cancel();
    EXPECT_FALSE(sweep.isRunning());
    EXPECT_EQ(sweep.openAttempts(), 0);
    QTest::qWait(300);
    EXPECT_EQ(found.count(), 0);
    EXPECT_EQ(finished.count(), 0);
}

TEST(HostSweep, WithNoHostsFinishesAtOnce)
{
    HostSweep sweep({}, 9100);
    QSignalSpy finished(&sweep, &HostSweep::finished);
    sweep.start();
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(sweep.isRunning());
}

// Only reads the machine's interfaces; nothing is probed.
TEST(SystemNetworkInterfaces, ListIPv4AddressesOtherThanLoopbackInTheSystemsOrder)
{
    const QList<devices::NetworkInterface> listed = devices::systemNetworkInterfaces();
    QStringList systemOrder;
    for (const QNetworkInterface& system : QNetworkInterface::allInterfaces())
        systemOrder << system.humanReadableName();
    qsizetype previous = -1;
    for (const devices::NetworkInterface& entry : listed) {
        SCOPED_TRACE(entry.name.toStdString());
        EXPECT_FALSE(entry.addresses.isEmpty()) << "an interface without an IPv4 address is left out";
        for (const devices::InterfaceAddress& address : entry.addresses) {
            const QHostAddress ip(address.ip);
            EXPECT_EQ(ip.protocol(), QAbstractSocket::IPv4Protocol);
            EXPECT_FALSE(ip.isLoopback());
        }
        const qsizetype at = systemOrder.indexOf(entry.name);
        EXPECT_GT(at, previous);
        previous = at;
    }
}
