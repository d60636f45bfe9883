/*
 * Builds the sign-up body. Each of the ten fields is written as a plain JSON string, so every key
 * is always present and an unset QString goes out as empty text, not null.
 */
#include "quorvel/api/endpoint/register/register_request.h"

namespace api {

Json RegisterRequest::toJson() const
{
    Json j = Json::object();
    j["name"] = name.toStdString();
    j["phoneNumber"] = phoneNumber.toStdString();
    j["emailAddress"] = emailAddress.toStdString();
    j["password"] = password.toStdString();
    j["businessName"] = businessName.toStdString();
    j["businessAddress"] = businessAddress.toStdString();
    j["businessType"] = businessType.toStdString();
    j["referralCode"] = referralCode.toStdString();
    j["province"] = province.toStdString();
    j["district"] = district.toStdString();
    return j;
}

} // namespace api
