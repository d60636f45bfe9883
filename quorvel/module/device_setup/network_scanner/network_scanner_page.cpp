/*
 * Lists the hosts a NetworkScanner reports and closes the page with the one the user taps. The
 * scanner's changed signal drives showState, which reloads the model from found() when the counts
 * differ and refreshes the scan button, the interface button and the address label. Its
 * addressFound signal drives showFound, which appends one row at a time while a scan runs. The
 * first scan starts once, just after the first show; later scans come from the rescan button or
 * from the interface drop-down. The widgets are held through QPointer and checked before each
 * update, since they may not exist yet or may be rebuilt.
 */
#include "quorvel/module/device_setup/network_scanner/network_scanner_page.h"

#include "base/src/list/base_list_view.h"
#include "base/src/list/list_roles.h"
#include "base/src/theme/app_colors.h"
#include "base/src/widget/base_app_bar.h"
#include "base/src/widget/base_bottom_bar.h"
#include "base/src/widget/base_icons.h"
#include "base/src/widget/base_popup_menus.h"
#include "base/src/widget/base_scaffold.h"
#include "base/src/widget/base_theme.h"
#include "platform/i18n/translator.h"
#include "platform/router/router.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTimer>

namespace {

// Given to both the tile delegate and the list view so that rows and their painting agree in
// height.
constexpr int kRowHeightNetworkScanner = 56;

} // namespace

// Uses the scanner's default scope when the caller gives only the port.
NetworkScannerPage::NetworkScannerPage(int port, QWidget* parent)
    : NetworkScannerPage(port, NetworkScanner::defaultScope(), parent)
{
}

// The scanner and the model are children of the page, so they outlive every widget built later
// that points at them.
NetworkScannerPage::NetworkScannerPage(int port, NetworkScanScope scope, QWidget* parent)
    : Page(parent), m_scanner(new NetworkScanner(port, std::move(scope), this)), m_model(new QStandardItemModel(this))
{
    setObjectName(QStringLiteral("NetworkScannerPage"));
    setProperty("kit", QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground);
    connect(m_scanner, &NetworkScanner::changed, this, &NetworkScannerPage::showState);
    connect(m_scanner, &NetworkScanner::addressFound, this, &NetworkScannerPage::showFound);
    // A theme change rebuilds the page; the rows survive because they live in m_model rather than
    // in the widgets.
    connect(&BaseTheme::instance(), &BaseTheme::changed, this, [this] { rebuild(); });
}

void NetworkScannerPage::showEvent(QShowEvent* event)
{
    Page::showEvent(event);
    // Only the first show starts a scan, so showing the page again does not rescan by itself.
    if (m_started)
        return;
    m_started = true;
    // Once the page has been drawn, so that the first frame never waits for the interface list.
    QTimer::singleShot(0, m_scanner, &NetworkScanner::scan);
}

void NetworkScannerPage::choose(int row)
{
    // The row is looked up in found(), not in the model, and an index outside it is ignored rather
    // than closing the page with a wrong value.
    if (row < 0 || row >= m_scanner->found().size())
        return;
    // The answer is a QString because NetworkScannerRoute::pick only accepts a non-empty QString
    // as a pick.
    router::Router::popFrom(this, QString(m_scanner->found().at(row)));
}

void NetworkScannerPage::showFound(const QString& address)
{
    // Adds only the new address, so the list grows during the scan instead of being reloaded on
    // each hit.
    auto* item = new QStandardItem;
    item->setData(address, ListRole::Title);
    m_model->appendRow(item);
    // The first answer replaces the empty view by the list.
    if (m_model->rowCount() == 1 && m_scaffold)
        m_scaffold->rebuild();
}

void NetworkScannerPage::showState()
{
    const QStringList& found = m_scanner->found();
    // Only a count that differs triggers a full reload, clearing then re-adding every address. If
    // showFound has already added 3 rows and found() holds 3, the model is left alone; a rescan
    // that empties found() clears the list.
    if (m_model->rowCount() != found.size()) {
        m_model->clear();
        for (const QString& address : found) {
            auto* item = new QStandardItem;
            item->setData(address, ListRole::Title);
            m_model->appendRow(item);
        }
        // Rebuilt so the scaffold's status switches between the empty view and the list for the
        // new row count.
        if (m_scaffold)
            m_scaffold->rebuild();
    }
    // While a scan runs the button reads "scanning" and is disabled, so it cannot start a second
    // scan.
    const bool scanning = m_scanner->isScanning();
    if (m_scanButton) {
        m_scanButton->setText(i18n::tr(scanning ? "scanning" : "rescan"));
        m_scanButton->setEnabled(!scanning);
    }
    if (m_interfaceButton) {
        const auto& chosen = m_scanner->chosen();
        // With no interface chosen, the button asks the user to select one.
        m_interfaceButton->setText(chosen ? chosen->name : i18n::tr("select_network"));
    }
    if (m_addressLabel)
        m_addressLabel->setText(i18n::tr("ip_address") + QStringLiteral(" : ") + m_scanner->address());
}

QCoro::Task<> NetworkScannerPage::openInterfaceMenu()
{
    // The popup is awaited, so the page may be gone by the time it answers; self is checked before
    // any member is used.
    QPointer<NetworkScannerPage> self(this);
    // Kept in a local list so that the index picked in the menu maps to the entries that were
    // shown.
    const QList<devices::NetworkInterface> listed = m_scanner->interfaces();
    // A menu without entries offers nothing; the empty view and the blank address say it all.
    if (listed.isEmpty())
        co_return;
    QList<PopupMenuEntry> entries;
    QVariant current;
    // Each entry's value is its index. current is set to the index of the entry equal to the
    // chosen interface so the menu can mark it, and it stays invalid when none is chosen.
    for (int i = 0; i < listed.size(); ++i) {
        entries.append(PopupMenuEntry{i, listed[i].name});
        if (m_scanner->chosen() && *m_scanner->chosen() == listed[i])
            current = i;
    }
    QCoro::Task<std::optional<QVariant>> menu = BasePopupMenus::show(this, entries, m_interfaceButton, current);
    const std::optional<QVariant> picked = co_await std::move(menu);
    if (!self || !picked)
        co_return;
    const int index = picked->toInt();
    // Bounds-checked against the shown list before the interface is handed to the scanner.
    if (index >= 0 && index < listed.size())
        m_scanner->choose(listed[index]);
}

QWidget* NetworkScannerPage::buildDesktop()
{
    auto* interfaceButton = new QPushButton;
    interfaceButton->setObjectName(QStringLiteral("networkInterface"));
    interfaceButton->setProperty("kit", QStringLiteral("text"));
    interfaceButton->setCursor(Qt::PointingHandCursor);
    // The arrow after the name, as on every drop-down.
    interfaceButton->setLayoutDirection(Qt::RightToLeft);
    interfaceButton->setIcon(BaseIcons::icon(BaseIcon::arrowDropDown, AppColors::primary(), 20));
    // The coroutine starts at once and the task is dropped; after its await it checks self before
    // touching the page.
    connect(interfaceButton, &QPushButton::clicked, this, [this] {
        auto task = openInterfaceMenu();
        Q_UNUSED(task);
    });
    m_interfaceButton = interfaceButton;

    // The description shows the port being probed, for example "Port : 9100".
    auto* appBar = new BaseAppBar(BaseAppBar::Options{
        .title = i18n::tr("network_scanner"),
        .description = QStringLiteral("Port : ") + QString::number(m_scanner->port()),
        .trailings = {interfaceButton},
    });
    appBar->setObjectName(QStringLiteral("networkScannerBar"));

    auto* address = new QLabel;
    address->setObjectName(QStringLiteral("networkScannerAddress"));
    address->setTextFormat(Qt::PlainText);
    address->setFont(BaseTheme::font(14));
    m_addressLabel = address;

    auto* scan = new QPushButton;
    scan->setObjectName(QStringLiteral("rescan"));
    scan->setProperty("kit", QStringLiteral("filled"));
    scan->setIcon(BaseIcons::namedIcon(QStringLiteral("search"), AppColors::onPrimary(), 18));
    scan->setCursor(Qt::PointingHandCursor);
    // Clicks go straight to the scanner's scan slot; the page only reflects the outcome through
    // the scanner's signals.
    connect(scan, &QPushButton::clicked, m_scanner, &NetworkScanner::scan);
    m_scanButton = scan;

    BaseScaffold::Options options;
    options.appBar = appBar;
    // Status is read from the model: zero rows shows the scaffold's empty view, and one or more
    // rows shows the list.
    options.status = [this] { return m_model->rowCount() == 0 ? BaseBodyStatus::empty : BaseBodyStatus::loaded; };
    options.bodyBuilder = [this] {
        auto* list = new BaseListView;
        list->setObjectName(QStringLiteral("networkScannerList"));
        list->tileDelegate()->setRowHeight(kRowHeightNetworkScanner);
        list->setRowHeight(kRowHeightNetworkScanner);
        list->setModel(m_model);
        // Activation passes the row index to choose, which closes the page with that address.
        connect(list, &BaseListView::rowActivated, this, &NetworkScannerPage::choose);
        return list;
    };
    auto* bottomBar = new BaseBottomBar({address, scan}, true);
    // The address stands at the start of the bar, the button at its end.
    if (auto* row = qobject_cast<QBoxLayout*>(bottomBar->layout()))
        row->setStretchFactor(address, 1000);
    options.bottomNavigationBar = bottomBar;
    auto* scaffold = new BaseScaffold(std::move(options));
    m_scaffold = scaffold;
    // Fills the freshly built widgets from the scanner's current state rather than waiting for its
    // next signal.
    showState();
    return scaffold;
}
