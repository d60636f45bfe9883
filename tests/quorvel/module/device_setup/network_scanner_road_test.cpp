// Finding a network printer with the scanner, as a cashier does from the printer form: the
// scan finds the fake printer and the fake kitchen display on loopback and nothing else, a tap
// fills the form's address, back leaves it, rescan starts from an empty list, a late answer is
// not listed, the network menu switches the scanned interface, and a machine without a network
// shows the empty view. Every interface handed to the scanner is on 127.0.0.0/8.

#include "tests/quorvel/module/catalogue/catalogue_fixture.h"
#include "tests/support/fake_fulfillment_display/fake_fulfillment_display.h"
#include "tests/support/fake_printer/fake_printer.h"
#include "tests/support/late_host/late_host.h"
#include "tests/support/picture_waits.h"

#include "quorvel/module/device_setup/network_scanner/network_scanner_page.h"
#include "quorvel/module/device_setup/network_scanner/network_scanner_route.h"
#include "quorvel/module/device_setup/printer_form/printer_form_page.h"
#include "quorvel/module/shell/guidance/guidance_config.h"
#include "quorvel/module/shell/theme/main_bloc.h"

#include "quorvel/constant/route_paths.h"
#include "quorvel/helper/preference/preferences.h"

#include "base/src/list/base_list_view.h"
#include "base/src/widget/base_app_bar.h"
#include "base/src/widget/base_scaffold.h"
#include "platform/i18n/translator.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpSocket>
#include <QTest>

using devices::NetworkInterface;
using testsupport::FakeFulfillmentDisplay;
using testsupport::FakePrinter;
using testsupport::LateHost;

namespace {

// Searches every descendant of root, not just direct children, and answers the first one with this
// name that is visible, or nullptr. Hidden widgets are skipped, so a page that is not showing
// reads as null. The tests use that to tell whether the scanner or the form is on screen.
template <class T> T* visibleInNetworkScannerRoad(QWidget* root, const QString& name)
{
    for (T* w : root->findChildren<T*>(name)) {
        if (w->isVisible())
            return w;
    }
    return nullptr;
}

NetworkInterface loopback(const QString& name, const QString& address)
{
    return NetworkInterface{name, {{address, 8}}};
}

const QString kPrinterHost = QStringLiteral("127.0.0.2");
const QString kDisplayHost = QStringLiteral("127.0.0.3");

} // namespace

class NetworkScannerRoad : public CatalogueRoad {
protected:
    void SetUp() override
    {
        CatalogueRoad::SetUp();
        // If no shared port could be set up after the retries in openPeers, the test stops here
        // rather than scanning for peers that do not exist.
        ASSERT_TRUE(openPeers());
        // Each test starts with one Ethernet interface on 127.0.0.1. A test that needs other
        // interfaces calls setInterfaces again before it opens the scanner.
        setInterfaces({loopback(QStringLiteral("Ethernet"), QStringLiteral("127.0.0.1"))});
    }
    void TearDown() override
    {
        CatalogueRoad::TearDown();
        // The default scope's interfaces lambda captures this fixture. Resetting it keeps a later
        // scanner from calling into a destroyed fixture.
        NetworkScanner::resetDefaultScope();
    }

    // The printer on 127.0.0.2 and the display on 127.0.0.3 on one free port, which 127.0.0.1
    // holds without listening.
    bool openPeers()
    {
        for (int attempt = 0; attempt < 10; ++attempt) {
            auto printer = std::make_unique<FakePrinter>(QHostAddress(kPrinterHost));
            const quint16 port = printer->port();
            auto display
                = std::make_unique<FakeFulfillmentDisplay>(QStringLiteral("shared"), QHostAddress(kDisplayHost), port);
            auto silent = std::make_unique<QTcpSocket>();
            if (!display->listen()
                || !silent->bind(QHostAddress(QStringLiteral("127.0.0.1")), port, QAbstractSocket::DontShareAddress))
                continue;
            // Members are replaced only once all three peers hold the same port. A failed attempt
            // leaves the fixture untouched.
            m_printer = std::move(printer);
            m_display = std::move(display);
            m_silent = std::move(silent);
            m_port = port;
            return true;
        }
        // Returning false makes the assertion in SetUp fail.
        return false;
    }

    void setInterfaces(QList<NetworkInterface> interfaces, int timeoutMs = 300)
    {
        m_interfaces = std::move(interfaces);
        // m_listed counts how often the scanner asks for interfaces. It restarts at zero for each
        // new scope, so waitForScan can tell that a fresh page has asked.
        m_listed = 0;
        NetworkScanScope scope;
        // The lambda returns m_interfaces as it is at each call. An interface appended after the
        // scope is installed shows up the next time the scanner lists interfaces.
        scope.interfaces = [this] {
            ++m_listed;
            return m_interfaces;
        };
        // The host bounds 1 and 3 limit the sweep. With the default 300 ms connect timeout, a
        // probe that gets no answer gives up well within the waits the tests use.
        scope.hosts = {1, 3};
        scope.sweep.connectTimeout = std::chrono::milliseconds(timeoutMs);
        // Probes go to the shared peer port. The port the route passes in, 9100 or 4040, is only
        // what the page shows in its bar.
        scope.probePort = m_port;
        NetworkScanner::setDefaultScope(scope);
    }

    PrinterFormPage* form()
    {
        return visibleInNetworkScannerRoad<PrinterFormPage>(app.get(), QStringLiteral("PrinterFormPage"));
    }
    NetworkScannerPage* scanner()
    {
        return visibleInNetworkScannerRoad<NetworkScannerPage>(app.get(), QStringLiteral("NetworkScannerPage"));
    }
    QPushButton* scannerButton(const QString& name)
    {
        NetworkScannerPage* page = scanner();
        return page ? visibleInNetworkScannerRoad<QPushButton>(page, name) : nullptr;
    }
    QString addressLine()
    {
        NetworkScannerPage* page = scanner();
        auto* label
            = page ? visibleInNetworkScannerRoad<QLabel>(page, QStringLiteral("networkScannerAddress")) : nullptr;
        return label ? label->text() : QStringLiteral("<none>");
    }
    BaseBodyStatus bodyStatus()
    {
        auto* scaffold = scanner() ? scanner()->findChild<BaseScaffold*>() : nullptr;
        // Without a scanner page or scaffold this reports loading, so any check for loaded or
        // empty fails.
        return scaffold ? scaffold->currentStatus() : BaseBodyStatus::loading;
    }
    QStringList rows()
    {
        QStringList out;
        auto* view = scanner() ? scanner()->findChild<BaseListView*>(QStringLiteral("networkScannerList")) : nullptr;
        // The model is read only while the body is loaded. The empty view and a missing list both
        // give an empty list.
        if (!view || bodyStatus() != BaseBodyStatus::loaded)
            return out;
        for (int r = 0; r < view->model()->rowCount(); ++r)
            out << view->model()->index(r, 0).data().toString();
        return out;
    }
    // Until the scan the page started, or the one running, has ended.
    bool waitForScan()
    {
        // Before the page has asked for interfaces, isScanning is still false. Requiring m_listed
        // > 0 keeps that moment from passing as a finished scan.
        return waitFor([&] { return scanner() && m_listed > 0 && !scanner()->scanner().isScanning(); });
    }
    void openScanner()
    {
        openApp();
        // 9100 is the port the page shows in its bar as "Port : 9100".
        router().go(routes::device_setup::networkScanner, NetworkScannerRoute::extraOf(9100));
        ASSERT_TRUE(waitFor([&] { return scanner() != nullptr; }));
        ASSERT_TRUE(waitForScan());
    }
    void tapRow(const QString& address)
    {
        auto* view = visibleInNetworkScannerRoad<BaseListView>(app.get(), QStringLiteral("networkScannerList"));
        ASSERT_TRUE(view);
        // The row index comes from rows(), which is empty unless the body is loaded. Tapping
        // during a scan's empty state fails here.
        const int row = rows().indexOf(address);
        ASSERT_GE(row, 0) << address.toStdString();
        const QRect rect = view->visualRect(view->model()->index(row, 0));
        // visualRect is in viewport coordinates, which is why the click goes to the viewport and
        // not to the view.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
        pause();
    }
    // Opens the network menu and answers its entries, the current one marked with "*".
    QStringList openNetworkMenu()
    {
        // After the click and a 200 ms pause, the menu is read only if it is visible. With no
        // interfaces no menu appears, and the result is empty.
        QTest::mouseClick(scannerButton(QStringLiteral("networkInterface")), Qt::LeftButton);
        pause(200);
        QStringList entries;
        if (QWidget* menu = visibleInNetworkScannerRoad<QWidget>(app.get(), QStringLiteral("popupMenu"))) {
            for (auto* item : menu->findChildren<QPushButton*>(QStringLiteral("menuItem")))
                entries << item->text() + (item->property("current").toBool() ? QStringLiteral("*") : QString());
        }
        return entries;
    }
    void chooseFromMenu(const QString& name)
    {
        QWidget* menu = visibleInNetworkScannerRoad<QWidget>(app.get(), QStringLiteral("popupMenu"));
        ASSERT_TRUE(menu);
        for (auto* item : menu->findChildren<QPushButton*>(QStringLiteral("menuItem"))) {
            if (item->text() == name) {
                QTest::mouseClick(item, Qt::LeftButton);
                pause(200);
                return;
            }
        }
        // Reaching here means the visible menu had no entry with this text.
        FAIL() << "no entry " << name.toStdString();
    }
    // A new network printer with the address typed, and the scanner opened from its form.
    void scanFromPrinterForm(const QString& typed)
    {
        openApp();
        go(routes::device_setup::printers);
        press(QStringLiteral("addPrinter"));
        ASSERT_TRUE(waitFor([&] { return form() != nullptr; }));
        type(QStringLiteral("name"), QStringLiteral("Kasir depan"));
        type(QStringLiteral("address"), typed);
        press(QStringLiteral("networkScan"));
        ASSERT_TRUE(waitFor([&] { return scanner() != nullptr; }));
    }
    QString formAddressText()
    {
        auto* field = visibleInNetworkScannerRoad<QWidget>(app.get(), QStringLiteral("address"));
        auto* line = field ? field->findChild<QLineEdit*>() : nullptr;
        return line ? line->text() : QStringLiteral("<none>");
    }
    void pressBack()
    {
        auto* bar = scanner() ? scanner()->findChild<BaseAppBar*>(QStringLiteral("networkScannerBar")) : nullptr;
        ASSERT_TRUE(bar);
        // Going back needs the bar's own back button, so its absence fails the test here instead
        // of leaving the page open.
        ASSERT_TRUE(bar->showsBackButton());
        QTest::mouseClick(bar->backButton(), Qt::LeftButton);
        pause();
    }

    std::unique_ptr<FakePrinter> m_printer;
    std::unique_ptr<FakeFulfillmentDisplay> m_display;
    std::unique_ptr<QTcpSocket> m_silent;
    quint16 m_port = 0;
    QList<NetworkInterface> m_interfaces;
    int m_listed = 0;
};

TEST_F(NetworkScannerRoad, FindsThePrinterAndTheDisplayAndATapPutsThePrintersAddressInTheForm)
{
    scanFromPrinterForm(QStringLiteral("127.0.0.9:9101"));
    ASSERT_TRUE(waitForScan());
    // Answers arrive in no fixed order, so the list is sorted before comparing.
    QStringList found = rows();
    found.sort();
    EXPECT_EQ(found, (QStringList{kPrinterHost, kDisplayHost})) << "127.0.0.1 does not listen";
    // One connection to each peer shows that each was probed once in a single scan.
    EXPECT_EQ(m_printer->connections(), 1);
    EXPECT_EQ(m_display->connections(), 1);

    auto* bar = scanner()->findChild<BaseAppBar*>(QStringLiteral("networkScannerBar"));
    ASSERT_TRUE(bar);
    QStringList barTexts;
    for (auto* label : bar->findChildren<QLabel*>())
        barTexts << label->text();
    EXPECT_TRUE(barTexts.contains(i18n::tr("network_scanner")));
    EXPECT_TRUE(barTexts.contains(QStringLiteral("Port : 9100"))) << "the form asks for printers' port";
    EXPECT_EQ(scannerButton(QStringLiteral("networkInterface"))->text(), QStringLiteral("Ethernet"));
    EXPECT_EQ(addressLine(), i18n::tr("ip_address") + QStringLiteral(" : 127.0.0.1"));
    EXPECT_EQ(scannerButton(QStringLiteral("rescan"))->text(), i18n::tr("rescan"));
    EXPECT_TRUE(scannerButton(QStringLiteral("rescan"))->isEnabled());

    tapRow(kPrinterHost);
    // A tap closes the scanner and shows the form again.
    ASSERT_TRUE(waitFor([&] { return scanner() == nullptr && form() != nullptr; }));
    EXPECT_EQ(formAddressText(), kPrinterHost) << "the typed port goes with the typed address";
    EXPECT_EQ(form()->printer()->address(), kPrinterHost);
}

TEST_F(NetworkScannerRoad, BackDuringAScanReturnsNothingAndTheFormKeepsItsAddress)
{
    // 127.0.0.1 answers late, so the scan is still running when the cashier goes back.
    m_silent.reset();
    LateHost late(QHostAddress(QStringLiteral("127.0.0.1")), m_port, 60000);
    ASSERT_TRUE(late.isLate());
    scanFromPrinterForm(QStringLiteral("127.0.0.9:9101"));
    ASSERT_TRUE(waitFor([&] { return scanner() && scanner()->scanner().isScanning(); }));
    pressBack();
    ASSERT_TRUE(waitFor([&] { return scanner() == nullptr && form() != nullptr; }));
    // The abandoned probes end meanwhile; none of them reaches the form.
    pause(600);
    ASSERT_TRUE(form());
    EXPECT_EQ(formAddressText(), QStringLiteral("127.0.0.9:9101"));
    EXPECT_EQ(form()->printer()->address(), QStringLiteral("127.0.0.9:9101"));

    // And after a finished scan, too.
    press(QStringLiteral("networkScan"));
    ASSERT_TRUE(waitFor([&] { return scanner() != nullptr; }));
    ASSERT_TRUE(waitForScan());
    EXPECT_EQ(rows().size(), 2);
    pressBack();
    ASSERT_TRUE(waitFor([&] { return scanner() == nullptr && form() != nullptr; }));
    EXPECT_EQ(formAddressText(), QStringLiteral("127.0.0.9:9101"));
}

TEST_F(NetworkScannerRoad, RescanEmptiesTheListBeforeProbingAgain)
{
    openScanner();
    ASSERT_EQ(rows().size(), 2);
    const int listed = m_listed;
    QPushButton* rescan = scannerButton(QStringLiteral("rescan"));
    ASSERT_TRUE(rescan);
    // The click is checked with no wait. The list must already be empty, with the button disabled
    // and reading "scanning", before any probe answers.
    QTest::mouseClick(rescan, Qt::LeftButton);
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(bodyStatus(), BaseBodyStatus::empty) << "the kit's empty view while nothing answered";
    EXPECT_EQ(rescan->text(), i18n::tr("scanning"));
    EXPECT_FALSE(rescan->isEnabled());
    ASSERT_TRUE(waitForScan());
    QStringList found = rows();
    found.sort();
    EXPECT_EQ(found, (QStringList{kPrinterHost, kDisplayHost}));
    EXPECT_EQ(rescan->text(), i18n::tr("rescan"));
    EXPECT_TRUE(rescan->isEnabled());
    // The interface count is unchanged, so the rescan did not list interfaces again.
    EXPECT_EQ(m_listed, listed) << "a rescan keeps the chosen interface";
    // Two connections to the printer: one from the first scan and one from the rescan.
    EXPECT_EQ(m_printer->connections(), 2);
}

TEST_F(NetworkScannerRoad, AHostThatAnswersAfterTheTimeOutIsNotListed)
{
    m_silent.reset();
    LateHost late(QHostAddress(QStringLiteral("127.0.0.1")), m_port, 1500);
    ASSERT_TRUE(late.isLate());
    openScanner();
    QStringList found = rows();
    found.sort();
    EXPECT_EQ(found, (QStringList{kPrinterHost, kDisplayHost}));

    // It does answer, later than the scanner waits: its handshake goes through at the system's
    // second retry, seconds after the scan gave up even on a busy machine.
    QTcpSocket direct;
    bool connected = false;
    QObject::connect(&direct, &QTcpSocket::connected, [&] { connected = true; });
    direct.connectToHost(QHostAddress(QStringLiteral("127.0.0.1")), m_port);
    EXPECT_TRUE(waitFor([&] { return connected; }));
    EXPECT_EQ(rows().size(), 2);
}

TEST_F(NetworkScannerRoad, TheNetworkMenuListsTheInterfacesAnewAndScansTheOneChosen)
{
    setInterfaces({loopback(QStringLiteral("Ethernet"), QStringLiteral("127.0.0.1")),
                   loopback(QStringLiteral("Wi-Fi"), QStringLiteral("127.0.1.7"))});
    openScanner();
    EXPECT_EQ(rows().size(), 2);
    // Docker is added after the first scan. Its entry in the menu proves the menu asks for
    // interfaces again instead of reusing the first list.
    m_interfaces.append(loopback(QStringLiteral("Docker"), QStringLiteral("127.0.2.1")));

    EXPECT_EQ(openNetworkMenu(),
              (QStringList{QStringLiteral("Ethernet*"), QStringLiteral("Wi-Fi"), QStringLiteral("Docker")}));
    chooseFromMenu(QStringLiteral("Wi-Fi"));
    ASSERT_TRUE(waitForScan());
    EXPECT_EQ(scannerButton(QStringLiteral("networkInterface"))->text(), QStringLiteral("Wi-Fi"));
    EXPECT_EQ(addressLine(), i18n::tr("ip_address") + QStringLiteral(" : 127.0.1.7"));
    EXPECT_TRUE(rows().isEmpty()) << "nobody listens around 127.0.1.7";
    EXPECT_EQ(bodyStatus(), BaseBodyStatus::empty);

    // Dismissing the menu changes nothing.
    EXPECT_EQ(openNetworkMenu(),
              (QStringList{QStringLiteral("Ethernet"), QStringLiteral("Wi-Fi*"), QStringLiteral("Docker")}));
    // Escape closes the menu. No interface is chosen and no scan starts, so the page stays on
    // Wi-Fi.
    QTest::keyClick(visibleInNetworkScannerRoad<QWidget>(app.get(), QStringLiteral("popupMenu")), Qt::Key_Escape);
    pause(200);
    EXPECT_FALSE(visibleInNetworkScannerRoad<QWidget>(app.get(), QStringLiteral("popupMenu")));
    EXPECT_FALSE(scanner()->scanner().isScanning());
    EXPECT_EQ(scannerButton(QStringLiteral("networkInterface"))->text(), QStringLiteral("Wi-Fi"));

    openNetworkMenu();
    // Switching back to Ethernet sweeps 127.0.0.x again and finds both peers.
    chooseFromMenu(QStringLiteral("Ethernet"));
    ASSERT_TRUE(waitForScan());
    QStringList found = rows();
    found.sort();
    EXPECT_EQ(found, (QStringList{kPrinterHost, kDisplayHost}));
    EXPECT_EQ(addressLine(), i18n::tr("ip_address") + QStringLiteral(" : 127.0.0.1"));
}

TEST_F(NetworkScannerRoad, WithoutANetworkInterfaceTheViewIsEmptyAndRescanStaysAvailable)
{
    // With no interfaces the scanner has nothing to sweep. The printer sees no connection, and the
    // page falls back to the select_network text and an empty address.
    setInterfaces({});
    openScanner();
    EXPECT_EQ(bodyStatus(), BaseBodyStatus::empty);
    EXPECT_TRUE(visibleInNetworkScannerRoad<QWidget>(scanner(), QStringLiteral("noData")));
    EXPECT_EQ(scannerButton(QStringLiteral("networkInterface"))->text(), i18n::tr("select_network"));
    EXPECT_EQ(addressLine(), i18n::tr("ip_address") + QStringLiteral(" : "));
    EXPECT_EQ(scannerButton(QStringLiteral("rescan"))->text(), i18n::tr("rescan"));
    EXPECT_TRUE(scannerButton(QStringLiteral("rescan"))->isEnabled());
    EXPECT_EQ(m_printer->connections(), 0);
    const int listed = m_listed;
    EXPECT_TRUE(openNetworkMenu().isEmpty());
    // Opening the menu lists interfaces once more, so the count rises by exactly one even though
    // nothing comes back.
    EXPECT_EQ(m_listed, listed + 1) << "the menu looks for interfaces again";
    EXPECT_FALSE(visibleInNetworkScannerRoad<QWidget>(app.get(), QStringLiteral("popupMenu")))
        << "no menu without entries";
}

// With QUORVEL_PICTURES_DIR set: the scanner with the addresses found and with none, in both
// themes and both layouts.
TEST_F(NetworkScannerRoad, Pictures)
{
    const QString dir = qEnvironmentVariable("QUORVEL_PICTURES_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "QUORVEL_PICTURES_DIR is not set";
    QStringList shown;
    for (Guidance step : GuidanceInfo::values())
        shown << GuidanceInfo::id(step);
    // Every guidance id is stored in preferences before the app opens.
    Preferences::setStrings(shown);
    openApp();
    // Mode 2 is saved as dark and mode 1 as light. For example, 400x800 in mode 2 gives
    // "network_scanner_found_400x800_dark.png".
    for (int mode : {1, 2}) {
        App::controller<MainBloc>().add(MainThemeChanged{mode});
        for (QSize size : {QSize(1280, 720), QSize(400, 800)}) {
            app->resize(size);
            pause(200);
            const QString suffix = QStringLiteral("%1x%2_%3.png")
                                       .arg(size.width())
                                       .arg(size.height())
                                       .arg(mode == 2 ? QStringLiteral("dark") : QStringLiteral("light"));
            const auto shoot = [&](const QString& name) {
                pause(400);
                // Frames are saved only once one-shot animations have settled, so pictures do not
                // catch a transition midway.
                EXPECT_TRUE(waitForOneShotAnimations(*app)) << name.toStdString();
                app->grab().save(dir + QLatin1Char('/') + name + QLatin1Char('_') + suffix);
            };
            setInterfaces({loopback(QStringLiteral("Ethernet"), QStringLiteral("127.0.0.1")),
                           loopback(QStringLiteral("Wi-Fi"), QStringLiteral("127.0.1.7"))});
            go(routes::device_setup::printers);
            press(QStringLiteral("addPrinter"));
            ASSERT_TRUE(waitFor([&] { return form() != nullptr; }));
            press(QStringLiteral("networkScan"));
            ASSERT_TRUE(waitFor([&] { return scanner() != nullptr; }));
            ASSERT_TRUE(waitForScan());
            ASSERT_EQ(rows().size(), 2);
            shoot(QStringLiteral("network_scanner_found"));
            // Two entries, one for each interface set just above.
            ASSERT_EQ(openNetworkMenu().size(), 2);
            shoot(QStringLiteral("network_scanner_menu"));
            QTest::keyClick(visibleInNetworkScannerRoad<QWidget>(app.get(), QStringLiteral("popupMenu")),
                            Qt::Key_Escape);
            pause(200);
            pressBack();
            // Reinstalling an empty scope resets m_listed to zero. The next waitForScan then waits
            // for the newly pushed page to ask for interfaces.
            setInterfaces({});
            // Pushing the route directly with port 4040 opens the scanner on top without going
            // through the form.
            router().pushRoute(routes::device_setup::networkScanner, NetworkScannerRoute::extraOf(4040));
            ASSERT_TRUE(waitFor([&] { return scanner() != nullptr; }));
            ASSERT_TRUE(waitForScan());
            shoot(QStringLiteral("network_scanner_empty"));
        }
    }
}
