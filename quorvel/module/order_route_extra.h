#pragma once
// The order handed to the order screens under the route extra key "order": a detached Order, a
// shared pointer to one, or a pointer to the order the opener shows (the screens read a copy and
// never change the caller's object).

#include "quorvel/realm/schemas_order.h"

#include "platform/router/page.h"

#include <memory>
#include <optional>

namespace order_route {

inline std::optional<Order> orderOf(const router::Extra& extra)
{
    if (auto order = extra.get<Order>(QStringLiteral("order")))
        return order;
    if (auto shared = extra.get<std::shared_ptr<Order>>(QStringLiteral("order")); shared && *shared)
        return **shared;
    if (auto shown = extra.get<Order*>(QStringLiteral("order")); shown && *shown)
        return **shown;
    return std::nullopt;
}

inline std::optional<Order> orderOf(const router::RouteState& state)
{
    return orderOf(state.extra);
}

} // namespace order_route
