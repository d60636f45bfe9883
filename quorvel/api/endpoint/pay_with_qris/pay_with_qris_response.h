#pragma once
#include "quorvel/api/endpoint/json_reader.h"

namespace api {

// Answer of the QRIS payment request.
class PayWithQrisResponse {
public:
    bool paid = false;
    std::optional<QString> qris;
    std::optional<QString> deepLinkUrl;

    PayWithQrisResponse& parse(const Json& json);
    Json toJson() const;
};

} // namespace api
