/*
 * Shows every stored printer as a live list row carrying its name, address, hex id and interface,
 * with a delegate painting an interface badge over each row's leading box. The page caches whether
 * the list is empty and rebuilds only when that flips, and also rebuilds on a theme change. The
 * desktop layout pairs an app bar and list with a bottom bar whose add button opens the create
 * route; activating a row pushes a route built from that printer's hex id.
 */
#include "quorvel/module/device_setup/printer_list/printer_list_page.h"

#include "quorvel/constant/route_paths.h"
#include "quorvel/realm/realms.h"
#include "quorvel/realm/schemas_device.h"

#include "base/src/list/base_list_view.h"
#include "base/src/list/list_roles.h"
#include "base/src/list/live_list_model.h"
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

#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace {
constexpr int kRowHeightPrinterList = 66;
constexpr int kBadgePrinterList = 40;
// The kit's row padding, where the kit's leading box starts.
constexpr int kRowPaddingPrinterList = 16;
// Carries the raw interface string from the model to the delegate, placed 20 past the kit's
// ColumnColors role.
constexpr int kInterfaceRole = ListRole::ColumnColors + 20;

// The kit's row with the interface badge painted over its leading box, drawn at paint time so
// that a theme switch recolours it.
class PrinterTileDelegate : public TileDelegate {
public:
    using TileDelegate::TileDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        TileDelegate::paint(p, option, index);
        const QString via = index.data(kInterfaceRole).toString();
        // A null badge means an unknown interface, so the row stays exactly as the kit painted it.
        const QPixmap badge = PrinterListPage::badge(via, kBadgePrinterList);
        if (badge.isNull())
            return;
        const QRect r = option.rect;
        // The badge is centred vertically: with a 66 px row at top 100, y = 100 + (66 - 40) / 2 =
        // 113, and x sits 16 px in from the left edge.
        const QPointF at(r.left() + kRowPaddingPrinterList, r.top() + (r.height() - kBadgePrinterList) / 2.0);
        p->save();
        QPainterPath box;
        box.addRoundedRect(QRectF(at, QSizeF(kBadgePrinterList, kBadgePrinterList)), 8, 8);
        // The badge itself is translucent, so the box is first filled with the surface colour to
        // hide whatever the kit drew in its leading box.
        p->fillPath(box, AppColors::surface());
        p->drawPixmap(at, badge);
        p->restore();
    }
};
} // namespace

PrinterListPage::PrinterListPage(QWidget* parent) : Page(parent)
{
    setObjectName(QStringLiteral("PrinterListPage"));
    setProperty("kit", QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground);
    // TRUEPREDICATE matches every printer, so the list covers all stored records and follows later
    // changes.
    m_model = LiveListModel::over(
        Realms::get().query<Printer>(QStringLiteral("TRUEPREDICATE")),
        [](const Printer& p) {
            LiveListModel::Roles roles{
                {ListRole::Title, p.name().value_or(QString())},
                {ListRole::Subtitle, p.address().value_or(QString())},
                {ListRole::Key, p.id().toHex()},
                {kInterfaceRole, p.interface().value_or(QString())},
            };
            // The leading box keeps the badge's room; an unknown interface has none.
            if (!badge(p.interface().value_or(QString()), 1).isNull())
                roles.insert(ListRole::Placeholder, QStringLiteral(" "));
            return roles;
        },
        this);
    // Rows added to or removed from a non-empty list do not rebuild the page; only a change
    // between zero and some rows does, e.g. removing the last printer switches the body to the
    // empty state.
    m_empty = m_model->rowCount() == 0;
    const auto follow = [this] {
        if ((m_model->rowCount() == 0) != m_empty) {
            m_empty = !m_empty;
            rebuild();
        }
    };
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(m_model, signal, this, follow);
    connect(m_model, &QAbstractItemModel::modelReset, this, follow);
    // The badges are painted in the theme's colours.
    connect(&BaseTheme::instance(), &BaseTheme::changed, this, [this] { rebuild(); });
}

PrinterListPage::~PrinterListPage() = default;

bool PrinterListPage::showsEmptyState() const
{
    return m_empty;
}

QPixmap PrinterListPage::badge(const QString& interface, int size)
{
    QString icon;
    QColor ink;
    // Only the exact uppercase names BLUETOOTH, USB and ETHERNET get a badge; anything else,
    // including an empty string, returns a null pixmap.
    if (interface == QLatin1String("BLUETOOTH")) {
        icon = QStringLiteral("bluetooth");
        ink = QColor(0x1E, 0x6F, 0xD9);
    } else if (interface == QLatin1String("USB")) {
        icon = QStringLiteral("usb");
        ink = QColor(0x2E, 0x7D, 0x32);
    } else if (interface == QLatin1String("ETHERNET")) {
        icon = QStringLiteral("lan");
        ink = QColor(0x7B, 0x3F, 0xC4);
    } else {
        return {};
    }
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = ink;
    // The tint is stronger in dark mode so the box stays visible against a dark surface.
    fill.setAlphaF(AppColors::darkMode() ? 0.3 : 0.15);
    QPainterPath box;
    box.addRoundedRect(QRectF(0, 0, size, size), 8, 8);
    p.fillPath(box, fill);
    // The icon takes three fifths of the box and is centred: for a 40 px badge, the icon is 24 px,
    // drawn at offset 8.
    const int iconSize = size * 3 / 5;
    p.drawPixmap((size - iconSize) / 2, (size - iconSize) / 2, BaseIcons::named(icon, ink, iconSize));
    return pm;
}

QWidget* PrinterListPage::buildDesktop()
{
    auto* appBar = new BaseAppBar(BaseAppBar::Options{.title = i18n::tr("printer_list")});
    appBar->setObjectName(QStringLiteral("printerListBar"));

    auto* add = BaseWidgets::button(QStringLiteral("filled"), i18n::tr("add"), QStringLiteral("add"),
                                    QStringLiteral("addPrinter"));
    connect(add, &QPushButton::clicked, this, [this] {
        if (auto* router = router::Router::of(this))
            router->pushRoute(routes::device_setup::printerCreate);
    });

    BaseScaffold::Options options;
    options.appBar = appBar;
    // The body status is read from the cached emptiness, so it matches the last rebuild.
    options.status = [this] { return m_empty ? BaseBodyStatus::empty : BaseBodyStatus::loaded; };
    options.bodyBuilder = [this] {
        auto* list = new BaseListView;
        list->setObjectName(QStringLiteral("printerList"));
        auto* delegate = new PrinterTileDelegate(TileDelegate::Shape::Row, list);
        delegate->setRowHeight(kRowHeightPrinterList);
        delegate->setInitialsBox(kBadgePrinterList, 8);
        list->setItemDelegate(delegate);
        list->setRowHeight(kRowHeightPrinterList);
        list->setSpacing(5);
        list->setModel(m_model);
        connect(list, &BaseListView::rowActivated, this, [this](int row) {
            const QString id = m_model->index(row, 0).data(ListRole::Key).toString();
            // A row without a key is ignored rather than pushing a route that names no printer.
            if (auto* router = router::Router::of(this); router && !id.isEmpty())
                router->pushRoute(QStringLiteral("/printers/") + id);
        });
        return list;
    };
    options.bottomNavigationBar = new BaseBottomBar({add}, true);
    return new BaseScaffold(std::move(options));
}
