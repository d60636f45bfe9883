#include "quorvel/order/order_quantities.h"

#include "quorvel/order/decimal128_extension.h"
#include "quorvel/order/orders.h"

#include <QHash>
#include <QSet>

#include <cmath>

using objectdb::Decimal128;
using D = Decimal128Extension;

namespace {

// The references of one order, gathered in one pass so that the remaining quantity of every
// line costs no more than a look-up.
class LineIndex {
public:
    explicit LineIndex(const Order& order) : m_order(order)
    {
        const auto& lines = order.details();
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const OrderDetail& line = lines.at(i);
            if (line.temporaryId() && !m_byTemporaryId.contains(*line.temporaryId()))
                m_byTemporaryId.insert(*line.temporaryId(), i);
            // A stored reference: it has an id of its own and names its base line.
            if (line.temporaryId() && line.referenceId()) {
                Taken& taken = m_taken[*line.referenceId()];
                const double q = D::numValue(line.quantity());
                if (q < 0)
                    taken.negativeSum += q;
                for (const QString& serial : line.serialNumbers())
                    taken.serials.insert(serial);
            }
        }
    }

    const OrderDetail& base(const OrderDetail& line) const
    {
        if (line.referenceId()) {
            const auto it = m_byTemporaryId.constFind(*line.referenceId());
            if (it != m_byTemporaryId.constEnd())
                return m_order.details().at(*it);
        }
        return line;
    }

    Decimal128 remainingQuantity(const OrderDetail& line) const
    {
        const OrderDetail& b = base(line);
        const Taken* taken = takenFrom(b);
        if (!b.serialNumbers().isEmpty()) {
            qint64 count = 0;
            for (const QString& serial : b.serialNumbers())
                if (!taken || !taken->serials.contains(serial))
                    ++count;
            return Decimal128(count);
        }
        if (!taken)
            return b.quantity();
        return D::subtract(b.quantity(), D::fromNumber(std::fabs(taken->negativeSum)));
    }

    QStringList remainingSerialNumbers(const OrderDetail& line) const
    {
        const OrderDetail& b = base(line);
        const Taken* taken = takenFrom(b);
        QStringList out;
        for (const QString& serial : b.serialNumbers())
            if (!taken || !taken->serials.contains(serial))
                out.append(serial);
        return out;
    }

private:
    struct Taken {
        double negativeSum = 0; // the stored negative quantities, added as the engine adds
        QSet<QString> serials;
    };

    const Taken* takenFrom(const OrderDetail& base) const
    {
        if (!base.temporaryId())
            return nullptr;
        const auto it = m_taken.constFind(*base.temporaryId());
        return it == m_taken.constEnd() ? nullptr : &*it;
    }

    const Order& m_order;
    QHash<qint64, qsizetype> m_byTemporaryId;
    QHash<qint64, Taken> m_taken;
};

template <class Matches> Decimal128 quantityWhere(const Order& order, Matches matches)
{
    const LineIndex index(order);
    Decimal128 sum;
    for (const OrderDetail& line : order.details()) {
        if (!line.item() || !matches(*line.item()))
            continue;
        const Decimal128 remaining = index.remainingQuantity(line);
        if (D::isPositive(remaining))
            sum = D::add(sum, remaining);
    }
    return sum;
}

bool isFreeItem(const OrderDetail& line)
{
    for (const auto& p : line.promotions())
        if (p.type() == QLatin1String("BUY_GET"))
            return true;
    return false;
}

} // namespace

Decimal128 OrderDetailExtension::remainingQuantity(const OrderDetail& line, const Order& order)
{
    return LineIndex(order).remainingQuantity(line);
}

QStringList OrderDetailExtension::remainingSerialNumbers(const OrderDetail& line, const Order& order)
{
    return LineIndex(order).remainingSerialNumbers(line);
}

bool OrderDetailExtension::goingToReturn(const OrderDetail& line, const OrderDetail* source)
{
    if (line.temporaryId())
        return false;
    if (!source)
        return line.referenceId().has_value();
    return line.referenceId() && source->temporaryId() && *line.referenceId() == *source->temporaryId();
}

Decimal128 OrderExtension::quantityByItem(const Order& order, std::optional<qint64> itemId)
{
    if (!itemId)
        return Decimal128();
    return quantityWhere(order, [&](const OrderDetailItem& item) { return item.id() == *itemId; });
}

Decimal128 OrderExtension::quantityByCategory(const Order& order, std::optional<qint64> categoryId)
{
    if (!categoryId)
        return Decimal128();
    return quantityWhere(order, [&](const OrderDetailItem& item) { return item.categoryId() == *categoryId; });
}

Decimal128 ItemExtension::orderQuantity(const Item& item, const Order* order)
{
    if (!order)
        return Decimal128();
    const LineIndex index(*order);
    Decimal128 sum;
    for (const OrderDetail& line : order->details()) {
        if (!D::isPositive(line.quantity()) || isFreeItem(line) || !line.item() || line.item()->id() != item.id())
            continue;
        sum = D::add(sum, index.remainingQuantity(line));
    }
    return sum;
}

bool ItemExtension::requireModifierSelected(const Item& item)
{
    for (const auto& group : item.modifierGroups())
        if (group.minSelection() > 0)
            return true;
    return false;
}

bool StaffExtension::selectedInHeader(const Staff& staff)
{
    const Order* cart = Orders::getInstance().currentOrder();
    if (!cart)
        return false;
    for (const auto& s : cart->staffs())
        if (staff.id() && s.id() == *staff.id())
            return true;
    return false;
}

bool CustomerExtension::selected(const Customer& customer)
{
    const Order* cart = Orders::getInstance().currentOrder();
    if (!cart || !cart->customer())
        return false;
    const OrderCustomer& copy = *cart->customer();
    if (customer.serverId() && copy.serverId() && *customer.serverId() == *copy.serverId())
        return true;
    if (customer.temporaryId() && copy.temporaryId() && *customer.temporaryId() == *copy.temporaryId())
        return true;
    return false;
}
