/*
 * Holds three copies of the order: m_given as the template for new bills, m_before for the totals
 * as they were, and m_after on which moves are recorded. Edits add or change pending lines in
 * m_after, each a negative copy of its sold line that refers to that line's temporary id. move()
 * gives every pending line an id and a note and puts a positive copy on the target bill;
 * removeBill drops those recorded lines by the bill number. Every change ends with
 * OrderExtension::calculate on the touched order.
 */
#include "quorvel/module/sale/split_bill/split_bill_model.h"

#include "quorvel/helper/format/formats.h"
#include "quorvel/helper/session/privates.h"
#include "quorvel/order/decimal128_extension.h"
#include "quorvel/order/order_extension.h"
#include "quorvel/order/order_quantities.h"
#include "quorvel/realm/dao_support.h"
#include "quorvel/realm/order_dao.h"

#include "platform/i18n/translator.h"

#include <cmath>

using objectdb::Decimal128;
using D = Decimal128Extension;

// For example, price 10 with modifiers 2 and 1.5 and quantity -2 gives 13.5 × -2 = -27; pending
// lines pass their negative quantity, so their amount is negative too.
Decimal128 splitLineAmount(const OrderDetail& line, const Decimal128& quantity)
{
    Decimal128 unit = line.price();
    for (const OrderDetailModifier& modifier : line.modifiers())
        unit = D::add(unit, modifier.price());
    return D::multiply(unit, quantity);
}

// Three separate unmanaged copies, so edits to m_after never show in m_before or in the template
// for new bills.
SplitBillModel::SplitBillModel(const Order& order)
    : m_given(OrderDao::unmanaged(order)), m_before(OrderDao::unmanaged(order)), m_after(OrderDao::unmanaged(order)),
      m_ids([] { return Privates::uniqueId(); }), m_movedTo(i18n::tr("moved_to"))
{
}

void SplitBillModel::setTarget(std::optional<QString> number)
{
    m_target = std::move(number);
}

// Answers the first line that goingToReturn ties to this sold line.
const OrderDetail* SplitBillModel::pendingOf(const OrderDetail& sold) const
{
    for (const OrderDetail& line : m_after.details())
        if (OrderDetailExtension::goingToReturn(line, &sold))
            return &line;
    return nullptr;
}

double SplitBillModel::pendingQuantity(const OrderDetail& sold) const
{
    const OrderDetail* pending = pendingOf(sold);
    // Pending quantities are stored negative: -2 reads as 2.
    return pending ? std::fabs(D::numValue(pending->quantity())) : 0.0;
}

OrderDetail& SplitBillModel::pendingFor(qsizetype soldLine, bool withSerials)
{
    // The sold line is copied, not referenced: appending a pending line below may reallocate the
    // list and leave a reference into it dangling.
    const OrderDetail sold = m_after.details().at(soldLine);
    QList<OrderDetail>& lines = m_after.details();
    for (OrderDetail& line : lines)
        if (OrderDetailExtension::goingToReturn(line, &sold))
            return line;
    // A copy with no temporary id and a reference to the sold line's id is what marks a line as
    // pending.
    OrderDetail pending = OrderDao::unmanagedOrderDetail(sold);
    pending.setTemporaryId(std::nullopt);
    pending.setReferenceId(sold.temporaryId());
    // Both calls in this model pass false, so a new pending line starts without the sold line's
    // serials.
    if (!withSerials)
        pending.serialNumbers().clear();
    lines.append(pending);
    // The reference stays good only until the list next changes.
    return lines.last();
}

void SplitBillModel::dropEmptyPending(const OrderDetail& sold)
{
    QList<OrderDetail>& lines = m_after.details();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Only a line whose quantity is not negative, which is in practice zero, is dropped, and
        // only the first such line.
        if (OrderDetailExtension::goingToReturn(lines[i], &sold) && !D::isNegative(lines[i].quantity())) {
            lines.removeAt(i);
            return;
        }
    }
}

void SplitBillModel::reprice(Order& order)
{
    OrderExtension::calculate(order);
}

void SplitBillModel::updateQuantity(qsizetype soldLine, double quantity)
{
    // An index outside after() is ignored.
    if (soldLine < 0 || soldLine >= m_after.details().size())
        return;
    const OrderDetail sold = m_after.details().at(soldLine);
    OrderDetail& pending = pendingFor(soldLine, false);
    // Nothing, or less than nothing, leaves no pending line: a typed "-1" must not move a unit.
    const Decimal128 q = D::fromNumber(quantity > 0 ? quantity : 0);
    // For example, 3 typed becomes -3 on the pending line; 0 or less becomes 0, which
    // dropEmptyPending then removes.
    pending.setQuantity(D::negative(q));
    pending.setAmount(splitLineAmount(pending, pending.quantity()));
    dropEmptyPending(sold);
    // The sold line keeps the number as typed, unclamped, so the rebuilt field shows it again; the
    // index still points at the sold line because a pending line is always appended after it.
    m_after.details()[soldLine].quantityController = Formats::spell(quantity);
    reprice(m_after);
}

void SplitBillModel::updateSerialNumber(qsizetype soldLine, const QString& serial)
{
    if (soldLine < 0 || soldLine >= m_after.details().size())
        return;
    const OrderDetail sold = m_after.details().at(soldLine);
    OrderDetail& pending = pendingFor(soldLine, false);
    // A serial already present is taken out, every copy of it; otherwise it is added.
    if (pending.serialNumbers().contains(serial))
        pending.serialNumbers().removeAll(serial);
    else
        pending.serialNumbers().append(serial);
    // The quantity follows the serial count: two serials give -2, none gives 0 and the line is
    // dropped.
    pending.setQuantity(D::negative(Decimal128(qint64(pending.serialNumbers().size()))));
    pending.setAmount(splitLineAmount(pending, pending.quantity()));
    dropEmptyPending(sold);
    reprice(m_after);
}

// For example, a sold line with 5 remaining and a pending -6 makes the model invalid; with no
// pending line at all it is invalid too.
bool SplitBillModel::valid() const
{
    bool any = false;
    for (const OrderDetail& line : m_after.details()) {
        if (!OrderDetailExtension::goingToReturn(line))
            continue;
        any = true;
        const Decimal128 remaining = OrderDetailExtension::remainingQuantity(line, m_after);
        if (std::fabs(D::numValue(line.quantity())) > D::numValue(remaining))
            return false;
    }
    return any;
}

std::optional<QString> SplitBillModel::move()
{
    if (!valid())
        return std::nullopt;
    qsizetype targetIndex = -1;
    // The target is looked up by number, the last match winning; a number that no longer matches
    // any bill falls back to a new bill.
    if (m_target) {
        for (qsizetype i = 0; i < m_newBills.size(); ++i)
            if (m_newBills[i].number() == *m_target)
                targetIndex = i;
    }
    if (targetIndex < 0) {
        // A new bill copies the given order, then gets a new id, the current date and no lines:
        // for order "A12" the first is "A12#1", and after it is removed the next is still "A12#2".
        Order bill = OrderDao::unmanaged(m_given);
        bill.setId(objectdb::ObjectId::generate());
        bill.setDate(dao::now());
        bill.setNumber(m_given.number().value_or(QString()) + QStringLiteral("#") + QString::number(m_nextSuffix++));
        bill.details().clear();
        m_newBills.append(bill);
        targetIndex = m_newBills.size() - 1;
    }
    Order& target = m_newBills[targetIndex];
    const QString number = target.number().value_or(QString());
    // Lines not being moved have their typed text cleared, so every quantity field starts empty
    // after a move.
    for (OrderDetail& line : m_after.details()) {
        if (!OrderDetailExtension::goingToReturn(line)) {
            line.quantityController.reset();
            continue;
        }
        // The moved copy has a positive quantity, a fresh id, no reference and no discount: a
        // pending -2 at price 10 becomes 2 units for 20.
        OrderDetail moved = OrderDao::unmanagedOrderDetail(line);
        moved.setTemporaryId(m_ids());
        moved.setReferenceId(std::nullopt);
        moved.setDiscount(Decimal128(qint64(0)));
        const Decimal128 units = D::fromNumber(std::fabs(D::numValue(line.quantity())));
        moved.setQuantity(units);
        moved.setAmount(splitLineAmount(moved, units));
        target.details().append(moved);

        // The pending line gets an id and so stops being pending; it keeps its negative quantity,
        // and movedToNumber lets removeBill find it again.
        line.setTemporaryId(m_ids());
        line.setDiscount(Decimal128(qint64(0)));
        line.setNote(m_movedTo + QStringLiteral(" ") + number);
        line.movedToNumber = number;
    }
    reprice(target);
    reprice(m_after);
    // After a move the target goes back to "new bill".
    m_target.reset();
    return number;
}

void SplitBillModel::removeBill(const QString& number)
{
    QList<OrderDetail>& lines = m_after.details();
    // Removing the recorded negative lines is what gives their units back to the current bill;
    // pending lines carry no movedToNumber and stay.
    lines.removeIf([&](const OrderDetail& line) { return line.movedToNumber == number; });
    m_newBills.removeIf([&](const Order& bill) { return bill.number() == number; });
    if (m_target == number)
        m_target.reset();
    reprice(m_after);
}

// A sold line has an id and no reference. For lines [sold id 7, recorded id 9 ref 7, pending ref
// 7] the answer is [0, 2, 1]: the sold line, its pending line, then its recorded lines.
QList<qsizetype> SplitBillModel::shownLines() const
{
    const QList<OrderDetail>& lines = m_after.details();
    QList<qsizetype> out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const OrderDetail& sold = lines[i];
        if (!sold.temporaryId() || sold.referenceId())
            continue;
        out.append(i);
        for (qsizetype j = 0; j < lines.size(); ++j)
            if (OrderDetailExtension::goingToReturn(lines[j], &sold))
                out.append(j);
        for (qsizetype j = 0; j < lines.size(); ++j)
            if (lines[j].temporaryId() && lines[j].referenceId() && *lines[j].referenceId() == *sold.temporaryId())
                out.append(j);
    }
    return out;
}
