#pragma once
// An order line as a test puts it on a cart without the line editor: a catalogue item at its own
// price, taxed "PB1", with no discount, modifier or note.

#include "quorvel/realm/schemas.h"

namespace testsupport {

inline OrderDetail plainLine(const Item& item, qint64 units)
{
    const objectdb::Decimal128 quantity{units};
    OrderDetail line(false, quantity, item.price(), objectdb::Decimal128(), item.price(), item.price(), false,
                     QStringLiteral("PB1"),
                     {.item = OrderDetailItem(item.id(), item.name().value_or(QString()), item.categoryId().value_or(0),
                                              item.categoryName().value_or(QString()))});
    line.setAmount(item.price() * quantity);
    return line;
}

} // namespace testsupport
