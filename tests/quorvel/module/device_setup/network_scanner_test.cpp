// The network scanner without widgets: which interface it scans and which addresses it would
// probe, the empty case, and a scan abandoned for another interface. Every interface here has a
// loopback address, so a scan can reach nothing off the machine (the address arithmetic of other
// networks is read, without any scan, in the host sweep's own test).

#include "tests/support/late_host/late_host.h"

#include "quorvel/module/device_setup/network_scanner/network_scanner.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

using devices::InterfaceAddress;
using devices::NetworkInterface;

namespace {

// Moves the address list into the interface, so a caller gets a new NetworkInterface each call and
// no list is shared between cases.
NetworkInterface networkInterface(const QString& name, QList<InterfaceAddress> addresses)
{
    return NetworkInterface{name, std::move(addresses)};
}

// The interfaces callback captures the list by value and hands back that same list on every call,
// so every listing the scanner makes sees identical interfaces. The scope's other fields, such as
// hosts and sweep, stay default-constructed here.
NetworkScanScope scopeOf(QList<NetworkInterface> interfaces)
{
    NetworkScanScope scope;
    scope.interfaces = [interfaces] { return interfaces; };
    return scope;
}

QStringList hostsFrom(const QString& prefix, int first, int last)
{
    QStringList out;
    for (int n = first; n <= last; ++n)
        out << prefix + QString::number(n);
    return out;
}

} // namespace

TEST(NetworkScanner, ScansTheFirstAddressOfTheFirstInterfaceAndOnlyItsSlash24)
{
    const struct {
        const char* name;
        QList<NetworkInterface> interfaces;
        QString address;
        QStringList targets;
    } cases[] = {
        {"a /24 address",
         {networkInterface("eth0", {{"127.0.1.37", 24}})},
         "127.0.1.37",
         hostsFrom("127.0.1.", 1, 254)},
        {"a /16 network: still only the /24 neighbours",
         {networkInterface("eth0", {{"127.16.5.200", 16}})},
         "127.16.5.200",
         hostsFrom("127.16.5.", 1, 254)},
        {"a /30 network: all of its /24",
         {networkInterface("eth0", {{"127.1.2.5", 30}})},
         "127.1.2.5",
         hostsFrom("127.1.2.", 1, 254)},
        {"the first address of the first interface",
         {networkInterface("eth0", {{"127.0.0.5", 8}, {"127.0.2.2", 24}}),
          networkInterface("wlan0", {{"127.0.9.9", 24}})},
         "127.0.0.5",
         hostsFrom("127.0.0.", 1, 254)},
        {"an interface with an empty address", {networkInterface("eth0", {{"", 24}})}, "", {}},
        {"an interface without addresses", {networkInterface("eth0", {})}, "", {}},
        {"no interface", {}, "", {}},
    };
    // A fresh scanner is built for each case, so an interface chosen in one case cannot carry over
    // into the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NetworkScanner scanner(0, scopeOf(c.interfaces));
        scanner.scan();
        EXPECT_FALSE(scanner.isScanning()) << "port 0 probes nothing";
        EXPECT_EQ(scanner.address(), c.address);
        EXPECT_EQ(scanner.targets(), c.targets);
        // These two checks and the next one rule out the /24's .0 and .255 entries. With an empty
        // address, section() yields "", so the strings checked are ".0" and ".255" against an
        // empty target list.
        EXPECT_FALSE(scanner.targets().contains(c.address.section('.', 0, 2) + ".0"));
        EXPECT_FALSE(scanner.targets().contains(c.address.section('.', 0, 2) + ".255"));
        // Any interface at all is enough to be chosen, even one whose only address is empty or one
        // with no addresses. Only an empty interface list leaves chosen() without a value.
        EXPECT_EQ(scanner.chosen().has_value(), !c.interfaces.isEmpty());
    }
}

TEST(NetworkScanner, WithoutAnInterfaceTheScanEndsAtOnceWithNothing)
{
    // This counts how many times the scanner asks the scope for interfaces.
    int listed = 0;
    NetworkScanScope scope;
    scope.interfaces = [&listed] {
        ++listed;
        return QList<NetworkInterface>{};
    };
    NetworkScanner scanner(9100, scope);
    QList<bool> flags;
    // The lambda records isScanning() at every changed signal. Because flags is read right after
    // scan() returns, with no event loop in between, both the start (true) and the end (false)
    // must be signalled synchronously when there is no interface.
    QObject::connect(&scanner, &NetworkScanner::changed, [&] { flags << scanner.isScanning(); });
    scanner.scan();
    EXPECT_EQ(flags, (QList<bool>{true, false}));
    EXPECT_FALSE(scanner.chosen());
    EXPECT_TRUE(scanner.address().isEmpty());
    EXPECT_TRUE(scanner.found().isEmpty());
    // One scan lists the interfaces exactly once.
    EXPECT_EQ(listed, 1);
    scanner.scan();
    EXPECT_EQ(listed, 2) << "while none is chosen every scan looks again";
}

TEST(NetworkScanner, ARescanKeepsTheChosenInterfaceWithoutListingAgain)
{
    QTcpServer printer;
    ASSERT_TRUE(printer.listen(QHostAddress(QStringLiteral("127.0.0.2")), 0));
    int listed = 0;
    NetworkScanScope scope;
    scope.interfaces = [&listed] {
        ++listed;
        return QList<NetworkInterface>{networkInterface("lo-a", {{"127.0.0.1", 8}})};
    };
    scope.hosts = {1, 3};
    NetworkScanner scanner(printer.serverPort(), scope);
    scanner.scan();
    // Probes are asynchronous connects, so the test runs the event loop for up to 5000 ms until
    // the scan reports it has ended.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !scanner.isScanning(); }, 5000));
    EXPECT_EQ(scanner.found(), QStringList{QStringLiteral("127.0.0.2")});
    // Rescanning reuses the interface chosen by the first scan. It clears found and sets scanning
    // before returning, as the next two checks read without waiting.
    scanner.scan();
    EXPECT_TRUE(scanner.found().isEmpty()) << "a scan starts from an empty list";
    EXPECT_TRUE(scanner.isScanning());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !scanner.isScanning(); }, 5000));
    EXPECT_EQ(scanner.found(), QStringList{QStringLiteral("127.0.0.2")});
    // The second scan did not call the interfaces callback again.
    EXPECT_EQ(listed, 1);
}

TEST(NetworkScanner, ChoosingAnotherInterfaceAbandonsTheRunningScan)
{
    // The first interface's neighbourhood answers at once; the second one's only host keeps
    // its scan open for its whole time-out.
    QTcpServer prompt;
    ASSERT_TRUE(prompt.listen(QHostAddress(QStringLiteral("127.0.0.2")), 0));
    // Both interfaces' neighbours are probed on this one port, so the prompt listener and the late
    // host below are reached by the same scanner.
    const quint16 port = prompt.serverPort();
    testsupport::LateHost late(QHostAddress(QStringLiteral("127.0.1.1")), port, 60000);
    // If the late host could not be set up in its late state, the second scan would end early and
    // the timing checks below would mean nothing, so the test stops here.
    ASSERT_TRUE(late.isLate());
    const NetworkInterface first = networkInterface("lo-a", {{"127.0.0.1", 8}});
    const NetworkInterface second = networkInterface("lo-b", {{"127.0.1.9", 8}});
    NetworkScanScope scope = scopeOf({first, second});
    scope.hosts = {1, 3};
    // The 1500 ms connect time-out is what the late host holds the second scan open for. The 200
    // ms wait below falls well inside it, and the final 5000 ms wait lies well beyond it.
    scope.sweep.connectTimeout = std::chrono::milliseconds(1500);
    NetworkScanner scanner(port, scope);
    QSignalSpy found(&scanner, &NetworkScanner::addressFound);

    scanner.scan();
    // scan() takes the first interface in the list, as in the table test.
    EXPECT_EQ(scanner.chosen(), first);
    // choose() switches interfaces while the first scan is still running. Both chosen() and
    // address() follow the new interface immediately.
    scanner.choose(second);
    EXPECT_EQ(scanner.chosen(), second);
    EXPECT_EQ(scanner.address(), QStringLiteral("127.0.1.9"));
    // Time enough for the first scan to have answered and ended; nothing of it shows.
    QTest::qWait(200);
    EXPECT_TRUE(scanner.isScanning()) << "the abandoned scan's end does not end the new one";
    EXPECT_TRUE(scanner.found().isEmpty());
    EXPECT_EQ(found.count(), 0);

    ASSERT_TRUE(QTest::qWaitFor([&] { return !scanner.isScanning(); }, 5000));
    // The late host never counts as found, so the second scan ends with an empty list once its
    // connect time-out has passed.
    EXPECT_TRUE(scanner.found().isEmpty());
}
