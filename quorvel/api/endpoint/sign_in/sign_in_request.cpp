/*
 * Builds the sign-in body. Each coordinate is sent as a JSON number when known and as an explicit
 * null otherwise, so the longitude and latitude keys are always present.
 */
#include "quorvel/api/endpoint/sign_in/sign_in_request.h"

namespace api {

Json SignInRequest::toJson() const
{
    Json j = Json::object();
    j["email"] = email.toStdString();
    j["password"] = password.toStdString();
    j["fingerprintId"] = fingerprintId.toStdString();
    j["tokenId"] = json::textValue(tokenId);
    j["longitude"] = longitude ? Json(*longitude) : Json(nullptr);
    j["latitude"] = latitude ? Json(*latitude) : Json(nullptr);
    j["version"] = version.toStdString();
    return j;
}

} // namespace api
