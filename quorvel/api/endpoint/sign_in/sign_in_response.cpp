/*
 * Reads the sign-in answer in two independent parts. parse fills the profile and outlet settings
 * from the JSON body, while sessionToken works on the raw ApiResponse headers, so a caller handles
 * each part separately.
 */
#include "quorvel/api/endpoint/sign_in/sign_in_response.h"

namespace api {

SignInResponse& SignInResponse::parse(const Json& j)
{
    json::requireObject(j, "sign-in answer");
    email = json::text(j, "email");
    name = json::text(j, "name");
    phoneNumber = json::text(j, "phoneNumber");
    address = json::text(j, "address");
    code = json::text(j, "code");
    currency = json::text(j, "currency");
    rounding = json::flag(j, "rounding");
    companyId = json::optionalInt(j, "companyId");
    outletId = json::optionalInt(j, "outletId");
    deviceId = json::optionalInt(j, "deviceId");
    webOrderBasePath = json::text(j, "webOrderBasePath");
    currencyDecimalPlace = json::optionalInt(j, "currencyDecimalPlace");
    return *this;
}

std::optional<QString> SignInResponse::sessionToken(const ApiResponse& response)
{
    const auto header = response.header("Authorization");
    if (!header)
        return std::nullopt;
    // The header "Bearer abc " becomes " abc " after mid(6) and "abc" after trimming. A header
    // shorter than 6 characters gives empty text, not nullopt.
    return QString::fromUtf8(*header).mid(6).trimmed();
}

} // namespace api
