/*
 * Shows one order: either the live open order (no id given) or a stored order looked up by its hex
 * id. The page has a section menu beside or above a panel, and the panel holds the chosen section
 * and a bottom bar of actions. redraw builds the whole content again, unless refreshInPlace finds
 * the frame signature unchanged and only rewrites the lines and the summary figures. shownOrder
 * and editableOrder prefer the stored copy m_saved and otherwise read the singleton's current
 * order, so builders and actions read the order when they run. The actions are coroutines that
 * hold a QPointer to the page and check it after awaits, because a save, a route or a dialog may
 * close the page meanwhile; after a change they call reload or redraw.
 */
#include "quorvel/module/sale/order_detail/order_detail_page.h"

#include "platform/bloc/provider.h"
#include "quorvel/module/sale/order_detail/order_detail_bloc.h"

#include "quorvel/module/sale/item/item_route.h"

#include "quorvel/module/sale/order_detail/order_detail_dialogs.h"
#include "quorvel/module/shell/guidance/guidance_config.h"

#include "quorvel/api/api_manager.h"
#include "quorvel/constant/route_paths.h"
#include "quorvel/helper/device/generals.h"
#include "quorvel/helper/format/formats.h"
#include "quorvel/helper/preference/app_settings.h"
#include "quorvel/helper/session/privates.h"
#include "quorvel/holder/checklist_paper_print_holder.h"
#include "quorvel/holder/label_print_holder.h"
#include "quorvel/holder/order_print_holder.h"
#include "quorvel/order/decimal128_extension.h"
#include "quorvel/order/display_texts.h"
#include "quorvel/order/order_amounts.h"
#include "quorvel/order/order_extension.h"
#include "quorvel/order/order_json.h"
#include "quorvel/order/order_line_display.h"
#include "quorvel/order/order_ports.h"
#include "quorvel/order/orders.h"
#include "quorvel/peripheral/print_dispatch.h"
#include "quorvel/realm/customer_dao.h"
#include "quorvel/realm/dao_support.h"
#include "quorvel/realm/item_dao.h"
#include "quorvel/realm/order_dao.h"
#include "quorvel/realm/realms.h"
#include "quorvel/realm/sync_queue_dao.h"
#include "quorvel/widget/order_detail_widget.h"
#include "quorvel/widget/order_lines_view.h"
#include "quorvel/widget/payment_type_item_widget.h"
#include "quorvel/widget/receipt_image_share.h"

#include "base/src/navigation/dimensions.h"
#include "base/src/theme/app_colors.h"
#include "base/src/widget/base_icons.h"
#include "base/src/widget/base_overlays.h"
#include "base/src/widget/base_popup_menus.h"
#include "base/src/widget/base_text_field.h"
#include "base/src/widget/base_theme.h"
#include "base/src/widget/base_widgets.h"
#include "base/src/widget/dotted_line.h"
#include "base/src/widget/global_loader.h"
#include "base/src/widget/rounded_box.h"
#include "base/src/widget/text_controller.h"
#include "platform/i18n/translator.h"
#include "platform/prefs/store.h"
#include "platform/router/router.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace OrderDetailRules;

namespace {

QLabel* textOrderDetail(const QString& value, int size, int weight = 400, const QString& tone = {})
{
    return BaseTheme::label(value, size, weight, tone);
}

// Lays the children out in a row without margins. A null entry becomes a stretch of factor 1, so
// {a, nullptr, b} pins a to the left and b to the right, and {tag, nullptr} keeps a tag at its own
// width.
QWidget* hbox(const QList<QWidget*>& children, int spacing = 8)
{
    auto* w = new QWidget;
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    for (QWidget* child : children) {
        if (child)
            row->addWidget(child);
        else
            row->addStretch(1);
    }
    return w;
}

// A small pill: the tint fills a box with corner radius 6 and a transparent border. The bold
// 12-point text inside is named "text" so styles and lookups by name can reach it.
RoundedBox* tag(const QString& value, QColor tint, const QString& objectName)
{
    auto* box = new RoundedBox([tint] { return tint; }, [] { return QColor(Qt::transparent); }, 6);
    box->setObjectName(objectName);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(8, 2, 8, 2);
    QLabel* label = textOrderDetail(value, 12, 700);
    label->setObjectName(QStringLiteral("text"));
    row->addWidget(label);
    return box;
}

// Returns a copy of the colour with its alpha replaced, not multiplied. Any alpha the input had is
// lost, and 0.18 gives a fill about 18 percent opaque over whatever lies behind.
QColor tinted(const QColor& c, double alpha = 0.18)
{
    QColor out = c;
    out.setAlphaF(alpha);
    return out;
}

// The labelled box: muted label above the value in bold, "N/A" when there is none.
QWidget* twoRow(const QString& label, const QString& value, const QString& objectName, bool alignEnd = false)
{
    auto* box
        = new RoundedBox([] { return AppColors::surfaceContainer(); }, [] { return AppColors::outlineVariant(); }, 8);
    box->setObjectName(objectName);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(2);
    // The same alignment goes to both label and value. The facility box (alignEnd true) reads from
    // the right edge, while the customer box beside it reads from the left.
    const Qt::Alignment align = alignEnd ? Qt::AlignRight : Qt::AlignLeft;
    QLabel* top = textOrderDetail(label, 12, 400, QStringLiteral("variant"));
    top->setAlignment(align);
    column->addWidget(top);
    // An empty value still takes a row, shown as N/A in the muted tone, so the box keeps its
    // height.
    QLabel* bottom = value.isEmpty() ? textOrderDetail(QStringLiteral("N/A"), 14, 700, QStringLiteral("variant"))
                                     : textOrderDetail(value, 14, 700);
    bottom->setObjectName(QStringLiteral("value"));
    bottom->setAlignment(align);
    bottom->setWordWrap(true);
    column->addWidget(bottom);
    return box;
}

// A summary line: the label, then a dotted leader that takes all spare width and is aligned to the
// row's bottom, then the bold value. The value label is named "value" because buildSummary finds
// it by that name and keeps it for in-place refreshes.
QWidget* summaryRowOrderDetail(const QString& label, const QString& value, const QString& objectName,
                               bool boldLabel = false)
{
    auto* row = new QWidget;
    row->setObjectName(objectName);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    QLabel* l = textOrderDetail(label, 14, boldLabel ? 700 : 400);
    l->setObjectName(QStringLiteral("label"));
    layout->addWidget(l);
    layout->addWidget(new DottedLine, 1, Qt::AlignBottom);
    QLabel* v = textOrderDetail(value, 14, 700);
    v->setObjectName(QStringLiteral("value"));
    layout->addWidget(v);
    return row;
}

// A one-pixel rule between sections. Its colour comes from whatever styling matches the kit
// property, not from this code.
QFrame* dividerOrderDetail()
{
    auto* line = new QFrame;
    line->setProperty("kit", QStringLiteral("divider"));
    line->setFixedHeight(1);
    return line;
}

// A tinted action: the tint laid over the surface, so it reads in light and dark alike.
QPushButton* actionButton(const QString& objectName, const QString& label, const QString& icon, QColor tint)
{
    auto* button = new QPushButton(label);
    button->setObjectName(objectName);
    const QColor surface = AppColors::surface();
    // Blends the tint into the surface channel by channel, with a as the tint's share. A tint of
    // (1, 0.5, 0) over a white surface at 0.22 gives (1, 0.89, 0.78); the hover colour uses 0.32,
    // one step stronger. The surface is read once, when the button is built, which is why a theme
    // change has to rebuild the page.
    auto mix = [&](double a) {
        return QColor::fromRgbF(tint.redF() * a + surface.redF() * (1 - a),
                                tint.greenF() * a + surface.greenF() * (1 - a),
                                tint.blueF() * a + surface.blueF() * (1 - a));
    };
    // Text and icon colour: the tint made lighter by a factor of 150 percent on a dark theme and
    // darker on a light one, so it stands out against the faint background mix.
    const QColor fg = AppColors::darkMode() ? tint.lighter(150) : tint.darker(150);
    button->setIcon(BaseIcons::namedIcon(icon, fg, 20));
    button->setMinimumHeight(44);
    button->setCursor(Qt::PointingHandCursor);
    // %1 is the resting background, %2 the text colour and %3 the hover background, filled in that
    // order by arg.
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 8px;"
                                         " padding: 0 18px; font-weight: 700; }"
                                         "QPushButton:hover { background: %3; }")
                              .arg(mix(0.22).name(), fg.name(), mix(0.32).name()));
    return button;
}

// A 40 by 40 flat tool button with a 22-pixel icon in the on-surface colour. Auto-raise keeps it
// frameless until it is hovered.
QToolButton* iconButtonOrderDetail(const QString& objectName, const QString& icon, const QString& tooltip)
{
    auto* button = new QToolButton;
    button->setObjectName(objectName);
    button->setIcon(BaseIcons::namedIcon(icon, AppColors::onSurface(), 22));
    button->setToolTip(tooltip);
    button->setAutoRaise(true);
    button->setFixedSize(40, 40);
    return button;
}

// The channel handed to the item screen and to saved lines. An order with no channel falls back to
// id 1 and the name INSTORE.
api::ChannelItem channelOf(const Order& order)
{
    api::ChannelItem channel;
    channel.id = order.channel() ? order.channel()->id() : 1;
    channel.name = order.channel() ? order.channel()->name() : QStringLiteral("INSTORE");
    return channel;
}

// Midnight at the start of the given day in local time, so a picked due date carries no time of
// day.
objectdb::Timestamp startOfDay(const QDate& date)
{
    return objectdb::Timestamp::fromDateTime(QDateTime(date, QTime(0, 0)));
}

// Kept apart from the page: the page may be gone (closed after a save) while a print runs.
QCoro::Task<void> printChosen(Order order, PrintChoices choices)
{
    // Both counts come from the options dialog and are passed as checklist copies, then receipt
    // copies. Labels are a second print, made only when at least one was asked for.
    co_await OrderExtension::printReceipt(order, choices.checklist, choices.receipt, true);
    if (choices.label > 0)
        co_await OrderExtension::printLabel(order, choices.label);
}

// The lambda captures the order by value, so the dialog does not depend on the page. Each press of
// print in the dialog runs printChosen with that order, and the task ends when the dialog is
// closed.
QCoro::Task<void> printOptionsFor(Order order)
{
    QCoro::Task<void> dialog
        = OrderDetailDialogs::printOptions([order](PrintChoices choices) { return printChosen(order, choices); });
    co_await std::move(dialog);
}

} // namespace

OrderDetailPage::OrderDetailPage(std::optional<QString> id, QWidget* parent) : QWidget(parent), m_id(std::move(id))
{
    setObjectName(QStringLiteral("OrderDetailPage"));
    bloc::controller<OrderDetailBloc>(); // the screen builds under its controller, whose state never changes
    // A plain QWidget paints a style-sheet background only when WA_StyledBackground is set, so the
    // kit background can show.
    setProperty("kit", QStringLiteral("background"));
    setAttribute(Qt::WA_StyledBackground);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    // The page's icons and tints are drawn in the theme's colours when built: a theme change
    // builds it again, so an entry that cannot be used stays fainter than one that can.
    connect(&BaseTheme::instance(), &BaseTheme::changed, this, [this] {
        // An empty signature never matches one that frameSignature builds, so the next redraw
        // rebuilds instead of refreshing in place. The redraw is queued and runs after the theme's
        // change signal has returned.
        m_frameSignature.clear();
        QMetaObject::invokeMethod(this, &OrderDetailPage::redraw, Qt::QueuedConnection);
    });
    // A stored order is read once here and again after each action that changes it. The open order
    // is followed live through Orders::changed instead.
    if (m_id) {
        reload();
    } else {
        connect(&Orders::getInstance(), &Orders::changed, this, [this] {
            // reload returns before setting m_saved when there is no id, so in this mode the guard
            // passes and every change of the open order reaches redraw.
            if (!m_saved)
                redraw();
        });
        redraw();
    }
}

OrderDetailPage::~OrderDetailPage() = default;

const Order* OrderDetailPage::shownOrder() const
{
    // The pointer points into m_saved and stays valid only until the next reload replaces it. The
    // current order may be null when nothing is open.
    if (m_saved)
        return &*m_saved;
    return Orders::getInstance().currentOrder();
}

Order* OrderDetailPage::editableOrder()
{
    if (m_saved)
        return &*m_saved;
    return Orders::getInstance().currentOrder();
}

void OrderDetailPage::setMenuIndex(int index)
{
    // Without an id only the general section is allowed; any other index is ignored, matching the
    // disabled buttons of buildMenu.
    if (index != general && !m_id)
        return;
    m_menuIndex = index;
    redraw();
}

void OrderDetailPage::reload()
{
    if (!m_id)
        return;
    // An id the store does not hold shows the open order, or the empty view.
    const std::optional<objectdb::ObjectId> oid = objectdb::ObjectId::fromHex(*m_id);
    m_saved = oid ? OrderDao::find(*oid) : std::nullopt;
    redraw();
}

bool OrderDetailPage::narrow() const
{
    // The breakpoint is judged on the window's width, so the page switches layout together with
    // the window.
    return Dimensions::isMobileWidth(window() ? window()->width() : width());
}

void OrderDetailPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Only crossing the mobile breakpoint rebuilds the page; other resizes are left to the
    // layouts.
    if (narrow() != m_lastNarrow)
        redraw();
}

void OrderDetailPage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A palette or style change only repaints. Rebuilding with the new colours comes from the
    // BaseTheme::changed connection in the constructor.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        update();
}

BottomBar OrderDetailPage::bottomBar() const
{
    const Order* order = shownOrder();
    // No order, or no current outlet, gives an empty bar, which buildBottomBar returns hidden.
    if (!order || !Privates::hasCurrentOutlet())
        return {};
    return OrderDetailRules::bottomBar(*order, m_id.has_value(), Privates::currentOutlet());
}

QList<MenuEntry> OrderDetailPage::menuEntries() const
{
    const Order* order = shownOrder();
    if (!order)
        return {};
    // The status route depends on whether the store holds the order right now and whether its sync
    // is still queued. recordStatus works out the same route when the entry is used, so the menu
    // and the action agree.
    const QString hex = order->id().toHex();
    const bool storedNow = Realms::get().find<Order>(order->id()).has_value();
    return OrderDetailRules::menu(*order, m_id.has_value(), statusRoute(storedNow, SyncQueueDao::pending(hex)));
}

void OrderDetailPage::redraw()
{
    // A redraw asked for while one is building is dropped, so a signal fired during the build
    // cannot start a second build over half-built widgets.
    if (m_building)
        return;
    m_building = true;
    // A change of the open order that leaves the page's shape as it was (a quantity, a price)
    // only re-reads the lines and the figures: the page is not built again.
    if (const Order* shown = shownOrder(); shown && refreshInPlace(*shown)) {
        // The guard is lowered and redrawn is emitted on this path too, so listeners see the
        // in-place refresh like a full rebuild.
        m_building = false;
        emit redrawn();
        return;
    }
    // Saved before anything is built, because buildMenu's orientation, frameSignature and
    // resizeEvent all read it.
    m_lastNarrow = narrow();
    if (m_content) {
        // The old content is hidden at once but deleted on a later turn of the event loop. A click
        // on one of its own buttons may have started this redraw, and that button's signal is
        // still running.
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("orderDetailContent"));
    // Added to the root column from the constructor, after the old content, which is already
    // hidden.
    layout()->addWidget(m_content);
    const Order* order = shownOrder();
    if (!order) {
        auto* column = new QVBoxLayout(m_content);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(BaseWidgets::noData());
        // The empty view has no lines view, so m_lines is cleared and refreshInPlace does not use
        // a widget that is being deleted.
        m_lines = nullptr;
    } else {
        // On a narrow page the menu sits above the panel; on a wide page it sits to the left of
        // the panel.
        QBoxLayout* box = m_lastNarrow ? static_cast<QBoxLayout*>(new QVBoxLayout(m_content))
                                       : static_cast<QBoxLayout*>(new QHBoxLayout(m_content));
        box->setContentsMargins(8, 8, 8, 8);
        box->setSpacing(8);
        box->addWidget(buildMenu(m_lastNarrow));
        auto* panel
            = new RoundedBox([] { return AppColors::surface(); }, [] { return AppColors::outlineVariant(); }, 12);
        panel->setObjectName(QStringLiteral("orderDetailPanel"));
        auto* column = new QVBoxLayout(panel);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        // The body takes all the height the bottom bar leaves, which keeps the bar at the foot of
        // the panel.
        column->addWidget(buildBody(*order), 1);
        column->addWidget(buildBottomBar(*order));
        box->addWidget(panel, 1);
        // Recorded only after the build, as the reference that the next refreshInPlace compares
        // against.
        m_frameSignature = frameSignature(*order);
        // The tour of this screen: its save and payment buttons, as far as not shown yet.
        if (!m_id && bottomBar().save)
            Guidances::startShowCase({Guidance::orderDetailSave, Guidance::orderDetailPayment});
    }
    m_content->show();
    m_building = false;
    emit redrawn();
}

QWidget* OrderDetailPage::buildMenu(bool narrowLayout)
{
    auto* menu = new QWidget;
    menu->setObjectName(QStringLiteral("sectionMenu"));
    QBoxLayout* box = narrowLayout ? static_cast<QBoxLayout*>(new QHBoxLayout(menu))
                                   : static_cast<QBoxLayout*>(new QVBoxLayout(menu));
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(4);
    if (narrowLayout) {
        // On a narrow layout the menu is a row, led by a back button that pops this page off its
        // router.
        QToolButton* back
            = iconButtonOrderDetail(QStringLiteral("back"), QStringLiteral("arrow_back"), i18n::tr("back"));
        connect(back, &QToolButton::clicked, this, [this] { router::Router::popFrom(this); });
        box->addWidget(back);
    }
    struct Entry {
        Section section;
        const char* key;
        const char* icon;
    };
    // The listed order is the order of the buttons. Each entry pairs a section with its
    // translation key and its icon name.
    const Entry entries[] = {{general, "general", "info"},
                             {receipt, "receipt", "receipt"},
                             {checklistPaper, "checklist_paper", "task_alt"},
                             {label, "label", "label"},
                             {fulfillmentStatus, "fulfillment_status", "local_shipping"}};
    for (const Entry& e : entries) {
        const QString key = QString::fromLatin1(e.key);
        QString icon = QString::fromLatin1(e.icon);
        const bool chosen = m_menuIndex == e.section;
        QToolButton* button = iconButtonOrderDetail(QStringLiteral("menu_") + key,
                                                    chosen ? icon : icon + QStringLiteral("_outlined"), i18n::tr(key));
        // When BaseIcons has nothing named after the button's object name, an unchosen entry shows
        // the plain icon in the muted colour instead of the outlined one.
        if (!BaseIcons::hasNamed(button->objectName()) && !chosen)
            button->setIcon(BaseIcons::namedIcon(icon, AppColors::onSurfaceVariant(), 22));
        // The chosen entry is redrawn at 24 pixels in the primary colour, over whatever icon was
        // set above.
        if (chosen)
            button->setIcon(BaseIcons::namedIcon(icon, AppColors::primary(), 24));
        button->setCheckable(true);
        button->setChecked(chosen);
        // Every section except general needs a stored order, so without an id these buttons are
        // disabled.
        button->setEnabled(e.section == general || m_id.has_value());
        const int index = e.section;
        // The section is captured by value as an int, so each button sets its own index.
        connect(button, &QToolButton::clicked, this, [this, index] { setMenuIndex(index); });
        box->addWidget(button);
    }
    box->addStretch(1);
    return menu;
}

QWidget* OrderDetailPage::buildBody(const Order& order)
{
    switch (m_menuIndex) {
    case general:
        return buildGeneral(order);
    case receipt: {
        // The receipt preview is built from the order as it is now. The share button keeps this
        // build, while email and print read the order again when they are pressed.
        const OrderPrintHolder document = OrderPrintHolder::build(order, false);
        QToolButton* share = iconButtonOrderDetail(QStringLiteral("share"), QStringLiteral("share"), i18n::tr("share"));
        QToolButton* email = iconButtonOrderDetail(QStringLiteral("email"), QStringLiteral("email"), i18n::tr("email"));
        QToolButton* print = iconButtonOrderDetail(QStringLiteral("print"), QStringLiteral("print"), i18n::tr("print"));
        connect(share, &QToolButton::clicked, this, [document] {
            auto task = ReceiptImageShare::share(document);
            Q_UNUSED(task);
        });
        connect(email, &QToolButton::clicked, this, [this] {
            if (auto* router = router::Router::of(this)) {
                router::Extra extra;
                // The route is handed a pointer to the page's order (the stored copy or the open
                // order), not a copy.
                extra.set(QStringLiteral("order"), editableOrder());
                auto task = router->push(routes::orders::sendReceiptByEmail, extra);
                Q_UNUSED(task);
            }
        });
        connect(print, &QToolButton::clicked, this, [this] {
            auto task = printReceipt();
            Q_UNUSED(task);
        });
        // release hands the ticket widget to buildDocument, whose layout becomes its parent.
        QWidget* ticket = document.ticketWidget().release();
        // On a narrow page the paper takes the width there is inside the section's margins.
        OrderPrintHolder::fitTicketWidth(ticket, width() > 0 ? width() - 64 : 0);
        return buildDocument(i18n::tr("receipt"), ticket, {share, email, print});
    }
    case checklistPaper: {
        // A preview takes no line: only a print the printer took records lines as printed.
        const ChecklistPaperPrintHolder document = ChecklistPaperPrintHolder::build(true, std::nullopt, order);
        QToolButton* print = iconButtonOrderDetail(QStringLiteral("print"), QStringLiteral("print"), i18n::tr("print"));
        connect(print, &QToolButton::clicked, this, [this] {
            auto task = printChecklist();
            Q_UNUSED(task);
        });
        return buildDocument(i18n::tr("checklist_paper"), document.ticketWidget().release(), {print});
    }
    case label: {
        // The label preview is built from the order alone, like the checklist preview above.
        const LabelPrintHolder document = LabelPrintHolder::build(true, std::nullopt, std::nullopt, order);
        QToolButton* print = iconButtonOrderDetail(QStringLiteral("print"), QStringLiteral("print"), i18n::tr("print"));
        connect(print, &QToolButton::clicked, this, [this] {
            auto task = printLabels();
            Q_UNUSED(task);
        });
        return buildDocument(i18n::tr("label"), document.ticketWidget().release(), {print});
    }
    case fulfillmentStatus:
        return buildFulfillment(order);
    default:
        return new QWidget;
    }
}

// A section made of a header (the title, then its action widgets at the right) over a scroll area
// that holds the view. A paper view keeps its own width, centred at the top; any other view is
// stretched to the full width, which is what the fulfilment list asks for with paper false.
QWidget* OrderDetailPage::buildDocument(const QString& title, QWidget* view, const QList<QWidget*>& actions, bool paper)
{
    auto* section = new QWidget;
    section->setObjectName(QStringLiteral("documentSection"));
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new RoundedBox([] { return AppColors::surface(); }, [] { return AppColors::outlineVariant(); }, 0,
                                  RoundedBox::bottom);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(16, 6, 8, 6);
    QLabel* heading = textOrderDetail(title, 16, 700);
    heading->setObjectName(QStringLiteral("sectionTitle"));
    row->addWidget(heading, 1);
    for (QWidget* action : actions)
        row->addWidget(action);
    column->addWidget(header);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("documentScroll"));
    // widgetResizable lets the holder follow the size of the scroll area, so the trailing stretch
    // pushes short views to the top.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* holder = new QWidget;
    holder->setProperty("kit", QStringLiteral("background"));
    auto* centre = new QVBoxLayout(holder);
    centre->setContentsMargins(12, 16, 12, 16);
    view->setObjectName(QStringLiteral("documentView"));
    if (paper)
        centre->addWidget(view, 0, Qt::AlignHCenter | Qt::AlignTop);
    else
        centre->addWidget(view);
    centre->addStretch(1);
    holder->setProperty("kit", QStringLiteral("scrollBody"));
    // The viewport paints no background of its own, which leaves the holder's styling visible.
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(holder);
    column->addWidget(scroll, 1);
    return section;
}

QWidget* OrderDetailPage::buildHeader(const Order& order)
{
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("orderHeader"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(16, 12, 8, 8);
    auto* left = new QVBoxLayout;
    left->setSpacing(4);
    left->addWidget(textOrderDetail(i18n::tr("order_id"), 12, 400, QStringLiteral("variant")));
    // A number is shown selectable so it can be copied. An order with no number, or an empty one,
    // shows a "new" tag instead.
    if (order.number() && !order.number()->isEmpty()) {
        QLabel* number = textOrderDetail(*order.number(), 18, 700);
        number->setObjectName(QStringLiteral("orderNumber"));
        number->setTextInteractionFlags(Qt::TextSelectableByMouse);
        left->addWidget(number);
    } else {
        // The null entry is a stretch that keeps the tag at its own width on the left.
        left->addWidget(hbox(
            {tag(i18n::tr("new").toUpper(), tinted(Swatches::green()[500], 0.35), QStringLiteral("newTag")), nullptr}));
    }
    // The date, status and queue number share one row, which is shown only when the order has a
    // date.
    if (order.date()) {
        QList<QWidget*> parts;
        parts << new NamedIconView(
            QStringLiteral("calendar_today"), [] { return AppColors::onSurfaceVariant(); }, 16);
        QLabel* date = textOrderDetail(Formats::dateTimeAlternative(order.date()), 13, 400, QStringLiteral("variant"));
        date->setObjectName(QStringLiteral("orderDate"));
        parts << date;
        const QString status = order.status().value_or(QString());
        if (!status.isEmpty()) {
            parts << tag(status, tinted(OrderExtension::statusSwatch(status)[500], 0.3), QStringLiteral("statusTag"));
        }
        // A missing queue number counts as 0, and only numbers from 1 up get a tag.
        if (order.queueNumber().value_or(0) >= 1)
            parts << tag(QStringLiteral("#") + Formats::spell(*order.queueNumber()),
                         tinted(Swatches::brown()[500], 0.3), QStringLiteral("queueTag"));
        parts << nullptr;
        left->addWidget(hbox(parts, 6));
    }
    row->addLayout(left, 1);
    // The more button appears only when the menu would have entries. runMenu reads the entries
    // again when it is pressed.
    if (!menuEntries().isEmpty()) {
        QToolButton* menu
            = iconButtonOrderDetail(QStringLiteral("orderMenu"), QStringLiteral("more_vert"), i18n::tr("menu"));
        connect(menu, &QToolButton::clicked, this, [this, menu] {
            auto task = runMenu(menu);
            Q_UNUSED(task);
        });
        row->addWidget(menu, 0, Qt::AlignTop);
    }
    return header;
}

QWidget* OrderDetailPage::buildSubHeader(const Order& order)
{
    // A tinted box with one line for the channel and then at most one group of details. A
    // pay-later due date takes precedence over the platform parts, which are tried in the order
    // written.
    auto* box = new RoundedBox([] { return tinted(Swatches::blueGrey()[500], 0.15); },
                               [] { return QColor(Qt::transparent); }, 8);
    box->setObjectName(QStringLiteral("subHeader"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(4);
    column->addWidget(
        hbox({textOrderDetail(i18n::tr("channel"), 13), nullptr, OrderExtension::channelWidget(order, true)}));
    // Adds a row of label and bold value to this box's column, with the value named so it can be
    // found by name.
    auto pair = [&](const QString& label, const QString& value, const QString& name) {
        QLabel* v = textOrderDetail(value, 13, 700);
        v->setObjectName(name);
        column->addWidget(hbox({textOrderDetail(label, 13), nullptr, v}));
    };
    if (order.payLaterDue()) {
        QLabel* due = textOrderDetail(Formats::dateAlternative(*order.payLaterDue()), 13, 700);
        due->setObjectName(QStringLiteral("dueDate"));
        column->addWidget(hbox({new NamedIconView(
                                    QStringLiteral("alarm"), [] { return AppColors::onSurfaceVariant(); }, 16),
                                textOrderDetail(i18n::tr("due_date"), 13), nullptr, due}));
    } else if (order.goFood()) {
        pair(i18n::tr("number"), Formats::spell(order.goFood()->number()), QStringLiteral("platformNumber"));
        pair(i18n::tr("status"), OrderGoFoodExtension::spellStatus(*order.goFood()), QStringLiteral("platformStatus"));
        pair(QStringLiteral("PIN"), Formats::spell(order.goFood()->pin()), QStringLiteral("platformPin"));
    } else if (order.grabFood()) {
        const OrderGrabFood& part = *order.grabFood();
        // The platform number followed by the short number in brackets.
        pair(i18n::tr("number"),
             Formats::spell(part.number()) + QStringLiteral(" (") + Formats::spell(part.shortNumber())
                 + QStringLiteral(")"),
             QStringLiteral("platformNumber"));
        pair(i18n::tr("type"), OrderGrabFoodExtension::spellType(part), QStringLiteral("platformType"));
        pair(i18n::tr("status"), OrderGrabFoodExtension::spellStatus(part), QStringLiteral("platformStatus"));
    } else if (order.grabMart()) {
        const OrderGrabMart& part = *order.grabMart();
        pair(i18n::tr("number"),
             Formats::spell(part.number()) + QStringLiteral(" (") + Formats::spell(part.shortNumber())
                 + QStringLiteral(")"),
             QStringLiteral("platformNumber"));
        pair(i18n::tr("type"), OrderGrabMartExtension::spellType(part), QStringLiteral("platformType"));
        pair(i18n::tr("status"), OrderGrabMartExtension::spellStatus(part), QStringLiteral("platformStatus"));
    }
    return box;
}

QWidget* OrderDetailPage::buildNote(const Order& order)
{
    auto* block = new QWidget;
    block->setObjectName(QStringLiteral("noteBlock"));
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(16, 8, 16, 8);
    column->setSpacing(6);
    // The open order gets an editable note; a stored order shows its note read-only below.
    if (!m_id) {
        column->addWidget(
            hbox({textOrderDetail(i18n::tr("note").toUpper(), 13, 700),
                  tag(i18n::tr("optional"), AppColors::surfaceContainer(), QStringLiteral("optionalTag")), nullptr}));
        // The controller is made once and kept across rebuilds, so the text and its link to the
        // open order survive each redraw. Each edit goes straight into whichever order is current
        // at that moment.
        if (!m_note) {
            m_note = new TextController(this);
            connect(m_note, &TextController::textChanged, this, [](const QString& value) {
                if (Order* cart = Orders::getInstance().currentOrder())
                    cart->setNote(value);
            });
        }
        // Another open order (the last one saved or dropped): its own note, not the last one's.
        if (m_noteFor != order.id()) {
            m_noteFor = order.id();
            m_note->setText(Formats::spell(order.note()));
        }
        // The field itself is built again on each redraw, around the same controller.
        auto* field = new BaseTextField(
            BaseTextField::Options{.controller = m_note,
                                   .label = i18n::tr("example_note_3"),
                                   .prefixIcon = new NamedIconView(
                                       QStringLiteral("note"), [] { return AppColors::onSurfaceVariant(); }, 18)});
        field->setObjectName(QStringLiteral("note"));
        column->addWidget(field);
    } else {
        column->addWidget(textOrderDetail(i18n::tr("note").toUpper(), 13, 700));
        auto* box = new RoundedBox([] { return AppColors::surfaceContainer(); },
                                   [] { return AppColors::outlineVariant(); }, 8);
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(10, 8, 10, 8);
        row->addWidget(new NamedIconView(
            QStringLiteral("note"), [] { return AppColors::onSurfaceVariant(); }, 18));
        QLabel* value = textOrderDetail(Formats::spell(order.note()), 14);
        value->setObjectName(QStringLiteral("noteText"));
        value->setWordWrap(true);
        row->addWidget(value, 1);
        column->addWidget(box);
    }
    return block;
}

namespace {

// One row of the cost summary as shown.
struct SummaryRow {
    // The kind chooses the widget in buildSummary: row and total get a dotted summary line, while
    // payment, refund and change get a payment-type row. Its numeric value goes into shape, so row
    // counts as 0 and total as 1 there.
    enum Kind { row, total, payment, refund, change } kind;
    QString label; // the row label, or the payment type name
    QString value;
    // Shown in italics under a payment or refund row, when present and not empty.
    std::optional<QString> reference;
};
struct Summary {
    std::optional<QString> paymentDate;
    QList<SummaryRow> rows;
    // What decides the widgets: kinds, labels, references and the payment date.
    QString shape() const
    {
        // Values are left out, so two summaries that differ only in amounts share a shape. For
        // example, no payment date, a row labelled A and a total labelled B give "|0A~|1B~".
        QString out = paymentDate.value_or(QString());
        for (const SummaryRow& r : rows)
            out += QLatin1Char('|') + QString::number(r.kind) + r.label + QLatin1Char('~')
                + r.reference.value_or(QString());
        return out;
    }
};

// Builds the rows in display order: cost rows, the total, payments, refunds, then change. An order
// with no cost rows and nothing paid, refunded or given as change yields an empty summary.
Summary summaryOf(const Order& order)
{
    using namespace OrderExtension;
    using D = Decimal128Extension;
    Summary s;
    const bool paid = D::isPositive(amountPaid(order));
    const bool refunded = D::isPositive(amountRefunded(order));
    const bool change = D::isPositive(amountChange(order));
    const CostSummaries rows = costSummaries(order);
    if (rows.isEmpty() && !paid && !refunded && !change)
        return s;
    // The payment date is that of the last payment, and only when that payment has a date.
    if (!order.payments().isEmpty() && order.payments().last().date())
        s.paymentDate = Formats::dateTimeAlternative(order.payments().last().date());
    for (const auto& [label, value] : rows)
        s.rows.append({SummaryRow::row, label, value, std::nullopt});
    // The total row appears only for a positive total.
    if (D::isPositive(order.total()))
        s.rows.append({SummaryRow::total, i18n::tr("total"), Formats::spell(order.total()), std::nullopt});
    // Payments under this name are refunds. They are kept out of the payment rows and shown
    // instead from refunds(order), each under this same name.
    const QString refundName = QStringLiteral("Pengembalian");
    if (paid)
        for (const OrderPayment& payment : order.payments())
            if (payment.paymentTypeName() != refundName)
                s.rows.append({SummaryRow::payment, payment.paymentTypeName(), Formats::spell(payment.amount()),
                               payment.reference()});
    if (refunded)
        for (const OrderPayment& payment : refunds(order))
            s.rows.append({SummaryRow::refund, refundName,
                           Formats::spell(D::negativeToZero(D::negate(payment.amount()))), payment.reference()});
    // The change row carries a fixed payment-type name for PaymentTypeItemWidget to show.
    if (change)
        s.rows.append({SummaryRow::change, QStringLiteral("KEMBALIAN-OFFICIAL"), Formats::spell(amountChange(order)),
                       std::nullopt});
    return s;
}

} // namespace

QWidget* OrderDetailPage::buildSummary(const Order& order)
{
    // m_summaryValues and m_summaryShape are rebuilt on every call, even when no block is
    // returned, so refreshInPlace compares against this build.
    m_summaryValues.clear();
    const Summary summary = summaryOf(order);
    m_summaryShape = summary.shape();
    // With nothing to show, null is returned and the caller adds no block.
    if (summary.rows.isEmpty() && !summary.paymentDate)
        return nullptr;
    auto* block = new RoundedBox([] { return QColor(Qt::transparent); }, [] { return AppColors::outlineVariant(); }, 0,
                                 RoundedBox::top);
    block->setObjectName(QStringLiteral("costSummary"));
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(16, 10, 16, 10);
    column->setSpacing(2);
    column->addWidget(textOrderDetail(i18n::tr("cost_summary").toUpper(), 13, 700));
    if (summary.paymentDate) {
        QLabel* date = textOrderDetail(i18n::tr("payment_date") + QStringLiteral(" : ") + *summary.paymentDate, 12, 400,
                                       QStringLiteral("variant"));
        date->setObjectName(QStringLiteral("paymentDate"));
        column->addWidget(date);
    }
    for (const SummaryRow& r : summary.rows) {
        QWidget* row = nullptr;
        if (r.kind == SummaryRow::row || r.kind == SummaryRow::total) {
            row = summaryRowOrderDetail(r.label, r.value,
                                        r.kind == SummaryRow::total ? QStringLiteral("totalRow")
                                                                    : QStringLiteral("summaryRow"),
                                        r.kind == SummaryRow::total);
        } else {
            row = new QWidget;
            row->setObjectName(r.kind == SummaryRow::payment      ? QStringLiteral("paymentRow")
                                   : r.kind == SummaryRow::refund ? QStringLiteral("refundRow")
                                                                  : QStringLiteral("changeRow"));
            auto* layout = new QVBoxLayout(row);
            layout->setContentsMargins(0, 4, 0, 4);
            layout->setSpacing(0);
            QLabel* value = textOrderDetail(r.value, 14, 700);
            value->setObjectName(QStringLiteral("value"));
            layout->addWidget(hbox({new PaymentTypeItemWidget(r.label, 14, 20, 10), nullptr, value}));
            if (r.reference && !r.reference->isEmpty()) {
                QLabel* ref = textOrderDetail(*r.reference, 12, 400, QStringLiteral("variant"));
                ref->setObjectName(QStringLiteral("reference"));
                QFont f = ref->font();
                f.setItalic(true);
                ref->setFont(f);
                layout->addWidget(ref);
            }
        }
        column->addWidget(row);
        // One entry per row, in the same order as summary.rows, which lets refreshInPlace set the
        // values by index. A row without a label named value leaves a null entry, which
        // refreshInPlace skips.
        m_summaryValues.append(row->findChild<QLabel*>(QStringLiteral("value")));
    }
    return block;
}

// Collects what decides which widgets the page has: layout, section, id, header fields, menu
// entries, platform parts, people, bottom bar, last action, banner, whether there are lines, and
// the summary shape. Line contents and amounts are left out, since refreshInPlace can update
// those.
QString OrderDetailPage::frameSignature(const Order& order) const
{
    QStringList parts;
    parts << QString::number(m_lastNarrow) << QString::number(m_menuIndex) << m_id.value_or(QString());
    parts << order.number().value_or(QString()) << Formats::dateTimeAlternative(order.date())
          << order.status().value_or(QString()) << QString::number(order.queueNumber().value_or(0));
    for (MenuEntry e : menuEntries())
        parts << QString::number(int(e));
    parts << (order.channel() ? order.channel()->name() : QString())
          << (order.payLaterDue() ? Formats::dateAlternative(*order.payLaterDue()) : QString())
          << QString::number(order.goFood().has_value()) << QString::number(order.grabFood().has_value())
          << QString::number(order.grabMart().has_value()) << (order.customer() ? order.customer()->name() : QString())
          << (order.facility() ? order.facility()->name() : QString());
    for (const OrderStaff& member : order.staffs())
        parts << member.name();
    const BottomBar bar = bottomBar();
    parts << QString::number(bar.save) << QString::number(bar.payment) << QString::number(bar.resume);
    parts << QString::number(int(lastAction(order, OrderExtension::current(order))));
    parts << QString::number(m_showNotSynced && OrderExtension::pending(order));
    parts << QString::number(order.details().isEmpty());
    parts << summaryOf(order).shape();
    // The parts are joined with a separator so they cannot run into each other: without it, "1"
    // followed by "23" would equal "12" followed by "3".
    return parts.join(QChar(0x1f));
}

bool OrderDetailPage::refreshInPlace(const Order& order)
{
    // Only the general section can be refreshed in place, and only when it has a lines view and
    // was built for the same width class; any other case rebuilds.
    if (m_menuIndex != general || !m_lines || !m_content || narrow() != m_lastNarrow)
        return false;
    if (frameSignature(order) != m_frameSignature)
        return false;
    const Summary summary = summaryOf(order);
    // The row count is checked even when the shapes match, because values are matched to the kept
    // labels by index.
    if (summary.rows.size() != m_summaryValues.size())
        return false;
    const bool cart = !m_id;
    // Uses the same per-line rule as buildGeneral, which can be true only for the open order.
    m_lines->setLines(order.details(), [cart](const OrderDetail& line) { return cart && !line.temporaryId(); });
    for (qsizetype i = 0; i < summary.rows.size(); ++i)
        if (m_summaryValues[i])
            m_summaryValues[i]->setText(summary.rows[i].value);
    return true;
}

QWidget* OrderDetailPage::buildLastAction(const Order& order)
{
    // lastAction decides between cancelling the open order's changes, returning items, or showing
    // no button.
    const LastAction action = lastAction(order, OrderExtension::current(order));
    if (action == LastAction::none)
        return nullptr;
    const bool cancel = action == LastAction::cancelChanges;
    auto* button = new QPushButton(cancel ? i18n::tr("cancel_changes") : i18n::tr("return_item"));
    button->setObjectName(cancel ? QStringLiteral("cancelChanges") : QStringLiteral("returnItem"));
    button->setIcon(BaseIcons::namedIcon(cancel ? QStringLiteral("delete") : QStringLiteral("assignment_return"),
                                         AppColors::error(), 20));
    button->setMinimumHeight(44);
    const QColor e = AppColors::error();
    // A dashed outline and text in the theme's error colour, with no fill.
    button->setStyleSheet(QStringLiteral("QPushButton { border: 1px dashed rgb(%1,%2,%3); border-radius: 8px;"
                                         " color: rgb(%1,%2,%3); font-weight: 700; background: transparent; }")
                              .arg(e.red())
                              .arg(e.green())
                              .arg(e.blue()));
    connect(button, &QPushButton::clicked, this, [this, cancel] {
        auto task = cancel ? cancelChanges() : returnItems();
        Q_UNUSED(task);
    });
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(16, 8, 16, 16);
    column->addWidget(button);
    return holder;
}

QWidget* OrderDetailPage::buildBanner(const Order& order)
{
    // Shown only while the cashier has not closed it and the order is still waiting to sync.
    if (!m_showNotSynced || !OrderExtension::pending(order))
        return nullptr;
    const std::optional<QString> error = SyncQueueDao::errorMessage(order.id().toHex());
    auto* bar = new RoundedBox([] { return AppColors::error(); }, [] { return QColor(Qt::transparent); }, 8);
    bar->setObjectName(QStringLiteral("notSyncedBanner"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(10, 4, 4, 4);
    row->addWidget(new NamedIconView(
        QStringLiteral("info"), [] { return AppColors::onError(); }, 18));
    QLabel* message = textOrderDetail(i18n::tr("this_order_has_not_been_synced") + QStringLiteral("."), 13, 400);
    message->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::onError().name()));
    message->setWordWrap(true);
    row->addWidget(message, 1);
    // The link appears only when the sync queue holds a non-empty error for the order, and the
    // text is copied into the lambda.
    if (error && !error->isEmpty()) {
        auto* link = new QPushButton(i18n::tr("see_error_message_here"));
        link->setObjectName(QStringLiteral("seeError"));
        link->setFlat(true);
        link->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-weight: 700; text-decoration: underline;"
                                           " border: none; background: transparent; }")
                                .arg(AppColors::onError().name()));
        const QString shown = *error;
        connect(link, &QPushButton::clicked, this, [shown] {
            auto task = BaseOverlays::error(shown);
            Q_UNUSED(task);
        });
        row->addWidget(link);
    }
    auto* close = new QToolButton;
    close->setObjectName(QStringLiteral("closeBanner"));
    close->setIcon(BaseIcons::namedIcon(QStringLiteral("close"), AppColors::onError(), 18));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, [this] {
        // Once closed, the banner stays away for the life of this page. m_showNotSynced is part of
        // the frame signature, so the queued redraw rebuilds instead of refreshing, and queuing
        // lets the click finish before its button is deleted.
        m_showNotSynced = false;
        QMetaObject::invokeMethod(this, &OrderDetailPage::redraw, Qt::QueuedConnection);
    });
    row->addWidget(close);
    return bar;
}

QWidget* OrderDetailPage::buildGeneral(const Order& order)
{
    auto* section = new QWidget;
    section->setObjectName(QStringLiteral("generalSection"));
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader(order));
    // The banner sits above the scroll area, so it stays in view while the body scrolls.
    if (QWidget* banner = buildBanner(order)) {
        auto* holder = new QWidget;
        auto* l = new QVBoxLayout(holder);
        l->setContentsMargins(12, 0, 12, 6);
        l->addWidget(banner);
        column->addWidget(holder);
    }

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("generalScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // No horizontal scrolling: the content narrows to the viewport and long text wraps.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    auto* body = new QVBoxLayout(content);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);

    auto* top = new QWidget;
    auto* topColumn = new QVBoxLayout(top);
    topColumn->setContentsMargins(16, 4, 16, 12);
    topColumn->setSpacing(10);
    topColumn->addWidget(buildSubHeader(order));
    auto* people = new QHBoxLayout;
    people->setSpacing(10);
    people->addWidget(twoRow(i18n::tr("customer"), order.customer() ? order.customer()->name() : QString(),
                             QStringLiteral("customerBox")),
                      1);
    people->addWidget(twoRow(Privates::facilityLabel(), order.facility() ? order.facility()->name() : QString(),
                             QStringLiteral("facilityBox"), true),
                      1);
    topColumn->addLayout(people);
    QStringList staff;
    for (const OrderStaff& member : order.staffs())
        staff << member.name();
    topColumn->addWidget(twoRow(i18n::tr("staff"), staff.join(QStringLiteral(", ")), QStringLiteral("staffBox")));
    body->addWidget(top);

    body->addWidget(dividerOrderDetail());
    // The lines view exists only when there are lines. m_lines keeps it for refreshInPlace and is
    // cleared otherwise.
    if (!order.details().isEmpty()) {
        auto* lines = new OrderLinesView;
        const bool cart = !m_id;
        lines->setLines(order.details(), [cart](const OrderDetail& line) { return cart && !line.temporaryId(); });
        // A line's index goes to openLine, which acts only on the open order.
        connect(lines, &OrderLinesView::lineActivated, this, [this](int index) {
            auto task = openLine(index);
            Q_UNUSED(task);
        });
        m_lines = lines;
        body->addWidget(lines);
        body->addWidget(dividerOrderDetail());
    } else {
        m_lines = nullptr;
    }
    body->addWidget(buildNote(order));
    if (QWidget* summary = buildSummary(order))
        body->addWidget(summary);
    if (QWidget* last = buildLastAction(order))
        body->addWidget(last);
    body->addStretch(1);
    content->setProperty("kit", QStringLiteral("scrollBody"));
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(content);
    column->addWidget(scroll, 1);
    return section;
}

QWidget* OrderDetailPage::buildBottomBar(const Order&)
{
    const BottomBar bar = bottomBar();
    auto* holder = new RoundedBox([] { return AppColors::surface(); }, [] { return AppColors::outlineVariant(); }, 0,
                                  RoundedBox::top);
    holder->setObjectName(QStringLiteral("orderBottomBar"));
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    // With no action the bar is still returned, hidden, because redraw adds it to the panel in
    // every case.
    if (!bar.save && !bar.payment && !bar.resume) {
        holder->hide();
        return holder;
    }
    // Without save, a leading stretch pushes payment or resume to the right. With save, the
    // payment button takes the spare width through its stretch factor of 1 below.
    if (!bar.save)
        row->addStretch(1);
    if (bar.save) {
        QPushButton* save
            = actionButton(QStringLiteral("save"), i18n::tr("save"), QStringLiteral("save"), Swatches::orange()[700]);
        connect(save, &QPushButton::clicked, this, [this] {
            auto task = this->save();
            Q_UNUSED(task);
        });
        // The skip button of this step stands above the bottom bar, not over the button it explains.
        row->addWidget(
            Guidances::get(save, Guidance::orderDetailSave, FloatingActionWidget{.left = 15, .bottom = 160}));
    }
    if (bar.payment) {
        QPushButton* pay = actionButton(QStringLiteral("payment"), i18n::tr("payment"), QStringLiteral("point_of_sale"),
                                        Swatches::green()[700]);
        connect(pay, &QPushButton::clicked, this, [this] {
            auto task = this->pay();
            Q_UNUSED(task);
        });
        row->addWidget(Guidances::get(pay, Guidance::orderDetailPayment), bar.save ? 1 : 0);
    }
    if (bar.resume) {
        QPushButton* resume = actionButton(QStringLiteral("resumeOrder"), i18n::tr("resume_order"),
                                           QStringLiteral("arrow_forward"), Swatches::green()[700]);
        connect(resume, &QPushButton::clicked, this, [this] {
            auto task = this->resume();
            Q_UNUSED(task);
        });
        row->addWidget(resume);
    }
    return holder;
}

QWidget* OrderDetailPage::buildFulfillment(const Order& order)
{
    // The entries, in the order sortedFulfillments gives, are drawn as a timeline: a dot, the
    // date, and on the right the status and an optional note.
    const QList<OrderFulfillment> entries = sortedFulfillments(order);
    auto* update = new QPushButton(i18n::tr("update").toUpper());
    update->setObjectName(QStringLiteral("updateStatus"));
    update->setFlat(true);
    connect(update, &QPushButton::clicked, this, [this] {
        auto task = updateFulfillmentStatus();
        Q_UNUSED(task);
    });
    QToolButton* share
        = iconButtonOrderDetail(QStringLiteral("shareStatus"), QStringLiteral("share"), i18n::tr("share"));
    // Sharing needs at least one status to report; update stays enabled either way.
    share->setEnabled(!entries.isEmpty());
    connect(share, &QToolButton::clicked, this, [this] {
        auto task = sendMessage();
        Q_UNUSED(task);
    });
    QWidget* view;
    if (entries.isEmpty()) {
        view = BaseWidgets::noData();
    } else {
        view = new QWidget;
        view->setObjectName(QStringLiteral("fulfillmentList"));
        auto* column = new QVBoxLayout(view);
        column->setContentsMargins(16, 8, 16, 8);
        column->setSpacing(0);
        for (qsizetype i = 0; i < entries.size(); ++i) {
            const OrderFulfillment& entry = entries[i];
            // From the second entry on, a 2 by 18 connector is drawn first, 4 pixels in, joining
            // the entry to the dot above.
            if (i > 0) {
                auto* line = new QFrame;
                line->setFixedSize(2, 18);
                line->setStyleSheet(QStringLiteral("background: palette(mid);"));
                auto* holder = new QHBoxLayout;
                holder->setContentsMargins(4, 0, 0, 0);
                holder->addWidget(line);
                holder->addStretch(1);
                column->addLayout(holder);
            }
            auto* row = new QWidget;
            row->setObjectName(QStringLiteral("fulfillmentRow"));
            auto* layout = new QHBoxLayout(row);
            layout->setContentsMargins(0, 0, 0, 0);
            auto* dot = new RoundedBox([] { return AppColors::primary(); }, [] { return QColor(Qt::transparent); }, 5);
            dot->setFixedSize(10, 10);
            layout->addWidget(dot);
            QLabel* date
                = textOrderDetail(Formats::dateTimeAlternative(std::optional<objectdb::Timestamp>(entry.date())), 12,
                                  400, QStringLiteral("variant"));
            date->setObjectName(QStringLiteral("date"));
            layout->addWidget(date);
            layout->addStretch(1);
            auto* right = new QVBoxLayout;
            QLabel* status = textOrderDetail(entry.status(), 14, 700);
            status->setObjectName(QStringLiteral("status"));
            status->setAlignment(Qt::AlignRight);
            right->addWidget(status);
            if (!entry.note().isEmpty()) {
                QLabel* note = textOrderDetail(entry.note(), 12, 400, QStringLiteral("variant"));
                note->setObjectName(QStringLiteral("note"));
                note->setAlignment(Qt::AlignRight);
                right->addWidget(note);
            }
            layout->addLayout(right);
            column->addWidget(row);
        }
    }
    auto* section = new QWidget;
    auto* holder = new QVBoxLayout(section);
    holder->setContentsMargins(0, 0, 0, 0);
    QWidget* document = buildDocument(i18n::tr("fulfillment_status"), view, {update, share}, false);
    document->setObjectName(QStringLiteral("fulfillmentSection"));
    holder->addWidget(document);
    return section;
}

// --- actions -----------------------------------------------------------------------------

void OrderDetailPage::backAfterStore()
{
    // DEFAULT is used when there is no outlet, or when the outlet names no initial page.
    QString initialPage = QStringLiteral("DEFAULT");
    if (Privates::hasCurrentOutlet())
        initialPage = Privates::currentOutlet().saleInitialPage.value_or(initialPage);
    // An outlet that starts sales at the facility selector goes there. Otherwise a narrow page
    // pops itself and a wide page stays where it is.
    if (initialPage == QLatin1String("FACILITY")) {
        if (auto* router = router::Router::of(this))
            router->go(routes::facility::facilitySelector);
        return;
    }
    if (narrow())
        router::Router::popFrom(this);
}

// Saves the open order after a confirmation and, when the outlet asks for it, its notification. It
// answers true only once the order is stored and the print options have closed; it answers false
// for an invalid order, a refusal, a closed page, or a store that did not take the order.
QCoro::Task<bool> OrderDetailPage::save()
{
    QPointer<OrderDetailPage> self(this);
    OrderScreens& screens = OrderPorts::screens();
    Order* cart = Orders::getInstance().currentOrder();
    // An invalid open order is refused without asking.
    if (!cart || !OrderExtension::valid(*cart))
        co_return false;
    QCoro::Task<bool> asking = screens.confirm(i18n::tr("are_you_sure_want_to_proceed"));
    // The page may have been closed while the confirmation was open; in that case nothing is
    // saved.
    if (!co_await std::move(asking) || !self)
        co_return false;
    const api::OutletItem& outlet = Privates::currentOutlet();
    if (outlet.notificationInSave && outlet.notification && !outlet.notification->isEmpty()) {
        QCoro::Task<> info = BaseOverlays::info(Formats::spell(outlet.notification));
        co_await std::move(info);
    }
    // The open order is read again, because it may have changed or gone while the dialogs were
    // shown.
    cart = Orders::getInstance().currentOrder();
    if (!cart || !self)
        co_return false;
    // Waited for: the cashier hears "saved" only once the order is in the store.
    QCoro::Task<StoreResult> storing = Orders::getInstance().save(*cart);
    const StoreResult result = co_await std::move(storing);
    // Only a Failed status shows an error; any other result that is not stored returns quietly.
    if (!result.stored()) {
        if (result.status == StoreResult::Status::Failed) {
            QCoro::Task<void> error = screens.showError(i18n::tr("there_is_something_wrong_please_try_again_later"));
            co_await std::move(error);
        }
        co_return false;
    }
    // Taken before backAfterStore, which may close the page, so the print options work from this
    // copy instead of the open order.
    const Order copy = OrderDao::unmanaged(*cart);
    if (self)
        self->backAfterStore();
    QCoro::Task<void> success = screens.showSuccess(i18n::tr("data_has_been_successfully_saved"));
    co_await std::move(success);
    // The print options come last, once the success message has been closed.
    QCoro::Task<void> options = printOptionsFor(copy);
    co_await std::move(options);
    co_return true;
}

QCoro::Task<void> OrderDetailPage::showPrintOption(Order order)
{
    QCoro::Task<void> options = printOptionsFor(std::move(order));
    co_await std::move(options);
}

QCoro::Task<void> OrderDetailPage::pay()
{
    // Shows the outlet's notification when it is set for payment, then pushes the payment
    // selection screen with the page's order. The order is read again after the wait.
    QPointer<OrderDetailPage> self(this);
    Order* order = editableOrder();
    if (!order || !OrderExtension::valid(*order))
        co_return;
    const api::OutletItem& outlet = Privates::currentOutlet();
    if (outlet.notificationInPaid && outlet.notification && !outlet.notification->isEmpty()) {
        QCoro::Task<> info = BaseOverlays::info(Formats::spell(outlet.notification));
        co_await std::move(info);
    }
    if (!self)
        co_return;
    auto* router = router::Router::of(this);
    if (!router)
        co_return;
    router::Extra extra;
    extra.set(QStringLiteral("order"), editableOrder());
    QCoro::Task<router::Value> pushed = router->push(routes::payment::selectPayment, extra);
    co_await std::move(pushed);
}

QCoro::Task<void> OrderDetailPage::resume()
{
    // Only a stored order can be resumed; the open order has nothing to resume.
    if (!m_saved)
        co_return;
    QCoro::Task<void> resuming = Orders::getInstance().resume(ScreenContext(this), *m_saved);
    co_await std::move(resuming);
}

// Sets a pay-later due date on the open order and stores it.
QCoro::Task<void> OrderDetailPage::payLater()
{
    QPointer<OrderDetailPage> self(this);
    Order* cart = Orders::getInstance().currentOrder();
    if (!cart || !OrderExtension::valid(*cart))
        co_return;
    const QDate today = dao::now().toLocal().date();
    // The picker allows today at the earliest and opens on the following day.
    QCoro::Task<std::optional<QDate>> picking = OrderDetailDialogs::dueDate(today, today.addDays(1));
    const std::optional<QDate> picked = co_await std::move(picking);
    cart = Orders::getInstance().currentOrder();
    // A closed picker, an open order that has gone, or a closed page stops here, before anything
    // changes.
    if (!picked || !cart || !self)
        co_return;
    cart->setPayLaterDue(startOfDay(*picked));
    QCoro::Task<StoreResult> storing = Orders::getInstance().save(*cart);
    const StoreResult result = co_await std::move(storing);
    OrderScreens& screens = OrderPorts::screens();
    if (!result.stored()) {
        // When the store fails, the due date is taken back off the open order, so the open order
        // keeps no date that was not stored.
        if (Order* still = Orders::getInstance().currentOrder())
            still->setPayLaterDue(std::nullopt);
        QCoro::Task<void> error = screens.showError(i18n::tr("there_is_something_wrong_please_try_again_later"));
        co_await std::move(error);
        co_return;
    }
    if (self)
        self->backAfterStore();
    QCoro::Task<void> success = screens.showSuccess(i18n::tr("data_has_been_successfully_saved"));
    co_await std::move(success);
}

// Moves the due date of a pay-later order. The picker allows today at the earliest and opens on
// the current due date.
QCoro::Task<void> OrderDetailPage::changeDue()
{
    QPointer<OrderDetailPage> self(this);
    // The stored bill shown, or the open order of a resumed pay-later bill.
    const Order* shown = shownOrder();
    if (!shown || !shown->payLaterDue())
        co_return;
    const objectdb::ObjectId id = shown->id();
    const QDate today = dao::now().toLocal().date();
    QCoro::Task<std::optional<QDate>> picking
        = OrderDetailDialogs::dueDate(today, shown->payLaterDue()->toLocal().date());
    const std::optional<QDate> picked = co_await std::move(picking);
    if (!picked || !self)
        co_return;
    const auto due = startOfDay(*picked);
    // The stored order to change is the page's copy or, for an open order, the store's record
    // under the same id. With neither, only the open order below is changed.
    std::optional<Order> stored = m_saved;
    if (!stored)
        stored = OrderDao::find(id);
    OrderScreens& screens = OrderPorts::screens();
    bool written = true;
    if (stored) {
        Order copy = OrderDao::unmanaged(*stored);
        copy.setPayLaterDue(due);
        // An exception from the write is logged and shown as the generic error, and the open order
        // and the page are left as they were.
        try {
            Realms::get().write([&] {
                OrderDao::save(copy);
                SyncQueueDao::add(copy.id().toHex(), SyncQueueType::ORDER);
            });
        } catch (const std::exception& e) {
            qWarning().noquote() << "due date not stored:" << e.what();
            written = false;
        }
    }
    if (!written) {
        QCoro::Task<void> error = screens.showError(i18n::tr("there_is_something_wrong_please_try_again_later"));
        co_await std::move(error);
        co_return;
    }
    // The open order takes the date as well, or its own save would bring the old one back.
    if (!m_saved) {
        if (Order* cart = Orders::getInstance().currentOrder(); cart && cart->id() == id) {
            cart->setPayLaterDue(due);
            Orders::getInstance().touch(*cart);
        }
    }
    QCoro::Task<void> success = screens.showSuccess(i18n::tr("data_has_been_successfully_saved"));
    co_await std::move(success);
    // Read again, so the page shows the new date.
    if (self)
        self->reload();
}

// Opens a screen that may change the shown order, handing it over; reads the order again after.
QCoro::Task<void> OrderDetailPage::openWithOrder(QString path)
{
    QPointer<OrderDetailPage> self(this);
    auto* router = router::Router::of(this);
    // Nothing opens without a router or an order to hand over.
    if (!router || !shownOrder())
        co_return;
    router::Extra extra;
    extra.set(QStringLiteral("order"), editableOrder());
    QCoro::Task<router::Value> pushed = router->push(path, extra);
    co_await std::move(pushed);
    if (self)
        self->reload();
}

QCoro::Task<void> OrderDetailPage::splitBill()
{
    return openWithOrder(routes::sale::splitBill);
}

QCoro::Task<void> OrderDetailPage::returnItems()
{
    return openWithOrder(routes::orders::orderReturn);
}

QCoro::Task<void> OrderDetailPage::cancelChanges()
{
    QPointer<OrderDetailPage> self(this);
    QCoro::Task<void> cancelling = Orders::getInstance().cancelChanges();
    co_await std::move(cancelling);
    // When cancelling leaves no open order, the page leaves as it does after a store.
    if (self && !Orders::getInstance().currentOrder())
        self->backAfterStore();
}

QCoro::Task<void> OrderDetailPage::printInvoice()
{
    const Order* order = shownOrder();
    if (!order)
        co_return;
    // The invoice is printed from a holder built when the entry is chosen, apart from any receipt
    // preview.
    const OrderPrintHolder document = OrderPrintHolder::build(*order, false);
    QCoro::Task<void> printing = document.invoice();
    co_await std::move(printing);
}

QCoro::Task<void> OrderDetailPage::printReceipt()
{
    // The counts are checklist then receipt, as in printChosen: one receipt and no checklist here,
    // while printChecklist passes the reverse.
    if (const Order* order = shownOrder())
        co_await OrderExtension::printReceipt(*order, 0, 1, true);
}

QCoro::Task<void> OrderDetailPage::printChecklist()
{
    if (const Order* order = shownOrder())
        co_await OrderExtension::printReceipt(*order, 1, 0, true);
}

QCoro::Task<void> OrderDetailPage::printLabels()
{
    if (const Order* order = shownOrder())
        co_await OrderExtension::printLabel(*order, 1);
}

QCoro::Task<void> OrderDetailPage::runMenu(QWidget* anchor)
{
    QPointer<OrderDetailPage> self(this);
    QList<PopupMenuEntry> entries;
    for (MenuEntry entry : menuEntries()) {
        // Indexed by the entry's integer value, so the keys must stay in MenuEntry's order.
        static const char* const keys[] = {"split_bill", "change_due", "pay_later", "print_invoice", "update_status"};
        entries.append({int(entry), i18n::tr(QString::fromLatin1(keys[int(entry)]))});
    }
    // The popup answers with the chosen entry's int, or with nothing when it is dismissed.
    QCoro::Task<std::optional<QVariant>> showing = BasePopupMenus::show(this, entries, anchor);
    const std::optional<QVariant> chosen = co_await std::move(showing);
    // A dismissed popup or a closed page ends here.
    if (!chosen || !self)
        co_return;
    switch (MenuEntry(chosen->toInt())) {
    case MenuEntry::splitBill:
        co_await splitBill();
        break;
    case MenuEntry::changeDue:
        co_await changeDue();
        break;
    case MenuEntry::payLater:
        co_await payLater();
        break;
    case MenuEntry::printInvoice:
        co_await printInvoice();
        break;
    case MenuEntry::updateStatus:
        co_await updateFulfillmentStatus();
        break;
    }
}

QCoro::Task<void> OrderDetailPage::updateFulfillmentStatus()
{
    QPointer<OrderDetailPage> self(this);
    // Without a current outlet, the dialog offers an empty list of statuses.
    const QStringList statuses
        = Privates::hasCurrentOutlet() ? Privates::currentOutlet().fulfillmentStatuses : QStringList();
    // The inner coroutine is a lambda without captures that receives the page and the texts as
    // parameters. A coroutine copies its parameters into its frame but not the captures of its
    // lambda, and those captures would be gone once the outer lambda returns. The QPointer makes a
    // page closed while the dialog is open answer false.
    QCoro::Task<bool> dialog = OrderDetailDialogs::updateStatus(statuses, [self](QString status, QString note) {
        return [](QPointer<OrderDetailPage> page, QString s, QString n) -> QCoro::Task<bool> {
            if (!page)
                co_return false;
            QCoro::Task<bool> recording = page->recordStatus(s, n);
            co_return co_await std::move(recording);
        }(self, status, note);
    });
    const bool saved = co_await std::move(dialog);
    // Redrawn once after the dialog closes, and only when the dialog reports a save.
    if (saved && self)
        self->redraw();
}

// Records a fulfilment step for the shown order, either in the store for an order the server has
// not yet received or on the server, and answers whether the dialog may close.
QCoro::Task<bool> OrderDetailPage::recordStatus(QString status, QString note)
{
    QPointer<OrderDetailPage> self(this);
    const Order* shown = shownOrder();
    if (!shown)
        co_return false;
    const objectdb::ObjectId id = shown->id();
    const QString number = shown->number().value_or(QString());
    const bool storedNow = Realms::get().find<Order>(id).has_value();
    const StatusRoute route = statusRoute(storedNow, SyncQueueDao::pending(id.toHex()));
    OrderScreens& screens = OrderPorts::screens();
    // With no route the status cannot be recorded now, so the dialog stays open.
    if (route == StatusRoute::none)
        co_return false;
    if (route == StatusRoute::withUpload) {
        // The server does not know the order yet: the step is stored on it and goes up with the
        // upload (a new queue entry, in case the waiting one is already on its way).
        const OrderFulfillment step(status, note, dao::now(), QString());
        bool stored = true;
        try {
            Realms::get().write([&] {
                // The order is read inside the write; if it has gone meanwhile, it is left
                // untouched.
                std::optional<Order> order = OrderDao::find(id);
                if (!order)
                    return;
                order->fulfillments().append(step);
                OrderDao::save(*order);
                SyncQueueDao::add(id.toHex(), SyncQueueType::ORDER);
            });
        } catch (const std::exception& e) {
            qWarning().noquote() << "fulfilment step not stored:" << e.what();
            stored = false;
        }
        if (!stored) {
            QCoro::Task<void> error = screens.showError(i18n::tr("there_is_something_wrong_please_try_again_later"));
            co_await std::move(error);
            co_return false;
        }
        // The page's own order gets the step too, so the fulfilment list can show it without a
        // reload.
        if (self)
            if (Order* order = self->editableOrder())
                order->fulfillments().append(step);
        QCoro::Task<void> success = screens.showSuccess(i18n::tr("data_has_been_successfully_saved"));
        co_await std::move(success);
        co_return true;
    }
    // The global loader covers the wait for the server.
    GlobalLoader::Hold loader;
    loader.show();
    api::ApiResponse answer;
    bool failed = false;
    // An error thrown by the request is logged here and handled below, together with an answer
    // that cannot be read.
    try {
        QCoro::Task<api::ApiResponse> sending = api::ApiManager::orderFulfillment(number, status, note);
        answer = co_await std::move(sending);
    } catch (const std::exception& e) {
        qWarning().noquote() << "fulfilment status not sent:" << e.what();
        failed = true;
    }
    // Hidden on both paths, after an answer and after a thrown error.
    loader.hide();
    // Any other answer than 200 has been shown to the cashier by the client already.
    if (!failed && !answer.isOk())
        co_return false;
    if (!failed) {
        try {
            // The answer's JSON becomes the step; a body that cannot be read counts as a failure.
            const OrderFulfillment step = OrderFulfillmentJ::fromJson(answer.json);
            // Added through OrderDao to whichever order the page shows.
            if (self && self->editableOrder())
                OrderDao::addFulfillment(*self->editableOrder(), step);
        } catch (const std::exception& e) {
            qWarning().noquote() << "fulfilment answer not read:" << e.what();
            failed = true;
        }
    }
    // A send or read failure shows the generic error and keeps the dialog open.
    if (failed) {
        QCoro::Task<void> error = screens.showError(i18n::tr("there_is_something_wrong_please_try_again_later"));
        co_await std::move(error);
        co_return false;
    }
    QCoro::Task<void> success = screens.showSuccess(i18n::tr("data_has_been_successfully_saved"));
    co_await std::move(success);
    co_return true;
}

// Uses the outlet's template when it has a non-empty one, and the translated default otherwise.
// The number, the latest status and the tracking link come from the shown order, and the phone is
// normalised before the link is built.
QUrl OrderDetailPage::messageLink(const QString& name, const QString& phone) const
{
    const Order* order = shownOrder();
    QString templateText;
    if (Privates::hasCurrentOutlet())
        templateText = Privates::currentOutlet().whatsAppFulfillmentTemplateMessage.value_or(QString());
    if (templateText.isEmpty())
        templateText = i18n::tr("fulfillment_default_message");
    const QString number = order ? order->number().value_or(QString()) : QString();
    const QString message = fillTemplate(templateText, name, number, order ? latestStatus(*order) : QString(),
                                         Privates::trackingUrl(number));
    return OrderDetailRules::messageLink(AppSettings::whatsAppChatBase(), normalizePhone(phone), message);
}

QCoro::Task<void> OrderDetailPage::sendMessage()
{
    QPointer<OrderDetailPage> self(this);
    const Order* order = shownOrder();
    if (!order)
        co_return;
    QString name;
    QString phone;
    // Prefills from the customer record found by temporary or server id. A record with no phone
    // leaves the phone field empty, and no record leaves both fields empty.
    if (order->customer()) {
        if (const auto customer
            = CustomerDao::findByTemporaryOrServerId(order->customer()->temporaryId(), order->customer()->serverId())) {
            name = customer->name().value_or(QString());
            const QString stored = customer->phone().value_or(QString());
            if (!stored.isEmpty())
                phone = normalizePhone(stored);
        }
    }
    // Follows the same pattern as the status dialog: a coroutine lambda without captures, holding
    // the page by QPointer, so a press after the page is gone does nothing.
    QCoro::Task<void> dialog = OrderDetailDialogs::message(name, phone, [self](QString n, QString p) {
        return [](QPointer<OrderDetailPage> page, QString customerName, QString customerPhone) -> QCoro::Task<void> {
            if (!page)
                co_return;
            const QUrl link = page->messageLink(customerName, customerPhone);
            // The link is opened fully encoded, so the message text stays intact inside it.
            QCoro::Task<void> opening = Generals::launchUrl(link.toString(QUrl::FullyEncoded));
            co_await std::move(opening);
        }(self, n, p);
    });
    co_await std::move(dialog);
}

// Opens a line of the open order for editing. On a stored order, or with an index out of range, it
// does nothing.
QCoro::Task<void> OrderDetailPage::openLine(int index)
{
    QPointer<OrderDetailPage> self(this);
    Order* cart = Orders::getInstance().currentOrder();
    if (m_id || !cart || index < 0 || index >= cart->details().size())
        co_return;
    // The line is copied before any await, because the open order may change while the screens are
    // open.
    const OrderDetail line = cart->details().at(index);
    const qint64 itemId = line.item() ? line.item()->id() : 0;
    std::optional<Item> item = ItemDao::find(itemId);
    // An id of 1 with no stored item falls back to Item::depositTopUp(). That id opens the deposit
    // dialog, and every other item opens the item screen.
    if (!item && itemId == 1)
        item = Item::depositTopUp();
    if (!item)
        co_return;
    const api::ChannelItem channel = channelOf(*cart);
    if (item->id() == 1) {
        const Item deposit = *item;
        QCoro::Task<void> dialog = OrderDetailDialogs::depositLine(
            Formats::tryParseNumber(line.amount()), line.note().value_or(QString()),
            [deposit, channel, index](double amount, QString note) {
                // The answer of saveLine tells the dialog whether it may close.
                return Orders::getInstance().saveLine(amount, channel, deposit, amount, note, index, amount, 1, {}, {});
            },
            [index]() {
                // The dialog closes itself once the line is gone.
                return [](qsizetype line) -> QCoro::Task<bool> {
                    // The remove callback decides from the line count. With 3 lines before and 2
                    // after it answers true; a removal that was refused leaves 3 and answers
                    // false, which keeps the dialog open. When no open order is left, it also
                    // answers true.
                    const qsizetype before = Orders::getInstance().currentOrder()
                        ? Orders::getInstance().currentOrder()->details().size()
                        : 0;
                    QCoro::Task<void> removing = Orders::getInstance().removeLine(ScreenContext(), line);
                    co_await std::move(removing);
                    const Order* cart = Orders::getInstance().currentOrder();
                    co_return !cart || cart->details().size() < before;
                }(index);
            });
        co_await std::move(dialog);
    } else {
        auto* router = router::Router::of(this);
        if (!router)
            co_return;
        QCoro::Task<router::Value> pushed
            = router->push(routes::sale::item, ItemRoute::extraOf(*item, channel, qsizetype(index)));
        co_await std::move(pushed);
    }
    // When the open order is gone after the screen closes, a narrow page pops itself.
    if (self && !Orders::getInstance().currentOrder() && self->narrow())
        router::Router::popFrom(self);
}
