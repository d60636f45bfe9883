/*
 * Builds the live list of stored kitchen displays, each row with a link-status dot. The
 * constructor wraps every stored display in a live model whose rows carry the name, address,
 * initials, a blank trailing text and the hex id as key. It tracks whether the model is empty and
 * rebuilds the page only when that flips. It also follows every socket of the display link,
 * present and later, so that a change in authentication repaints the list's viewport; the delegate
 * then asks linkAuthenticated for each row as it paints. buildDesktop makes a new list on each
 * build and keeps it in m_list, which repaintDots uses.
 */
#include "quorvel/module/device_setup/order_fulfillment_display_list/order_fulfillment_display_list_page.h"

#include "quorvel/constant/route_paths.h"
#include "quorvel/helper/format/formats.h"
#include "quorvel/peripheral/order_fulfillment_displays.h"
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
#include <QPushButton>

namespace {
constexpr int kRowHeightOrderFulfillmentDisplayList = 66;
// Diameter of the status dot, in pixels.
constexpr int kDot = 12;
// The kit's row padding, where its trailing text ends.
constexpr int kRowPadding = 16;
// Blank trailing text: the kit keeps the title and address clear of the room the dot takes.
const QString kDotRoom = QStringLiteral("     ");

// The kit's row with the link's dot painted at its end. The dot is read at every paint, so any
// redraw shows the link as it is then.
class DisplayTileDelegate : public TileDelegate {
public:
    using TileDelegate::TileDelegate;
    // The kit's tile is painted first, so the dot lies on top of it. For a 66-pixel row whose rect
    // spans x 0 to 499, the dot's box starts at x = 499 − 16 − 12 = 471 and y = (66 − 12) / 2 =
    // 27.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        TileDelegate::paint(p, option, index);
        // An id that does not parse counts as not authenticated, so the dot shows the error
        // colour.
        const auto id = objectdb::ObjectId::fromHex(index.data(ListRole::Key).toString());
        const bool up = id && OrderFulfillmentDisplayListPage::linkAuthenticated(*id);
        const QRect r = option.rect;
        const QRectF dot(r.right() - kRowPadding - kDot, r.top() + (r.height() - kDot) / 2.0, kDot, kDot);
        // save and restore keep the pen, brush and antialiasing from carrying over into the next
        // row painted with the same painter.
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(Qt::NoPen);
        p->setBrush(up ? AppColors::success() : AppColors::error());
        p->drawEllipse(dot);
        p->restore();
    }
};
} // namespace

OrderFulfillmentDisplayListPage::OrderFulfillmentDisplayListPage(QWidget* parent) : Page(parent)
{
    setObjectName(QStringLiteral("OrderFulfillmentDisplayListPage"));
    setProperty("kit", QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground);
    m_model = LiveListModel::over(
        Realms::get().all<OrderFulfillmentDisplay>(),
        [](const OrderFulfillmentDisplay& d) {
            // A missing name or address shows as empty text rather than failing the row.
            const QString name = d.name().value_or(QString());
            // The trailing role holds only blanks, so the kit keeps room for the dot. The key is
            // the hex id that both the delegate and a tap read back.
            return LiveListModel::Roles{
                {ListRole::Title, name},
                {ListRole::Subtitle, d.address().value_or(QString())},
                {ListRole::Placeholder, Formats::initials(name)},
                {ListRole::Trailing, kDotRoom},
                {ListRole::Key, d.id().toHex()},
            };
        },
        this);
    // The page is rebuilt only when emptiness flips. Going from 3 rows to 4 does nothing; going
    // from 1 to 0 rebuilds so the scaffold switches to its empty status.
    m_empty = m_model->rowCount() == 0;
    const auto follow = [this] {
        if ((m_model->rowCount() == 0) != m_empty) {
            m_empty = !m_empty;
            rebuild();
        }
    };
    // Inserts, removals and resets together cover every change in row count.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(m_model, signal, this, follow);
    connect(m_model, &QAbstractItemModel::modelReset, this, follow);
    // A theme switch rebuilds the page.
    connect(&BaseTheme::instance(), &BaseTheme::changed, this, [this] { rebuild(); });

    // A dot follows its link while the list is shown.
    OrderFulfillmentDisplays& links = OrderFulfillmentDisplays::getInstance();
    // Sockets that exist already are followed here; later ones are followed through socketCreated.
    for (PersistentSocket* socket : links.sockets())
        this->follow(socket);
    connect(&links, &OrderFulfillmentDisplays::socketCreated, this, [this](PersistentSocket* socket) {
        // A new socket gets an immediate repaint, so its row's dot shows the new link without
        // waiting for the socket's first change.
        this->follow(socket);
        repaintDots();
    });
}

OrderFulfillmentDisplayListPage::~OrderFulfillmentDisplayListPage() = default;

void OrderFulfillmentDisplayListPage::follow(PersistentSocket* socket)
{
    // The connection uses the page as its context, so it ends when the page is destroyed.
    connect(socket, &PersistentSocket::authenticatedChanged, this, &OrderFulfillmentDisplayListPage::repaintDots);
}

void OrderFulfillmentDisplayListPage::repaintDots()
{
    // m_list is null until the body builder has run and once the list is gone; nothing is
    // repainted then. Updating the viewport makes the delegate paint again, and so read each
    // link's state again.
    if (auto* list = qobject_cast<BaseListView*>(m_list))
        list->viewport()->update();
}

// With no socket for the display, the result is false.
bool OrderFulfillmentDisplayListPage::linkAuthenticated(const objectdb::ObjectId& displayId)
{
    // The first link for the display decides, as the link keeps at most one per display.
    for (const PersistentSocket* socket : OrderFulfillmentDisplays::getInstance().sockets()) {
        if (socket->display().id() == displayId)
            return socket->authenticated();
    }
    return false;
}

bool OrderFulfillmentDisplayListPage::linkAuthenticatedAt(int row) const
{
    // The row's key goes through the same test the delegate applies.
    const auto id = objectdb::ObjectId::fromHex(m_model->index(row, 0).data(ListRole::Key).toString());
    return id && linkAuthenticated(*id);
}

QWidget* OrderFulfillmentDisplayListPage::buildDesktop()
{
    auto* appBar = new BaseAppBar(BaseAppBar::Options{.title = i18n::tr("order_fulfillment_display_list")});
    appBar->setObjectName(QStringLiteral("orderFulfillmentDisplayListBar"));

    auto* add = BaseWidgets::button(QStringLiteral("filled"), i18n::tr("add"), QStringLiteral("add"),
                                    QStringLiteral("addDisplay"));
    // "add" opens the form with no id, which makes a new display.
    connect(add, &QPushButton::clicked, this, [this] {
        if (auto* router = router::Router::of(this))
            router->pushRoute(routes::device_setup::fulfillmentDisplayCreate);
    });

    // Cleared so that m_list only ever points at the list of the current build; the body builder
    // sets it again.
    m_list = nullptr;
    BaseScaffold::Options options;
    options.appBar = appBar;
    // The status is read when the scaffold asks for it, so it follows m_empty as last updated by
    // the model.
    options.status = [this] { return m_empty ? BaseBodyStatus::empty : BaseBodyStatus::loaded; };
    options.bodyBuilder = [this] {
        auto* list = new BaseListView;
        list->setObjectName(QStringLiteral("orderFulfillmentDisplayList"));
        auto* delegate = new DisplayTileDelegate(TileDelegate::Shape::Row, list);
        // The delegate and the list are given the same row height, so painting and hit-testing
        // agree.
        delegate->setRowHeight(kRowHeightOrderFulfillmentDisplayList);
        list->setItemDelegate(delegate);
        list->setRowHeight(kRowHeightOrderFulfillmentDisplayList);
        list->setSpacing(5);
        list->setModel(m_model);
        connect(list, &BaseListView::rowActivated, this, [this](int row) {
            const QString id = m_model->index(row, 0).data(ListRole::Key).toString();
            // A row with an empty key opens nothing.
            if (auto* router = router::Router::of(this); router && !id.isEmpty())
                router->pushRoute(QStringLiteral("/order-fulfillment-displays/") + id);
        });
        m_list = list;
        return list;
    };
    options.bottomNavigationBar = new BaseBottomBar({add}, true);
    return new BaseScaffold(std::move(options));
}
