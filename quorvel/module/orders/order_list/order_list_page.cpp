/*
 * Shows the stored orders as a list, filtered by status tab, date range, search text, or a
 * facility id passed in the route. The constructor fixes the filter, watches the shared
 * controller's loading states and the upload queue, then calls reload. Reload hands the model a
 * database query without the search text. Search text filters inside the model. Header and
 * buildDesktop create the widgets anew on each call; rebuild follows each tab, range, search-mode
 * or theme change. Refresh only adds a load event to the shared controller.
 */
#include "quorvel/module/orders/order_list/order_list_page.h"

#include "quorvel/module/orders/order_list/order_list_bloc.h"
#include "quorvel/module/orders/order_list/order_row_delegate.h"

#include "quorvel/constant/route_paths.h"
#include "quorvel/helper/format/formats.h"
#include "quorvel/helper/session/privates.h"
#include "quorvel/order/order_amounts.h"
#include "quorvel/realm/facility_dao.h"
#include "quorvel/realm/realms.h"
#include "quorvel/realm/schemas.h"
#include "quorvel/widget/order_detail_widget.h"

#include "base/src/list/base_list_view.h"
#include "base/src/list/live_list_model.h"
#include "base/src/page/request_view.h"
#include "base/src/theme/app_colors.h"
#include "base/src/widget/base_icons.h"
#include "base/src/widget/base_sheets.h"
#include "base/src/widget/base_theme.h"
#include "base/src/widget/css_color.h"
#include "base/src/widget/load_state_stack.h"
#include "base/src/widget/pull_to_refresh.h"
#include "base/src/widget/rounded_box.h"
#include "platform/bloc/provider.h"
#include "platform/i18n/translator.h"
#include "platform/router/router.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One status tab. The label is a translation key when translated is set and is shown as written
// otherwise. The icon is drawn beside the label on a wide window and above it on a narrow one.
struct Tab {
    const char* label;
    bool translated;
    const char* icon;
};

// A tab's position in this table is the statusIndex that selectTab stores and the query reads.
// OPEN, CLOSED and CANCEL are shown untranslated.
const Tab kTabs[5] = {
    {"all_status", true, "list_alt"},  {"OPEN", false, "receipt"},  {"pay_later", true, "schedule"},
    {"CLOSED", false, "check_circle"}, {"CANCEL", false, "cancel"},
};

// Makes a 40 by 40 pointing-hand button with a 22 pixel icon in the surface text colour. The given
// name becomes its object name, which distinguishes the buttons.
QPushButton* iconButton(const QString& name, const QString& icon)
{
    auto* button = new QPushButton;
    button->setObjectName(name);
    button->setProperty("kit", QStringLiteral("icon"));
    button->setFixedSize(40, 40);
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(BaseIcons::namedIcon(icon, AppColors::onSurface(), 22));
    button->setIconSize(QSize(22, 22));
    return button;
}

// One row of the list, read when a view first shows it.
LiveListModel::Roles rowOf(const Order& order)
{
    using D = OrderRowDelegate;
    LiveListModel::Roles roles;
    // The number and total are spelled once here, then reused for the title and for their own
    // roles.
    const QString number = Formats::spell(order.number());
    const QString total = Formats::spell(order.total());
    // An order without a status gets an empty status text rather than no role.
    const QString status = order.status().value_or(QString());
    roles[ListRole::Title] = number + QStringLiteral(" • ") + total;
    // The key is the order id in hex. Open reads it back to build the route of the order's detail
    // screen.
    roles[ListRole::Key] = order.id().toHex();
    roles[D::NumberRole] = number;
    roles[D::TotalRole] = total;
    roles[D::DateRole] = Formats::dateTimeAlternative(order.date());
    // An order without a channel is shown as INSTORE.
    roles[D::ChannelRole] = order.channel() ? order.channel()->name() : QStringLiteral("INSTORE");
    roles[D::StatusRole] = status;
    // The pending mark: an upload of the order still waits in the sync queue.
    roles[D::PendingRole] = OrderExtension::pending(order);
    // The customer and facility roles are set only when the order has them; otherwise the row
    // holds no value for those roles.
    if (order.customer())
        roles[D::CustomerRole] = order.customer()->name();
    if (order.facility())
        roles[D::FacilityRole] = order.facility()->name();
    return roles;
}

// The captions over the wide table, placed as the list's delegate places the cells.
class ColumnHeader : public QWidget {
public:
    // Captions are matched to columns by position; the header's height is fixed at 36 pixels.
    explicit ColumnHeader(QStringList captions, QWidget* parent = nullptr)
        : QWidget(parent), m_captions(std::move(captions))
    {
        setObjectName(QStringLiteral("orderColumns"));
        setFixedHeight(36);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setFont(BaseTheme::font(12, 700));
        p.setPen(AppColors::onSurfaceVariant());
        // The cells come from the same weights the row delegate uses, so each caption sits over
        // its column. Extra captions or extra cells are skipped, and each caption is cut with an
        // ellipsis to its cell width.
        const QList<QRect> cells = TileDelegate::columnRects(rect(), OrderRowDelegate::columnWeights());
        for (int i = 0; i < cells.size() && i < m_captions.size(); ++i)
            p.drawText(cells[i], Qt::AlignLeft | Qt::AlignVCenter,
                       p.fontMetrics().elidedText(m_captions[i], Qt::ElideRight, cells[i].width()));
        // A one-pixel line along the bottom edge parts the captions from the rows.
        p.fillRect(QRect(0, height() - 1, width(), 1), AppColors::outlineVariant());
    }

private:
    QStringList m_captions;
};

} // namespace

OrderListPage::OrderListPage(const router::RouteState& state, QWidget* parent)
    : Page(parent), m_bloc(bloc::controller<OrderListBloc>()), m_model(new LiveListModel(this))
{
    setObjectName(QStringLiteral("orderListPage"));
    setProperty("kit", QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground);
    // The default range is the day the screen was opened, kept past midnight.
    m_filter.startDate = m_filter.endDate = QDate::currentDate();
    // The facility id may arrive as a 64-bit or as a plain int in the route extra. The 64-bit one
    // is tried first.
    if (auto id = state.extra.get<qint64>(QStringLiteral("facilityId")))
        m_filter.facilityId = *id;
    else if (auto small = state.extra.get<int>(QStringLiteral("facilityId")))
        m_filter.facilityId = *small;
    // The name is looked up once, for the subtitle. An id with no stored facility leaves the name
    // empty.
    if (m_filter.facilityId) {
        if (auto facility = FacilityDao::find(*m_filter.facilityId))
            m_facilityName = Formats::spell(facility->name());
    }
    // Ties the page's loading feedback to the shared controller's states, from loading to
    // finished.
    RequestView::watch(this, m_bloc,
                       RequestReactions<OrderListState>::between<OrderListLoadLoading, OrderListLoadFinished>());
    // Colours are baked into style sheets and pixmaps when widgets are built, so a theme change
    // must rebuild them.
    connect(&BaseTheme::instance(), &BaseTheme::changed, this, [this] { rebuild(); });
    // The pending marks follow the upload queue: an upload that went through clears its mark.
    m_queue = Realms::get().all<SyncQueue>();
    m_queue.observe(this, [this] { m_model->redecode(); });
    // Search matches the order number and the customer's name.
    m_model->setSearchPaths({QStringLiteral("number"), QStringLiteral("customer.name")});
    // Reload runs last, so the model gets the filter fixed above.
    reload();
}

OrderListPage::~OrderListPage() = default;

void OrderListPage::reload()
{
    // The search is left to the model: it keeps the searched texts of the tab's orders and
    // filters them on each keystroke without asking the database again.
    OrderListFilter unsearched = m_filter;
    // With the search text removed, the query is the same for every keystroke, and typing never
    // reloads.
    unsearched.search.clear();
    const OrderListQuery q = orderListQuery(unsearched);
    // A facility-filtered list has no search button, so its search stays off even if text was
    // kept.
    m_model->setSearch(m_filter.facilityId ? QString() : m_filter.search);
    // The rows are replaced by the new query's results, and rowOf builds each row's roles.
    m_model->setResults<Order>(Realms::get().query<Order>(q.predicate, q.args), rowOf);
}

void OrderListPage::selectTab(int statusIndex)
{
    // Indexes outside the five tabs are ignored. So is the tab already shown, so a repeated tap
    // queries nothing.
    if (statusIndex < 0 || statusIndex > 4 || statusIndex == m_filter.statusIndex)
        return;
    m_filter.statusIndex = statusIndex;
    reload();
    // Rebuild follows reload because the header's subtitle, range button and tab underline depend
    // on the new tab.
    rebuild();
}

void OrderListPage::setSearching(bool on)
{
    m_searching = on;
    // Leaving search clears the text in both the filter and the model, so the whole tab shows
    // again.
    if (!on && !m_filter.search.isEmpty()) {
        m_filter.search.clear();
        m_model->setSearch(QString());
    }
    rebuild();
    // Header makes a new search input on each build, so focus is given only after rebuild.
    if (on && m_searchInput)
        m_searchInput->setFocus();
}

void OrderListPage::setSearchText(const QString& text)
{
    // Called on every keystroke. An unchanged text does nothing.
    if (text == m_filter.search)
        return;
    m_filter.search = text;
    // The text is kept even with a facility filter but reaches the model only without one.
    if (!m_filter.facilityId)
        m_model->setSearch(text);
}

void OrderListPage::setRange(const QDate& start, const QDate& end)
{
    m_filter.startDate = start;
    m_filter.endDate = end;
    // The range is part of the query, so it needs a reload. Rebuild refreshes the subtitle that
    // prints it.
    reload();
    rebuild();
}

void OrderListPage::refresh()
{
    // Only queues a load on the shared controller and does not wait for the download.
    m_bloc.add(OrderListLoad{});
}

void OrderListPage::open(int row)
{
    const QVariant key = m_model->data(m_model->index(row), ListRole::Key);
    // A row whose key role holds nothing is ignored.
    if (!key.isValid())
        return;
    if (auto* r = router::Router::of(this))
        r->pushRoute(QStringLiteral("/orders/") + key.toString());
}

// A facility filter shows the facility label and name. A tab without a date range shows nothing.
// Any other tab shows the range, each end as day, short month and two-digit year after an
// apostrophe.
QString OrderListPage::subtitle() const
{
    if (m_filter.facilityId)
        return Privates::facilityLabel() + QStringLiteral(" : ") + m_facilityName;
    if (!orderListTabUsesRange(m_filter.statusIndex))
        return {};
    // The Indonesian locale fixes the month names whatever the system language is.
    const QLocale id(QStringLiteral("id"));
    return id.toString(m_filter.startDate, QStringLiteral("d MMM ''yy")) + QStringLiteral(" - ")
        + id.toString(m_filter.endDate, QStringLiteral("d MMM ''yy"));
}

QWidget* OrderListPage::header()
{
    // Builds the top band anew on each call. It holds a 56 pixel row with either the search input
    // or the title and actions. Below that row come the status tabs, unless a facility filter is
    // set.
    auto* band = new RoundedBox([] { return AppColors::surfaceContainerLowest(); }, [] { return AppColors::outline(); },
                                0, RoundedBox::bottom);
    band->setObjectName(QStringLiteral("orderListHeader"));
    auto* column = new QVBoxLayout(band);
    column->setContentsMargins(8, 8, 8, 0);
    column->setSpacing(0);

    auto* top = new QWidget;
    top->setFixedHeight(56);
    auto* row = new QHBoxLayout(top);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(6);
    if (m_searching) {
        auto* icon = new QLabel;
        icon->setPixmap(BaseIcons::named(QStringLiteral("search"), AppColors::onSurfaceVariant(), 20, 2.0));
        row->addWidget(icon);
        // The input starts with the kept search text, so a rebuild keeps what was typed.
        m_searchInput = new QLineEdit(m_filter.search);
        m_searchInput->setObjectName(QStringLiteral("searchInput"));
        m_searchInput->setPlaceholderText(i18n::tr("search"));
        m_searchInput->setMinimumHeight(40);
        // Each edit goes straight to setSearchText, which passes it to the model.
        connect(m_searchInput, &QLineEdit::textChanged, this, &OrderListPage::setSearchText);
        row->addWidget(m_searchInput, 1);
        QPushButton* close = iconButton(QStringLiteral("closeSearch"), QStringLiteral("close"));
        connect(close, &QPushButton::clicked, this, [this] { setSearching(false); });
        row->addWidget(close);
    } else {
        // On a narrow window the list is a page of its own: it always has a way back, home when
        // nothing is below it.
        if (router::Router::canPopFrom(this) || isMobileLayout()) {
            QPushButton* back = iconButton(QStringLiteral("back"), QStringLiteral("turn_left"));
            // Whether to pop or go home is decided at click time, not when the button was built.
            connect(back, &QPushButton::clicked, this, [this] {
                if (router::Router::canPopFrom(this))
                    router::Router::popFrom(this);
                else if (auto* r = router::Router::of(this))
                    r->go(routes::shell::home);
            });
            row->addWidget(back);
        }
        auto* titles = new QVBoxLayout;
        titles->setSpacing(0);
        QLabel* title = BaseTheme::label(i18n::tr("order"), 18, 700);
        title->setObjectName(QStringLiteral("title"));
        title->setStyleSheet(
            QStringLiteral("color: %1; background: transparent;").arg(cssColor(AppColors::onSurface())));
        titles->addWidget(title);
        const QString sub = subtitle();
        if (!sub.isEmpty()) {
            QLabel* subLabel = BaseTheme::label(sub, 13, 400);
            subLabel->setObjectName(QStringLiteral("subtitle"));
            subLabel->setStyleSheet(
                QStringLiteral("color: %1; background: transparent;").arg(cssColor(AppColors::onSurfaceVariant())));
            titles->addWidget(subLabel);
        }
        row->addLayout(titles, 1);
        // A facility-filtered list offers neither search nor a date range.
        if (!m_filter.facilityId) {
            QPushButton* search = iconButton(QStringLiteral("search"), QStringLiteral("search"));
            search->setToolTip(i18n::tr("search"));
            connect(search, &QPushButton::clicked, this, [this] { setSearching(true); });
            row->addWidget(search);
            // The range button appears only on tabs that use a range.
            if (orderListTabUsesRange(m_filter.statusIndex)) {
                QPushButton* range = iconButton(QStringLiteral("dateRange"), QStringLiteral("date_range"));
                range->setToolTip(i18n::tr("date"));
                connect(range, &QPushButton::clicked, this, [this] {
                    // The sheet opens on the current range. The picked ends are cut to dates, and
                    // setRange then reloads and rebuilds.
                    BaseSheets::showDateRange(
                        Jiffy(m_filter.startDate.startOfDay()),
                        [this](const Jiffy& start, const Jiffy& end) {
                            setRange(start.dateTime().date(), end.dateTime().date());
                        },
                        Jiffy(m_filter.endDate.startOfDay()));
                });
                row->addWidget(range);
            }
        }
        // The desktop has no pull gesture: the download is a button of its own.
        QPushButton* pull = iconButton(QStringLiteral("refresh"), QStringLiteral("refresh"));
        connect(pull, &QPushButton::clicked, this, &OrderListPage::refresh);
        row->addWidget(pull);
    }
    column->addWidget(top);

    // The status tabs are hidden under a facility filter.
    if (!m_filter.facilityId) {
        auto* strip = new QWidget;
        strip->setObjectName(QStringLiteral("statusTabs"));
        strip->setFixedHeight(60);
        strip->setStyleSheet(QStringLiteral("#statusTabs { background: transparent; }"));
        auto* tabs = new QHBoxLayout(strip);
        tabs->setContentsMargins(0, 0, 0, 0);
        tabs->setSpacing(0);
        // Read once, so all five tabs take the same shape.
        const bool narrow = isMobileLayout();
        for (int i = 0; i < 5; ++i) {
            const Tab& tab = kTabs[i];
            const bool on = i == m_filter.statusIndex;
            // Translated labels are upper-cased; the untranslated ones are already upper case.
            const QString text
                = tab.translated ? i18n::tr(QString::fromLatin1(tab.label)).toUpper() : QString::fromLatin1(tab.label);
            const QColor color = on ? AppColors::primary() : AppColors::onSurfaceVariant();
            // Wide: the icon beside the label. Narrow: the five tabs share the width with the icon
            // over a label that may take two lines, so every tab is whole in a phone's width.
            auto* button = new QPushButton(narrow ? QString() : text);
            button->setObjectName(QStringLiteral("tab%1").arg(i));
            button->setAccessibleName(text);
            button->setCheckable(true);
            button->setChecked(on);
            button->setCursor(Qt::PointingHandCursor);
            button->setMinimumHeight(56);
            // The selected tab gets a 3 pixel primary-colour underline and bold text. The other
            // tabs get no underline and normal weight.
            button->setStyleSheet(
                QStringLiteral("QPushButton { background: transparent; border: none; border-radius: 0px; "
                               "border-bottom: %1px solid %2; color: %3; font-weight: %4; "
                               "padding: 0 10px; }")
                    .arg(on ? 3 : 0)
                    .arg(cssColor(AppColors::primary()), cssColor(color),
                         on ? QStringLiteral("bold") : QStringLiteral("normal")));
            if (narrow) {
                // With the width hint ignored, the stretch of 1 alone splits the strip, so the
                // five tabs get equal widths.
                button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
                auto* inner = new QVBoxLayout(button);
                inner->setContentsMargins(2, 4, 2, 6);
                inner->setSpacing(2);
                auto* icon = new QLabel;
                icon->setPixmap(BaseIcons::named(QString::fromLatin1(tab.icon), color, 18));
                icon->setAlignment(Qt::AlignCenter);
                // The icon and label let clicks through to the button beneath them.
                icon->setAttribute(Qt::WA_TransparentForMouseEvents);
                inner->addWidget(icon);
                auto* label = new QLabel(text);
                label->setObjectName(QStringLiteral("tabLabel"));
                // Plain text keeps any markup characters in a translation from being rendered.
                label->setTextFormat(Qt::PlainText);
                label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
                label->setWordWrap(true);
                label->setAttribute(Qt::WA_TransparentForMouseEvents);
                label->setStyleSheet(
                    QStringLiteral("color: %1; font-size: %2px; font-weight: %3; background: transparent;")
                        .arg(cssColor(color))
                        .arg(BaseTheme::scaled(11))
                        .arg(on ? 700 : 400));
                inner->addWidget(label, 1);
            } else {
                button->setIcon(BaseIcons::namedIcon(QString::fromLatin1(tab.icon), color, 18));
            }
            // The index is captured by value, so each button selects its own tab.
            connect(button, &QPushButton::clicked, this, [this, i] { selectTab(i); });
            tabs->addWidget(button, 1);
        }
        column->addWidget(strip);
    }
    return band;
}

QWidget* OrderListPage::buildDesktop()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header());

    // The table (wide) or the rows (narrow); no orders to show: the no-data view in its place.
    auto* content = new QWidget;
    auto* rows = new QVBoxLayout(content);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    const bool wide = !isMobileLayout();
    if (wide) {
        QStringList captions;
        // Six translated captions plus the facility label, all upper-cased. ColumnHeader pairs
        // them with the delegate's columns by position.
        for (const char* key : {"number", "channel", "amount", "date", "status", "customer"})
            captions << i18n::tr(QString::fromLatin1(key)).toUpper();
        captions << Privates::facilityLabel().toUpper();
        rows->addWidget(new ColumnHeader(captions));
    }
    // A new view is made on each build, but the model lives as long as the page, so the rows
    // survive a rebuild.
    m_list = new BaseListView;
    m_list->setObjectName(QStringLiteral("orderList"));
    m_list->setItemDelegate(new OrderRowDelegate(wide, m_list));
    m_list->setModel(m_model);
    connect(m_list, &BaseListView::rowActivated, this, &OrderListPage::open);
    // One callback serves both the pull gesture and the stack. It queues a download and returns at
    // once, without waiting for the result.
    const RefreshCallback pull = [this]() -> QCoro::Task<> {
        refresh();
        co_return;
    };
    new PullToRefresh(m_list, pull);
    rows->addWidget(m_list, 1);

    m_body = new LoadStateStack(content, pull);
    m_body->setObjectName(QStringLiteral("orderListBody"));
    // The stack follows the model's row count and shows its no-data view in place of the content
    // when there are no rows.
    m_body->followRows(m_model);
    column->addWidget(m_body, 1);
    return page;
}
