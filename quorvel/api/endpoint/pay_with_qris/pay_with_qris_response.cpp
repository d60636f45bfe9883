/*
 * Reads the QRIS payment answer and writes it back under the same keys. "paid" is loose, so an
 * absent value reads as false, and texts that are none are written back as null.
 */
#include "quorvel/api/endpoint/pay_with_qris/pay_with_qris_response.h"

namespace api {

PayWithQrisResponse& PayWithQrisResponse::parse(const Json& j)
{
    json::requireObject(j, "QRIS answer");
    paid = json::looseFlag(j, "paid");
    qris = json::text(j, "qris");
    deepLinkUrl = json::text(j, "deepLinkUrl");
    return *this;
}

// Every key is always written; paid is a real boolean even when the answer carried "true" or 1.
Json PayWithQrisResponse::toJson() const
{
    Json j = Json::object();
    j["paid"] = paid;
    j["qris"] = json::textValue(qris);
    j["deepLinkUrl"] = json::textValue(deepLinkUrl);
    return j;
}

} // namespace api
