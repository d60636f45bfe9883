#include "quorvel/helper/session/desktop_notification_service.h"
#include "quorvel/helper/session/notifications.h"

#include "tests/quorvel/helper/fake_notification_service.h"

#include <QDBusConnection>
#include <QProcess>
#include <QStandardPaths>

#include <qcorotask.h>

#include <gtest/gtest.h>

#include <ostream>

namespace {

class NotificationsTest : public ::testing::Test {
protected:
    void SetUp() override { fake = FakeNotificationService::install(); }
    void TearDown() override
    {
        Notifications::resetInstance();
        Notifications::setServiceFactory({});
    }
    std::shared_ptr<FakeNotificationService> fake;
};

// The freedesktop notification service as far as the tests need it: records every Notify and
// hands out increasing ids, or the one it was asked to replace.
class FakeNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Call {
        QString appName;
        uint replacesId;
        QString summary;
        QString body;
    };
    QList<Call> calls;

public slots:
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int expireTimeout)
    {
        calls.push_back({appName, replacesId, summary, body});
        return replacesId != 0 ? replacesId : ++m_next;
    }

private:
    uint m_next = 100;
};

// A private session bus for one test.
class PrivateBus {
public:
    PrivateBus()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (program.isEmpty())
            return;
        m_daemon.start(program,
                       {QStringLiteral("--session"), QStringLiteral("--print-address"), QStringLiteral("--nofork"),
                        QStringLiteral("--nopidfile")});
        if (!m_daemon.waitForStarted(5000) || !m_daemon.waitForReadyRead(5000))
            return;
        address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        for (const QString& name : m_names)
            QDBusConnection::disconnectFromBus(name);
        m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }
    QDBusConnection connect(const QString& name)
    {
        m_names << name;
        return QDBusConnection::connectToBus(address, name);
    }

    QString address;

private:
    QProcess m_daemon;
    QStringList m_names;
};

} // namespace

TEST_F(NotificationsTest, InitializeHandsTheApplicationsIdentityToTheService)
{
    QCoro::waitFor(Notifications::getInstance().initialize());
    EXPECT_TRUE(Notifications::getInstance().isInitialized());
    EXPECT_EQ(fake->initializations, 1);
    EXPECT_EQ(fake->settings.appName, "Quorv Pos");
    EXPECT_FALSE(fake->settings.appUserModelId.isEmpty());
    EXPECT_FALSE(fake->settings.activatorGuid.isEmpty());
}

TEST_F(NotificationsTest, ShowPassesItsFieldsAndDefaultsTheIdToZero)
{
    auto& n = Notifications::getInstance();
    QCoro::waitFor(n.showNotification(QStringLiteral("Sinkron"), QStringLiteral("Data baru"), 9, QStringLiteral("p")));
    QCoro::waitFor(n.showNotification(QStringLiteral("Pertama")));
    QCoro::waitFor(n.showNotification(QStringLiteral("Kedua")));
    EXPECT_EQ(fake->initializations, 1); // initialised on first use
    ASSERT_EQ(fake->shown.size(), 3);
    EXPECT_EQ(fake->shown[0].id, 9);
    EXPECT_EQ(fake->shown[0].body, "Data baru");
    EXPECT_EQ(fake->shown[0].payload, "p");
    EXPECT_EQ(fake->shown[1].id, 0);
    EXPECT_EQ(fake->shown[2].id, 0);
    EXPECT_EQ(fake->shown[2].body, std::nullopt);
}

TEST(DesktopNotificationService, ShowsOnTheBusAndReplacesByIdOnlyWhenTheSameIdIsUsed)
{
    PrivateBus bus;
    if (bus.address.isEmpty())
        GTEST_SKIP() << "dbus-daemon is not available";
    QDBusConnection serverBus = bus.connect(QStringLiteral("server"));
    ASSERT_TRUE(serverBus.isConnected());
    FakeNotificationServer server;
    ASSERT_TRUE(serverBus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &server,
                                         QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(serverBus.registerService(QStringLiteral("org.freedesktop.Notifications")));

    DesktopNotificationService service(bus.connect(QStringLiteral("client")));
    service.initialize({QStringLiteral("Quorv Pos"), QStringLiteral("app"), QStringLiteral("guid")});
    QCoro::waitFor(service.show(0, QStringLiteral("A"), QStringLiteral("a"), std::nullopt));
    QCoro::waitFor(service.show(7, QStringLiteral("B"), std::nullopt, std::nullopt));
    QCoro::waitFor(service.show(0, QStringLiteral("C"), std::nullopt, std::nullopt));

    ASSERT_EQ(server.calls.size(), 3);
    EXPECT_EQ(server.calls[0].appName, "Quorv Pos");
    EXPECT_EQ(server.calls[0].summary, "A");
    EXPECT_EQ(server.calls[0].body, "a");
    EXPECT_EQ(server.calls[0].replacesId, 0u);
    EXPECT_EQ(server.calls[1].replacesId, 0u);
    EXPECT_EQ(server.calls[1].body, "");
    EXPECT_EQ(server.calls[2].summary, "C");
    EXPECT_EQ(server.calls[2].replacesId, 101u); // the one shown under id 0
}

TEST(DesktopNotificationService, WithoutAServiceOrABusNothingIsShownAndNothingFails)
{
    PrivateBus bus;
    if (!bus.address.isEmpty()) {
        DesktopNotificationService noService(bus.connect(QStringLiteral("lonely")));
        EXPECT_NO_THROW(QCoro::waitFor(noService.show(1, QStringLiteral("x"), std::nullopt, std::nullopt)));
    }
    DesktopNotificationService noBus(
        QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/quorvel-bus"), QStringLiteral("nobus")));
    EXPECT_NO_THROW(QCoro::waitFor(noBus.show(1, QStringLiteral("x"), std::nullopt, std::nullopt)));
    QDBusConnection::disconnectFromBus(QStringLiteral("nobus"));
}

#include "notifications_test.moc"
#include "tests/support/qstring_printer.h"
