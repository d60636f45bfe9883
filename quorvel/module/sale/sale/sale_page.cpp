/*
 * Builds the sale screen: a switcher of four views (items, customers, staff, facility), shown
 * beside the open order's detail page on a wide window or above a cart button on a narrow one.
 * refresh loads the catalogue into a shared Catalogue, and applyFilter filters it by search,
 * category strip and channel into m_shown and hands it to a LiveListModel as a snapshot. Tile
 * pictures are decoded off the UI thread by TileImages and each tile is redrawn by key once its
 * picture is ready. The screen follows the app-wide SaleBloc (acted on only while visible), the
 * Orders singleton's changed signal, and user actions, which run as unawaited coroutines through
 * start. A view switch builds that view's widgets anew, so the pointers to the old ones are
 * cleared first and each use checks them.
 */
#include "quorvel/module/sale/sale/sale_page.h"

#include "quorvel/module/catalogue/customer_form/customer_form_page.h"
#include "quorvel/module/facility/facility/facility_page.h"
#include "quorvel/module/sale/item/item_route.h"
#include "quorvel/module/sale/order_detail/order_detail_page.h"
#include "quorvel/module/sale/sale/sale_bloc.h"
#include "quorvel/module/sale/sale/sale_quick_add.h"
#include "quorvel/module/sale/sale/sale_widgets.h"
#include "quorvel/module/sale/scanner/scanner_route.h"

#include "base/src/widget/load_state_stack.h"
#include "base/src/widget/pull_to_refresh.h"
#include "quorvel/module/shell/guidance/guidance_config.h"

#include "quorvel/constant/route_paths.h"
#include "quorvel/helper/format/formats.h"
#include "quorvel/helper/session/privates.h"
#include "quorvel/order/order_promotions.h"
#include "quorvel/order/order_quantities.h"
#include "quorvel/order/orders.h"
#include "quorvel/realm/customer_dao.h"
#include "quorvel/realm/item_dao.h"
#include "quorvel/realm/realms.h"
#include "quorvel/realm/schemas.h"
#include "quorvel/realm/staff_dao.h"
#include "quorvel/widget/order_detail_widget.h"

#include "base/src/list/base_grid_view.h"
#include "base/src/list/base_list_view.h"
#include "base/src/list/list_roles.h"
#include "base/src/list/live_list_model.h"
#include "base/src/navigation/navigation_context.h"
#include "base/src/page/request_view.h"
#include "base/src/theme/app_colors.h"
#include "base/src/widget/base_icons.h"
#include "base/src/widget/base_overlays.h"
#include "base/src/widget/base_popup_menus.h"
#include "base/src/widget/base_sheets.h"
#include "base/src/widget/base_side_sheet.h"
#include "base/src/widget/base_theme.h"
#include "base/src/widget/base_widgets.h"
#include "base/src/widget/rounded_box.h"
#include "base/src/widget/status_body.h"
#include "platform/bloc/provider.h"
#include "platform/bloc/task_runner.h"
#include "platform/i18n/translator.h"
#include "platform/router/router.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QThreadPool>
#include <QVBoxLayout>
#include <QWheelEvent>

using sale::SaleChip;

namespace {

// The deposit top-up item made in memory: id 1 and version 0 (catalogue items come with a
// version of their own).
bool isDepositItem(const Item& item)
{
    return item.id() == 1 && item.version() == 0;
}

// The translated text of a key. (Not "tr": inside the page that would be QObject::tr, which
// knows nothing of the application's tables.)
QString textSale(const char* key)
{
    return i18n::tr(QString::fromLatin1(key));
}

// Runs a screen's coroutine that nobody awaits, keeping what it throws out of the event loop.
void start(QCoro::Task<void> task, const char* label)
{
    // Hands the task to the app-wide TaskRunner under its label; the caller goes on without
    // waiting.
    bloc::TaskRunner::global().run(std::move(task), QString::fromLatin1(label));
}

// The order-scan menu's entries are taller than a plain menu's: a scanner icon leads each.
constexpr int kScanMenuRowHeight = 48;

// Any other name, an empty one included, gets the generic hub icon.
QString channelIcon(const QString& name)
{
    if (name == QLatin1String("INSTORE"))
        return QStringLiteral("storefront");
    if (name == QLatin1String("WEBORDER"))
        return QStringLiteral("language");
    return QStringLiteral("hub");
}

QPixmap channelPicture(const QString& name)
{
    return OrderExtension::channelPicture(OrderExtension::channelBadge(name));
}

// The search box of the kit: a search icon, the text and a scan button at its end.
QFrame* searchBox(QLineEdit*& edit, SaleChip*& scan, const QString& name, QWidget* parent)
{
    // edit and scan are out-parameters, so the caller wires their signals; the same box serves the
    // item search and the customer search. name prefixes the object names, for example
    // "itemSearch" gives "itemSearchBox" and "itemSearchScan".
    auto* box = new QFrame(parent);
    box->setObjectName(name + QStringLiteral("Box"));
    box->setProperty("kit", QStringLiteral("searchBox"));
    box->setFixedHeight(45);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(12, 0, 4, 0);
    row->setSpacing(8);
    row->addWidget(new IconView(
        BaseIcon::search, [] { return AppColors::onSurfaceVariant(); }, 20, box));
    edit = new QLineEdit(box);
    edit->setObjectName(name);
    edit->setPlaceholderText(textSale("search") + QStringLiteral("..."));
    edit->setClearButtonEnabled(true);
    row->addWidget(edit, 1);
    scan = new SaleChip(SaleChip::Style::plain, QStringLiteral("qr_code_scanner"), {}, box);
    scan->setObjectName(name + QStringLiteral("Scan"));
    scan->setToolTip(textSale("scan"));
    row->addWidget(scan);
    return box;
}

// A picker row's avatar: a check on the success colour when the order has the row's person,
// else the initials of the name.
void markChosen(LiveListModel::Roles& roles, bool chosen, const QString& name)
{
    // The initials are set as the placeholder in both cases; a chosen row adds the check icon with
    // the success tone, and any other row gets the tertiary tone.
    roles[ListRole::Placeholder] = Formats::initials(name);
    if (chosen)
        roles[ListRole::LeadingIcon] = QStringLiteral("check");
    roles[ListRole::LeadingTone] = int(chosen ? LeadingTone::success : LeadingTone::tertiary);
}

// A panel of the wide and narrow layouts: the surface colour inside a rounded outline.
RoundedBox* salePanel(const QString& name, QWidget* parent)
{
    auto* panel = new RoundedBox([] { return AppColors::surface(); }, [] { return AppColors::outline(); }, 20,
                                 RoundedBox::all, parent);
    panel->setObjectName(name);
    return panel;
}

router::Router* routerFor(const QWidget* widget)
{
    // The router that owns the widget, else the navigation context's. Either may be null, and
    // every caller here returns quietly when it is.
    if (router::Router* r = router::Router::of(widget))
        return r;
    return NavigationContext::router();
}

bool startsWithFacility()
{
    // True only for an outlet whose saleInitialPage is "FACILITY". No outlet, or no setting (taken
    // as "DEFAULT"), gives false.
    if (!Privates::hasCurrentOutlet())
        return false;
    return Privates::currentOutlet().saleInitialPage.value_or(QStringLiteral("DEFAULT")) == QLatin1String("FACILITY");
}

} // namespace

// --- tile pictures ------------------------------------------------------------------------

namespace sale {

// Each image costs its width × height in pixels, so the limit holds 120 images of 400×400.
TileImages::TileImages(QObject* parent) : QObject(parent), m_alive(std::make_shared<bool>(true))
{
    // A few screenfuls of the largest grid, scaled down to at most 400 pixels a side.
    m_cache.setMaxCost(120 * 400 * 400);
}

TileImages::~TileImages()
{
    *m_alive = false;
}

// Returns a picture only when it is already decoded; otherwise it starts one decode and returns
// nothing. The decoded signal then makes the page redraw that key, which calls this again and
// finds the picture in the cache. Empty bytes and ids that failed once return nothing with no new
// attempt, and m_pending stops a second request for the same id from starting another decode.
std::optional<QImage> TileImages::image(qint64 itemId, const QByteArray& bytes)
{
    if (bytes.isEmpty() || m_unreadable.contains(itemId))
        return std::nullopt;
    if (const QImage* cached = m_cache.object(itemId))
        return *cached;
    if (m_pending.contains(itemId))
        return std::nullopt;
    m_pending.insert(itemId);
    // The worker gets copies of the bytes and the id, the shared alive flag and a guarded pointer;
    // it never touches the cache itself.
    QThreadPool::globalInstance()->start([bytes, itemId, alive = m_alive, self = QPointer<TileImages>(this)] {
        QImage decoded = QImage::fromData(bytes);
        // Images over 400 on a side are scaled to the smallest size that covers 400×400 with the
        // same aspect, for example 1200×800 becomes 600×400.
        if (!decoded.isNull() && (decoded.width() > 400 || decoded.height() > 400))
            decoded = decoded.scaled(400, 400, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        // Back on the UI thread: the cache is touched only there.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [decoded = std::move(decoded), itemId, alive, self] {
                // Both guards drop a result that arrives too late: alive turns false in the
                // destructor, and the QPointer turns null once the object is gone.
                if (!*alive || !self)
                    return;
                self->m_pending.remove(itemId);
                // Bytes that do not decode are remembered in m_unreadable, so the tile keeps its
                // initials instead of retrying on every redraw.
                if (decoded.isNull()) {
                    self->m_unreadable.insert(itemId);
                    return;
                }
                // The cost is at least 1, so every cached image counts against the limit.
                self->m_cache.insert(itemId, new QImage(decoded),
                                     qMax<qsizetype>(1, decoded.width() * decoded.height()));
                Q_EMIT self->decoded(itemId);
            },
            Qt::QueuedConnection);
    });
    return std::nullopt;
}

} // namespace sale

// --- the page -----------------------------------------------------------------------------

SalePage::SalePage(QWidget* parent)
    : Page(parent), m_bloc(bloc::controller<SaleBloc>()), m_catalogue(std::make_shared<sale::Catalogue>()),
      m_images(new sale::TileImages(this)), m_model(new LiveListModel(this)), m_pickerModel(new LiveListModel(this))
{
    setObjectName(QStringLiteral("salePage"));
    setProperty("kit", QStringLiteral("page"));
    // Enough decoded tiles for the largest grid on screen and a scroll either way.
    m_model->setCacheLimit(400);

    // RequestView is told which states count as loading and which as finished, one of each for the
    // five requests; the success states are handled by onState.
    auto* requests = RequestView::watch(this, m_bloc, [] {
        RequestReactions<SaleState> r;
        r.isLoading = [](const SaleState& s) {
            return std::holds_alternative<SaleItemSyncLoading>(s) || std::holds_alternative<SaleCustomerSyncLoading>(s)
                || std::holds_alternative<SaleStaffSyncLoading>(s)
                || std::holds_alternative<SaleScanSelfServiceOrderLoading>(s)
                || std::holds_alternative<SaleScanEkioskOrderLoading>(s);
        };
        r.isFinished = [](const SaleState& s) {
            return std::holds_alternative<SaleItemSyncFinished>(s)
                || std::holds_alternative<SaleCustomerSyncFinished>(s)
                || std::holds_alternative<SaleStaffSyncFinished>(s)
                || std::holds_alternative<SaleScanSelfServiceOrderFinished>(s)
                || std::holds_alternative<SaleScanEkioskOrderFinished>(s);
        };
        return r;
    }());
    Q_UNUSED(requests);
    connect(&m_bloc, &bloc::BlocBase::stateChanged, this, &SalePage::onState);
    connect(&Orders::getInstance(), &Orders::changed, this, &SalePage::orderChanged);
    // A finished decode redraws only the tile with that key, and the keys are item ids (see
    // applyFilter).
    connect(m_images, &sale::TileImages::decoded, this,
            [this](qint64 itemId) { m_model->invalidateKey(quint64(itemId)); });

    // The channel is chosen before refresh, because applyFilter filters and prices by it.
    m_channel = sale::determineChannel(Orders::getInstance().currentOrder(),
                                       Privates::hasCurrentOutlet() ? &Privates::currentOutlet() : nullptr);
    refresh();
}

SalePage::~SalePage() = default;

router::Page SalePage::route(const router::RouteState&)
{
    return router::Page(new SalePage);
}

void SalePage::showEvent(QShowEvent* event)
{
    Page::showEvent(event);
    // The guided tour starts on the first show of this page only.
    if (!m_tourStarted) {
        m_tourStarted = true;
        Guidances::startShowCase({Guidance::saleCustomer, Guidance::saleStaff, Guidance::saleFacility,
                                  Guidance::saleChannel, Guidance::saleFilterCategory, Guidance::saleAllCategory,
                                  Guidance::saleFavourite, Guidance::saleScanItem});
    }
}

void SalePage::hideEvent(QHideEvent* event)
{
    Page::hideEvent(event);
}

// Every stored item is loaded, sorted by name, with the deposit item added when the outlet takes
// deposits. A new Catalogue object replaces the old one rather than being changed in place, so a
// snapshot still sharing the old one keeps a whole vector.
void SalePage::refresh()
{
    const bool deposit = Privates::hasCurrentOutlet() && Privates::currentOutlet().deposit;
    m_catalogue = std::make_shared<sale::Catalogue>(
        sale::Catalogue::of(Realms::get().list<Item>(QStringLiteral("TRUEPREDICATE SORT(name ASC)")), deposit));
    // The strip starts over at "all"; the filter keeps its last choice.
    m_stripIndex = 0;
    rebuildCategoryStrip();
    applyFilter();
}

void SalePage::applyFilter()
{
    // m_shown holds positions into m_catalogue->items. The model gets the items through an
    // aliasing pointer that shares ownership of the whole catalogue, so they stay alive as long as
    // the model holds them, even after refresh replaces m_catalogue.
    m_shown = sale::filteredItems(*m_catalogue, m_search, m_categoryId, *m_channel);
    auto items = std::shared_ptr<const std::vector<Item>>(m_catalogue, &m_catalogue->items);
    m_model->setSnapshot<Item>(
        std::move(items), m_shown,
        [this](const Item& item) {
            const Order* order = Orders::getInstance().currentOrder();
            LiveListModel::Roles roles;
            const QString name = item.name().value_or(QString());
            roles[ListRole::Title] = name;
            roles[ListRole::Placeholder] = Formats::initials(name);
            roles[ListRole::Key] = item.id();
            // The deposit item gets no price label.
            if (!isDepositItem(item))
                roles[ListRole::Trailing] = Formats::spell(ItemExtension::itemPrice(item, m_channel->id));
            if (const auto image = m_images->image(item.id(), item.image().value_or(QByteArray())))
                roles[ListRole::Image] = *image;
            const objectdb::Decimal128 quantity = ItemExtension::orderQuantity(item, order);
            const bool inCart = !quantity.isZero();
            if (inCart) {
                roles[ListRole::Badge]
                    = Formats::spell(quantity) + QLatin1Char(' ') + Formats::spell(item.uom().value_or(QString()));
                roles[ListRole::BadgeIcon] = QStringLiteral("shopping_basket");
            }
            // Action is -1 when sale::addEnabled refuses the item, 2 when the item is already in
            // the open order and 1 otherwise; addFromTile handles the tap.
            roles[ListRole::Action] = sale::addEnabled(item, order) ? (inCart ? 2 : 1) : -1;
            return roles;
        },
        // Keys stay the item ids (the pictures are found by them); the deposit item has its own.
        [](const Item& item) { return isDepositItem(item) ? ~quint64(0) : quint64(item.id()); });
    // The grid stack exists only while the item view is on show; page 1 is the no-data view.
    if (m_gridStack)
        m_gridStack->setCurrentIndex(m_shown.empty() ? 1 : 0);
}

void SalePage::setSearchText(const QString& text)
{
    // Setting the box's text emits textChanged, which calls this method again; the equality test
    // below ends that second call, so the filter runs once.
    if (m_searchEdit && m_searchEdit->text() != text)
        m_searchEdit->setText(text); // comes back through textChanged
    if (m_search == text)
        return;
    m_search = text;
    applyFilter();
}

void SalePage::selectStripEntry(int index)
{
    // Strip positions: 0 is all, 1 is favourites, and 2 onward are the categories in categoryList
    // order. With categories [Food, Drink], index 3 selects Drink's id, and index 4 is out of
    // range and ignored.
    const QList<Category> list = categoryList();
    if (index < 0 || index >= list.size() + 2)
        return;
    m_stripIndex = index;
    m_categoryId = index == 0 ? sale::kAllCategories : index == 1 ? sale::kFavourites : list[index - 2].id;
    for (int i = 0; i < m_stripEntries.size(); ++i) {
        if (m_stripEntries[i])
            m_stripEntries[i]->setCurrent(i == index);
    }
    if (index < m_stripEntries.size() && m_stripEntries[index] && m_stripRow) {
        // Three parents up from the row is taken as the strip's QScrollArea; when the cast gives
        // null the strip does not scroll.
        if (auto* scroll = qobject_cast<QScrollArea*>(m_stripRow->parentWidget()->parentWidget()->parentWidget()))
            scroll->ensureWidgetVisible(m_stripEntries[index], 20, 0);
    }
    applyFilter();
}

void SalePage::setChannel(const api::ChannelItem& channel)
{
    // Every badge built since the last layout is updated, since the narrow menu and the catalogue
    // header each make one; then the filter runs again for the new channel's items and prices.
    m_channel = channel;
    for (const auto& badge : std::as_const(m_channelBadges)) {
        if (!badge)
            continue;
        const QString name = channel.name.value_or(QString());
        badge->setText(name);
        badge->setIconName(channelIcon(name));
        badge->setPicture(channelPicture(name));
    }
    applyFilter();
}

void SalePage::setCurrentView(int view)
{
    // The valid views are itemView to facilityView, which match the order of the menu buttons; any
    // other value is ignored.
    if (view < itemView || view > facilityView)
        return;
    m_view = view;
    for (int i = 0; i < m_viewButtons.size(); ++i) {
        if (m_viewButtons[i])
            m_viewButtons[i]->setCurrent(i == view);
    }
    showCurrentView();
}

QWidget* SalePage::buildDesktop()
{
    return buildLayout(false);
}

QWidget* SalePage::buildMobile()
{
    return buildLayout(true);
}

QWidget* SalePage::buildLayout(bool narrow)
{
    // The button and badge lists are cleared because the widgets they held belong to an earlier
    // layout.
    m_narrow = narrow;
    m_viewButtons.clear();
    m_channelBadges.clear();
    auto* root = new QWidget;
    root->setObjectName(narrow ? QStringLiteral("saleNarrow") : QStringLiteral("saleWide"));
    root->setProperty("kit", QStringLiteral("background"));

    // The view on a rounded panel of its own, like the order beside it.
    RoundedBox* viewPanel = salePanel(QStringLiteral("saleViewPanel"), root);
    m_viewHost = new QVBoxLayout(viewPanel);
    m_viewHost->setContentsMargins(10, 10, 10, 10);

    if (narrow) {
        auto* column = new QVBoxLayout(root);
        column->setContentsMargins(8, 8, 8, 8);
        column->setSpacing(8);
        column->addWidget(menu(true));
        column->addWidget(viewPanel, 1);
        // Narrow only: a cart button under the view opens the open order as a page of its own or
        // discards it.
        m_cart = new sale::CartButton(root);
        connect(m_cart, &QAbstractButton::clicked, this, [this] { start(openCart(), "sale/cart"); });
        connect(m_cart->discardButton(), &QAbstractButton::clicked, this,
                [this] { start(discardCart(), "sale/discard"); });
        column->addWidget(m_cart);
    } else {
        auto* row = new QHBoxLayout(root);
        row->setContentsMargins(10, 10, 10, 10);
        row->setSpacing(10);
        row->addWidget(menu(false));
        row->addWidget(viewPanel, 1);
        RoundedBox* right = salePanel(QStringLiteral("saleOrderPanel"), root);
        right->setMaximumWidth(400);
        right->setMinimumWidth(320);
        auto* rightColumn = new QVBoxLayout(right);
        // Inside the outline, and kept out of its rounded corners: the order's bars reach its edges.
        rightColumn->setContentsMargins(1, 1, 1, 1);
        // Wide only: the open order's detail page is embedded with no id, so it follows the open
        // order. m_cart is null here, and updateCart then does nothing.
        auto* detail = new OrderDetailPage(std::nullopt, right);
        rightColumn->addWidget(detail);
        right->clipContent(detail);
        row->addWidget(right, 0);
        m_cart = nullptr;
    }
    // These run after m_viewHost and m_cart are set: showCurrentView fills the new panel and
    // updateCart sets up the new cart button.
    showCurrentView();
    updateCart();
    return root;
}

QWidget* SalePage::menu(bool narrow)
{
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("saleMenu"));
    auto* back = new SaleChip(SaleChip::Style::menu, QStringLiteral("turn_left"), textSale("back"), bar);
    back->setObjectName(QStringLiteral("saleBack"));
    connect(back, &QAbstractButton::clicked, this, &SalePage::goBack);

    struct Entry {
        const char* name;
        QString label;
        const char* icon;
        Guidance step;
    };
    const QList<Entry> entries = {
        {"saleViewItem", textSale("item"), "category", Guidance::saleAllCategory},
        {"saleViewCustomer", textSale("customer"), "people", Guidance::saleCustomer},
        {"saleViewStaff", textSale("select_staff_title"), "groups", Guidance::saleStaff},
        {"saleViewFacility", Privates::facilityLabel(), "table_bar", Guidance::saleFacility},
    };
    QList<QWidget*> buttons;
    for (int i = 0; i < entries.size(); ++i) {
        auto* button = new SaleChip(SaleChip::Style::menu, QString::fromLatin1(entries[i].icon), entries[i].label, bar);
        button->setObjectName(QString::fromLatin1(entries[i].name));
        // Button i switches to view i, so the entries must stay in the order itemView,
        // customerView, staffView, facilityView.
        button->setCurrent(i == m_view);
        connect(button, &QAbstractButton::clicked, this, [this, i] { setCurrentView(i); });
        m_viewButtons.append(button);
        // The first button is added bare and the other three are wrapped for their tour steps; the
        // saleAllCategory step goes on the strip's "all" chip instead.
        buttons.append(i == 0 ? static_cast<QWidget*>(button) : Guidances::get(button, entries[i].step));
    }

    // Wide: a column with back on top and a stretch below. Narrow: back, then the view buttons in
    // a horizontal strip, then the channel badge, which the wide layout puts in the catalogue
    // header.
    if (!narrow) {
        auto* column = new QVBoxLayout(bar);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(10);
        column->addWidget(back);
        for (QWidget* b : buttons)
            column->addWidget(b);
        column->addStretch(1);
        return bar;
    }
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(back);
    QHBoxLayout* stripRow = nullptr;
    // On the screen's background, beside the view's panel.
    QScrollArea* strip = sale::horizontalStrip(
        stripRow, 40, 5, [] { return AppColors::backgroundSurface(); }, bar);
    for (QWidget* b : buttons)
        stripRow->addWidget(b);
    stripRow->addStretch(1);
    row->addWidget(strip, 1);
    row->addWidget(channelBadge());
    return bar;
}

QWidget* SalePage::channelBadge()
{
    const QString name = m_channel->name.value_or(QString());
    auto* badge = new SaleChip(SaleChip::Style::badge, channelIcon(name), name);
    badge->setObjectName(QStringLiteral("channelBadge"));
    badge->setToolTip(textSale("channel"));
    badge->setPicture(channelPicture(name));
    connect(badge, &QAbstractButton::clicked, this, [this] { start(chooseChannel(), "sale/channel"); });
    // Kept so that setChannel can update this badge; the list is cleared only when a new layout is
    // built.
    m_channelBadges.append(badge);
    return Guidances::get(badge, Guidance::saleChannel);
}

void SalePage::showCurrentView()
{
    // There is nothing to fill before a layout has been built.
    if (!m_viewHost)
        return;
    if (m_viewWidget) {
        // Out of sight at once: the view goes when the event loop next runs.
        m_viewWidget->hide();
        m_viewHost->removeWidget(m_viewWidget);
        m_viewWidget->deleteLater();
    }
    // These pointers belong to the old view; clearing them keeps applyFilter, rebuildCategoryStrip
    // and reloadPickers off widgets about to be deleted. Each builder sets again the ones its own
    // view has.
    m_grid = nullptr;
    m_gridStack = nullptr;
    m_searchEdit = nullptr;
    m_stripRow = nullptr;
    m_stripEntries.clear();
    m_pickerList = nullptr;
    m_pickerStack = nullptr;
    QWidget* view = nullptr;
    switch (m_view) {
    case itemView:
        view = catalogueView(m_narrow);
        break;
    case customerView:
        view = customerPicker();
        break;
    case staffView:
        view = staffPicker();
        break;
    case facilityView:
        view = new FacilityPage(true);
        break;
    }
    m_viewWidget = view;
    m_viewHost->addWidget(view);
}

QWidget* SalePage::catalogueView(bool narrow)
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("catalogueView"));
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    if (!narrow)
        header->addWidget(channelBadge());
    // The search text outlives view switches: the new box starts with m_search, and setting it
    // before the connection keeps that from filtering again.
    QLineEdit* edit = nullptr;
    SaleChip* scan = nullptr;
    QFrame* box = searchBox(edit, scan, QStringLiteral("itemSearch"), view);
    m_searchEdit = edit;
    edit->setText(m_search);
    connect(edit, &QLineEdit::textChanged, this, &SalePage::setSearchText);
    connect(scan, &QAbstractButton::clicked, this, [this] { start(openScanner(), "sale/scan"); });
    Guidances::get(scan, Guidance::saleScanItem);
    header->addWidget(box, 1);
    auto* orderScan = new SaleChip(SaleChip::Style::plain, QStringLiteral("apps"), {}, view);
    orderScan->setObjectName(QStringLiteral("orderScanMenu"));
    orderScan->setToolTip(textSale("scan_order_from_web"));
    // scanOrder finds this button again by its object name to place its menu.
    connect(orderScan, &QAbstractButton::clicked, this, [this] { start(scanOrder(), "sale/orderScan"); });
    header->addWidget(orderScan);
    column->addLayout(header);

    auto* categoryRow = new QHBoxLayout;
    categoryRow->setSpacing(8);
    auto* filter = new SaleChip(SaleChip::Style::plain, QStringLiteral("menu"), {}, view);
    filter->setObjectName(QStringLiteral("categoryFilter"));
    filter->setToolTip(textSale("category"));
    connect(filter, &QAbstractButton::clicked, this, [this] { start(chooseCategory(), "sale/category"); });
    categoryRow->addWidget(Guidances::get(filter, Guidance::saleFilterCategory));
    QHBoxLayout* stripRow = nullptr;
    // On the view's panel.
    QScrollArea* strip = sale::horizontalStrip(
        stripRow, 40, 10, [] { return AppColors::surface(); }, view);
    strip->setObjectName(QStringLiteral("categoryStrip"));
    m_stripRow = stripRow;
    categoryRow->addWidget(strip, 1);
    column->addLayout(categoryRow);
    // The strip is filled now that m_stripRow points at it; its current chip follows m_stripIndex.
    rebuildCategoryStrip();

    m_gridStack = new QStackedWidget(view);
    auto* grid = new BaseGridView(m_gridStack);
    grid->setObjectName(QStringLiteral("catalogueGrid"));
    grid->setCellRule([narrow](int width) {
        // The grid's own margins (15 at the sides) come off before the tiles share the rest.
        const sale::TileGeometry g = sale::tileGeometry(width, narrow);
        return BaseGridView::Cells{g.columns, QSize(g.tileWidth, g.tileHeight), g.imageHeight, sale::kTileSpacing};
    });
    grid->setModel(m_model);
    // A pull only queues a sync on the controller and returns at once; the grid is refreshed later
    // by onState when the success state arrives.
    new PullToRefresh(grid, [this]() -> QCoro::Task<> {
        m_bloc.add(SaleItemSync{});
        co_return;
    });
    // A tile's action button adds or edits its item; addFromTile maps the row to the catalogue
    // through the model's snapshot.
    connect(grid, &BaseListView::actionActivated, this, [this](int row) { start(addFromTile(row), "sale/add"); });
    m_grid = grid;
    m_gridStack->addWidget(grid);
    m_gridStack->addWidget(BaseWidgets::noData([this]() -> QCoro::Task<> {
        m_bloc.add(SaleItemSync{});
        co_return;
    }));
    // The no-data page shows at once when the current filter already matches nothing.
    m_gridStack->setCurrentIndex(m_shown.empty() ? 1 : 0);
    column->addWidget(m_gridStack, 1);
    return view;
}

void SalePage::rebuildCategoryStrip()
{
    if (!m_stripRow)
        return;
    // The old chips are taken out and deleted later; the stretch item has no widget and is only
    // deleted. The indexes start again from zero, so chip i stands for strip position i.
    while (QLayoutItem* item = m_stripRow->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    m_stripEntries.clear();
    QWidget* host = m_stripRow->parentWidget();
    auto add = [&](SaleChip* chip, std::optional<Guidance> step) {
        const int index = int(m_stripEntries.size());
        chip->setObjectName(QStringLiteral("categoryEntry%1").arg(index));
        chip->setCurrent(index == m_stripIndex);
        connect(chip, &QAbstractButton::clicked, this, [this, index] { selectStripEntry(index); });
        m_stripEntries.append(chip);
        m_stripRow->addWidget(step ? Guidances::get(chip, *step) : chip);
    };
    auto* all = new SaleChip(SaleChip::Style::chip, QStringLiteral("category"), {}, host);
    all->setToolTip(textSale("all_category"));
    add(all, Guidance::saleAllCategory);
    auto* favourite = new SaleChip(SaleChip::Style::chip, QStringLiteral("favorite"), {}, host);
    favourite->setToolTip(textSale("favorite"));
    add(favourite, Guidance::saleFavourite);
    for (const Category& c : categoryList())
        add(new SaleChip(SaleChip::Style::chip, {}, c.name, host), std::nullopt);
    m_stripRow->addStretch(1);
}

// Each picker view builds a new list and LoadStateStack over the shared m_pickerModel, and its
// layout holds the stack rather than the list. sync is the request that fetches this picker's
// records again.
BaseListView* SalePage::pickerList(const QString& name, int rowHeight, SaleEvent sync)
{
    // Pulling the list or its no-data view down asks the server for the picker's records again.
    const auto reload = [this, sync]() -> QCoro::Task<> {
        m_bloc.add(sync);
        co_return;
    };
    auto* list = new BaseListView;
    list->setObjectName(name);
    new PullToRefresh(list, reload);
    list->setRowHeight(rowHeight);
    list->setModel(m_pickerModel);
    m_pickerList = list;
    m_pickerStack = new LoadStateStack(list, reload);
    return list;
}

QWidget* SalePage::staffPicker()
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("staffView"));
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    BaseListView* list = pickerList(QStringLiteral("staffList"), 60, SaleStaffSync{});
    connect(list, &BaseListView::rowActivated, this, [this](int row) {
        // Rows map through the snapshot to m_shownStaff, which reloadPickers keeps in step with
        // the model; a position outside it does nothing.
        const int at = m_pickerModel->snapshotIndex(row);
        if (at >= 0 && size_t(at) < m_shownStaff.size())
            Orders::getInstance().updateStaff(m_shownStaff[size_t(at)]);
    });
    column->addWidget(m_pickerStack);
    reloadPickers();
    return view;
}

QWidget* SalePage::customerPicker()
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("customerView"));
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* header = new QHBoxLayout;
    QLineEdit* edit = nullptr;
    SaleChip* scan = nullptr;
    header->addWidget(searchBox(edit, scan, QStringLiteral("customerSearch"), view), 1);
    // As with the item search, the text is restored before the connection, so it does not reload
    // the list twice.
    edit->setText(m_customerSearch);
    connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_customerSearch = text;
        reloadPickers();
    });
    connect(scan, &QAbstractButton::clicked, this, [this] { start(scanMemberCard(), "sale/memberCard"); });
    header->addSpacing(15);
    auto* add = new QPushButton(textSale("add"), view);
    add->setObjectName(QStringLiteral("addCustomer"));
    add->setProperty("kit", QStringLiteral("text"));
    add->setIcon(BaseIcons::namedIcon(QStringLiteral("add"), AppColors::primary(), 18));
    connect(add, &QPushButton::clicked, this, [this] { start(openCustomerForm(std::nullopt), "sale/newCustomer"); });
    header->addWidget(add);
    column->addLayout(header);

    BaseListView* list = pickerList(QStringLiteral("customerList"), 64, SaleCustomerSync{});
    connect(list, &BaseListView::rowActivated, this, [this](int row) {
        const int at = m_pickerModel->snapshotIndex(row);
        if (at >= 0 && size_t(at) < m_shownCustomers.size())
            Orders::getInstance().updateCustomer(m_shownCustomers[size_t(at)]);
    });
    connect(list, &BaseListView::actionActivated, this, [this](int row) {
        const int at = m_pickerModel->snapshotIndex(row);
        if (at >= 0 && size_t(at) < m_shownCustomers.size())
            start(openCustomerForm(m_shownCustomers[size_t(at)].id().toHex()), "sale/customerInfo");
    });
    column->addWidget(m_pickerStack, 1);
    reloadPickers();
    return view;
}

void SalePage::reloadPickers()
{
    if (!m_pickerList)
        return;
    if (m_view == staffView) {
        // Staff are listed in full, in StaffDao's order, with no search. The model gets its own
        // shared copy, while m_shownStaff keeps the copy the row handlers read.
        const QList<Staff> all = StaffDao::all();
        m_shownStaff.assign(all.begin(), all.end());
        auto rows = std::make_shared<std::vector<Staff>>(m_shownStaff);
        std::vector<int> shown(rows->size());
        for (size_t i = 0; i < shown.size(); ++i)
            shown[i] = int(i);
        m_pickerModel->setSnapshot<Staff>(
            rows, shown,
            [](const Staff& staff) {
                LiveListModel::Roles roles;
                const QString name = staff.name().value_or(QString());
                roles[ListRole::Title] = Formats::spell(name);
                markChosen(roles, StaffExtension::selectedInHeader(staff), name);
                return roles;
            },
            [](const Staff& staff) { return quint64(qHash(staff.id().value_or(QString()))); });
        m_pickerStack->showState(rows->empty() ? LoadStateStack::Shown::empty : LoadStateStack::Shown::content);
        return;
    }
    if (m_view == customerView) {
        // The lower-cased needle is looked for in name, phone, code and email joined together, and
        // an empty needle matches every customer. Because the fields are joined, a match can span
        // two of them: name "Ani" with a phone starting "08" matches "ni08".
        const QString needle = m_customerSearch.toLower();
        m_shownCustomers.clear();
        for (const Customer& c : CustomerDao::all()) {
            const QString haystack = (c.name().value_or(QString()) + c.phone().value_or(QString())
                                      + c.code().value_or(QString()) + c.email().value_or(QString()))
                                         .toLower();
            if (haystack.contains(needle))
                m_shownCustomers.push_back(c);
        }
        auto rows = std::make_shared<std::vector<Customer>>(m_shownCustomers);
        std::vector<int> shown(rows->size());
        for (size_t i = 0; i < shown.size(); ++i)
            shown[i] = int(i);
        m_pickerModel->setSnapshot<Customer>(
            rows, shown,
            [](const Customer& c) {
                LiveListModel::Roles roles;
                const QString name = c.name().value_or(QString());
                roles[ListRole::Title] = Formats::spell(name);
                if (!c.phone().value_or(QString()).isEmpty())
                    roles[ListRole::Subtitle] = *c.phone();
                markChosen(roles, CustomerExtension::selected(c), name);
                if (c.membership())
                    roles[ListRole::TrailingIcon] = QStringLiteral("card_membership");
                roles[ListRole::Action] = 1;
                roles[ListRole::ActionIcon] = QStringLiteral("info");
                return roles;
            },
            [](const Customer& c) { return quint64(qHash(c.id().toHex())); });
        m_pickerStack->showState(rows->empty() ? LoadStateStack::Shown::empty : LoadStateStack::Shown::content);
    }
}

void SalePage::updateCart()
{
    // Only the narrow layout has a cart button.
    if (!m_cart)
        return;
    const Order* order = Orders::getInstance().currentOrder();
    // Shown only for an open order with at least one line; it shows the number of lines, not the
    // sum of the quantities, and the order total.
    const bool show = order && !order->details().isEmpty();
    m_cart->setVisible(show);
    if (show)
        m_cart->setContent(Formats::spell(qint64(order->details().size())) + QLatin1Char(' ') + textSale("item"),
                           Formats::spell(order->total()));
}

void SalePage::orderChanged()
{
    // Quantities, add buttons and selection marks follow the open order.
    m_model->invalidate();
    updateCart();
    reloadPickers();
}

void SalePage::onState()
{
    // The controller is app-wide: only the screen on show reacts.
    if (!isVisible())
        return;
    // Only the success states are acted on here; the loading and finished states are handled by
    // RequestView.
    const SaleState& state = m_bloc.state();
    if (std::holds_alternative<SaleItemSyncSuccess>(state)) {
        refresh();
    } else if (std::holds_alternative<SaleCustomerSyncSuccess>(state)
               || std::holds_alternative<SaleStaffSyncSuccess>(state)) {
        reloadPickers();
    } else if (const auto* web = std::get_if<SaleScanSelfServiceOrderSuccess>(&state)) {
        // The scanned order becomes the open order only after the success overlay has been
        // awaited, and touch is then called on the order Orders now holds. The coroutine never
        // uses the page, so it runs on even if the page is gone.
        Order order = web->order;
        start(
            [](QPointer<SalePage> self, Order order) -> QCoro::Task<void> {
                QCoro::Task<> shown = BaseOverlays::success(textSale("order_successfully_scanned"));
                co_await std::move(shown);
                Orders::getInstance().setCurrentOrder(std::move(order));
                if (Order* current = Orders::getInstance().currentOrder())
                    Orders::getInstance().touch(*current);
                Q_UNUSED(self);
            }(this, std::move(order)),
            "sale/scannedOrder");
    } else if (const auto* kiosk = std::get_if<SaleScanEkioskOrderSuccess>(&state)) {
        Order order = kiosk->order;
        start(
            [](QPointer<SalePage> self, Order order) -> QCoro::Task<void> {
                QCoro::Task<> shown = BaseOverlays::success(textSale("order_successfully_scanned"));
                co_await std::move(shown);
                Orders::getInstance().setCurrentOrder(std::move(order));
                if (Order* current = Orders::getInstance().currentOrder())
                    Orders::getInstance().touch(*current);
                Q_UNUSED(self);
            }(this, std::move(order)),
            "sale/scannedOrder");
    }
}

QCoro::Task<void> SalePage::addFromTile(int row)
{
    QPointer<SalePage> self(this);
    // row is the grid's row; snapshotIndex turns it into a catalogue position, and -1 or a
    // position past the current catalogue ends here.
    const int at = m_model->snapshotIndex(row);
    if (at < 0 || at >= m_catalogue->size())
        co_return;
    // The item and channel are copied before the first co_await, since the catalogue and the
    // channel can change, or the page can go, while the dialog or editor is open.
    const Item item = m_catalogue->items[size_t(at)];
    const api::ChannelItem channel = *m_channel;
    if (isDepositItem(item)) {
        QCoro::Task<void> dialog = sale::depositDialog(channel);
        co_await std::move(dialog);
    } else {
        QCoro::Task<void> editing = openEditor(ItemDao::unmanaged(item), channel);
        co_await std::move(editing);
    }
    // After the awaits, the page is touched only through self and only while it still exists.
    if (self)
        self->m_model->invalidate();
}

QCoro::Task<void> SalePage::openEditor(Item item, api::ChannelItem channel)
{
    router::Router* r = routerFor(this);
    if (!r)
        co_return;
    QCoro::Task<router::Value> editing = r->push(routes::sale::item, ItemRoute::extraOf(item, channel));
    co_await std::move(editing);
}

QCoro::Task<std::optional<QString>> SalePage::addByCode(QString code)
{
    QPointer<SalePage> self(this);
    // sale::addByCode looks up the code; this page supplies only how to open the editor. The
    // callback holds a QPointer because the scanner can outlive the page.
    QCoro::Task<std::optional<QString>> added
        = sale::addByCode(code, *m_channel, [self](Item item, api::ChannelItem channel) -> QCoro::Task<void> {
              if (!self)
                  co_return;
              QCoro::Task<void> editing = self->openEditor(std::move(item), std::move(channel));
              co_await std::move(editing);
              // The editor is closed: the scanner under it closes too, back to the sale screen.
              if (self) {
                  self->m_model->invalidate();
                  if (router::Router* r = routerFor(self); r && r->location() == routes::sale::scanner)
                      r->pop();
              }
          });
    co_return co_await std::move(added);
}

QCoro::Task<std::optional<QString>> SalePage::selectMemberByCard(QString code)
{
    const QDateTime now = QDateTime::currentDateTime();
    for (const Customer& c : m_shownCustomers) {
        // The search covers only the customers the picker shows now (after its search), matched on
        // membership code. A card whose expiry has passed is skipped, and the first valid match
        // becomes the order's customer. Returning no text means success; the text is what the
        // scanner reports when no match is found.
        if (c.membershipCode() != code)
            continue;
        const auto& expiry = c.membershipExpirationDate();
        // The expiry is in microseconds, and dividing by 1000 gives the milliseconds QDateTime
        // takes; a card with no expiry is never skipped for it.
        if (expiry && QDateTime::fromMSecsSinceEpoch(expiry->micros() / 1000) <= now)
            continue;
        Orders::getInstance().updateCustomer(c);
        co_return std::nullopt;
    }
    co_return textSale("data_is_not_found");
}

// Opens the scanner with one of this screen's code readers; a code read after the screen is gone
// is dropped.
QCoro::Task<void> SalePage::scanWith(ScannerMode mode, CodeReader read)
{
    router::Router* r = routerFor(this);
    if (!r)
        co_return;
    QPointer<SalePage> self(this);
    QCoro::Task<router::Value> scanning = r->push(
        routes::sale::scanner, ScannerRoute::extraOf(mode, [self, read](QString code) {
            // read is a pointer to a member function, called on the page only while the page still
            // exists.
            return [](QPointer<SalePage> self, CodeReader read, QString code) -> QCoro::Task<std::optional<QString>> {
                if (!self)
                    co_return std::nullopt;
                QCoro::Task<std::optional<QString>> answer = (self.data()->*read)(std::move(code));
                co_return co_await std::move(answer);
            }(self, read, std::move(code));
        }));
    co_await std::move(scanning);
}

QCoro::Task<void> SalePage::openScanner()
{
    // Continuous mode keeps the scanner open, so each code read adds its item; member cards use
    // single mode.
    QCoro::Task<void> scanning = scanWith(ScannerMode::continuous, &SalePage::addByCode);
    co_await std::move(scanning);
}

QCoro::Task<void> SalePage::scanMemberCard()
{
    QCoro::Task<void> scanning = scanWith(ScannerMode::single, &SalePage::selectMemberByCard);
    co_await std::move(scanning);
}

QCoro::Task<void> SalePage::scanOrder()
{
    QPointer<SalePage> self(this);
    QWidget* anchor = findChild<QWidget*>(QStringLiteral("orderScanMenu"));
    const QString scanIcon = QStringLiteral("qr_code_scanner");
    QCoro::Task<std::optional<QVariant>> chosen
        = BasePopupMenus::show(this,
                               {{0, textSale("scan_order_from_web"), scanIcon, kScanMenuRowHeight},
                                {1, textSale("scan_order_from_ekiosk"), scanIcon, kScanMenuRowHeight}},
                               anchor ? anchor : this);
    const std::optional<QVariant> choice = co_await std::move(chosen);
    if (!self || !choice)
        co_return;
    // An order scan is refused while an order is open, after the menu choice and before the
    // scanner opens.
    if (Orders::getInstance().currentOrder()) {
        QCoro::Task<> refused
            = BaseOverlays::error(textSale("web_order_qr_scan_failed_because_there_is_an_ongoing_transaction"));
        co_await std::move(refused);
        co_return;
    }
    router::Router* r = routerFor(this);
    if (!r)
        co_return;
    const bool kiosk = choice->toInt() == 1;
    SaleBloc* controller = &m_bloc;
    QCoro::Task<router::Value> scanning
        = r->push(routes::sale::scanner, ScannerRoute::extraOf(ScannerMode::single, [controller, kiosk](QString code) {
                      return [](SaleBloc* controller, bool kiosk, QString code) -> QCoro::Task<std::optional<QString>> {
                          if (kiosk)
                              controller->add(SaleScanEkioskOrder{std::move(code)});
                          else
                              controller->add(SaleScanSelfServiceOrder{std::move(code)});
                          co_return std::nullopt;
                      }(controller, kiosk, std::move(code));
                  }));
    co_await std::move(scanning);
}

QCoro::Task<void> SalePage::chooseChannel()
{
    QPointer<SalePage> self(this);
    SpinnerItems items;
    if (Privates::hasCurrentOutlet()) {
        for (const api::ChannelItem& c : Privates::currentOutlet().channels) {
            auto entry = SpinnerItem::make(QVariant::fromValue(c.id), Formats::spell(c.name.value_or(QString())));
            entry->data = c;
            entry->selected = c.id == m_channel->id;
            items.append(entry);
        }
    }
    QCoro::Task<SpinnerItemPtr> chosen = BaseSheets::spinner(this, items, textSale("channel"));
    const SpinnerItemPtr choice = co_await std::move(chosen);
    if (!self || !choice)
        co_return;
    // The channel is rebuilt from the chosen entry: the id comes from its value, and the name from
    // the stored ChannelItem when the data holds one, else from the spelled title.
    api::ChannelItem channel;
    channel.id = choice->value.toLongLong();
    channel.name = choice->title;
    if (const auto* original = std::any_cast<api::ChannelItem>(&choice->data))
        channel.name = original->name;
    self->setChannel(channel);
}

QCoro::Task<void> SalePage::chooseCategory()
{
    QPointer<SalePage> self(this);
    SpinnerItems items;
    const QList<Category> list = categoryList();
    for (int i = 0; i < list.size(); ++i) {
        auto entry = SpinnerItem::make(QVariant::fromValue(list[i].id), list[i].name);
        entry->data = i;
        entry->selected = list[i].id == m_categoryId;
        items.append(entry);
    }
    QCoro::Task<SpinnerItemPtr> chosen = BaseSheets::spinner(this, items, textSale("category"));
    const SpinnerItemPtr choice = co_await std::move(chosen);
    if (!self || !choice)
        co_return;
    // The entry's data is its position in categoryList, so adding 2 skips the "all" and favourites
    // chips.
    if (const int* index = std::any_cast<int>(&choice->data))
        self->selectStripEntry(*index + 2);
}

QCoro::Task<void> SalePage::openCart()
{
    QPointer<SalePage> self(this);
    router::Router* r = routerFor(this);
    if (!r)
        co_return;
    QCoro::Task<router::Value> shown = r->push(routes::sale::currentOrder);
    co_await std::move(shown);
    // The open order can change on its own page, so quantities and the cart are refreshed on
    // return.
    if (self)
        self->orderChanged();
}

QCoro::Task<void> SalePage::discardCart()
{
    QPointer<SalePage> self(this);
    QCoro::Task<void> asked = Orders::getInstance().cancelChanges();
    co_await std::move(asked);
    // The navigation stack is left alone if the page is gone, if an order is still open, or if the
    // outlet does not start at the facility screen.
    if (!self || Orders::getInstance().currentOrder() || !startsWithFacility())
        co_return;
    router::Router* r = routerFor(self);
    if (!r)
        co_return;
    // Pops back toward the facility selector at most 32 times and stops as soon as the selector is
    // on top; if the pops run out first, it goes to the selector directly.
    for (int guard = 0; guard < 32 && r->canPop(); ++guard) {
        if (r->location().compare(routes::facility::facilitySelector, Qt::CaseInsensitive) == 0)
            co_return;
        r->pop();
    }
    if (r->location().compare(routes::facility::facilitySelector, Qt::CaseInsensitive) != 0)
        r->go(routes::facility::facilitySelector);
}

QCoro::Task<void> SalePage::openCustomerForm(std::optional<QString> id)
{
    QPointer<SalePage> self(this);
    QCoro::Task<router::Value> form = BaseSideSheet::rightFlow(new CustomerFormPage(std::move(id), true));
    const router::Value saved = co_await std::move(form);
    // A result that is false or absent means nothing was saved, and the pickers are left as they
    // are.
    if (self && router::resultAs<bool>(saved).value_or(false))
        self->reloadPickers();
}

void SalePage::goBack()
{
    router::Router* r = routerFor(this);
    if (!r)
        return;
    // Back pops when there is a page under this one, else it goes to the home route.
    if (r->canPop())
        r->pop();
    else
        r->go(routes::shell::home);
}
