/*
 * Builds the device-choice body. Both ids go out as JSON numbers, the user and fingerprint as
 * strings, and the optional token through json::textValue.
 */
#include "quorvel/api/endpoint/select_device/select_device_request.h"

namespace api {

Json SelectDeviceRequest::toJson() const
{
    Json j = Json::object();
    j["id"] = id;
    j["userId"] = userId.toStdString();
    j["fingerprintId"] = fingerprintId.toStdString();
    j["tokenId"] = json::textValue(tokenId);
    j["outletId"] = outletId;
    return j;
}

} // namespace api
