/*
 * Tests for working out a light or dark colour scheme. The sources are GTK_THEME's variant, the
 * GTK 4 and GTK 3 settings.ini files and a desktop settings portal on D-Bus. readColorScheme
 * returns nullopt when no source answers, while platformBrightness falls back to Light. The first
 * fixture removes the environment and the settings files so each test writes the sources it needs.
 * PrivateBus starts its own dbus-daemon and opens a portal connection and a client connection to
 * it. It serves FakePortal's Read from a second thread and sends SettingChanged signals to check
 * that ColorSchemeWatcher follows changes.
 */
#include "platform/winshell/color_scheme.h"

#include "tests/support/temp_dirs.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>

using winshell::ColorScheme;

namespace {

// Writes settings.ini under the generic config folder in the given GTK version's subfolder, where
// readColorScheme looks for it. The ASSERT returns from this helper only, not from the calling
// test.
void writeGtkSettings(const QString& version, const QByteArray& body)
{
    const QString dir
        = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') + version;
    QDir().mkpath(dir);
    QFile file(dir + QStringLiteral("/settings.ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(body);
}

class WinshellColorScheme : public ::testing::Test {
protected:
    void SetUp() override
    {
        // No session bus and no GTK hints: every source is set by the test itself.
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        qunsetenv("GTK_THEME");
        const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        // Files written by an earlier test would otherwise decide the result of the next one.
        QFile::remove(config + QStringLiteral("/gtk-3.0/settings.ini"));
        QFile::remove(config + QStringLiteral("/gtk-4.0/settings.ini"));
    }
};

TEST_F(WinshellColorScheme, GtkThemeVariant)
{
    // The variant after the colon is matched regardless of case. A name with no variant gives
    // nullopt, so the next source decides.
    EXPECT_EQ(winshell::schemeFromGtkTheme(QStringLiteral("Adwaita:dark")), ColorScheme::Dark);
    EXPECT_EQ(winshell::schemeFromGtkTheme(QStringLiteral("Adwaita:Dark")), ColorScheme::Dark);
    EXPECT_EQ(winshell::schemeFromGtkTheme(QStringLiteral("Adwaita")), std::nullopt);
    EXPECT_EQ(winshell::schemeFromGtkTheme(QString()), std::nullopt);
}

TEST_F(WinshellColorScheme, GtkSettingsPreferDarkTheme)
{
    struct Case {
        QByteArray body;
        std::optional<ColorScheme> expected;
    };
    // "1" and "true" mean dark, and "0" and "false" mean light. A missing key, or the key under a
    // group other than [Settings], gives nullopt.
    const Case cases[] = {
        {"[Settings]\ngtk-application-prefer-dark-theme=1\n", ColorScheme::Dark},
        {"[Settings]\ngtk-application-prefer-dark-theme=true\n", ColorScheme::Dark},
        {"[Settings]\ngtk-application-prefer-dark-theme=0\n", ColorScheme::Light},
        {"[Settings]\ngtk-application-prefer-dark-theme=false\n", ColorScheme::Light},
        {"[Settings]\ngtk-theme-name=Adwaita\n", std::nullopt},
        {"[Other]\ngtk-application-prefer-dark-theme=1\n", std::nullopt},
    };
    // The same file is truncated and rewritten for each case.
    const QString path = testsupport::freshDir(QStringLiteral("gtk")) + QStringLiteral("/settings.ini");
    for (const auto& c : cases) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.body);
        file.close();
        EXPECT_EQ(winshell::schemeFromGtkSettings(path), c.expected) << c.body.constData();
    }
    // A file that does not exist gives no answer instead of an error.
    EXPECT_EQ(winshell::schemeFromGtkSettings(path + QStringLiteral(".missing")), std::nullopt);
}

TEST_F(WinshellColorScheme, SourcesInOrderElseLight)
{
    // With no source set, readColorScheme has no answer and platformBrightness falls back to
    // Light.
    EXPECT_EQ(winshell::readColorScheme(), std::nullopt);
    EXPECT_EQ(winshell::platformBrightness(), ColorScheme::Light);

    writeGtkSettings(QStringLiteral("gtk-3.0"), "[Settings]\ngtk-application-prefer-dark-theme=1\n");
    EXPECT_EQ(winshell::readColorScheme(), ColorScheme::Dark);

    // GTK 4's file is read before GTK 3's.
    writeGtkSettings(QStringLiteral("gtk-4.0"), "[Settings]\ngtk-application-prefer-dark-theme=0\n");
    EXPECT_EQ(winshell::readColorScheme(), ColorScheme::Light);

    // The environment's theme variant comes before the files.
    qputenv("GTK_THEME", "Adwaita:dark");
    EXPECT_EQ(winshell::platformBrightness(), ColorScheme::Dark);
}

// The settings portal of a desktop, on a private bus, answering from a thread of its own so that
// the blocking read of the code under test gets its reply.
class FakePortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    // The value Read hands back. In these tests 1 gives Dark, 2 gives Light and 0 gives no
    // preference.
    uint colorScheme = 0;

public slots:
    QDBusVariant Read(const QString& ns, const QString& key)
    {
        // Any namespace or key other than the colour-scheme one is answered with an empty string,
        // still in the same double wrapping.
        if (ns != QLatin1String(winshell::kAppearanceNamespace) || key != QLatin1String(winshell::kColorSchemeKey))
            return QDBusVariant(QVariant::fromValue(QDBusVariant(QString())));
        // Read() answers the value wrapped in one more variant.
        return QDBusVariant(QVariant::fromValue(QDBusVariant(colorScheme)));
    }
};

class PrivateBus : public ::testing::Test {
protected:
    void SetUp() override
    {
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        qunsetenv("GTK_THEME");
        // --print-address=1 makes the daemon write its bus address as a line on standard output,
        // and --nofork keeps it as this child process.
        m_daemon.setProgram(QStringLiteral("dbus-daemon"));
        m_daemon.setArguments(
            {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        m_daemon.start();
        if (!m_daemon.waitForStarted(5000))
            GTEST_SKIP() << "dbus-daemon is not available";
        // Blocks until a whole address line has arrived, or stops once a 5-second read times out.
        while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(5000)) {}
        const QString address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        ASSERT_FALSE(address.isEmpty());
        // Separate named connections for the portal side and the test side, so the client's calls
        // really travel through the daemon.
        m_portalBus
            = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, QStringLiteral("portal")));
        m_clientBus
            = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, QStringLiteral("client")));
        ASSERT_TRUE(m_portalBus->isConnected());
        ASSERT_TRUE(m_clientBus->isConnected());
        m_portal.moveToThread(&m_portalThread);
        m_portalThread.start();
    }

    // Teardown runs in this order: unregister the portal object, stop its thread, drop and
    // disconnect both named connections, and only then kill the daemon they point at.
    void TearDown() override
    {
        if (m_portalBus)
            m_portalBus->unregisterObject(QString::fromLatin1(winshell::kPortalPath));
        m_portalThread.quit();
        m_portalThread.wait();
        m_clientBus.reset();
        m_portalBus.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
        m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }

    // ExportAllSlots exposes Read on the portal path. Claiming the service name is what lets the
    // code under test find the portal.
    void startPortal(uint colorScheme)
    {
        m_portal.colorScheme = colorScheme;
        ASSERT_TRUE(m_portalBus->registerObject(QString::fromLatin1(winshell::kPortalPath), &m_portal,
                                                QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(m_portalBus->registerService(QString::fromLatin1(winshell::kPortalService)));
    }

    // Sends the same SettingChanged signal a portal sends: namespace, key and the new value as a
    // variant.
    void announce(uint colorScheme)
    {
        QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(winshell::kPortalPath),
                                                         QString::fromLatin1(winshell::kPortalSettingsInterface),
                                                         QStringLiteral("SettingChanged"));
        signal << QString::fromLatin1(winshell::kAppearanceNamespace) << QString::fromLatin1(winshell::kColorSchemeKey)
               << QVariant::fromValue(QDBusVariant(colorScheme));
        ASSERT_TRUE(m_portalBus->send(signal));
    }

    QProcess m_daemon;
    QThread m_portalThread;
    FakePortal m_portal;
    std::unique_ptr<QDBusConnection> m_portalBus;
    std::unique_ptr<QDBusConnection> m_clientBus;
};

TEST_F(PrivateBus, NoPortalRunningGivesNoAnswer)
{
    // No service has claimed the portal name here, so the read finds nobody and returns nullopt.
    EXPECT_EQ(winshell::readPortalColorScheme(*m_clientBus), std::nullopt);
}

TEST_F(PrivateBus, PortalPreferenceUnwrapped)
{
    startPortal(1);
    EXPECT_EQ(winshell::readPortalColorScheme(*m_clientBus), ColorScheme::Dark);
    // The portal reads colorScheme on every call, so a change shows on the next read without
    // registering again.
    m_portal.colorScheme = 2;
    EXPECT_EQ(winshell::readPortalColorScheme(*m_clientBus), ColorScheme::Light);
    m_portal.colorScheme = 0; // no preference: the next source decides
    EXPECT_EQ(winshell::readPortalColorScheme(*m_clientBus), std::nullopt);
}

TEST_F(PrivateBus, WatcherFollowsThePortalsChanges)
{
    startPortal(2);
    // The watcher reads the portal once when it is built and then listens for SettingChanged on
    // the client connection.
    winshell::ColorSchemeWatcher watcher(*m_clientBus);
    EXPECT_EQ(watcher.current(), ColorScheme::Light);
    QSignalSpy changed(&watcher, &winshell::ColorSchemeWatcher::changed);

    announce(1);
    ASSERT_TRUE(changed.wait(5000));
    // The signal carries the new scheme as its first argument.
    EXPECT_EQ(changed.takeFirst().at(0).value<ColorScheme>(), ColorScheme::Dark);
    EXPECT_EQ(watcher.current(), ColorScheme::Dark);

    // "No preference" falls back to the GTK hints, here none: light.
    announce(0);
    ASSERT_TRUE(changed.wait(5000));
    EXPECT_EQ(watcher.current(), ColorScheme::Light);
}

} // namespace

#include "color_scheme_test.moc"
