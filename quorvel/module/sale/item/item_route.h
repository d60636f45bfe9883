#pragma once
// The route extra of the order-line editor ("/item"):
//   "item"        the catalogue item, a fresh detached copy for this opening (Item, or a
//                 shared pointer to one); required
//   "channelItem" the sales channel (api::ChannelItem, or a shared pointer to one); required
//   "orderDetail" the open order's line to edit; absent for a new line. Given as the line's
//                 index in the open order (qsizetype or int), a pointer to the line in the open
//                 order, or a copy of it (then found in the open order by what it holds).
//
//     router->push(routes::sale::item, ItemRoute::extraOf(item, channel));

#include "quorvel/api/endpoint/outlet/outlet_item.h"
#include "quorvel/realm/schemas_item.h"
#include "quorvel/realm/schemas_order_detail.h"

#include "platform/router/extra.h"

#include <optional>

struct ItemRoute {
    static router::Extra extraOf(const Item& item, const api::ChannelItem& channel,
                                 std::optional<qsizetype> line = std::nullopt);

    static std::optional<Item> itemOf(const router::Extra& extra);
    static api::ChannelItem channelOf(const router::Extra& extra);
    // The index in the open order of the line the extra names; none for a new line or a line the
    // open order does not hold.
    static std::optional<qsizetype> lineOf(const router::Extra& extra);
};
