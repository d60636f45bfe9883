#pragma once
// What the order-line editor asks of its controller.

#include <QtGlobal>

#include <variant>

// Asks the server how much of the item is left.
struct ItemCheckStock {
    qint64 itemId = 0;
};
// Downloads the staff changed since the stored version.
struct ItemStaffSync {};

using ItemEvent = std::variant<ItemCheckStock, ItemStaffSync>;
