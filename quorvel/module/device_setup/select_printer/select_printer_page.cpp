#include "quorvel/module/device_setup/select_printer/select_printer_page.h"

#include "quorvel/helper/format/formats.h"

#include "base/src/list/base_list_view.h"
#include "base/src/list/list_roles.h"
#include "base/src/list/tile_delegate.h"
#include "base/src/theme/app_colors.h"
#include "base/src/widget/base_app_bar.h"
#include "base/src/widget/base_bottom_bar.h"
#include "base/src/widget/base_icons.h"
#include "base/src/widget/base_scaffold.h"
#include "base/src/widget/base_theme.h"
#include "base/src/widget/base_widgets.h"
#include "platform/i18n/translator.h"
#include "platform/router/router.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStandardItemModel>

namespace {

constexpr int kRowHeightSelectPrinter = 64;
constexpr int kMarkedRole = ListRole::ColumnColors + 21;
constexpr int kRowPaddingSelectPrinter = 16;

using Kind = devices::DiscoveredPrinter::Kind;

// The kit's row; the marked printer's avatar is painted over in the success colour with a check.
class PrinterDeviceDelegate : public TileDelegate {
public:
    using TileDelegate::TileDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        TileDelegate::paint(p, option, index);
        if (!index.data(kMarkedRole).toBool())
            return;
        const QRect r = option.rect;
        const QRectF box(r.left() + kRowPaddingSelectPrinter, r.top() + (r.height() - 40) / 2.0, 40, 40);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(Qt::NoPen);
        p->setBrush(AppColors::success());
        p->drawRoundedRect(box, 8, 8);
        p->drawPixmap(box.topLeft() + QPointF(8, 8),
                      BaseIcons::named(QStringLiteral("check"), AppColors::onSuccess(), 24));
        p->restore();
    }
};

} // namespace

SelectPrinterPage::SelectPrinterPage(bool bluetooth, std::optional<QString> selectedAddress, QWidget* parent)
    : Page(parent), m_bluetooth(bluetooth), m_selectedAddress(std::move(selectedAddress)),
      m_model(new QStandardItemModel(this))
{
    setProperty("kit", QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground);
    devices::PrinterDiscoveryPort& discovery = devices::PrinterDiscoveryPort::instance();
    connect(&discovery, &devices::PrinterDiscoveryPort::devicesChanged, this, &SelectPrinterPage::show);
    connect(&BaseTheme::instance(), &BaseTheme::changed, this, [this] { rebuild(); });
    discovery.start(m_bluetooth ? Kind::BluetoothLowEnergy : Kind::Usb);
}

SelectPrinterPage::~SelectPrinterPage()
{
    devices::PrinterDiscoveryPort::instance().stop();
}

bool SelectPrinterPage::marked(const PrinterDevice& device) const
{
    if (!m_selectedAddress)
        return false;
    if (m_bluetooth)
        return device.address == *m_selectedAddress;
    return device.vendorId.value_or(QString()) + QLatin1Char(':') + device.productId.value_or(QString())
        == *m_selectedAddress;
}

void SelectPrinterPage::show(const QList<devices::DiscoveredPrinter>& report)
{
    m_devices.clear();
    m_model->clear();
    const Kind wanted = m_bluetooth ? Kind::BluetoothLowEnergy : Kind::Usb;
    for (const devices::DiscoveredPrinter& d : report) {
        if (d.kind != wanted)
            continue;
        if (m_bluetooth) {
            const bool seen = std::any_of(m_devices.begin(), m_devices.end(),
                                          [&](const PrinterDevice& e) { return e.address == d.address; });
            if (seen)
                continue;
        }
        PrinterDevice device;
        device.address = d.address;
        if (!d.name.isEmpty())
            device.name = d.name;
        device.connection
            = m_bluetooth ? PrinterDevice::Connection::BluetoothLowEnergy : PrinterDevice::Connection::Usb;
        device.connected = d.connected;
        if (!d.vendorId.isEmpty())
            device.vendorId = d.vendorId;
        if (!d.productId.isEmpty())
            device.productId = d.productId;
        m_devices.append(device);

        auto* item = new QStandardItem;
        item->setData(d.name, ListRole::Title);
        item->setData(m_bluetooth ? d.address : d.vendorId + QLatin1Char(':') + d.productId, ListRole::Subtitle);
        item->setData(Formats::initials(d.name), ListRole::Placeholder);
        item->setData(marked(device), kMarkedRole);
        m_model->appendRow(item);
    }
    // The print system's reachability is known only from its first answer.
    const bool available
        = devices::PrinterDiscoveryPort::instance().available(m_bluetooth ? Kind::BluetoothLowEnergy : Kind::Usb);
    if (available != m_available) {
        m_available = available;
        rebuild();
    }
}

void SelectPrinterPage::choose(int row)
{
    if (row < 0 || row >= m_devices.size())
        return;
    router::Router::popFrom(this, m_devices[row]);
}

void SelectPrinterPage::rescan()
{
    devices::PrinterDiscoveryPort& discovery = devices::PrinterDiscoveryPort::instance();
    if (!m_bluetooth)
        discovery.stop();
    discovery.start(m_bluetooth ? Kind::BluetoothLowEnergy : Kind::Usb);
    rebuild();
}

QWidget* SelectPrinterPage::buildDesktop()
{
    auto* appBar = new BaseAppBar(
        BaseAppBar::Options{.title = i18n::tr(m_bluetooth ? "select_bluetooth_printer" : "select_usb_printer")});
    appBar->setObjectName(QStringLiteral("selectPrinterBar"));

    auto* rescanButton = BaseWidgets::button(QStringLiteral("filled"), i18n::tr("rescan"), QStringLiteral("search"),
                                             QStringLiteral("rescan"));
    connect(rescanButton, &QPushButton::clicked, this, &SelectPrinterPage::rescan);

    BaseScaffold::Options options;
    options.appBar = appBar;
    options.bodyBuilder = [this] {
        auto* list = new BaseListView;
        list->setObjectName(QStringLiteral("printerDeviceList"));
        auto* delegate = new PrinterDeviceDelegate(TileDelegate::Shape::Row, list);
        delegate->setRowHeight(kRowHeightSelectPrinter);
        delegate->setInitialsBox(40, 8);
        list->setItemDelegate(delegate);
        list->setRowHeight(kRowHeightSelectPrinter);
        const auto kind = m_bluetooth ? Kind::BluetoothLowEnergy : Kind::Usb;
        m_available = devices::PrinterDiscoveryPort::instance().available(kind);
        if (!m_available) {
            list->setEmptyText(i18n::tr(m_bluetooth ? "bluetooth_unavailable" : "printer_system_unavailable"));
            list->emptyLabel()->setWordWrap(true);
        }
        list->setModel(m_model);
        connect(list, &BaseListView::rowActivated, this, &SelectPrinterPage::choose);
        return list;
    };
    options.bottomNavigationBar = new BaseBottomBar({rescanButton}, true);
    return new BaseScaffold(std::move(options));
}

SelectBluetoothPrinterPage::SelectBluetoothPrinterPage(std::optional<QString> selectedAddress, QWidget* parent)
    : SelectPrinterPage(true, std::move(selectedAddress), parent)
{
    setObjectName(QStringLiteral("SelectBluetoothPrinterPage"));
}

SelectUsbPrinterPage::SelectUsbPrinterPage(std::optional<QString> selectedAddress, QWidget* parent)
    : SelectPrinterPage(false, std::move(selectedAddress), parent)
{
    setObjectName(QStringLiteral("SelectUsbPrinterPage"));
}
