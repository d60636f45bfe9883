/*
 * Builds and reads the route extra of the order-line editor. extraOf writes the item, the channel
 * and an optional line index under three keys. itemOf and channelOf take either a value or a
 * shared pointer to one. lineOf turns whichever form the line came in as into an index in the open
 * order, and checks that index against the order's current details.
 */
#include "quorvel/module/sale/item/item_route.h"

#include "quorvel/order/orders.h"

#include <memory>

namespace {

const QString kItem = QStringLiteral("item");
const QString kChannel = QStringLiteral("channelItem");
const QString kLine = QStringLiteral("orderDetail");

// The plain value is tried first, then a shared pointer. A null shared pointer counts as absent,
// so the result is then nullopt.
template <class T> std::optional<T> valueOrShared(const router::Extra& extra, const QString& key)
{
    if (auto value = extra.get<T>(key))
        return value;
    if (auto shared = extra.get<std::shared_ptr<T>>(key); shared && *shared)
        return **shared;
    return std::nullopt;
}

// Each detail is compared with the wanted copy through its storage JSON, and the first equal line
// wins. Two lines with identical content therefore both resolve to the earlier one.
std::optional<qsizetype> indexOfContent(const OrderDetail& wanted)
{
    const Order* cart = Orders::getInstance().currentOrder();
    if (!cart)
        return std::nullopt;
    const auto& schema = OrderDetail::schema();
    const auto asked = schema.toJson(wanted, objectdb::JsonMode::Storage);
    for (qsizetype i = 0; i < cart->details().size(); ++i)
        if (schema.toJson(cart->details()[i], objectdb::JsonMode::Storage) == asked)
            return i;
    return std::nullopt;
}

// Matches by address, so the pointer must point into the open order's own detail list; a copy
// never matches here.
std::optional<qsizetype> indexOfPointer(const OrderDetail* line)
{
    const Order* cart = Orders::getInstance().currentOrder();
    if (!cart || !line)
        return std::nullopt;
    for (qsizetype i = 0; i < cart->details().size(); ++i)
        if (&cart->details()[i] == line)
            return i;
    return std::nullopt;
}

} // namespace

router::Extra ItemRoute::extraOf(const Item& item, const api::ChannelItem& channel, std::optional<qsizetype> line)
{
    router::Extra extra;
    extra.set(kItem, item);
    extra.set(kChannel, channel);
    if (line)
        extra.set(kLine, *line);
    return extra;
}

std::optional<Item> ItemRoute::itemOf(const router::Extra& extra)
{
    return valueOrShared<Item>(extra, kItem);
}

api::ChannelItem ItemRoute::channelOf(const router::Extra& extra)
{
    // A missing channel yields a default-constructed ChannelItem rather than none.
    return valueOrShared<api::ChannelItem>(extra, kChannel).value_or(api::ChannelItem{});
}

std::optional<qsizetype> ItemRoute::lineOf(const router::Extra& extra)
{
    const Order* cart = Orders::getInstance().currentOrder();
    // The bounds check uses the current cart. For example, index 3 in a cart of 3 details gives
    // nullopt, and so does any index when there is no open order.
    const auto inCart = [cart](qint64 index) -> std::optional<qsizetype> {
        if (cart && index >= 0 && index < cart->details().size())
            return qsizetype(index);
        return std::nullopt;
    };
    // qsizetype is tried before int; an int index widens to qint64 in the lambda.
    if (auto index = extra.get<qsizetype>(kLine))
        return inCart(*index);
    if (auto index = extra.get<int>(kLine))
        return inCart(*index);
    if (auto pointer = extra.get<OrderDetail*>(kLine))
        return indexOfPointer(*pointer);
    if (auto pointer = extra.get<const OrderDetail*>(kLine))
        return indexOfPointer(*pointer);
    if (auto line = valueOrShared<OrderDetail>(extra, kLine))
        return indexOfContent(*line);
    return std::nullopt;
}
