/*
 * Lets the cashier settle one order. The route supplies the order and an optional payment type;
 * m_order keeps the order as opened and m_after holds the priced working copy that every section
 * reads. Coupons, point uses and applied promotions feed recalculate, which rebuilds m_after from
 * m_order and redraws, while repriceInPlace keeps split parts and serial numbers. The app-wide
 * PaymentBloc answers through onState. Paying runs pressPay, then pay, then one store path guarded
 * by m_paying and a PayHold, and ends on the success route.
 */
#include "quorvel/module/payment/payment/payment_page.h"
#include "quorvel/module/order_route_extra.h"

#include "quorvel/module/payment/common/payment_roads.h"
#include "quorvel/module/payment/payment/payment_bloc.h"
#include "quorvel/module/payment/payment/serial_number_sheet.h"
#include "quorvel/module/payment/payment/single_payment_layout.h"
#include "quorvel/module/shell/guidance/guidance_config.h"

#include "quorvel/api/api_manager.h"
#include "quorvel/constant/preference_key.h"
#include "quorvel/constant/route_paths.h"
#include "quorvel/helper/format/formats.h"
#include "quorvel/helper/preference/preferences.h"
#include "quorvel/helper/session/privates.h"
#include "quorvel/holder/order_print_holder.h"
#include "quorvel/order/decimal128_extension.h"
#include "quorvel/order/display_texts.h"
#include "quorvel/order/order_amounts.h"
#include "quorvel/order/order_extension.h"
#include "quorvel/order/order_json.h"
#include "quorvel/order/orders.h"
#include "quorvel/peripheral/electronic_data_captures.h"
#include "quorvel/realm/customer_dao.h"
#include "quorvel/realm/item_dao.h"
#include "quorvel/realm/order_dao.h"
#include "quorvel/realm/promotion_dao.h"
#include "quorvel/realm/realms.h"

#include "base/src/navigation/dimensions.h"
#include "base/src/page/request_view.h"
#include "base/src/theme/app_colors.h"
#include "base/src/widget/base_dialogs.h"
#include "base/src/widget/base_icons.h"
#include "base/src/widget/base_overlays.h"
#include "base/src/widget/base_side_sheet.h"
#include "base/src/widget/base_theme.h"
#include "base/src/widget/global_loader.h"
#include "base/src/widget/rounded_box.h"
#include "platform/bloc/provider.h"
#include "platform/i18n/translator.h"
#include "platform/router/router.h"

#include <QCheckBox>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

using D = Decimal128Extension;

namespace {

QColor iconColor()
{
    return AppColors::onSurface();
}

// A square 44-pixel icon button. A selected one gets the primary container fill and matching icon
// colour; the others stay transparent inside the outline.
QPushButton* menuButton(const QString& icon, const QString& tooltip, bool selected)
{
    auto* button = new QPushButton;
    button->setIcon(BaseIcons::namedIcon(icon, selected ? AppColors::onPrimaryContainer() : iconColor(), 22));
    button->setToolTip(tooltip);
    button->setFixedSize(44, 44);
    button->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 10px; background: %2; }"
                                         "QPushButton:disabled { background: transparent; }")
                              .arg(AppColors::outline().name(),
                                   selected ? AppColors::primaryContainer().name() : QStringLiteral("transparent")));
    return button;
}

// Returns the button itself either way. The mark is a child label at x 26 of the 44-pixel button,
// so it sits at the top right and moves with the button into any layout.
QWidget* badged(QPushButton* button, bool badge)
{
    if (!badge)
        return button;
    auto* mark = new QLabel(QStringLiteral(" ! "), button);
    mark->setObjectName(QStringLiteral("badge"));
    mark->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 7px; font-weight: 700;")
                            .arg(AppColors::error().name(), AppColors::onError().name()));
    mark->move(26, 0);
    return button;
}

QLabel* header(const QString& key)
{
    QLabel* label = BaseTheme::label(i18n::tr(key).toUpper(), 16, 700);
    label->setObjectName(QStringLiteral("sectionHeader"));
    return label;
}

// A dashed frame with an info icon and the translated text, centred. error switches the outline,
// icon and text to the error colour; a positive height sets a minimum height.
QWidget* notice(const QString& key, bool error, int height = 0)
{
    auto* frame = new QFrame;
    frame->setObjectName(QStringLiteral("notice"));
    frame->setStyleSheet(QStringLiteral("QFrame#notice { border: 1px dashed %1; border-radius: 10px; }")
                             .arg((error ? AppColors::error() : AppColors::outline()).name()));
    if (height > 0)
        frame->setMinimumHeight(height);
    auto* row = new QHBoxLayout(frame);
    auto* icon = new QLabel;
    icon->setPixmap(BaseIcons::named(QStringLiteral("info"), error ? AppColors::error() : iconColor(), 20));
    row->addStretch(1);
    row->addWidget(icon);
    QLabel* text = BaseTheme::label(i18n::tr(key), 14, 600, error ? QStringLiteral("error") : QString());
    text->setWordWrap(true);
    row->addWidget(text);
    row->addStretch(1);
    return frame;
}

QPushButton* filled(const QString& text, const QString& objectName)
{
    auto* button = new QPushButton(text);
    button->setObjectName(objectName);
    button->setMinimumHeight(44);
    BaseTheme::setRole(button, QStringLiteral("filled"));
    return button;
}

// A line of a promotion card: a small icon in the muted colour before its text.
QWidget* iconLine(const QString& icon, const QString& text, const QString& name)
{
    auto* line = new QWidget;
    line->setObjectName(name);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    auto* mark = new NamedIconView(
        icon, [] { return AppColors::onSurfaceVariant(); }, 14);
    mark->setObjectName(QStringLiteral("icon"));
    row->addWidget(mark, 0, Qt::AlignVCenter);
    QLabel* label = BaseTheme::label(text, 12, 400, QStringLiteral("variant"));
    label->setWordWrap(true);
    row->addWidget(label, 1);
    return line;
}

// A box of the eligibility block in the colours of `tone`: a faint tint of it behind the texts,
// the tone itself for its icons. The texts keep the surface's ink, readable on the tint.
RoundedBox* toneBox(ColorRole tone, const QString& name)
{
    // Each channel is 14% tone and 86% surface, computed when painted so it follows the theme. A
    // tone channel of 1.0 over a surface channel of 0.0 gives 0.14; a tone of 0.0 over 1.0 gives
    // 0.86.
    auto* box = new RoundedBox(
        [tone] {
            const QColor t = tone();
            const QColor below = AppColors::surface();
            const double a = 0.14;
            return QColor::fromRgbF(t.redF() * a + below.redF() * (1 - a), t.greenF() * a + below.greenF() * (1 - a),
                                    t.blueF() * a + below.blueF() * (1 - a));
        },
        {}, 8);
    box->setObjectName(name);
    return box;
}

NamedIconView* toneIcon(const QString& icon, ColorRole tone)
{
    auto* mark = new NamedIconView(icon, std::move(tone), 18);
    mark->setObjectName(QStringLiteral("icon"));
    return mark;
}

// Confirmation through the kit's dialog; true on the positive answer.
QString digitsOf(double amount)
{
    // Keeps only the whole part, without grouping, so the keypad can extend it: 1250.7 becomes
    // "1250".
    return QString::number(std::trunc(amount), 'f', 0);
}

} // namespace

// Without an order in the route extra, a new order is created through Orders. m_after starts as an
// unmanaged copy of m_order and is priced again by recalculate below.
PaymentPage::PaymentPage(const router::RouteState& state, QWidget* parent)
    : QWidget(parent), m_bloc(bloc::controller<PaymentBloc>()),
      m_order(order_route::orderOf(state.extra).value_or(Orders::getInstance().create())),
      m_paymentType(payment_roads::paymentTypeOf(state.extra)), m_after(OrderDao::unmanaged(m_order))
{
    setObjectName(QStringLiteral("paymentPage"));
    // The page paints its own surface: a narrow window shows it as a page of its own, with
    // nothing below to paint the theme's colour around its menu and panel.
    setProperty("kit", QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground);
    // The chosen type is the only payment-type input to pricing; with none, m_paymentTypes stays
    // empty.
    if (m_paymentType)
        m_paymentTypes.append(*m_paymentType);
    m_loyaltyPoints = LoyaltyProgramDao::actives();
    m_promotions = PromotionDao::all(m_order);
    // The balance is requested only for a member. For anyone else it keeps its initial value, and
    // the menu's loyalty entry is disabled.
    const std::optional<qint64> member = m_order.customer() ? m_order.customer()->serverId() : std::nullopt;
    if (CustomerDao::hasMembership(member))
        m_bloc.add(PaymentCheckPoint{*member});

    // Tells the shared loader which controller states start and end a request. The point check has
    // neither, so it shows no loader.
    RequestView::watch(this, m_bloc, [] {
        RequestReactions<PaymentState> r;
        r.isLoading = [](const PaymentState& s) {
            return std::holds_alternative<PaymentValidateCouponLoading>(s)
                || std::holds_alternative<PaymentLoyaltyProgramLoadLoading>(s)
                || std::holds_alternative<PaymentPromotionLoadLoading>(s)
                || std::holds_alternative<PaymentGenerateQrisLoading>(s);
        };
        r.isFinished = [](const PaymentState& s) {
            return std::holds_alternative<PaymentValidateCouponFinished>(s)
                || std::holds_alternative<PaymentLoyaltyProgramLoadFinished>(s)
                || std::holds_alternative<PaymentPromotionLoadFinished>(s)
                || std::holds_alternative<PaymentGenerateQrisFinished>(s);
        };
        return r;
    }());
    // Every state change of the app-wide controller arrives here, including those caused by other
    // screens; onState filters them.
    connect(&m_bloc, &bloc::BlocBase::stateChanged, this, &PaymentPage::onState);
    // The section colours follow a change between light and dark.
    connect(&BaseTheme::instance(), &BaseTheme::changed, this, &PaymentPage::redraw);

    // The direction is set again on each redraw: side by side on a wide window, stacked on a
    // narrow one.
    m_root = new QBoxLayout(QBoxLayout::LeftToRight, this);
    m_root->setContentsMargins(10, 10, 10, 10);
    m_root->setSpacing(10);
    // Prices the order once and builds the first menu and panel through redraw.
    recalculate();
    // The amount field takes the keyboard after the first frame.
    QPointer<PaymentPage> self(this);
    // Deferred to the event loop so the field built by redraw is in a shown window. self guards
    // against a page closed before then.
    QTimer::singleShot(0, this, [self] {
        if (self && self->m_amountField)
            self->m_amountField->setFocus();
    });
    // The first visit explains the promotion, coupon and loyalty-point entries of the menu.
    Guidances::startShowCase({Guidance::paymentPromotion, Guidance::paymentCoupon, Guidance::paymentLoyalty});
}

PaymentPage::~PaymentPage() = default;

// --- state ------------------------------------------------------------------------------------

void PaymentPage::recalculate()
{
    // m_after is rebuilt from m_order each time, so split parts and serial numbers set only on
    // m_after are not carried into the new copy; repriceInPlace keeps them.
    m_after = OrderDao::unmanaged(m_order);
    OrderExtension::PricingInputs inputs;
    inputs.paymentTypes = m_paymentTypes;
    inputs.validateCouponResponses = m_coupons;
    inputs.loyaltyPoints = m_loyaltyPoints;
    inputs.promotions = appliedPromotions();
    OrderExtension::calculate(m_after, inputs);
    // The entered amount is reset to the new total, so changing a coupon, promotion or point use
    // replaces what the cashier typed.
    m_entered = D::numValue(m_after.total());
    redraw();
}

void PaymentPage::repriceInPlace()
{
    // Prices m_after as it stands, keeping its payments and serial numbers, without passing the
    // page's coupon, point and promotion inputs.
    OrderExtension::calculate(m_after);
    redraw();
}

QList<Promotion> PaymentPage::appliedPromotions() const
{
    QList<Promotion> applied;
    // A promotion counts only when it has no blocking messages and is marked applied.
    for (const Promotion& p : m_promotions)
        if (p.messages.isEmpty() && p.applied)
            applied.append(p);
    return applied;
}

qint64 PaymentPage::pointUsed() const
{
    // Points spent across all options: an option of 50 points used twice plus one of 20 points
    // used once gives 120.
    qint64 used = 0;
    for (const LoyaltyPoint& option : m_loyaltyPoints)
        used += option.point * option.quantity;
    return used;
}

int PaymentPage::freeLineWithoutSerials(const Promotion& promotion) const
{
    // Only buy-get promotions are checked for free lines needing serial numbers; every other type
    // reports -1.
    if (promotion.type() != QStringLiteral("BUY_GET"))
        return -1;
    for (int i = 0; i < m_after.details().size(); ++i) {
        const OrderDetail& line = m_after.details().at(i);
        const bool carries = std::any_of(line.promotions().begin(), line.promotions().end(),
                                         [&](const OrderDetailPromotion& p) { return p.id() == promotion.id(); });
        if (!carries)
            continue;
        // Only the first line carrying the promotion decides. Its index is returned when its item
        // is serialized and its serial count differs from its quantity, e.g. one serial for a
        // quantity of 2; otherwise -1, without looking further.
        const std::optional<Item> item = line.item() ? ItemDao::find(line.item()->id()) : std::nullopt;
        if (item && item->serialized() && line.serialNumbers().size() != D::numValue(line.quantity()))
            return i;
        return -1;
    }
    return -1;
}

QCoro::Task<> PaymentPage::openSerialNumbers(int line)
{
    // A stale or out-of-range index, or a line without an item, opens nothing.
    if (line < 0 || line >= m_after.details().size() || !m_after.details().at(line).item())
        co_return;
    const OrderDetail& detail = m_after.details().at(line);
    QPointer<PaymentPage> self(this);
    QCoro::Task<> sheet
        = SerialNumberSheet::open(detail.serialNumbers(), detail.item()->id(), D::numValue(detail.quantity()),
                                  [self, line](const QStringList& numbers) {
                                      // The index is checked again when the numbers come back,
                                      // because m_after may have been rebuilt with fewer lines
                                      // while the sheet was open.
                                      if (self && line < self->m_after.details().size())
                                          self->m_after.details()[line].serialNumbers() = numbers;
                                  });
    co_await std::move(sheet);
    // The numbers are already written by the callback; redraw updates the promotion cards and the
    // menu badge.
    if (self)
        redraw();
}

bool PaymentPage::promotionValid() const
{
    // Pay stays blocked while any promotion still has a free line waiting for serial numbers; the
    // menu's promotion entry shows its mark in the same case.
    return std::none_of(m_promotions.begin(), m_promotions.end(),
                        [this](const Promotion& p) { return freeLineWithoutSerials(p) >= 0; });
}

bool PaymentPage::valid() const
{
    double paid = 0;
    // With a single type, a mandatory reference must be present and non-empty, and the entered
    // amount must reach the total. With a total of 25000, an entry of 20000 is refused and 30000
    // accepted.
    if (m_paymentType) {
        if (m_paymentType->referenceNumberMandatory() && (!m_reference || m_reference->isEmpty()))
            return false;
        paid = m_entered.value_or(0);
        // Compared as decimals, as the engine stores them.
        if (D::fromNumber(paid) < m_after.total())
            return false;
    } else if (OrderExtension::amountPaid(m_after) < m_after.total()) {
        // Split: the parts recorded on m_after must together cover the total.
        return false;
    }
    return promotionValid();
}

void PaymentPage::setEnteredAmount(std::optional<double> amount)
{
    // Every source of an amount (keypad, chips, C) ends here, so the field, the backspace key and
    // the pay button stay in step.
    m_entered = amount;
    updateEntry();
    updatePayButton();
}

void PaymentPage::setReference(std::optional<QString> reference)
{
    m_reference = std::move(reference);
    redraw();
}

void PaymentPage::append(const QString& digits)
{
    // Keys append to the whole part: 12 followed by "00" reads as "1200" and becomes 1200. With
    // nothing entered, the text is the key alone.
    const QString text = m_entered ? digitsOf(*m_entered) + digits : digits;
    setEnteredAmount(Formats::tryParseNumber(text));
}

void PaymentPage::backspace()
{
    if (!m_entered)
        return;
    // Drops the last digit of the whole part: 1200 becomes "120".
    QString text = digitsOf(*m_entered);
    text.chop(1);
    setEnteredAmount(Formats::tryParseNumber(text));
}

void PaymentPage::setSection(int section)
{
    m_section = section;
    redraw();
}

void PaymentPage::removePayment(int index)
{
    // Removing a part keeps the remaining ones, so the copy is repriced in place rather than
    // rebuilt.
    if (index < 0 || index >= m_after.payments().size())
        return;
    m_after.payments().removeAt(index);
    repriceInPlace();
}

void PaymentPage::removeCoupon(int index)
{
    if (index < 0 || index >= m_coupons.size())
        return;
    // Coupons feed recalculate, so m_after is rebuilt and the entered amount goes back to the new
    // total.
    m_coupons.removeAt(index);
    recalculate();
}

void PaymentPage::changeUses(int option, int delta)
{
    if (option < 0 || option >= m_loyaltyPoints.size())
        return;
    LoyaltyPoint& o = m_loyaltyPoints[option];
    // Uses never go below zero.
    if (delta < 0 && o.quantity == 0)
        return;
    // One more use must fit the balance. With 60 points used, an option of 50 and a balance of
    // 100, the sum is 110 and the press is ignored.
    if (delta > 0 && pointUsed() + o.point > m_pointBalance)
        return;
    o.quantity += delta;
    recalculate();
}

void PaymentPage::setPromotionApplied(int index, bool applied)
{
    if (index < 0 || index >= m_promotions.size())
        return;
    // recalculate picks up the change through appliedPromotions.
    m_promotions[index].applied = applied;
    recalculate();
}

// --- controller states ------------------------------------------------------------------------

void PaymentPage::onState()
{
    // Reads the controller's current state; any state not listed below changes nothing.
    const PaymentState& state = m_bloc.state();
    if (const auto* coupon = std::get_if<PaymentValidateCouponSuccess>(&state)) {
        // A coupon already listed under the same code is not added twice; the field is cleared
        // either way.
        const bool listed = std::any_of(m_coupons.begin(), m_coupons.end(), [&](const api::ValidateCouponResponse& c) {
            return c.code == coupon->coupon.code;
        });
        if (m_couponField)
            m_couponField->clear();
        if (!listed) {
            m_coupons.append(coupon->coupon);
            recalculate();
        }
    } else if (const auto* point = std::get_if<PaymentCheckPointSuccess>(&state)) {
        m_pointBalance = point->point;
        redraw();
    } else if (std::holds_alternative<PaymentLoyaltyProgramLoadSuccess>(state)) {
        m_loyaltyPoints = LoyaltyProgramDao::actives();
        redraw();
    } else if (std::holds_alternative<PaymentPromotionLoadSuccess>(state)) {
        m_promotions = PromotionDao::all(m_after);
        redraw();
    } else if (const auto* qris = std::get_if<PaymentGenerateQrisSuccess>(&state)) {
        // A QRIS result is acted on only while this page is waiting for one.
        if (!m_awaitingQris)
            return;
        m_awaitingQris = false;
        // The server reports the order as already paid, so it is stored right away with the
        // entered amount and the reference.
        if (qris->response.paid) {
            auto task = save();
            Q_UNUSED(task);
        } else if (qris->response.qris && !qris->response.qris->isEmpty()) {
            // A code to show: the QRIS screen opens with the request's own order, amount and type,
            // and m_paying is released when it closes.
            auto task = showQris(qris->order, qris->amount, qris->paymentType, qris->response);
            Q_UNUSED(task);
        } else {
            // Neither paid nor a code: the pay button is freed again and the cashier is told.
            m_paying = false;
            updatePayButton();
            auto shown = BaseOverlays::error(i18n::tr("unable_to_generate_qris"));
            Q_UNUSED(shown);
        }
    } else if (std::holds_alternative<PaymentGenerateQrisFinished>(state) && m_awaitingQris) {
        // No code came: the request failed and was reported; the cashier may try again.
        m_awaitingQris = false;
        m_paying = false;
        updatePayButton();
    }
}

// --- paying -----------------------------------------------------------------------------------

QCoro::Task<> PaymentPage::pressPay()
{
    // Returns at once while a payment or its question is under way, or while the form is invalid.
    if (m_paying || !valid())
        co_return;
    const QString name = payment_roads::nameOf(m_paymentType);
    // The card terminal asks nothing here, and split payments skip the question too. When the
    // preference is unset, the question is asked.
    if (m_paymentType && name != payment_roads::cardTerminal
        && Preferences::getBool(PreferenceKey::SHOW_CONFIRMATION_WHEN_PAY).value_or(true)) {
        QPointer<PaymentPage> self(this);
        // Held while the question is open, so a second press cannot ask twice.
        m_paying = true;
        updatePayButton();
        QCoro::Task<bool> asked
            = BaseDialogs::ask(i18n::tr(QStringLiteral("are_you_sure_want_to_finish_this_transaction")));
        const bool yes = co_await std::move(asked);
        if (!self)
            co_return;
        // Released before pay(), which refuses to start while m_paying is set.
        m_paying = false;
        updatePayButton();
        if (!yes)
            co_return;
    }
    // Without the question, or after a yes, the payment starts right away.
    co_await pay();
}

QCoro::Task<> PaymentPage::pay()
{
    // Checked again because pay can be reached directly and the form may have changed while the
    // question was open.
    if (m_paying || !valid())
        co_return;
    const QString name = payment_roads::nameOf(m_paymentType);
    // Without a single type, the parts on m_after are stored as a split payment.
    if (!m_paymentType) {
        QCoro::Task<> flow = storeAndFinish([](Order& order) { return Orders::getInstance().splitPay(order); });
        co_await std::move(flow);
    } else if (payment_roads::isWallet(name)) {
        // The wallet path holds m_paying without a PayHold. onState releases it once the QRIS
        // answer or its failure arrives.
        m_paying = true;
        m_awaitingQris = true;
        updatePayButton();
        // The QRIS amount is the order total, not the entered amount.
        m_bloc.add(PaymentGenerateQris{m_after, D::numValue(m_after.total()), *m_paymentType});
    } else if (name == payment_roads::cardTerminal) {
        co_await payWithCardTerminal();
    } else if (name == payment_roads::deposit) {
        co_await payFromDeposit();
    } else {
        co_await save();
    }
}

QCoro::Task<> PaymentPage::save()
{
    // Amount and reference are copied when save starts, so later edits do not reach this store.
    QCoro::Task<> flow = storeAndFinish([amount = m_entered.value_or(0), reference = m_reference](Order& order) {
        return Orders::getInstance().singlePay(order, amount, reference);
    });
    co_await std::move(flow);
}

QCoro::Task<> PaymentPage::storeAndFinish(std::function<QCoro::Task<StoreResult>(Order&)> pay)
{
    // Keyed on the order id as hex and shared by every payment screen. A second store of the same
    // order, while this one runs or after it was stored, ends here.
    payment_roads::PayHold hold(m_after.id().toHex());
    if (!hold.held())
        co_return;
    m_paying = true;
    updatePayButton();
    QPointer<PaymentPage> self(this);
    // The store works on a shared copy that stays alive across the wait even if the page is
    // closed.
    auto working = std::make_shared<Order>(m_after);
    QCoro::Task<StoreResult> stored = pay(*working);
    const StoreResult result = co_await std::move(stored);
    // Marked before the page check, so a stored order stays refused even when the page is gone.
    if (result.stored())
        hold.markPaid();
    if (!self)
        co_return;
    m_paying = false;
    // A failed store leaves m_after untouched, so the cashier can press pay again.
    if (!result.stored()) {
        updatePayButton();
        auto shown = BaseOverlays::error(i18n::tr("there_is_something_wrong_please_try_again_later"));
        Q_UNUSED(shown);
        co_return;
    }
    // Goes to the success route with the copy as stored, not with m_after.
    finish(*working);
}

QCoro::Task<> PaymentPage::payWithCardTerminal()
{
    std::optional<QString> reference;
    {
        // The hold ends with this block, before save() takes its own hold for the same order. A
        // hold still kept across save() would make that second hold refused, and the charged
        // payment would not be stored.
        payment_roads::PayHold hold(m_after.id().toHex());
        if (!hold.held())
            co_return;
        m_paying = true;
        updatePayButton();
        QPointer<PaymentPage> self(this);
        // The wait notice, the terminal's answer and, when it did not go through, the failure
        // (naming the case where the terminal may have charged the card) are the link's.
        QCoro::Task<std::optional<QString>> charged = ElectronicDataCaptures::payAtCounter(m_entered.value_or(0));
        // Waits for the terminal. The reference is its approval; there is none when the charge did
        // not go through.
        reference = co_await std::move(charged);
        if (!self)
            co_return;
        m_paying = false;
        updatePayButton();
    }
    if (!reference || reference->isEmpty())
        co_return; // the order stays unpaid; the failure was shown
    // The terminal's reference becomes the payment's reference for the store.
    m_reference = reference;
    co_await save();
}

QCoro::Task<> PaymentPage::payFromDeposit()
{
    // The order goes to the server first and is stored locally only when the server accepted it.
    payment_roads::PayHold hold(m_after.id().toHex());
    if (!hold.held())
        co_return;
    m_paying = true;
    updatePayButton();
    QPointer<PaymentPage> self(this);
    auto working = std::make_shared<Order>(m_after);
    Order& copy = *working;
    // One timestamp serves as the order date (when the order has none) and as every payment date.
    const auto now = objectdb::Timestamp::now();
    if (!copy.date())
        copy.setDate(now);
    copy.setStatus(QStringLiteral("CLOSED"));
    // A queue number is fetched only for an order without one.
    if (!copy.queueNumber()) {
        QCoro::Task<std::optional<qint64>> number = Privates::queueNumber();
        copy.setQueueNumber(co_await std::move(number));
    }
    // Each line without a temporary id gets a new one.
    for (OrderDetail& line : copy.details())
        if (!line.temporaryId())
            line.setTemporaryId(Privates::uniqueId());
    // Every payment on the copy gets the page's reference and entered amount, the order total as
    // its order amount, and the same date.
    for (OrderPayment& payment : copy.payments()) {
        payment.setReference(m_reference);
        payment.setAmount(D::fromNumber(m_entered.value_or(0)));
        payment.setOrderAmount(copy.total());
        payment.setDate(now);
    }
    bool accepted = false;
    {
        // The global loader shows only for the request and closes at the end of this block, before
        // any overlay or the success route.
        GlobalLoader::Hold loader;
        loader.show();
        try {
            QCoro::Task<api::ApiResponse> request = api::ApiManager::saveOrder(OrderJ::toJson(copy), true);
            const api::ApiResponse answer = co_await std::move(request);
            // A non-OK answer without an exception leaves accepted false, with no overlay from
            // this method.
            accepted = answer.isOk();
        } catch (const std::exception&) {
            auto shown = BaseOverlays::error(i18n::tr("there_is_something_wrong_please_try_again_later"));
            Q_UNUSED(shown);
        }
    }
    if (accepted) {
        // The server holds the order already: stored without a sync-queue entry.
        Realms::get().write([&] { OrderDao::save(copy); });
        hold.markPaid();
        // When the paid order is the one Orders holds as current, that current order is cleared.
        if (Orders::getInstance().currentOrder() && Orders::getInstance().currentOrder()->id() == copy.id())
            Orders::getInstance().clearCurrentOrder();
        Orders::getInstance().touch(copy);
    }
    if (!self)
        co_return;
    m_paying = false;
    // Not accepted: the copy is dropped and m_after is priced again from m_order.
    if (!accepted) {
        recalculate();
        co_return;
    }
    finish(copy);
}

QCoro::Task<> PaymentPage::showQris(Order order, double amount, PaymentType type, api::PayWithQrisResponse response)
{
    auto* router = router::Router::of(this);
    QPointer<PaymentPage> self(this);
    if (router) {
        // Hands the QRIS screen the order, amount, type, answer and reference; "splitted" false
        // marks a single payment.
        router::Extra extra{
            {QStringLiteral("order"), order},           {QStringLiteral("amount"), amount},
            {QStringLiteral("paymentType"), type},      {QStringLiteral("payWithQrisResponse"), response},
            {QStringLiteral("reference"), m_reference}, {QStringLiteral("splitted"), false}};
        QCoro::Task<router::Value> pushed = router->push(routes::payment::qris, std::move(extra));
        co_await std::move(pushed);
    }
    if (!self)
        co_return;
    // Runs after the QRIS screen closes, paid or not, and frees the pay button.
    m_paying = false;
    updatePayButton();
}

QCoro::Task<> PaymentPage::addSplitPayment()
{
    auto* router = router::Router::of(this);
    if (!router)
        co_return;
    QPointer<PaymentPage> self(this);
    // The add-payment screen appends its part to this very copy.
    auto working = std::make_shared<Order>(m_after);
    QCoro::Task<router::Value> pushed
        = router->push(routes::payment::addPayment, router::Extra{{QStringLiteral("order"), working}});
    co_await std::move(pushed);
    if (!self)
        co_return;
    // The add-payment screen appended its part to the shared copy. Taking the copy and repricing
    // in place keeps the earlier parts.
    m_after = *working;
    repriceInPlace();
}

void PaymentPage::finish(const Order& paid)
{
    // The success route receives an unmanaged copy of the order as stored.
    if (auto* router = router::Router::of(this))
        router->go(routes::payment::success, router::Extra{{QStringLiteral("order"), OrderDao::unmanaged(paid)}});
}

// --- drawing ----------------------------------------------------------------------------------

// The layout follows the window's width class, not the page's own width: on a wide window the
// page stands in the right-hand sheet, narrower than a phone, and keeps the wide layout there.
void PaymentPage::followWindowWidth()
{
    // Only a change of width class triggers a redraw; resizes within the same class keep the
    // widgets.
    const bool narrow = Dimensions::isMobileFor(this);
    if (narrow != m_narrow) {
        m_narrow = narrow;
        redraw();
    }
}

void PaymentPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    followWindowWidth();
}

void PaymentPage::showEvent(QShowEvent* event)
{
    // Checked before the base handler, so a width class that changed while the page was hidden
    // applies as the page is shown.
    followWindowWidth();
    QWidget::showEvent(event);
}

void PaymentPage::redraw()
{
    // Focus and the typed coupon text belong to widgets about to be replaced, so they are read
    // first and restored on the new ones below.
    const bool hadFocus = m_amountField && m_amountField->hasFocus();
    const QString couponText = m_couponField ? m_couponField->text() : QString();
    // The old parts may hold the control whose handler runs this redraw: out of sight and out of
    // the layout now, deleted once back in the event loop.
    for (QWidget* old : {m_menu, m_panel}) {
        if (!old)
            continue;
        old->hide();
        m_root->removeWidget(old);
        old->deleteLater();
    }
    // Cleared so updateEntry, onState and updatePayButton's callers do not reach widgets that are
    // going away until body() builds new ones.
    m_amountField = nullptr;
    m_couponField = nullptr;
    m_referenceBox = nullptr;
    m_root->setDirection(m_narrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    // The menu runs down the side on a wide window and across the top on a narrow one.
    m_menu = menu(!m_narrow);
    m_root->addWidget(m_menu, 0);

    m_panel = new RoundedBox(ColorRole([] { return AppColors::surfaceContainerLowest(); }),
                             ColorRole([] { return AppColors::outline(); }), 15);
    m_panel->setObjectName(QStringLiteral("paymentPanel"));
    m_panelLayout = new QVBoxLayout(m_panel);
    m_panelLayout->setContentsMargins(10, 10, 10, 10);
    m_panelLayout->addWidget(body(), 1);
    // A new pay button on each redraw; updatePayButton below sets its text and state.
    m_payButton = filled(QString(), QStringLiteral("payButton"));
    m_payButton->setMinimumHeight(50);
    connect(m_payButton, &QPushButton::clicked, this, [this] {
        auto task = pressPay();
        Q_UNUSED(task);
    });
    m_panelLayout->addWidget(m_payButton);
    m_root->addWidget(m_panel, 1);
    if (m_couponField)
        m_couponField->setText(couponText);
    updatePayButton();
    if (hadFocus && m_amountField)
        m_amountField->setFocus();
}

void PaymentPage::updatePayButton()
{
    if (!m_payButton)
        return;
    m_payButton->setText(i18n::tr("pay").toUpper() + QStringLiteral(" - ") + Formats::spell(m_after.total()));
    // Enabled only when the form is valid and no payment is under way.
    m_payButton->setEnabled(valid() && !m_paying);
}

QWidget* PaymentPage::menu(bool vertical)
{
    auto* strip = new QWidget;
    strip->setObjectName(QStringLiteral("sectionMenu"));
    auto* layout = new QBoxLayout(vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, strip);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(vertical ? 10 : 5);
    // Back pops the page without storing anything.
    auto* back = menuButton(QStringLiteral("arrow_back"), i18n::tr("back"), false);
    back->setObjectName(QStringLiteral("back"));
    connect(back, &QPushButton::clicked, this, [this] { router::Router::popFrom(this); });
    layout->addWidget(back);
    struct Entry {
        const char* icon;
        const char* key;
        int section;
        std::optional<Guidance> step;
    };
    // Entries with a guidance step are wrapped for the first-visit showcase started in the
    // constructor.
    const Entry entries[] = {{"dashboard", "general", general, std::nullopt},
                             {"receipt", "receipt", receipt, std::nullopt},
                             {"local_offer", "promotion", promotion, Guidance::paymentPromotion},
                             {"confirmation_number", "coupon", coupon, Guidance::paymentCoupon},
                             {"loyalty", "loyalty_point", loyaltyPoint, Guidance::paymentLoyalty}};
    const std::optional<qint64> member = m_after.customer() ? m_after.customer()->serverId() : std::nullopt;
    for (const Entry& e : entries) {
        QPushButton* button = menuButton(QString::fromLatin1(e.icon), i18n::tr(e.key), m_section == e.section);
        button->setObjectName(QStringLiteral("menu_") + QString::fromLatin1(e.key));
        // Loyalty points need a member; the entry is disabled otherwise.
        if (e.section == loyaltyPoint)
            button->setEnabled(CustomerDao::hasMembership(member));
        const int section = e.section;
        connect(button, &QPushButton::clicked, this, [this, section] { setSection(section); });
        // The promotion entry carries a mark while a free line still waits for serial numbers.
        QWidget* entry = badged(button, e.section == promotion && !promotionValid());
        layout->addWidget(e.step ? Guidances::get(entry, *e.step) : entry);
    }
    layout->addStretch(1);
    return strip;
}

QWidget* PaymentPage::body()
{
    switch (m_section) {
    case general: {
        auto* holder = new QWidget;
        auto* column = new QVBoxLayout(holder);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(split() ? splitPayment() : singlePayment(), 1);
        // The applied-promotion hint appears only in the general section, under the payment entry.
        if (QWidget* bar = promotionNotice())
            column->addWidget(bar);
        return holder;
    }
    case receipt:
        return receiptSection();
    case promotion:
        return promotionSection();
    case coupon:
        return couponSection();
    case loyaltyPoint:
        return loyaltySection();
    default:
        return new QWidget;
    }
}

QWidget* PaymentPage::promotionNotice()
{
    const int applied = appliedPromotions().size();
    // Shown until closed, and only while at least one promotion is applied. Once closed, it stays
    // hidden for the rest of this page's life.
    if (!m_noticeShown || applied == 0)
        return nullptr;
    auto* bar = new QFrame;
    bar->setObjectName(QStringLiteral("promotionNotice"));
    bar->setStyleSheet(QStringLiteral("QFrame#promotionNotice { background: %1; border-radius: 8px; }")
                           .arg(AppColors::warningContainer().name()));
    auto* row = new QHBoxLayout(bar);
    auto* icon = new QLabel;
    icon->setPixmap(BaseIcons::named(QStringLiteral("info"), AppColors::onWarningContainer(), 18));
    row->addWidget(icon);
    QLabel* text = BaseTheme::label(i18n::tr("promo_auto_applied_hint", {QString::number(applied)}), 13, 600);
    text->setObjectName(QStringLiteral("promotionNoticeText"));
    text->setWordWrap(true);
    row->addWidget(text, 1);
    auto* close = new QPushButton;
    close->setObjectName(QStringLiteral("closeNotice"));
    close->setIcon(BaseIcons::namedIcon(QStringLiteral("close"), AppColors::onWarningContainer(), 18));
    close->setFlat(true);
    connect(close, &QPushButton::clicked, this, [this] {
        m_noticeShown = false;
        redraw();
    });
    row->addWidget(close);
    return bar;
}

QWidget* PaymentPage::singlePayment()
{
    // The type decides whether the keypad, the chips and typing can change the amount.
    const bool inputable = m_paymentType->inputable();
    const QString name = payment_roads::nameOf(m_paymentType);
    auto* section = new QWidget;
    section->setObjectName(QStringLiteral("singlePayment"));
    auto* column = new SinglePaymentLayout(section);

    // The amount area: the field and the reference control, right-aligned.
    auto* area = new QWidget;
    auto* areaColumn = new QVBoxLayout(area);
    areaColumn->setContentsMargins(0, 0, 0, 0);
    areaColumn->addStretch(1);
    m_amountField = new QLineEdit;
    m_amountField->setObjectName(QStringLiteral("amountField"));
    m_amountField->setAlignment(Qt::AlignRight);
    m_amountField->setFont(BaseTheme::font(34, 800));
    m_amountField->setFrame(false);
    m_amountField->setReadOnly(!inputable);
    m_amountField->setInputMethodHints(Qt::ImhDigitsOnly);
    m_amountField->setStyleSheet(QStringLiteral("background: transparent;"));
    // Typing parses the whole field; updateEntry then writes the amount back formatted.
    connect(m_amountField, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_entered = Formats::tryParseNumber(text);
        updateEntry();
        updatePayButton();
    });
    // Enter pays, as the button would; a key held down repeats into the same guard.
    connect(m_amountField, &QLineEdit::returnPressed, this, [this] {
        auto task = pressPay();
        Q_UNUSED(task);
    });
    areaColumn->addWidget(m_amountField);

    // Cash and the card terminal get no reference control; the terminal supplies its own
    // reference.
    if (name != payment_roads::cash && name != payment_roads::cardTerminal) {
        auto* referenceRow = new QHBoxLayout;
        referenceRow->addStretch(1);
        if (m_reference && !m_reference->isEmpty()) {
            referenceRow->addWidget(BaseTheme::label(i18n::tr("reference") + QStringLiteral(" :"), 14));
            QLabel* value = BaseTheme::label(*m_reference, 14, 700);
            value->setObjectName(QStringLiteral("referenceValue"));
            referenceRow->addWidget(value);
        }
        auto* edit
            = new QPushButton(m_reference && !m_reference->isEmpty() ? i18n::tr("edit") : i18n::tr("add_reference"));
        edit->setObjectName(QStringLiteral("addReference"));
        // Marked while a mandatory reference is missing, the same case valid() refuses.
        referenceRow->addWidget(
            badged(edit, m_paymentType->referenceNumberMandatory() && (!m_reference || m_reference->isEmpty())));
        connect(edit, &QPushButton::clicked, this, [this] {
            // The reference side sheet: save keeps the text (also an empty one), delete clears it.
            auto* sheet = new QWidget;
            auto* sheetColumn = new QVBoxLayout(sheet);
            auto* field = new QLineEdit(m_reference.value_or(QString()));
            field->setObjectName(QStringLiteral("referenceField"));
            sheetColumn->addWidget(payment_roads::fieldBox(field));
            auto* remove = new QPushButton(i18n::tr("delete_reference"));
            remove->setObjectName(QStringLiteral("deleteReference"));
            remove->setEnabled(m_reference && !m_reference->isEmpty());
            sheetColumn->addWidget(remove);
            sheetColumn->addStretch(1);
            auto* saveButton = filled(i18n::tr("save"), QStringLiteral("saveReference"));
            sheetColumn->addWidget(saveButton, 0, Qt::AlignRight);
            QPointer<PaymentPage> self(this);
            // The sheet's buttons change the page only if it still exists; both buttons close the
            // sheet.
            connect(remove, &QPushButton::clicked, sheet, [self, sheet] {
                if (self)
                    self->m_reference.reset();
                router::Router::popFrom(sheet);
            });
            connect(saveButton, &QPushButton::clicked, sheet, [self, sheet, field] {
                if (self)
                    self->m_reference = field->text();
                router::Router::popFrom(sheet);
            });
            // Captureless, with page and sheet as parameters: a coroutine lambda's parameters are
            // kept in its frame, its captures are not. The panel is redrawn when the sheet closes,
            // so the new reference shows.
            auto flow = [](QPointer<PaymentPage> page, QWidget* content) -> QCoro::Task<> {
                QCoro::Task<router::Value> shown = BaseSideSheet::right(content, i18n::tr("add_reference"));
                co_await std::move(shown);
                if (page)
                    page->redraw();
            };
            auto task = flow(self, sheet);
            Q_UNUSED(task);
        });
        areaColumn->addLayout(referenceRow);
    }
    areaColumn->addStretch(1);

    QScrollArea* chips = nullptr;
    if (inputable) {
        chips = new QScrollArea;
        chips->setObjectName(QStringLiteral("amountSuggestions"));
        chips->setFrameShape(QFrame::NoFrame);
        chips->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        chips->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* chipRow = new QWidget;
        auto* chipLayout = new QHBoxLayout(chipRow);
        chipLayout->setContentsMargins(0, 0, 0, 0);
        chipLayout->setSpacing(4);
        // The total chip sets the amount to the total; every other chip adds its value, so 20000
        // entered plus the 5000 chip gives 25000.
        auto chip = [&](double value, bool total) {
            auto* button = new QPushButton(Formats::spell(value));
            button->setObjectName(total ? QStringLiteral("chipTotal") : QStringLiteral("chip_%1").arg(qint64(value)));
            const ColorSwatch& swatch = total ? Swatches::blue() : Swatches::green();
            const QColor fill = AppColors::materialContainer(swatch);
            const QColor text = AppColors::onMaterialContainer(swatch);
            button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border-radius: 12px; "
                                                 "padding: 4px 10px; font-weight: 700; }")
                                      .arg(fill.name(), text.name()));
            connect(button, &QPushButton::clicked, this, [this, value, total] {
                setEnteredAmount(total ? D::numValue(m_after.total()) : m_entered.value_or(0) + value);
            });
            chipLayout->addWidget(button);
        };
        chip(D::numValue(m_after.total()), true);
        for (double v : {500.0, 1000.0, 2000.0, 5000.0, 10000.0, 20000.0, 50000.0, 100000.0})
            chip(v, false);
        chipLayout->addStretch(1);
        chipRow->setProperty("kit", QStringLiteral("scrollBody"));
        chips->setWidget(chipRow);
        chips->setWidgetResizable(true);
        // As high as a chip plus the scroll bar a narrow window shows under them: the bar never
        // covers the chips' labels.
        chips->setFixedHeight(chipRow->sizeHint().height() + chips->horizontalScrollBar()->sizeHint().height() + 2);
    }

    // The keypad: 4 columns; backspace and "C" two rows high.
    auto* pad = new QWidget;
    pad->setObjectName(QStringLiteral("numpad"));
    auto* grid = new QGridLayout(pad);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(1);
    auto key = [&](const QString& label, int row, int col, int rowSpan, std::function<void()> action,
                   const QString& objectName) {
        auto* button = new QPushButton(label);
        button->setObjectName(objectName);
        button->setFont(BaseTheme::font(20, 700));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // Every key is disabled for a type that is not inputable; backspace is also disabled while
        // nothing is entered.
        button->setEnabled(inputable && (objectName != QLatin1String("key_backspace") || m_entered.has_value()));
        connect(button, &QPushButton::clicked, this, std::move(action));
        grid->addWidget(button, row, col, rowSpan, 1);
        return button;
    };
    // Digits 1 to 9 fill rows 0 to 2 of columns 0 to 2.
    const QString digits[3][3] = {{"1", "2", "3"}, {"4", "5", "6"}, {"7", "8", "9"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            const QString d = digits[r][c];
            key(
                d, r, c, 1, [this, d] { append(d); }, QStringLiteral("key_") + d);
        }
    // Backspace spans rows 0 and 1 of column 3; "C" spans rows 2 and 3.
    QPushButton* back = key(
        QString(), 0, 3, 2, [this] { backspace(); }, QStringLiteral("key_backspace"));
    back->setIcon(BaseIcons::namedIcon(QStringLiteral("backspace"), iconColor(), 24));
    // "C" sets the amount to 0, not to none, so backspace stays enabled.
    key(
        QStringLiteral("C"), 2, 3, 2, [this] { setEnteredAmount(0); }, QStringLiteral("key_C"));
    for (const QString& d : {QStringLiteral("0"), QStringLiteral("00"), QStringLiteral("000")}) {
        // In the bottom row, the column is the key's length less one: "0" in column 0, "00" in 1,
        // "000" in 2.
        const int col = d.size() - 1;
        key(
            d, 3, col, 1, [this, d] { append(d); }, QStringLiteral("key_") + d);
    }
    // A pad that cannot be used is dimmed to 60% opacity.
    if (!inputable) {
        auto* effect = new QGraphicsOpacityEffect(pad);
        effect->setOpacity(0.6);
        pad->setGraphicsEffect(effect);
    }
    // The layout places the amount area, the chips (null when not inputable) and the pad.
    column->setWidgets(area, chips, pad);
    updateEntry();
    return section;
}

void PaymentPage::updateEntry()
{
    if (!m_amountField)
        return;
    // The field shows the formatted amount, or nothing while none is entered, with the cursor at
    // its end.
    m_amountField->setText(m_entered ? Formats::spell(*m_entered) : QString());
    m_amountField->setCursorPosition(m_amountField->text().size());
    // Looked up by object name because each redraw builds a new key.
    if (auto* back = findChild<QPushButton*>(QStringLiteral("key_backspace")))
        back->setEnabled(m_paymentType && m_paymentType->inputable() && m_entered.has_value());
}

QWidget* PaymentPage::splitPayment()
{
    auto* section = new QWidget;
    section->setObjectName(QStringLiteral("splitPaymentList"));
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    // One row per recorded part, with its reference in italics when it has one.
    for (int i = 0; i < m_after.payments().size(); ++i) {
        const OrderPayment& p = m_after.payments().at(i);
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("splitRow"));
        auto* line = new QHBoxLayout(row);
        auto* texts = new QVBoxLayout;
        auto* top = new QHBoxLayout;
        top->addWidget(BaseTheme::label(Formats::spell(p.paymentTypeName()), 14, 600));
        auto* leader = new QFrame;
        leader->setFrameShape(QFrame::HLine);
        leader->setFrameShadow(QFrame::Plain);
        leader->setStyleSheet(QStringLiteral("border-top: 1px dotted %1;").arg(AppColors::outline().name()));
        top->addWidget(leader, 1);
        top->addWidget(BaseTheme::label(Formats::spell(p.amount()), 14, 700));
        texts->addLayout(top);
        if (p.reference() && !p.reference()->isEmpty()) {
            QLabel* ref = BaseTheme::label(*p.reference(), 12);
            QFont f = ref->font();
            f.setItalic(true);
            ref->setFont(f);
            texts->addWidget(ref);
        }
        line->addLayout(texts, 1);
        // The row's index is bound to the delete button. The list is rebuilt after each removal,
        // so the indexes match the current parts.
        QPushButton* remove = deleteButton(QStringLiteral("deletePayment"), i, &PaymentPage::removePayment);
        line->addWidget(remove);
        rows->addWidget(row);
    }
    rows->addStretch(1);
    list->setProperty("kit", QStringLiteral("scrollBody"));
    scroll->setWidget(list);
    column->addWidget(scroll, 1);
    auto* add = filled(i18n::tr("add_payment").toUpper(), QStringLiteral("addPayment"));
    BaseTheme::setRole(add, QStringLiteral("positive"));
    // Opens the add-payment screen on a copy of m_after; its part arrives when that screen closes.
    connect(add, &QPushButton::clicked, this, [this] {
        auto task = addSplitPayment();
        Q_UNUSED(task);
    });
    column->addWidget(add);
    return section;
}

QWidget* PaymentPage::receiptSection()
{
    auto* section = new QWidget;
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(header(QStringLiteral("receipt")));
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("receiptPreview"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* holder = new QWidget;
    auto* holderLayout = new QHBoxLayout(holder);
    holderLayout->addStretch(1);
    // The ticket widget is released into the layout, which takes ownership of it.
    holderLayout->addWidget(OrderPrintHolder::build(m_after, false).ticketWidget().release());
    holderLayout->addStretch(1);
    holder->setProperty("kit", QStringLiteral("scrollBody"));
    scroll->setWidget(holder);
    column->addWidget(scroll, 1);
    return section;
}

QWidget* PaymentPage::promotionSection()
{
    auto* section = new QWidget;
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout;
    top->addWidget(header(QStringLiteral("promotion")), 1);
    auto* reload = new QPushButton;
    reload->setObjectName(QStringLiteral("reloadPromotions"));
    reload->setToolTip(i18n::tr("refresh"));
    reload->setIcon(BaseIcons::namedIcon(QStringLiteral("refresh"), iconColor(), 20));
    reload->setFlat(true);
    connect(reload, &QPushButton::clicked, this, [this] { m_bloc.add(PaymentPromotionLoad{}); });
    top->addWidget(reload);
    column->addLayout(top);
    // With nothing to list, the section still offers the reload button above.
    if (m_promotions.isEmpty()) {
        column->addWidget(notice(QStringLiteral("no_data"), true, 200));
        column->addStretch(1);
        return section;
    }
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* list = new QWidget;
    auto* cards = new QVBoxLayout(list);
    // Both tables start on Sunday, so a day's key and its check share an index.
    const QString dayKeys[7] = {"sunday", "monday", "tuesday", "wednesday", "thursday", "friday", "saturday"};
    bool (*const dayValid[7])(const Promotion&)
        = {PromotionExtension::sundayValid,    PromotionExtension::mondayValid,   PromotionExtension::tuesdayValid,
           PromotionExtension::wednesdayValid, PromotionExtension::thursdayValid, PromotionExtension::fridayValid,
           PromotionExtension::saturdayValid};
    for (int i = 0; i < m_promotions.size(); ++i) {
        const Promotion& p = m_promotions.at(i);
        auto* card = new RoundedBox(ColorRole([] { return AppColors::surface(); }),
                                    ColorRole([] { return AppColors::outline(); }), 10);
        card->setObjectName(QStringLiteral("promotionCard"));
        auto* cardColumn = new QVBoxLayout(card);
        QLabel* title = BaseTheme::label(PromotionExtension::spell(p), 14, 700);
        title->setWordWrap(true);
        cardColumn->addWidget(title);
        cardColumn->addWidget(iconLine(QStringLiteral("calendar_today"),
                                       Formats::dateTime(Formats::tryParseJiffy(p.start())) + QStringLiteral(" - ")
                                           + Formats::dateTime(Formats::tryParseJiffy(p.end())),
                                       QStringLiteral("promotionPeriod")));
        cardColumn->addWidget(iconLine(QStringLiteral("storefront"), PromotionExtension::spellChannel(p),
                                       QStringLiteral("promotionChannel")));
        auto* days = new QHBoxLayout;
        days->addWidget(BaseTheme::label(i18n::tr("valid_on_the_day"), 12));
        for (int d = 0; d < 7; ++d) {
            // Days the promotion is not valid on are drawn at normal weight and half opacity.
            const bool on = dayValid[d](p);
            QLabel* initial = BaseTheme::label(i18n::tr(dayKeys[d]).left(1), 12, on ? 700 : 400);
            if (!on) {
                auto* effect = new QGraphicsOpacityEffect(initial);
                effect->setOpacity(0.5);
                initial->setGraphicsEffect(effect);
            }
            days->addWidget(initial);
        }
        if (p.memberOnly())
            days->addWidget(BaseTheme::label(i18n::tr("member_only"), 12, 700, QStringLiteral("primary")));
        days->addStretch(1);
        cardColumn->addLayout(days);
        // Three cases: blocking messages, a free line lacking serial numbers, or eligible with the
        // applied checkbox.
        if (!p.messages.isEmpty()) {
            RoundedBox* reasons = toneBox(&AppColors::error, QStringLiteral("promotionMessages"));
            auto* list = new QVBoxLayout(reasons);
            list->setSpacing(4);
            // A minimum the promotion and its rule both set reads the same when both amounts are
            // equal: the cashier reads each reason once.
            QStringList shown;
            for (const QString& message : p.messages) {
                if (shown.contains(message))
                    continue;
                shown << message;
                auto* row = new QHBoxLayout;
                row->setSpacing(6);
                row->addWidget(toneIcon(QStringLiteral("error"), &AppColors::error), 0, Qt::AlignTop);
                QLabel* m = BaseTheme::label(message, 12, 600, QStringLiteral("error"));
                m->setObjectName(QStringLiteral("promotionMessage"));
                m->setWordWrap(true);
                row->addWidget(m, 1);
                list->addLayout(row);
            }
            cardColumn->addWidget(reasons);
        } else if (const int line = freeLineWithoutSerials(p); line >= 0) {
            RoundedBox* warning = toneBox(&AppColors::warning, QStringLiteral("serialNumberWarning"));
            auto* row = new QHBoxLayout(warning);
            row->setSpacing(6);
            row->addWidget(toneIcon(QStringLiteral("warning"), &AppColors::warning), 0, Qt::AlignVCenter);
            QLabel* text
                = BaseTheme::label(i18n::tr("eligible_but_no_serial_number_entered_yet") + QLatin1Char('.'), 12);
            text->setWordWrap(true);
            row->addWidget(text, 1);
            auto* link = new QPushButton(i18n::tr("input_sn_here"));
            link->setObjectName(QStringLiteral("inputSerialNumbers"));
            link->setFlat(true);
            link->setFont(BaseTheme::font(12, 700));
            connect(link, &QPushButton::clicked, this, [this, line] {
                auto task = openSerialNumbers(line);
                Q_UNUSED(task);
            });
            row->addWidget(link);
            cardColumn->addWidget(warning);
        } else {
            RoundedBox* box = toneBox(&AppColors::success, QStringLiteral("promotionEligible"));
            auto* eligible = new QHBoxLayout(box);
            eligible->setSpacing(6);
            eligible->addWidget(toneIcon(QStringLiteral("check_circle"), &AppColors::success), 0, Qt::AlignVCenter);
            eligible->addWidget(BaseTheme::label(i18n::tr("eligible"), 12, 700), 1);
            auto* applied = new QCheckBox(i18n::tr("applied") + QLatin1Char('?'));
            applied->setObjectName(QStringLiteral("promotionApplied"));
            applied->setChecked(p.applied);
            // Deferred to the event loop, because setPromotionApplied reprices and redraws,
            // replacing this checkbox while its toggled signal is still being handled.
            connect(applied, &QCheckBox::toggled, this,
                    [this, i](bool on) { QTimer::singleShot(0, this, [this, i, on] { setPromotionApplied(i, on); }); });
            eligible->addWidget(applied);
            cardColumn->addWidget(box);
        }
        cards->addWidget(card);
    }
    cards->addStretch(1);
    list->setProperty("kit", QStringLiteral("scrollBody"));
    scroll->setWidget(list);
    column->addWidget(scroll, 1);
    return section;
}

QWidget* PaymentPage::couponSection()
{
    auto* section = new QWidget;
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(header(QStringLiteral("coupon")));
    auto* entry = new QHBoxLayout;
    m_couponField = new QLineEdit;
    m_couponField->setObjectName(QStringLiteral("couponField"));
    m_couponField->setPlaceholderText(i18n::tr("coupon"));
    entry->addWidget(payment_roads::fieldBox(m_couponField), 1);
    auto* redeem = filled(i18n::tr("redeem"), QStringLiteral("redeem"));
    redeem->setEnabled(false);
    connect(m_couponField, &QLineEdit::textChanged, redeem,
            [redeem](const QString& t) { redeem->setEnabled(!t.isEmpty()); });
    // The code is sent with m_after as priced now, so the coupon's minimum is checked against the
    // current subtotal.
    connect(redeem, &QPushButton::clicked, this, [this] {
        if (m_couponField && !m_couponField->text().isEmpty())
            m_bloc.add(PaymentValidateCoupon{m_couponField->text(), m_after});
    });
    entry->addWidget(redeem);
    column->addLayout(entry);
    if (m_coupons.isEmpty()) {
        column->addWidget(notice(QStringLiteral("no_coupon_added"), false, 120));
    } else {
        // Coupons are listed in the order they were validated; each delete asks for confirmation
        // first.
        for (int i = 0; i < m_coupons.size(); ++i) {
            const api::ValidateCouponResponse& c = m_coupons.at(i);
            auto* card = new RoundedBox(ColorRole([] { return AppColors::surface(); }),
                                        ColorRole([] { return AppColors::outline(); }), 10);
            card->setObjectName(QStringLiteral("couponCard"));
            auto* row = new QHBoxLayout(card);
            auto* texts = new QVBoxLayout;
            texts->addWidget(BaseTheme::label(c.code.value_or(QString()), 14, 700));
            texts->addWidget(BaseTheme::label(c.spell(i18n::tr("discount")), 13));
            row->addLayout(texts, 1);
            QPushButton* remove = deleteButton(QStringLiteral("deleteCoupon"), i, &PaymentPage::removeCoupon);
            row->addWidget(remove);
            column->addWidget(card);
        }
    }
    column->addStretch(1);
    return section;
}

QWidget* PaymentPage::loyaltySection()
{
    auto* section = new QWidget;
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(header(QStringLiteral("loyalty_point")));
    auto* who = new QHBoxLayout;
    auto* customer = new QVBoxLayout;
    customer->addWidget(BaseTheme::label(i18n::tr("customer"), 12, 400, QStringLiteral("variant")));
    customer->addWidget(BaseTheme::label(m_after.customer() ? m_after.customer()->name() : QString(), 14, 700));
    who->addLayout(customer, 1);
    auto* balance = new QVBoxLayout;
    balance->addWidget(BaseTheme::label(i18n::tr("point"), 12, 400, QStringLiteral("variant")), 0, Qt::AlignRight);
    auto* balanceRow = new QHBoxLayout;
    auto* refresh = new QPushButton;
    refresh->setObjectName(QStringLiteral("refreshPoint"));
    refresh->setIcon(BaseIcons::namedIcon(QStringLiteral("refresh"), iconColor(), 18));
    refresh->setFlat(true);
    // A balance can be requested only for a customer with a server id.
    connect(refresh, &QPushButton::clicked, this, [this] {
        if (m_after.customer() && m_after.customer()->serverId())
            m_bloc.add(PaymentCheckPoint{*m_after.customer()->serverId()});
    });
    balanceRow->addWidget(refresh);
    // The balance is shown as whole points.
    QLabel* points = BaseTheme::label(Formats::spell(qint64(m_pointBalance)), 16, 700);
    points->setObjectName(QStringLiteral("pointBalance"));
    balanceRow->addWidget(points);
    balance->addLayout(balanceRow);
    who->addLayout(balance);
    column->addLayout(who);
    auto* reload = new QPushButton(i18n::tr("refresh"));
    reload->setObjectName(QStringLiteral("reloadLoyalty"));
    reload->setFlat(true);
    connect(reload, &QPushButton::clicked, this, [this] { m_bloc.add(PaymentLoyaltyProgramLoad{}); });
    column->addWidget(reload, 0, Qt::AlignLeft);
    if (m_loyaltyPoints.isEmpty()) {
        column->addWidget(notice(QStringLiteral("there_are_no_loyalty_program_currently_active"), true, 120));
    } else {
        for (int i = 0; i < m_loyaltyPoints.size(); ++i) {
            const LoyaltyPoint& o = m_loyaltyPoints.at(i);
            auto* row = new QHBoxLayout;
            // The option's own label; for a "PERCENT" option it ends in "%" while the engine
            // takes its amount as money.
            QLabel* label = BaseTheme::label(o.spell(), 14);
            label->setObjectName(QStringLiteral("loyaltyOption"));
            row->addWidget(label, 1);
            auto* minus = new QPushButton(QStringLiteral("−"));
            minus->setObjectName(QStringLiteral("loyaltyMinus"));
            // minus is enabled only above zero, and plus only when one more use fits the balance:
            // the same rules changeUses enforces.
            minus->setEnabled(o.quantity > 0);
            connect(minus, &QPushButton::clicked, this, [this, i] { changeUses(i, -1); });
            row->addWidget(minus);
            QLabel* uses = BaseTheme::label(QString::number(o.quantity), 14, 700);
            uses->setObjectName(QStringLiteral("loyaltyUses"));
            row->addWidget(uses);
            auto* plus = new QPushButton(QStringLiteral("+"));
            plus->setObjectName(QStringLiteral("loyaltyPlus"));
            plus->setEnabled(pointUsed() + o.point <= m_pointBalance);
            connect(plus, &QPushButton::clicked, this, [this, i] { changeUses(i, 1); });
            row->addWidget(plus);
            column->addLayout(row);
        }
    }
    column->addStretch(1);
    auto* footer = new QHBoxLayout;
    footer->addWidget(BaseTheme::label(i18n::tr("point_used"), 14), 1);
    QLabel* used
        = BaseTheme::label(Formats::spell(pointUsed()) + QStringLiteral(" pts"), 14, 700, QStringLiteral("error"));
    used->setObjectName(QStringLiteral("pointUsed"));
    footer->addWidget(used);
    column->addLayout(footer);
    return section;
}

QPushButton* PaymentPage::deleteButton(const QString& name, int index, void (PaymentPage::*remove)(int))
{
    auto* button = new QPushButton;
    button->setObjectName(name);
    button->setIcon(BaseIcons::namedIcon(QStringLiteral("delete"), AppColors::error(), 20));
    button->setFlat(true);
    QPointer<PaymentPage> self(this);
    // The flow takes page, index and member as parameters so they live in its frame across the
    // dialog. The member runs only after a yes, and only if the page still exists.
    connect(button, &QPushButton::clicked, this, [self, index, remove] {
        auto flow = [](QPointer<PaymentPage> page, int at, void (PaymentPage::*drop)(int)) -> QCoro::Task<> {
            QCoro::Task<bool> asked = BaseDialogs::ask(i18n::tr(QStringLiteral("are_you_sure_want_to_proceed")));
            const bool yes = co_await std::move(asked);
            if (yes && page)
                (page.data()->*drop)(at);
        };
        auto task = flow(self, index, remove);
        Q_UNUSED(task);
    });
    return button;
}
