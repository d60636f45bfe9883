#pragma once
// How much of a line is still in its order, how many units of an item or category an order
// holds, and whether a customer, staff member or item is the one on the cart.
//
// A move or return line is a line whose referenceId holds the temporaryId of the line it takes
// from (its base line) and whose quantity is negative. Only stored ones (with a temporaryId of
// their own) take anything away; a pending one (no temporaryId yet) does not.

#include "quorvel/realm/schemas_item.h"
#include "quorvel/realm/schemas_master.h"
#include "quorvel/realm/schemas_order.h"

#include <QStringList>

#include <optional>

namespace OrderDetailExtension {
// The quantity still in the order of the line's base line: without serial numbers its quantity
// less the stored negative references to it; with serial numbers the count of those no stored
// reference lists. A line referring to no line of the order counts as its own base line.
objectdb::Decimal128 remainingQuantity(const OrderDetail& line, const Order& order);
// The base line's serial numbers, in order, without those a stored reference lists.
QStringList remainingSerialNumbers(const OrderDetail& line, const Order& order);
// Whether the line is a pending move or return line (taking from `source` when given).
bool goingToReturn(const OrderDetail& line, const OrderDetail* source = nullptr);
} // namespace OrderDetailExtension

namespace OrderExtension {
// Remaining units of the lines of that item (or category) whose remaining quantity is above
// zero; a move or return line contributes the remaining quantity of its base line. Lines
// without an item copy are skipped. Linear in the number of lines.
objectdb::Decimal128 quantityByItem(const Order& order, std::optional<qint64> itemId);
objectdb::Decimal128 quantityByCategory(const Order& order, std::optional<qint64> categoryId);
} // namespace OrderExtension

namespace ItemExtension {
// Units of the item sold in the order: the remaining quantities of its lines with a positive
// quantity that are not free buy-get lines; zero without an order.
objectdb::Decimal128 orderQuantity(const Item& item, const Order* order);
// Whether a modifier group of the item asks for at least one choice.
bool requireModifierSelected(const Item& item);
} // namespace ItemExtension

namespace StaffExtension {
// Whether the member is on the cart's staff list.
bool selectedInHeader(const Staff& staff);
} // namespace StaffExtension

namespace CustomerExtension {
// Whether the customer is the cart's: same server id, else same temporary id.
bool selected(const Customer& customer);
} // namespace CustomerExtension
