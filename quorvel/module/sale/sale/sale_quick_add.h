#pragma once
// How items reach the open order from the sale screen without the line editor: whether a
// tile's add button is enabled, one more unit of a scanned item (merged into its untouched line),
// and the deposit top-up dialog. Every path ends in Orders::saveLine; nothing is stored here.

#include "quorvel/api/endpoint/outlet/outlet_item.h"
#include "quorvel/realm/schemas_item.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class Order;

namespace sale {

// A tile's add button: the deposit top-up (id 1, made in memory with version 0) only on an
// order with no line whose customer is a member; any other item unless the order holds a deposit
// top-up line.
bool addEnabled(const Item& item, const Order* order);

// The cart line one more scanned unit joins: a line of the item, never saved, at the plain price
// (both prices), without note, staff or modifiers. None: a new line.
std::optional<qsizetype> mergeableLine(const Order& order, const Item& item, double price);

// One more unit of the item at the channel's price, merged as above; whether the engine took it.
QCoro::Task<bool> quickSave(Item item, api::ChannelItem channel);

// What the screen does when a scanned item needs the line editor: open it and wait.
using OpenEditor = std::function<QCoro::Task<void>(Item, api::ChannelItem)>;

// The scanner's callback in continuous mode: the item's code when one unit was added, else
// none. A serialised item or one that asks for a modifier goes to the editor instead; an item
// that forbids negative stock is added only while the server reports stock above zero.
QCoro::Task<std::optional<QString>> addByCode(QString code, api::ChannelItem channel, OpenEditor openEditor);

// The deposit top-up dialog: amount and note, saved as one line through the engine. Completes
// when the dialog is closed.
QCoro::Task<void> depositDialog(api::ChannelItem channel);

} // namespace sale
