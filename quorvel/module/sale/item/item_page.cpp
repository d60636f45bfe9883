/*
 * Builds and drives the screen that adds an item to the current order or edits one of its existing
 * lines. It has a section menu, a stack of four sections (general, modifiers, staff, serial
 * numbers) and a bottom bar with the quantity and the save button. Editable state lives in the
 * page's members and text controllers, and each change is followed by redraw, which refreshes
 * prices, labels and the visible section's list. build recreates every widget and keeps pointers
 * to the ones redraw updates. The bloc reports stock and staff syncs through onBlocState, and the
 * waiting actions are coroutines that check the page still exists after each await.
 */
#include "quorvel/module/sale/item/item_page.h"

#include "quorvel/constant/route_paths.h"
#include "quorvel/module/sale/item/item_bloc.h"
#include "quorvel/module/sale/item/item_line_rules.h"
#include "quorvel/module/sale/item/item_route.h"
#include "quorvel/module/sale/scanner/scanner_route.h"
#include "quorvel/module/shell/guidance/guidance_config.h"

#include "quorvel/helper/format/formats.h"
#include "quorvel/helper/session/privates.h"
#include "quorvel/order/decimal128_extension.h"
#include "quorvel/order/display_texts.h"
#include "quorvel/order/order_promotions.h"
#include "quorvel/order/orders.h"
#include "quorvel/realm/price_group_dao.h"
#include "quorvel/realm/staff_dao.h"

#include "base/src/page/request_view.h"
#include "base/src/theme/app_colors.h"
#include "base/src/widget/base_dialogs.h"
#include "base/src/widget/base_icons.h"
#include "base/src/widget/base_numeric_field.h"
#include "base/src/widget/base_overlays.h"
#include "base/src/widget/base_text_field.h"
#include "base/src/widget/base_theme.h"
#include "base/src/widget/base_widgets.h"
#include "base/src/widget/css_color.h"
#include "base/src/widget/text_controller.h"
#include "platform/bloc/provider.h"
#include "platform/i18n/translator.h"
#include "platform/router/router.h"

#include <QCheckBox>
#include <QDateTime>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

#include <limits>

using D = Decimal128Extension;

namespace {

// A row that answers a click anywhere on it.
class TapRow : public QFrame {
public:
    explicit TapRow(std::function<void()> onTap, QWidget* parent = nullptr) : QFrame(parent), m_onTap(std::move(onTap))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // Fires only for a left-button release that ends inside the row, so pressing and then dragging
    // off the row cancels the tap; an empty callback is ignored.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap)
            m_onTap();
    }

private:
    // Called on each accepted release; may be empty, which the release handler checks.
    std::function<void()> m_onTap;
};

// Removes every widget of a layout (later, so that a widget whose signal led here survives it).
void clear(QVBoxLayout* box)
{
    // A null layout is accepted, so the fill methods can call this before their own null checks.
    if (!box)
        return;
    // takeAt(0) shrinks the layout each pass, so the loop ends when the layout is empty; spacers
    // and stretches are taken and freed too.
    while (QLayoutItem* entry = box->takeAt(0)) {
        if (QWidget* w = entry->widget()) {
            w->hide();
            w->deleteLater();
        }
        // The layout item wrapper is owned by the caller once taken, so it is freed here even when
        // it held a widget.
        delete entry;
    }
}

// Small uppercase caption in the theme's "variant" style, used above fields and the rule list.
QLabel* caption(const QString& key)
{
    return BaseTheme::label(i18n::tr(key).toUpper(), 12, 600, QStringLiteral("variant"));
}

// Larger uppercase heading at the top of each non-general section; the object name lets the
// stylesheet target these titles.
QWidget* sectionTitle(const QString& key)
{
    auto* title = BaseTheme::label(i18n::tr(key).toUpper(), 18, 700);
    title->setObjectName(QStringLiteral("sectionTitle"));
    return title;
}

// Icon, translated title stretched to fill the row, and an optional widget on the right such as
// the channel price label.
QWidget* headerItem(const QString& icon, const QString& key, QWidget* trailing = nullptr)
{
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(new NamedIconView(
        icon, [] { return AppColors::onSurface(); }, 20));
    h->addWidget(BaseTheme::label(i18n::tr(key), 16, 600), 1);
    if (trailing)
        h->addWidget(trailing);
    return row;
}

// A notice in a dashed frame: the "nothing here" look of the editor's lists.
QWidget* dashedNotice(const QString& key, bool error, const char* name)
{
    auto* frame = new QFrame;
    // The object name scopes the dashed-border style to this frame alone, so the icon and label
    // inside do not inherit the border.
    frame->setObjectName(QString::fromLatin1(name));
    const QColor colour = error ? AppColors::error() : AppColors::outline();
    frame->setStyleSheet(QStringLiteral("QFrame#%1 { border: 1px dashed %2; border-radius: 10px; }")
                             .arg(QString::fromLatin1(name), hexColor(colour)));
    auto* h = new QHBoxLayout(frame);
    h->setContentsMargins(12, 12, 12, 12);
    h->addWidget(new IconView(
        BaseIcon::info, [error] { return error ? AppColors::error() : AppColors::onSurface(); }, 20));
    auto* text = BaseTheme::label(i18n::tr(key), 14, 400, error ? QStringLiteral("error") : QString());
    text->setWordWrap(true);
    h->addWidget(text, 1);
    return frame;
}

// Wraps a section so it scrolls vertically only; with a resizable widget, the content takes the
// viewport's width instead of growing sideways.
QWidget* scrolling(QWidget* content)
{
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    content->setProperty("kit", QStringLiteral("scrollBody"));
    scroll->setWidget(content);
    return scroll;
}

} // namespace

// m_line is the index of the order line being edited, or empty for a new line; the staff list is
// loaded once here and reloaded after each staff sync.
ItemPage::ItemPage(Item item, api::ChannelItem channel, std::optional<qsizetype> line, QWidget* parent)
    : Page(parent), m_bloc(bloc::controller<ItemBloc>()), m_item(std::move(item)), m_channel(std::move(channel)),
      m_line(line), m_quantityText(new TextController(this)), m_customPriceText(new TextController(this)),
      m_noteText(new TextController(this)), m_serialText(new TextController(this)), m_staff(StaffDao::all())
{
    setObjectName(QStringLiteral("itemPage"));
    // An index past the current order's lines, or a missing order, drops the line, so the page
    // behaves as a new line and shows no remove button.
    if (m_line) {
        if (const Order* cart = Orders::getInstance().currentOrder(); cart && *m_line < cart->details().size())
            m_stored = cart->details().at(*m_line);
        else
            m_line.reset();
    }
    // Stock answers and staff syncs from the shared bloc reach the page only through onBlocState.
    connect(&m_bloc, &bloc::BlocBase::stateChanged, this, &ItemPage::onBlocState);
    // Ties the request feedback of m_bloc to the span from the ItemStaffSyncLoading state to the
    // ItemStaffSyncFinished state.
    RequestView::watch(this, m_bloc,
                       RequestReactions<ItemState>::between<ItemStaffSyncLoading, ItemStaffSyncFinished>());
    // A theme change rebuilds the page, which recreates every widget and replaces all the stored
    // widget pointers.
    connect(&BaseTheme::instance(), &BaseTheme::changed, this, [this] { rebuild(); });
    // A change of the quantity reprices the line at once (price rules depend on it).
    connect(m_quantityText, &TextController::textChanged, this, [this] { redraw(); });
    connect(m_customPriceText, &TextController::textChanged, this, [this] { redraw(); });

    // Stock is asked for this item's id; the answer is matched against that id in onBlocState.
    m_bloc.add(ItemCheckStock{m_item.id()});
    // The default quantity of 1 is set first so extract can overwrite it with the stored line's
    // quantity. These setText calls happen before build, so their redraws return early while
    // m_stack is still null.
    m_quantityText->setText(Formats::spell(1));
    extract();
    Guidances::startShowCase({Guidance::itemModifier, Guidance::itemStaff, Guidance::itemSerialNumber});
}

// With no item in the route's extras the page opens the deposit top-up item; channel and line come
// from the same extras.
ItemPage::ItemPage(const router::RouteState& state)
    : ItemPage(ItemRoute::itemOf(state.extra).value_or(Item::depositTopUp()), ItemRoute::channelOf(state.extra),
               ItemRoute::lineOf(state.extra))
{
}

ItemPage::~ItemPage() = default;

// --- values ---------------------------------------------------------------------------------

double ItemPage::quantity() const
{
    // The quantity is always read back from the text controller, so typed text, the plus and minus
    // buttons and extract all share one source.
    return Formats::tryParseNumber(m_quantityText->text());
}

double ItemPage::channelPrice() const
{
    // The item's price for the chosen channel, converted from the decimal type to a double for the
    // arithmetic below.
    return D::numValue(ItemExtension::itemPrice(m_item, m_channel.id));
}

QList<Price> ItemPage::priceRules() const
{
    // Without a current order or customer the group stays empty, and the lookup runs with no price
    // group.
    std::optional<qint64> group;
    if (const Order* cart = Orders::getInstance().currentOrder(); cart && cart->customer())
        group = OrderCustomerExtension::priceGroupId(*cart->customer());
    // An item without a category can only meet rules made for the item itself.
    const qint64 category = m_item.categoryId().value_or(std::numeric_limits<qint64>::min());
    // Rules are fetched for the current time on each call, so every redraw re-reads them from the
    // store.
    return PriceGroupDao::prices(group, m_item.id(), category, QDateTime::currentDateTime());
}

double ItemPage::unitPrice() const
{
    // Gathers everything the unit price depends on; the custom price text is passed raw and
    // interpreted by ItemLineRules together with the percentage flag.
    ItemLineRules::PriceInput input;
    input.channelPrice = channelPrice();
    input.quantity = quantity();
    input.customPriceOn = m_customPriceOn;
    input.percentage = m_percentage;
    input.customPriceText = m_customPriceText->text();
    return ItemLineRules::unitPrice(priceRules(), input);
}

double ItemPage::itemAmount() const
{
    // Line total from the unit price, the item and the quantity, recomputed on each call; the save
    // button's label and save both use it.
    return ItemLineRules::lineAmount(unitPrice(), m_item, quantity());
}

bool ItemPage::itemValid() const
{
    // The serial count is passed so that ItemLineRules can check it against the quantity along
    // with the stock left.
    return ItemLineRules::itemValid(m_item, quantity(), m_stockLeft, m_serialNumbers.size());
}

bool ItemPage::modifierValid() const
{
    return ItemLineRules::modifierValid(m_item);
}

// --- actions --------------------------------------------------------------------------------

void ItemPage::changeQuantity(bool decrease)
{
    // Minus only subtracts while the quantity is above 1: 3 becomes 2, 1 stays 1, and 1.5 becomes
    // 0.5. Plus always adds 1, so 2.5 becomes 3.5.
    double q = quantity();
    if (decrease) {
        if (q > 1)
            q -= 1;
    } else {
        q += 1;
    }
    m_quantityText->setText(Formats::spell(q));
    // The visible field is updated only when its text differs, so an unchanged value does not
    // rewrite the input under the cursor.
    if (m_quantityInput && m_quantityInput->text() != m_quantityText->text())
        m_quantityInput->setText(m_quantityText->text());
    redraw();
}

void ItemPage::setSection(int section)
{
    // Sections whose menu buttons are disabled (no modifier groups, or an item without serials)
    // are refused even if called directly.
    if (section == modifier && m_item.modifierGroups().isEmpty())
        return;
    if (section == serialNumber && !m_item.serialized())
        return;
    m_section = section;
    // The section value is used as the stack index, which relies on build adding the pages in the
    // same order as the section constants.
    if (m_stack)
        m_stack->setCurrentIndex(section);
    redraw();
    if (section == serialNumber && m_serialInput)
        m_serialInput->setFocus();
}

void ItemPage::toggleModifier(qint64 groupId, qint64 modifierId)
{
    // Edits the page's own copy of the item; the order sees the choices only when save passes
    // m_item to saveLine.
    for (ItemModifierGroup& group : m_item.modifierGroups())
        if (group.id() == groupId)
            ItemLineRules::toggleModifier(group, modifierId);
    redraw();
}

void ItemPage::toggleStaff(int index)
{
    // Rows capture their index when drawn, and a staff sync can replace the list before a stale
    // tap arrives, so the index is checked again.
    if (index < 0 || index >= m_staff.size())
        return;
    m_staff[index].selected = !m_staff[index].selected;
    redraw();
}

QCoro::Task<void> ItemPage::addSerialNumber(QString text)
{
    // The guard pointer lets the coroutine notice that the page was destroyed while it awaited the
    // check or the error overlay.
    QPointer<ItemPage> self(this);
    // A duplicate, or an entry typed while another check is running, skips validation but still
    // falls through to clearing the field below.
    if (!m_busy && !m_serialNumbers.contains(text)) {
        m_busy = true;
        QCoro::Task<bool> check = Privates::validateSn(text, this, m_item.id());
        const bool accepted = co_await std::move(check);
        // If the page died during the check the coroutine leaves without touching any member,
        // m_busy included.
        if (!self)
            co_return;
        m_busy = false;
        if (accepted) {
            // Checked again because the scanner path can add the same number while this check was
            // pending.
            if (!m_serialNumbers.contains(text))
                m_serialNumbers.append(text);
            redraw();
        } else {
            QCoro::Task<> shown = BaseOverlays::error(i18n::tr(QStringLiteral("sn_not_available")));
            co_await std::move(shown);
            if (!self)
                co_return;
        }
    }
    // The input is cleared and refocused in every case, accepted, refused or skipped, so the next
    // number can be typed at once.
    m_serialText->clear();
    if (m_serialInput) {
        m_serialInput->clear();
        m_serialInput->setFocus();
    }
}

// Scanner path: unlike typed entry it ignores m_busy, and it returns the accepted number, or
// nothing for a duplicate, a refusal or a destroyed page, so the scanner can report each code.
QCoro::Task<std::optional<QString>> ItemPage::addScannedSerialNumber(QString text)
{
    QPointer<ItemPage> self(this);
    // A number already in the list is dropped without asking the server.
    if (m_serialNumbers.contains(text))
        co_return std::nullopt;
    QCoro::Task<bool> check = Privates::validateSn(text, this, m_item.id());
    const bool accepted = co_await std::move(check);
    if (!self)
        co_return std::nullopt;
    if (accepted) {
        // Another path may have added the same number while the check was running, so it is
        // treated as a duplicate.
        if (m_serialNumbers.contains(text))
            co_return std::nullopt;
        m_serialNumbers.append(text);
        redraw();
        // The accepted text goes back to the scanner callback that openScanner set up.
        co_return text;
    }
    // After a refusal no member is touched, so the missing self check after the overlay is not
    // needed.
    QCoro::Task<> shown = BaseOverlays::error(i18n::tr(QStringLiteral("sn_not_available")));
    co_await std::move(shown);
    co_return std::nullopt;
}

QCoro::Task<void> ItemPage::removeSerialNumber(int index)
{
    // Removal waits for the confirmation dialog; only the dialog's accept callback sets yes, so
    // dismissing it leaves the list unchanged.
    QPointer<ItemPage> self(this);
    bool yes = false;
    // yes lives in the coroutine frame, so the reference captured by the callback stays valid
    // until the dialog finishes.
    QCoro::Task<> asked
        = BaseDialogs::confirmation([&yes] { yes = true; }, i18n::tr(QStringLiteral("are_you_sure_want_to_proceed")));
    co_await std::move(asked);
    // The index was captured when the row was drawn, and the list may have changed while the
    // dialog was open, so it is bounds-checked after the wait.
    if (!self || !yes || index < 0 || index >= m_serialNumbers.size())
        co_return;
    m_serialNumbers.removeAt(index);
    redraw();
}

QCoro::Task<void> ItemPage::save()
{
    // A running save or serial check, or a line that fails the item rules, makes a click do
    // nothing; the disabled button normally prevents this already.
    if (m_busy || !itemValid())
        co_return;
    QPointer<ItemPage> self(this);
    // Every value is taken before the await, so edits made while saving do not change what is
    // sent.
    const double q = quantity();
    const QList<Price> rules = priceRules();
    const std::optional<Price> special = ItemLineRules::specialPrice(rules, q);
    const double price = unitPrice();
    const double amount = itemAmount();
    QList<Staff> chosen;
    for (const Staff& member : m_staff)
        if (member.selected)
            chosen.append(member);
    // m_busy blocks a second save, a remove and typed serial entry until saveLine answers.
    m_busy = true;
    QCoro::Task<bool> saving
        = Orders::getInstance().saveLine(amount, m_channel, m_item, channelPrice(), m_noteText->text(), m_line, price,
                                         q, m_serialNumbers, chosen, special);
    const bool saved = co_await std::move(saving);
    if (!self)
        co_return;
    m_busy = false;
    // Only a successful save closes the page; on failure the page stays open with its edits and is
    // usable again.
    if (saved)
        router::Router::popFrom(this);
}

QCoro::Task<void> ItemPage::remove()
{
    // Only an existing line can be removed, and never while another action is running.
    if (!m_line || m_busy)
        co_return;
    QPointer<ItemPage> self(this);
    m_busy = true;
    // The page does not close itself here; it only clears m_busy afterwards, and only if it still
    // exists.
    QCoro::Task<void> removing = Orders::getInstance().removeLine(ScreenContext(this), *m_line);
    co_await std::move(removing);
    if (self)
        m_busy = false;
}

QCoro::Task<void> ItemPage::openScanner()
{
    // Without a router above the page the scanner cannot be opened, and nothing happens.
    auto* r = router::Router::of(this);
    if (!r)
        co_return;
    QPointer<ItemPage> self(this);
    // Continuous mode hands each scanned code to this callback, which returns a task resolving to
    // the added number or nothing.
    router::Extra extra = ScannerRoute::extraOf(ScannerMode::continuous, [self](QString code) {
        // The page and the text are passed as parameters of an immediately called coroutine
        // lambda, because parameters are copied into the coroutine frame while lambda captures are
        // not, and they would dangle once the outer lambda returns.
        return [](QPointer<ItemPage> page, QString text) -> QCoro::Task<std::optional<QString>> {
            if (!page)
                co_return std::nullopt;
            QCoro::Task<std::optional<QString>> adding = page->addScannedSerialNumber(text);
            co_return co_await std::move(adding);
        }(self, std::move(code));
    });
    // The push completes when the scanner closes; its returned value is not used.
    QCoro::Task<router::Value> pushed = r->push(routes::sale::scanner, std::move(extra));
    co_await std::move(pushed);
    // Focus goes back to the serial field so typing can continue after scanning.
    if (self && m_serialInput)
        m_serialInput->setFocus();
}

void ItemPage::extract()
{
    // Does something only when editing a stored line; a new line keeps its defaults.
    if (!m_stored)
        return;
    const OrderDetail& line = *m_stored;
    // Overwrites the quantity, and below the note and price fields, with the stored values; being
    // called again after a staff sync, it reapplies them then too.
    m_quantityText->setText(Formats::spell(line.quantity()));
    m_noteText->setText(line.note().value_or(QString()));
    // A stored price that differs from the channel price turns on custom price and shows it: for
    // example, a channel price of 10 with a stored 8 enables custom price with "8".
    if (D::notEqual(line.price(), D::fromNumber(channelPrice()))) {
        m_customPriceOn = true;
        m_customPriceText->setText(Formats::spell(line.price()));
    }
    // Merged without duplicates, so numbers already in the list are kept only once.
    for (const QString& number : line.serialNumbers())
        if (!m_serialNumbers.contains(number))
            m_serialNumbers.append(number);
    // Selection is cleared first, then set for members whose id appears among the line's staff;
    // members without an id are never selected.
    for (Staff& member : m_staff) {
        member.selected = false;
        for (const auto& entry : line.staffs())
            if (member.id() && entry.id() == *member.id())
                member.selected = true;
    }
    // A modifier counts as chosen only when both its group id and its own id match a stored entry,
    // so the same modifier id in another group stays off.
    for (ItemModifierGroup& group : m_item.modifierGroups())
        for (ItemModifier& modifier : group.modifiers()) {
            modifier.selected = false;
            for (const auto& chosen : line.modifiers())
                if (chosen.groupId() == group.id() && chosen.id() == modifier.id())
                    modifier.selected = true;
        }
}

void ItemPage::onBlocState()
{
    const ItemState& state = m_bloc.state();
    // Only two kinds of state change the page; any other state from the bloc is ignored here.
    if (const auto* stock = std::get_if<ItemCheckStockSuccess>(&state)) {
        if (stock->itemId != m_item.id())
            return; // an answer for an earlier opening
        m_stockLeft = stock->stockLeft;
        redraw();
    } else if (std::holds_alternative<ItemStaffSyncSuccess>(state)) {
        // The refreshed list replaces the old one, which loses all selection, so extract reapplies
        // the stored line's staff before drawing.
        m_staff = StaffDao::all();
        extract();
        redraw();
    }
}

// --- layout ---------------------------------------------------------------------------------

QWidget* ItemPage::buildDesktop()
{
    return build(false);
}

QWidget* ItemPage::buildMobile()
{
    return build(true);
}

// Both layouts share this builder; narrow puts the menu in a row above the panel, wide puts it in
// a column beside a rounded panel.
QWidget* ItemPage::build(bool narrow)
{
    auto* root = new QWidget;
    root->setProperty("kit", QStringLiteral("page"));
    // Each build replaces m_stack and the other stored widget pointers, so redraw always works on
    // the latest widgets.
    m_stack = new QStackedWidget;
    m_stack->setObjectName(QStringLiteral("itemSections"));
    m_stack->addWidget(buildGeneral());
    m_stack->addWidget(buildModifierSection());
    m_stack->addWidget(buildStaffSection());
    m_stack->addWidget(buildSerialSection());
    // Keeps the section that was open before a rebuild.
    m_stack->setCurrentIndex(m_section);

    auto* panel = new QFrame;
    panel->setObjectName(QStringLiteral("itemPanel"));
    auto* panelBox = new QVBoxLayout(panel);
    panelBox->setContentsMargins(narrow ? 0 : 16, narrow ? 0 : 16, narrow ? 0 : 16, narrow ? 0 : 16);
    panelBox->setSpacing(0);
    panelBox->addWidget(m_stack, 1);
    panelBox->addWidget(buildBottomBar());

    if (narrow) {
        auto* column = new QVBoxLayout(root);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addWidget(buildMenu(true));
        column->addWidget(panel, 1);
    } else {
        panel->setStyleSheet(QStringLiteral("QFrame#itemPanel { background: %1; border-radius: 20px; }")
                                 .arg(hexColor(AppColors::surfaceContainerLowest())));
        auto* row = new QHBoxLayout(root);
        row->setContentsMargins(10, 10, 10, 10);
        row->setSpacing(10);
        row->addWidget(buildMenu(false));
        row->addWidget(panel, 1);
    }
    // Fills prices, labels and the current section's list into the fresh widgets before they are
    // shown.
    redraw();
    return root;
}

QWidget* ItemPage::buildMenu(bool narrow)
{
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("itemSectionMenu"));
    // The same menu is a horizontal bar on narrow screens and a vertical column on wide ones.
    QBoxLayout* box = narrow ? static_cast<QBoxLayout*>(new QHBoxLayout(bar)) : new QVBoxLayout(bar);
    box->setContentsMargins(narrow ? 8 : 0, narrow ? 6 : 0, narrow ? 8 : 0, narrow ? 6 : 0);
    box->setSpacing(narrow ? 5 : 10);
    // Cleared each build so redraw indexes only the current buttons; redraw treats index 0 as back
    // and index n as section n−1.
    m_menuButtons.clear();
    struct Entry {
        const char* name;
        QString icon;
        QString label;
        int section;
        bool enabled;
    };
    // The order here fixes the button indices redraw relies on; back has section −1 and no label,
    // so it shows an icon only.
    const QList<Entry> entries{
        {"itemBack", QStringLiteral("keyboard_return"), QString(), -1, true},
        {"itemGeneral", QStringLiteral("info"), QStringLiteral("general"), general, true},
        {"itemModifier", QStringLiteral("tune"), QStringLiteral("modifier"), modifier,
         !m_item.modifierGroups().isEmpty()},
        {"itemStaff", QStringLiteral("person"), QStringLiteral("select_staff_title"), staff, true},
        {"itemSerialNumber", QStringLiteral("qr_code"), QStringLiteral("serial_number"), serialNumber,
         m_item.serialized()},
    };
    for (const Entry& entry : entries) {
        auto* button = new QToolButton;
        button->setObjectName(QString::fromLatin1(entry.name));
        button->setEnabled(entry.enabled);
        button->setAutoRaise(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setIconSize(QSize(24, 24));
        const QString text = entry.label.isEmpty() ? QString() : i18n::tr(entry.label);
        button->setToolTip(text);
        button->setText(text);
        button->setToolButtonStyle(entry.label.isEmpty() || narrow ? Qt::ToolButtonIconOnly
                                                                   : Qt::ToolButtonTextUnderIcon);
        button->setFont(BaseTheme::font(12, 600));
        button->setMinimumSize(narrow ? QSize(52, 44) : QSize(100, 60));
        button->setProperty("iconName", entry.icon);
        const int section = entry.section;
        // The back entry pops the page instead of switching section.
        if (section < 0)
            connect(button, &QToolButton::clicked, this, [this] { router::Router::popFrom(this); });
        else
            connect(button, &QToolButton::clicked, this, [this, section] { setSection(section); });
        QWidget* placed = button;
        // Only the modifier button carries the "!" badge, placed on its top-left corner; redraw
        // shows it while the modifiers break a group's rules.
        if (section == modifier) {
            m_modifierBadge = new QLabel(QStringLiteral(" ! "), button);
            m_modifierBadge->setObjectName(QStringLiteral("modifierBadge"));
            m_modifierBadge->setStyleSheet(
                QStringLiteral("background: %1; color: %2; border-radius: 8px; font-weight: 700;")
                    .arg(hexColor(AppColors::error()), hexColor(AppColors::onError())));
            m_modifierBadge->move(2, 2);
            // Guidances::get may wrap the button, so the layout gets the returned widget while
            // m_menuButtons keeps the button itself for styling.
            placed = Guidances::get(button, Guidance::itemModifier);
        } else if (section == staff) {
            placed = Guidances::get(button, Guidance::itemStaff);
        } else if (section == serialNumber) {
            placed = Guidances::get(button, Guidance::itemSerialNumber);
        }
        box->addWidget(placed);
        m_menuButtons.append(button);
    }
    box->addStretch(1);
    return bar;
}

QWidget* ItemPage::buildGeneral()
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(14);

    // Header: picture or initials, then what identifies the item.
    auto* head = new QWidget;
    auto* headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(0, 0, 0, 0);
    headRow->setSpacing(14);
    auto* picture = new QLabel;
    picture->setObjectName(QStringLiteral("itemPicture"));
    picture->setFixedSize(100, 100);
    picture->setAlignment(Qt::AlignCenter);
    QPixmap image;
    // Falls back to initials on a coloured square when the item has no image data or the data
    // cannot be decoded.
    if (m_item.image() && image.loadFromData(*m_item.image())) {
        picture->setPixmap(image.scaled(100, 100, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
    } else {
        picture->setText(Formats::initials(m_item.name().value_or(QString())));
        picture->setFont(BaseTheme::font(32, 700));
        picture->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 12px;")
                                   .arg(hexColor(AppColors::primary()), hexColor(AppColors::onPrimary())));
    }
    headRow->addWidget(picture, 0, Qt::AlignTop);
    auto* facts = new QVBoxLayout;
    facts->setSpacing(2);
    facts->addWidget(caption(QStringLiteral("name")));
    auto* name = BaseTheme::label(m_item.name().value_or(QString()), 18, 700);
    name->setObjectName(QStringLiteral("itemName"));
    name->setWordWrap(true);
    facts->addWidget(name);
    // SKU and description are shown only when present and non-empty; the dereferences below rely
    // on this check.
    if (!m_item.code().value_or(QString()).isEmpty()) {
        facts->addSpacing(6);
        facts->addWidget(caption(QStringLiteral("sku")));
        facts->addWidget(BaseTheme::label(*m_item.code(), 14));
    }
    if (!m_item.description().value_or(QString()).isEmpty()) {
        facts->addSpacing(6);
        facts->addWidget(caption(QStringLiteral("description")));
        auto* description = BaseTheme::label(*m_item.description(), 14);
        description->setWordWrap(true);
        facts->addWidget(description);
    }
    facts->addStretch(1);
    headRow->addLayout(facts, 1);
    column->addWidget(head);

    // Stock left.
    auto* stock = new QFrame;
    stock->setObjectName(QStringLiteral("stockCard"));
    stock->setStyleSheet(QStringLiteral("QFrame#stockCard { border: 1px solid %1; border-radius: 12px; }")
                             .arg(hexColor(AppColors::outlineVariant())));
    auto* stockRow = new QHBoxLayout(stock);
    stockRow->setContentsMargins(12, 10, 12, 10);
    stockRow->addWidget(new NamedIconView(
        QStringLiteral("inventory_2"), [] { return AppColors::onSurface(); }, 20));
    stockRow->addWidget(BaseTheme::label(i18n::tr(QStringLiteral("stock_left")), 14, 600), 1);
    m_stockValue = BaseTheme::label(QString(), 16, 700);
    m_stockValue->setObjectName(QStringLiteral("stockLeft"));
    stockRow->addWidget(m_stockValue);
    column->addWidget(stock);

    // Price.
    auto* channel = BaseTheme::label(Formats::spell(channelPrice()), 16, 700);
    // Channel price on the right of the price header; it is fixed at build time and not changed by
    // redraw.
    channel->setObjectName(QStringLiteral("channelPrice"));
    column->addWidget(headerItem(QStringLiteral("sell"), QStringLiteral("price"), channel));
    auto* priceRow = new QWidget;
    auto* priceBox = new QHBoxLayout(priceRow);
    priceBox->setContentsMargins(0, 0, 0, 0);
    auto* check = new QCheckBox(i18n::tr(QStringLiteral("custom_price")));
    check->setObjectName(QStringLiteral("customPriceCheck"));
    check->setChecked(m_customPriceOn);
    // Custom price can be turned on when the item allows it or when there is a current outlet that
    // allows it.
    check->setEnabled(m_item.customPrice() || (Privates::hasCurrentOutlet() && Privates::currentOutlet().customPrice));
    // Toggling updates the member and redraws; redraw then keeps the price field read-only while
    // custom price is off.
    connect(check, &QCheckBox::toggled, this, [this](bool on) {
        m_customPriceOn = on;
        redraw();
    });
    m_customCheck = check;
    priceBox->addWidget(check);
    priceBox->addWidget(BaseTheme::label(QStringLiteral("="), 16, 700));
    m_percentButton = new QPushButton(QStringLiteral("%"));
    m_percentButton->setObjectName(QStringLiteral("percentButton"));
    m_percentButton->setCheckable(true);
    m_percentButton->setFixedSize(36, 32);
    m_percentButton->setChecked(m_percentage);
    // The percentage flag is flipped by hand and redraw restores the button's checked state, so
    // the button always shows m_percentage.
    connect(m_percentButton, &QPushButton::clicked, this, [this] {
        m_percentage = !m_percentage;
        redraw();
    });
    BaseNumericField::Options priceOptions;
    priceOptions.controller = m_customPriceText;
    priceOptions.suffixIcon = m_percentButton;
    auto* customField = new BaseNumericField(priceOptions);
    customField->setObjectName(QStringLiteral("customPriceField"));
    m_customInput = customField->input();
    priceBox->addWidget(customField, 1);
    column->addWidget(priceRow);
    auto* rules = new QWidget;
    // Filled by fillPriceRules on each redraw with the rules for the current customer.
    m_rulesBox = new QVBoxLayout(rules);
    m_rulesBox->setContentsMargins(0, 0, 0, 0);
    m_rulesBox->setSpacing(6);
    column->addWidget(rules);

    // Note.
    column->addWidget(headerItem(QStringLiteral("edit_note"), QStringLiteral("note")));
    BaseTextField::Options noteOptions;
    noteOptions.controller = m_noteText;
    noteOptions.maxLines = 2;
    noteOptions.textInputType = TextInputType::multiline;
    auto* note = new BaseTextField(noteOptions);
    note->setObjectName(QStringLiteral("noteField"));
    column->addWidget(note);
    column->addStretch(1);
    return scrolling(content);
}

QWidget* ItemPage::buildModifierSection()
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    column->addWidget(sectionTitle(QStringLiteral("modifier")));
    auto* groups = new QWidget;
    m_modifierBox = new QVBoxLayout(groups);
    m_modifierBox->setContentsMargins(0, 0, 0, 0);
    m_modifierBox->setSpacing(14);
    column->addWidget(groups);
    column->addStretch(1);
    return scrolling(content);
}

QWidget* ItemPage::buildStaffSection()
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    auto* refresh = new QToolButton;
    refresh->setObjectName(QStringLiteral("staffRefresh"));
    refresh->setAutoRaise(true);
    refresh->setIcon(BaseIcons::namedIcon(QStringLiteral("refresh"), AppColors::onSurface(), 22));
    refresh->setToolTip(i18n::tr(QStringLiteral("refresh")));
    // Asks the bloc to sync staff; the result arrives in onBlocState, which reloads and redraws
    // the list.
    connect(refresh, &QToolButton::clicked, this, [this] { m_bloc.add(ItemStaffSync{}); });
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(sectionTitle(QStringLiteral("select_staff_title")), 1);
    titleRow->addWidget(refresh);
    column->addLayout(titleRow);
    auto* list = new QWidget;
    m_staffBox = new QVBoxLayout(list);
    m_staffBox->setContentsMargins(0, 0, 0, 0);
    m_staffBox->setSpacing(4);
    column->addWidget(list, 1);
    return scrolling(content);
}

QWidget* ItemPage::buildSerialSection()
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    column->addWidget(sectionTitle(QStringLiteral("serial_number")));
    BaseTextField::Options options;
    options.controller = m_serialText;
    auto* field = new BaseTextField(options);
    field->setObjectName(QStringLiteral("serialNumberField"));
    // The cast yields null when the field's input is not a QLineEdit; enter-to-add, clearing and
    // focusing are then skipped.
    m_serialInput = qobject_cast<QLineEdit*>(field->input());
    if (m_serialInput)
        connect(m_serialInput, &QLineEdit::returnPressed, this, [this] {
            auto task = addSerialNumber(m_serialInput->text());
            Q_UNUSED(task);
        });
    column->addWidget(field);
    auto* hint = new QHBoxLayout;
    hint->addWidget(new IconView(
        BaseIcon::info, [] { return AppColors::onSurfaceVariant(); }, 18));
    auto* hintText
        = BaseTheme::label(i18n::tr(QStringLiteral("serial_number_input_hint")), 13, 400, QStringLiteral("variant"));
    hintText->setWordWrap(true);
    hint->addWidget(hintText, 1);
    column->addLayout(hint);
    auto* scan = new QPushButton(i18n::tr(QStringLiteral("or_add_with_scan_method")).toUpper());
    scan->setObjectName(QStringLiteral("scanSerialNumber"));
    scan->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 20px; padding: 10px; "
                                       "color: %1; background: transparent; font-weight: 700; }")
                            .arg(hexColor(AppColors::primary())));
    // The scanner runs as a detached task; it refocuses the field when it ends, if the page still
    // exists.
    connect(scan, &QPushButton::clicked, this, [this] {
        auto task = openScanner();
        Q_UNUSED(task);
    });
    column->addWidget(scan);
    auto* list = new QWidget;
    m_serialBox = new QVBoxLayout(list);
    m_serialBox->setContentsMargins(0, 0, 0, 0);
    m_serialBox->setSpacing(0);
    column->addWidget(list, 1);
    return scrolling(content);
}

QWidget* ItemPage::buildBottomBar()
{
    auto* bar = new QFrame;
    bar->setObjectName(QStringLiteral("itemBottomBar"));
    bar->setStyleSheet(QStringLiteral("QFrame#itemBottomBar { border-top: 1px solid %1; }")
                           .arg(hexColor(AppColors::outlineVariant())));
    auto* column = new QVBoxLayout(bar);
    column->setContentsMargins(16, 10, 16, 12);
    column->setSpacing(8);
    auto* quantityRow = new QHBoxLayout;
    auto* quantityCaption = BaseTheme::label(i18n::tr(QStringLiteral("order_quantity")), 14, 600);
    quantityCaption->setWordWrap(true);
    quantityRow->addWidget(quantityCaption, 1);
    // Both buttons go through changeQuantity, which never lowers the quantity below 1 from above
    // 1.
    auto* minus = new QPushButton;
    minus->setObjectName(QStringLiteral("quantityMinus"));
    minus->setFixedSize(40, 40);
    connect(minus, &QPushButton::clicked, this, [this] { changeQuantity(true); });
    auto* plus = new QPushButton;
    plus->setObjectName(QStringLiteral("quantityPlus"));
    plus->setFixedSize(40, 40);
    connect(plus, &QPushButton::clicked, this, [this] { changeQuantity(false); });
    minus->setIcon(BaseIcons::namedIcon(QStringLiteral("remove"), AppColors::onSurface(), 22));
    plus->setIcon(BaseIcons::namedIcon(QStringLiteral("add"), AppColors::onSurface(), 22));
    minus->setToolTip(QStringLiteral("−1"));
    plus->setToolTip(QStringLiteral("+1"));
    for (QPushButton* b : {minus, plus}) {
        b->setIconSize(QSize(22, 22));
        b->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 20px; padding: 0px; "
                                        "background: transparent; }")
                             .arg(hexColor(AppColors::outline())));
    }
    BaseNumericField::Options quantityOptions;
    quantityOptions.controller = m_quantityText;
    quantityOptions.textAlign = Qt::AlignCenter;
    auto* quantityField = new BaseNumericField(quantityOptions);
    quantityField->setObjectName(QStringLiteral("quantityField"));
    quantityField->setFixedWidth(100);
    // Kept so changeQuantity can update the visible field when the controller's text changes.
    m_quantityInput = quantityField->input();
    quantityRow->addWidget(minus);
    quantityRow->addWidget(quantityField);
    quantityRow->addWidget(plus);
    column->addLayout(quantityRow);

    m_saveButton = new QPushButton;
    m_saveButton->setObjectName(QStringLiteral("itemSave"));
    m_saveButton->setProperty("kit", QStringLiteral("filled"));
    m_saveButton->setMinimumHeight(44);
    // save is started and not awaited; it checks m_busy and validity itself, so repeated clicks do
    // not save twice.
    connect(m_saveButton, &QPushButton::clicked, this, [this] {
        auto task = save();
        Q_UNUSED(task);
    });
    column->addWidget(m_saveButton);
    // Only an existing line can be removed, so a new line has no remove button.
    if (m_line) {
        auto* removeButton = new QPushButton(i18n::tr(QStringLiteral("remove_from_cart")).toUpper());
        removeButton->setObjectName(QStringLiteral("itemRemove"));
        removeButton->setIcon(BaseIcons::namedIcon(QStringLiteral("delete"), AppColors::error(), 20));
        removeButton->setMinimumHeight(40);
        removeButton->setStyleSheet(QStringLiteral("QPushButton { border: 1px dashed %1; border-radius: 20px; "
                                                   "color: %1; background: transparent; font-weight: 700; }")
                                        .arg(hexColor(AppColors::error())));
        connect(removeButton, &QPushButton::clicked, this, [this] {
            auto task = remove();
            Q_UNUSED(task);
        });
        column->addWidget(removeButton);
    }
    return bar;
}

// --- redraw ---------------------------------------------------------------------------------

void ItemPage::redraw()
{
    // Nothing exists to update before the first build.
    if (!m_stack)
        return;
    for (QAbstractButton* button : m_menuButtons) {
        const int index = m_menuButtons.indexOf(button);
        // Button index 0 is back, so button n is current when n−1 equals the section: with the
        // modifier section open, the third button is highlighted.
        const bool current = index - 1 == m_section;
        const QString base = button->property("iconName").toString();
        // The filled picture marks the current section, the outlined one the others.
        QString name = current || index == 0 ? base : base + QStringLiteral("_outlined");
        if (!BaseIcons::hasNamed(name))
            name = base;
        // Disabled buttons take the outline colour, the current one the container colour, and the
        // rest the surface colour.
        const QColor colour = !button->isEnabled() ? AppColors::outlineVariant()
            : current                              ? AppColors::onPrimaryContainer()
                                                   : AppColors::onSurface();
        button->setIcon(BaseIcons::namedIcon(name, colour, 24));
        button->setStyleSheet(
            current ? QStringLiteral("QToolButton { background: %1; color: %2; border-radius: 12px; }")
                          .arg(hexColor(AppColors::primaryContainer()), hexColor(AppColors::onPrimaryContainer()))
                    : QStringLiteral("QToolButton { color: %1; border-radius: 12px; }")
                          .arg(hexColor(button->isEnabled() ? AppColors::onSurface() : AppColors::outlineVariant())));
    }
    if (m_modifierBadge)
        m_modifierBadge->setVisible(!modifierValid());
    // The stock is shown as a whole number via the qint64 conversion, followed by the unit of
    // measure when there is one.
    if (m_stockValue)
        m_stockValue->setText(QString::number(qint64(m_stockLeft)) + QLatin1Char(' ')
                              + m_item.uom().value_or(QString()));
    // Keeps the checkbox in line with m_customPriceOn, which extract can change without touching
    // the checkbox.
    if (m_customCheck && m_customCheck->isChecked() != m_customPriceOn)
        m_customCheck->setChecked(m_customPriceOn);
    if (m_customInput)
        m_customInput->setReadOnly(!m_customPriceOn);
    if (m_percentButton) {
        m_percentButton->setEnabled(m_customPriceOn);
        m_percentButton->setChecked(m_percentage);
        m_percentButton->setStyleSheet(
            m_percentage ? QStringLiteral("QPushButton { background: %1; color: %2; border-radius: 8px; padding: 0px; "
                                          "font-weight: 700; }")
                               .arg(hexColor(AppColors::primary()), hexColor(AppColors::onPrimary()))
                         : QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %1; "
                                          "border-radius: 8px; padding: 0px; font-weight: 700; }")
                               .arg(hexColor(m_customPriceOn ? AppColors::onSurface() : AppColors::outlineVariant())));
    }
    // The label joins the action with the line total, for example "ADD TO CART - 25", and says
    // update instead of add when editing a line.
    if (m_saveButton) {
        const QString action = i18n::tr(m_line ? QStringLiteral("update_cart") : QStringLiteral("add_to_cart"));
        m_saveButton->setText(action.toUpper() + QStringLiteral(" - ") + Formats::spell(itemAmount()));
        // A line that cannot be added yet shows the kit's disabled look.
        m_saveButton->setEnabled(itemValid());
    }
    // Price rules are refilled on each redraw since they depend on the customer and the time.
    fillPriceRules();
    // Only the visible section's list is rebuilt; setSection redraws, so a section is filled when
    // it is opened.
    if (m_section == modifier)
        fillModifiers();
    else if (m_section == staff)
        fillStaff();
    else if (m_section == serialNumber)
        fillSerialNumbers();
}

void ItemPage::fillPriceRules()
{
    // Clearing before the null check is fine because clear accepts a null layout.
    clear(m_rulesBox);
    if (!m_rulesBox)
        return;
    const QList<Price> rules = priceRules();
    // With no rule for this customer, item or category a neutral notice takes the list's place.
    if (rules.isEmpty()) {
        m_rulesBox->addWidget(dashedNotice(QStringLiteral("no_special_price_hint"), false, "noSpecialPrice"));
        return;
    }
    auto* line = new QFrame;
    line->setStyleSheet(QStringLiteral("border-top: 1px dotted %1;").arg(hexColor(AppColors::outline())));
    line->setFixedHeight(1);
    m_rulesBox->addWidget(line);
    m_rulesBox->addWidget(caption(QStringLiteral("special_customer_price")));
    for (const Price& rule : rules) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("priceRule"));
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(new NamedIconView(
            QStringLiteral("bookmark"), [] { return AppColors::primary(); }, 18));
        auto* text = BaseTheme::label(PriceExtension::spell(rule), 14);
        text->setWordWrap(true);
        h->addWidget(text, 1);
        m_rulesBox->addWidget(row);
    }
}

void ItemPage::fillModifiers()
{
    clear(m_modifierBox);
    if (!m_modifierBox)
        return;
    // Each group is redrawn from m_item's state, so a toggle refills the whole list; clear deletes
    // the old widgets later because the tap that caused it came from one of them.
    for (const ItemModifierGroup& group : m_item.modifierGroups()) {
        auto* block = new QWidget;
        block->setObjectName(QStringLiteral("modifierGroup"));
        auto* column = new QVBoxLayout(block);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(4);
        column->addWidget(BaseTheme::label(group.name().value_or(QString()), 16, 700));
        // A group with a minimum below 1 is labelled optional; the rule line turns to the error
        // style while the group breaks its own limits.
        const QString kind
            = i18n::tr(group.minSelection() < 1 ? QStringLiteral("optional") : QStringLiteral("mandatory"));
        auto* rule
            = BaseTheme::label(kind + QStringLiteral(" • ") + ItemLineRules::ruleText(group), 13, 400,
                               ItemLineRules::groupValid(group) ? QStringLiteral("variant") : QStringLiteral("error"));
        rule->setObjectName(QStringLiteral("modifierRule"));
        column->addWidget(rule);
        // A group allowing at most one choice uses radio buttons, any other group uses checkboxes.
        const bool single = group.maxSelection() == 1;
        // For single-choice groups only the first selected modifier shows as checked, even if the
        // data has several selected.
        const ItemModifier* shown = nullptr;
        for (const ItemModifier& modifier : group.modifiers())
            if (!shown && modifier.selected)
                shown = &modifier;
        for (const ItemModifier& modifier : group.modifiers()) {
            const qint64 groupId = group.id();
            const qint64 modifierId = modifier.id();
            // Tapping anywhere on the row toggles the modifier, which is how a chosen radio button
            // gets cleared.
            auto* row = new TapRow([this, groupId, modifierId] { toggleModifier(groupId, modifierId); });
            row->setObjectName(QStringLiteral("modifierRow"));
            row->setProperty("modifierId", modifierId);
            row->setMinimumHeight(40);
            auto* h = new QHBoxLayout(row);
            h->setContentsMargins(4, 2, 4, 2);
            auto* name = BaseTheme::label(modifier.name().value_or(QString()), 15);
            name->setWordWrap(true);
            h->addWidget(name, 1);
            h->addWidget(BaseTheme::label(ItemLineRules::modifierPriceText(modifier), 14, 600));
            if (single) {
                auto* radio = new QRadioButton;
                radio->setObjectName(QStringLiteral("modifierChoice"));
                // Auto-exclusion is off so Qt does not uncheck siblings itself; exclusivity comes
                // from redrawing from the toggled state.
                radio->setAutoExclusive(false);
                radio->setChecked(shown == &modifier);
                // Checking an unchecked radio toggles its modifier; a click that would uncheck a
                // checked one is undone under a signal blocker so no toggle fires.
                connect(radio, &QRadioButton::toggled, this, [this, radio, groupId, modifierId](bool on) {
                    if (!on) {
                        // Only a tap on its row clears a chosen radio button.
                        QSignalBlocker block(radio);
                        radio->setChecked(true);
                        return;
                    }
                    toggleModifier(groupId, modifierId);
                });
                h->addWidget(radio);
            } else {
                auto* box = new QCheckBox;
                box->setObjectName(QStringLiteral("modifierChoice"));
                box->setChecked(modifier.selected);
                // clicked fires only on user action, so setting the checked state while filling
                // does not toggle the modifier.
                connect(box, &QCheckBox::clicked, this,
                        [this, groupId, modifierId] { toggleModifier(groupId, modifierId); });
                h->addWidget(box);
            }
            column->addWidget(row);
        }
        m_modifierBox->addWidget(block);
    }
}

void ItemPage::fillStaff()
{
    clear(m_staffBox);
    if (!m_staffBox)
        return;
    // An empty staff list shows the no-data view, whose retry asks the bloc for a staff sync.
    if (m_staff.isEmpty()) {
        m_staffBox->addWidget(BaseWidgets::noData([this]() -> QCoro::Task<> {
                                  m_bloc.add(ItemStaffSync{});
                                  co_return;
                              }),
                              1);
        return;
    }
    // Rows capture their index, which toggleStaff bounds-checks again when a tap arrives.
    for (int i = 0; i < m_staff.size(); ++i) {
        const Staff& member = m_staff.at(i);
        // A tap flips the member's selection and redraws, which rebuilds this list with the new
        // badge.
        auto* row = new TapRow([this, i] { toggleStaff(i); });
        row->setObjectName(QStringLiteral("staffRow"));
        row->setMinimumHeight(48);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(4, 4, 4, 4);
        h->setSpacing(12);
        auto* badge = new QLabel;
        badge->setObjectName(QStringLiteral("staffBadge"));
        badge->setFixedSize(36, 36);
        badge->setAlignment(Qt::AlignCenter);
        badge->setFont(BaseTheme::font(13, 700));
        // Selected members show a check on a green badge; the others show their initials, or
        // nothing when they have no name.
        if (member.selected) {
            badge->setPixmap(BaseIcons::pixmap(BaseIcon::check, QColor(Qt::white), 20));
            badge->setStyleSheet(
                QStringLiteral("background: %1; border-radius: 18px;").arg(hexColor(AppColors::success())));
        } else {
            badge->setText(member.name() ? Formats::initials(*member.name()) : QString());
            badge->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 18px;")
                                     .arg(hexColor(AppColors::tertiary()), hexColor(AppColors::onTertiary())));
        }
        badge->setProperty("selected", member.selected);
        h->addWidget(badge);
        h->addWidget(BaseTheme::label(member.name().value_or(QString()), 15), 1);
        m_staffBox->addWidget(row);
    }
    m_staffBox->addStretch(1);
}

void ItemPage::fillSerialNumbers()
{
    clear(m_serialBox);
    if (!m_serialBox)
        return;
    // No numbers yet is shown as an error-style notice, since the item needs serial numbers.
    if (m_serialNumbers.isEmpty()) {
        m_serialBox->addWidget(dashedNotice(QStringLiteral("no_serial_number_added"), true, "noSerialNumber"), 1);
        return;
    }
    auto* frame = new QFrame;
    frame->setObjectName(QStringLiteral("serialNumberList"));
    frame->setStyleSheet(QStringLiteral("QFrame#serialNumberList { border: 1px solid %1; border-radius: 10px; }")
                             .arg(hexColor(AppColors::outlineVariant())));
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(8, 4, 8, 4);
    // Rows follow the list order, so each delete button's captured index matches the number shown
    // in its row.
    for (int i = 0; i < m_serialNumbers.size(); ++i) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("serialNumberRow"));
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(4, 2, 0, 2);
        h->addWidget(BaseTheme::label(m_serialNumbers.at(i), 15), 1);
        auto* del = new QToolButton;
        del->setObjectName(QStringLiteral("serialNumberDelete"));
        del->setAutoRaise(true);
        del->setIcon(BaseIcons::namedIcon(QStringLiteral("delete"), AppColors::error(), 22));
        del->setToolTip(i18n::tr(QStringLiteral("delete")));
        // Deletion asks for confirmation first and re-checks the index afterwards, because the
        // list may change while the dialog is open.
        connect(del, &QToolButton::clicked, this, [this, i] {
            auto task = removeSerialNumber(i);
            Q_UNUSED(task);
        });
        h->addWidget(del);
        column->addWidget(row);
    }
    m_serialBox->addWidget(frame);
    m_serialBox->addStretch(1);
}
