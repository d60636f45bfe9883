#include "quorvel/order/orders.h"

#include "quorvel/constant/route_paths.h"

#include "quorvel/api/endpoint/outlet/outlet_item.h"
#include "quorvel/order/decimal128_extension.h"
#include "quorvel/order/order_amounts.h"
#include "quorvel/order/order_extension.h"
#include "quorvel/order/order_quantities.h"
#include "quorvel/order/realm_extensions.h"
#include "quorvel/realm/dao_support.h"
#include "quorvel/realm/facility_dao.h"
#include "quorvel/realm/order_dao.h"
#include "quorvel/realm/payment_type_dao.h"
#include "quorvel/realm/realms.h"
#include "quorvel/realm/sync_queue_dao.h"

#include "platform/i18n/translator.h"

#include <QDebug>

#include <exception>

using objectdb::Decimal128;
using D = Decimal128Extension;

namespace {

const QString refundTypeName = QStringLiteral("Pengembalian");

std::unique_ptr<Orders>& ordersSlot()
{
    static std::unique_ptr<Orders> slot;
    return slot;
}

OrderSession& session()
{
    return OrderPorts::session();
}
OrderScreens& screens()
{
    return OrderPorts::screens();
}

void fillLineIds(Order& order)
{
    for (OrderDetail& line : order.details())
        if (!line.temporaryId())
            line.setTemporaryId(session().uniqueId());
}

QCoro::Task<void> fillStoredFields(Order& order, const QString& status, bool forceStatus)
{
    if (!order.date())
        order.setDate(dao::now());
    if (forceStatus || !order.status())
        order.setStatus(status);
    if (!order.queueNumber())
        order.setQueueNumber(co_await session().queueNumber());
    fillLineIds(order);
}

std::optional<qint64> facilityIdOf(const std::optional<Order>& order)
{
    if (order && order->facility())
        return order->facility()->id();
    return std::nullopt;
}

// Inside the write, after the order was stored: the facility the stored order held before and no
// longer holds is freed, unless another open bill still sits there.
void releaseFormerFacility(const std::optional<qint64>& former, const Order& order)
{
    if (!former)
        return;
    if (order.facility() && order.facility()->id() == *former)
        return;
    if (OrderDao::openBillByFacility(*former) > 0)
        return;
    FacilityDao::unreserve(*former);
}

// Stores the order with its upload entry (inside the caller's write).
void saveWithEntry(const Order& order)
{
    OrderDao::save(order);
    SyncQueueDao::add(order.id().toHex(), SyncQueueType::ORDER);
}

// One write: the order is stored, the facility it held before and no longer holds is freed, the
// one it holds now reserved when asked, and its upload entry added.
void storeInOneWrite(const Order& order, bool reserveFacility)
{
    objectdb::Database& db = Realms::get();
    db.write([&] {
        const auto former = facilityIdOf(db.find<Order>(order.id()));
        OrderDao::save(order);
        releaseFormerFacility(former, order);
        if (reserveFacility)
            FacilityDao::reserve(facilityIdOf(order), order);
        SyncQueueDao::add(order.id().toHex(), SyncQueueType::ORDER);
    });
}

// The stored values (a facility's validUntil stamped by the reservation, say) become the
// caller's order, as if it were the stored record itself.
void takeStored(Order& order)
{
    if (auto stored = OrderDao::find(order.id()))
        order = std::move(*stored);
}

bool isCart(const Order& order)
{
    const Order* cart = Orders::getInstance().currentOrder();
    return cart && cart->id() == order.id();
}

QString paidTypesText(const Order& order)
{
    QStringList names;
    for (const auto& p : order.payments())
        if (p.paymentTypeName() != refundTypeName)
            names.append(p.paymentTypeName());
    return names.join(QStringLiteral(", "));
}

} // namespace

// --- instance and cart ------------------------------------------------------------------------

Orders& Orders::getInstance()
{
    auto& slot = ordersSlot();
    if (!slot)
        slot.reset(new Orders());
    return *slot;
}

void Orders::resetInstance()
{
    ordersSlot().reset();
}

void Orders::setCurrentOrder(std::optional<Order> order)
{
    m_retired = std::move(m_current);
    if (order)
        m_current = std::make_shared<Order>(std::move(*order));
}

void Orders::clearCurrentOrder()
{
    dropCart();
}

void Orders::dropCart()
{
    if (m_current)
        m_retired = std::move(m_current);
    m_current.reset();
}

Order& Orders::ensureCart()
{
    if (!m_current)
        m_current = std::make_shared<Order>(create());
    return *m_current;
}

Order Orders::create() const
{
    const Decimal128 zero;
    const QString number = QStringLiteral("TRX-") + QString::number(session().uniqueId(), 16).toUpper();
    return Order(objectdb::ObjectId::generate(), zero, zero, zero, zero, zero, zero, zero, zero, zero, zero, zero, zero,
                 zero, zero, 0, {.number = number});
}

void Orders::touch(const Order& order)
{
    if (m_current.get() == &order && order.details().isEmpty() && !order.customer() && order.staffs().isEmpty()
        && !order.facility())
        dropCart();
    emit changed();
}

// --- cart editing -------------------------------------------------------------------------------

QCoro::Task<bool> Orders::saveLine(double lineAmount, const api::ChannelItem& channel, const Item& item,
                                   double normalPrice, std::optional<QString> note,
                                   std::optional<qsizetype> existingLine, double price, double quantity,
                                   QStringList serialNumbers, QList<Staff> staff, std::optional<Price> specialPrice)
{
    std::shared_ptr<Order> cart = (ensureCart(), m_current);
    if (!cart->channel())
        cart->setChannel(OrderChannel(channel.id, channel.name.value_or(QString())));

    const QString taxType = item.taxType().value_or(QStringLiteral("PB1"));
    const Decimal128 zero;
    qsizetype index = 0;
    if (!existingLine) {
        if (cart->channel()->id() != channel.id) {
            co_await screens().showError(i18n::tr("channel_difference_error_message"));
            co_return false;
        }
        cart->details().append(OrderDetail(false, D::fromNumber(quantity), D::fromNumber(price), zero,
                                           D::fromNumber(lineAmount), D::fromNumber(normalPrice), item.excludeTax(),
                                           taxType));
        index = cart->details().size() - 1;
    } else {
        index = *existingLine;
        if (index < 0 || index >= cart->details().size())
            co_return false; // not a line of this cart
    }

    OrderDetail& line = cart->details()[index];
    line.setQuantity(D::fromNumber(quantity));
    line.setPrice(D::fromNumber(price));
    line.setDiscount(zero);
    line.setAmount(D::fromNumber(lineAmount));
    line.setNormalPrice(D::fromNumber(normalPrice));
    line.setExcludeTax(item.excludeTax());
    line.setTaxType(taxType);
    line.setNote(note);
    // Items without a name or category still sell; their copy carries empty text and 0.
    line.setItem(OrderDetailItem(item.id(), item.name().value_or(QString()), item.categoryId().value_or(0),
                                 item.categoryName().value_or(QString())));
    if (specialPrice)
        line.setPricing(OrderDetailPricing(specialPrice->id(), specialPrice->referenceType().value_or(QString()),
                                           specialPrice->referenceId().value_or(0)));
    line.modifiers().clear();
    for (const auto& group : item.modifierGroups())
        for (const auto& modifier : group.modifiers())
            if (modifier.selected)
                line.modifiers().append(OrderDetailModifier(modifier.id(), modifier.name().value_or(QString()),
                                                            group.id(), group.name().value_or(QString()),
                                                            modifier.price(), Decimal128(1)));
    line.serialNumbers() = serialNumbers;
    line.staffs().clear();
    for (const auto& member : staff)
        if (member.id()) // a member without an id cannot be told apart later
            line.staffs().append(OrderDetailStaff(*member.id(), member.name().value_or(QString())));

    OrderExtension::calculate(*cart);
    co_return true;
}

QCoro::Task<void> Orders::removeLine(ScreenContext context, qsizetype index)
{
    std::shared_ptr<Order> cart = m_current;
    if (!cart)
        co_return;
    if (index < 0 || index >= cart->details().size())
        co_return;
    // The list may change while the question is open (a line added, another removed, the cart
    // priced): the line asked about is found again by what it holds, not by where it was.
    const auto& schema = OrderDetail::schema();
    const objectdb::json asked = schema.toJson(cart->details()[index], objectdb::JsonMode::Storage);
    if (!co_await screens().confirm(i18n::tr("are_you_sure_want_to_proceed")))
        co_return;
    QList<OrderDetail>& lines = cart->details();
    const auto holdsAsked = [&](qsizetype i) { return schema.toJson(lines[i], objectdb::JsonMode::Storage) == asked; };
    qsizetype found = index < lines.size() && holdsAsked(index) ? index : -1;
    for (qsizetype i = 0; found < 0 && i < lines.size(); ++i)
        if (holdsAsked(i))
            found = i;
    if (found >= 0)
        lines.removeAt(found);
    OrderExtension::calculate(*cart);
    screens().pop(context);
}

void Orders::updateCustomer(const Customer& customer)
{
    Order& cart = ensureCart();
    if (CustomerExtension::selected(customer))
        cart.setCustomer(std::nullopt);
    else
        cart.setCustomer(OrderCustomer(customer.name().value_or(QString()),
                                       {.temporaryId = customer.temporaryId(), .serverId = customer.serverId()}));
    OrderExtension::calculate(cart);
}

void Orders::updateStaff(const Staff& staff)
{
    Order& cart = ensureCart();
    const QString id = staff.id().value_or(QString());
    qsizetype found = -1;
    for (qsizetype i = 0; i < cart.staffs().size(); ++i) {
        if (staff.id() && cart.staffs().at(i).id() == id) {
            found = i;
            break;
        }
    }
    if (found >= 0)
        cart.staffs().removeAt(found);
    else if (staff.id())
        cart.staffs().append(OrderStaff(id, staff.name().value_or(QString())));
    OrderExtension::calculate(cart);
}

QCoro::Task<void> Orders::updateFacility(Facility facility, std::function<void(const Facility&)> onSelected)
{
    ensureCart();
    const auto assign = [&] {
        ensureCart().setFacility(OrderFacility(facility.id(), facility.name().value_or(QString())));
        if (onSelected)
            onSelected(facility);
    };
    if (FacilityExtension::selected(facility)) {
        m_current->setFacility(std::nullopt);
    } else if (facility.used()) {
        // Built before the await: g++ 12 cannot keep a braced list alive across co_await.
        const QStringList word{session().facilityLabel()};
        const QString title = i18n::tr("facility_is_in_use", word);
        const QString message = i18n::tr("are_you_sure_want_to_proceed");
        const bool yes = co_await screens().confirm(title, message);
        if (yes)
            assign();
    } else {
        assign();
    }
    if (std::shared_ptr<Order> cart = m_current)
        OrderExtension::calculate(*cart);
}

QCoro::Task<void> Orders::cancelChanges()
{
    std::shared_ptr<Order> cart = m_current;
    if (!cart)
        co_return;
    if (!co_await screens().confirm(i18n::tr("cancel_changes_prompt")))
        co_return;
    dropCart();
    touch(*cart);
}

QCoro::Task<void> Orders::resume(ScreenContext context, Order order)
{
    // The answer is kept in a variable before it is tested: g++ 12 builds a coroutine that has no
    // variable of its own and awaits inside a condition so that its task never frees its frame.
    const bool yes = co_await screens().confirm(i18n::tr("are_you_sure_want_to_proceed"));
    if (!yes)
        co_return;
    setCurrentOrder(OrderDao::unmanaged(order));
    screens().pop(context);
    screens().push(routes::sale::sale);
}

// --- storing ------------------------------------------------------------------------------------

// After a store: the caller's order takes the stored values, the cart is let go when it was the
// stored order, and watchers are told.
void Orders::finishStored(Order& order)
{
    takeStored(order);
    if (isCart(order))
        dropCart();
    touch(order);
}

QCoro::Task<StoreResult> Orders::save(Order& order)
{
    try {
        co_await fillStoredFields(order, QStringLiteral("OPEN"), false);
        storeInOneWrite(order, true);
    } catch (const std::exception& e) {
        qWarning().noquote() << "order not saved:" << e.what();
        co_return StoreResult::failed(QString::fromUtf8(e.what()));
    }
    finishStored(order);
    co_return StoreResult::ok();
}

QCoro::Task<StoreResult> Orders::singlePay(Order& order, double amount, std::optional<QString> reference)
{
    // A closed order is a paid one: without the payment pricing made for the chosen type, or
    // with less tendered than the total, nothing is filled in nor stored.
    if (order.payments().isEmpty())
        co_return StoreResult::failed(QStringLiteral("the order has no payment"));
    if (!(amount >= D::numValue(order.total())))
        co_return StoreResult::failed(QStringLiteral("the amount paid does not cover the total"));
    try {
        co_await fillStoredFields(order, QStringLiteral("CLOSED"), true);
        const auto now = dao::now();
        for (OrderPayment& payment : order.payments()) {
            payment.setReference(reference);
            payment.setAmount(D::fromNumber(amount));
            payment.setOrderAmount(order.total());
            payment.setDate(now);
        }
        storeInOneWrite(order, false);
    } catch (const std::exception& e) {
        qWarning().noquote() << "order not paid:" << e.what();
        co_return StoreResult::failed(QString::fromUtf8(e.what()));
    }
    finishStored(order);
    co_return StoreResult::ok();
}

QCoro::Task<StoreResult> Orders::splitPay(Order& order)
{
    try {
        co_await fillStoredFields(order, QStringLiteral("CLOSED"), true);
        const auto now = dao::now();
        for (OrderPayment& payment : order.payments())
            payment.setDate(now);
        storeInOneWrite(order, false);
    } catch (const std::exception& e) {
        qWarning().noquote() << "order not paid:" << e.what();
        co_return StoreResult::failed(QString::fromUtf8(e.what()));
    }
    finishStored(order);
    co_return StoreResult::ok();
}

QCoro::Task<bool> Orders::mayCancel(const Order& order, const QString& title)
{
    const bool plain = session().hasCancelAccess()
        || (order.status() == QStringLiteral("OPEN") && !session().currentOutlet().authorizeCancelSavedTransaction);
    if (plain)
        co_return co_await screens().confirm(title);
    // After a positive authorisation the operation goes on without a further question.
    co_return co_await screens().authorizeVoid();
}

QCoro::Task<StoreResult> Orders::splitOrder(ScreenContext context, Order& order, QList<Order> newOrders)
{
    try {
        if (!co_await mayCancel(order, i18n::tr("are_you_sure_want_to_proceed")))
            co_return StoreResult::declined();
        if (!D::isPositive(order.total()))
            order.setStatus(QStringLiteral("CANCEL"));
        objectdb::Database& db = Realms::get();
        db.write([&] {
            saveWithEntry(order);
            if (order.status() == QStringLiteral("CANCEL") && order.facility())
                FacilityDao::unreserve(order.facility()->id());
            for (const Order& bill : newOrders)
                saveWithEntry(bill);
        });
    } catch (const std::exception& e) {
        qWarning().noquote() << "split bill not stored:" << e.what();
        co_return StoreResult::failed(QString::fromUtf8(e.what()));
    }
    takeStored(order);
    co_await screens().showSuccess(i18n::tr("data_has_been_successfully_updated"));
    screens().pop(context);
    co_return StoreResult::ok();
}

QCoro::Task<StoreResult> Orders::returnOrder(ScreenContext context, Order& order, Decimal128 refundAmount,
                                             std::optional<PaymentType> refundMethod)
{
    try {
        const bool closed = order.status() == QStringLiteral("CLOSED");
        // Never more back than was paid less what earlier returns gave back, whatever the caller
        // computed: the stored order is the authority on its payments.
        if (const std::optional<Order> stored = OrderDao::find(order.id())) {
            const Decimal128 remaining = OrderExtension::amountRemaining(*stored);
            if (D::lessThan(remaining, refundAmount))
                refundAmount = remaining;
        }
        refundAmount = D::negativeToZero(refundAmount);
        const bool refunds = closed && D::isPositive(refundAmount);
        QString title = i18n::tr("are_you_sure_want_to_proceed");
        if (closed && refundMethod && !session().currentOutlet().disableDifferenceRefundMethodReminder) {
            const QString paid = paidTypesText(order);
            const QString method = refundMethod->name().value_or(QString());
            if (method != paid)
                title = i18n::tr("are_you_sure_want_to_refund_transaction") + QLatin1Char(' ') + paid + QLatin1Char(' ')
                    + i18n::tr("to") + QLatin1Char(' ') + method + QLatin1Char('?');
        }
        if (!co_await mayCancel(order, title))
            co_return StoreResult::declined();
        // A refund that cannot be recorded leaves the caller's order exactly as it was (its
        // pending lines still pending), so the cashier can choose again or leave.
        std::optional<PaymentType> refundType;
        if (refunds) {
            refundType = PaymentTypeDao::findByName(refundTypeName);
            if (!refundMethod || !refundType) {
                co_await screens().showError(i18n::tr("something_wrong_please_try_again"));
                co_return StoreResult::refused();
            }
        }

        // The lines get their ids on a copy: a write that fails leaves the caller's pending lines
        // pending.
        Order changed = order;
        for (OrderDetail& line : changed.details()) {
            if (!line.temporaryId()) {
                line.setTemporaryId(session().uniqueId());
                line.setDiscount(Decimal128());
            }
        }
        if (refunds) {
            changed.payments().append(OrderPayment(
                session().uniqueId(), refundType->id(), refundType->name().value_or(refundTypeName), -refundAmount,
                -refundAmount, Decimal128(), Decimal128(),
                {.refundMethodId = refundMethod->id(), .refundMethodName = refundMethod->name(), .date = dao::now()}));
        }
        if (!D::isPositive(changed.total()))
            changed.setStatus(QStringLiteral("CANCEL"));
        objectdb::Database& db = Realms::get();
        db.write([&] {
            saveWithEntry(changed);
            if (changed.status() == QStringLiteral("CANCEL") && changed.facility())
                FacilityDao::unreserve(changed.facility()->id());
        });
    } catch (const std::exception& e) {
        qWarning().noquote() << "return not stored:" << e.what();
        co_return StoreResult::failed(QString::fromUtf8(e.what()));
    }
    takeStored(order);
    co_await screens().showSuccess(i18n::tr("data_has_been_successfully_updated"));
    screens().pop(context);
    co_return StoreResult::ok();
}
