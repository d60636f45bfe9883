/*
 * Takes the page bytes out of an answer and reads order pages from them, one JSON list element at
 * a time.
 */
#include "quorvel/service/versioned_pages.h"

#include "quorvel/api/endpoint/json_stream.h"
#include "quorvel/order/order_json.h"

#include <stdexcept>

namespace api {

QByteArray takePageBytes(ApiResponse& r)
{
    if (r.statusCode != 200)
        throw std::runtime_error("status " + std::to_string(r.statusCode));
    if (r.bodyKind != ApiResponse::BodyKind::JsonBytes)
        throw std::runtime_error("the answer has no JSON body");
    QByteArray bytes = std::move(r.jsonBytes);
    // The answer is reset after the bytes are moved out, so the returned array is the only holder
    // of the body.
    r = ApiResponse{};
    return bytes;
}

QList<Order> readOrderPage(QByteArrayView bytes)
{
    QList<Order> orders;
    json::streamArray(
        bytes, "the order page is not a list", [&] { orders.clear(); },
        [&](const Json& e) { orders.append(OrderJ::fromJson(e)); });
    return orders;
}

} // namespace api
