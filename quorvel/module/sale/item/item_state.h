#pragma once
// What the order-line editor's controller tells the editor.

#include <QtGlobal>

#include <variant>

struct ItemInitial {};
// The server's stock answer. The controller is shared by every opening of the editor, so the
// answer names the item it is for: an editor takes only the answer for its own item.
struct ItemCheckStockSuccess {
    double stockLeft = 0;
    qint64 itemId = 0;
};
struct ItemStaffSyncLoading {};
// The changed staff are stored.
struct ItemStaffSyncSuccess {};
struct ItemStaffSyncFinished {};

using ItemState = std::variant<ItemInitial, ItemCheckStockSuccess, ItemStaffSyncLoading, ItemStaffSyncSuccess,
                               ItemStaffSyncFinished>;
