/*
 * Reads the forgotten-password answer: the body must be an object carrying both phone_number and
 * email_address as texts, or PayloadError is thrown.
 */
#include "quorvel/api/endpoint/forget_password/forget_password_response.h"

namespace api {

ForgetPasswordResponse& ForgetPasswordResponse::parse(const Json& j)
{
    json::requireObject(j, "forget password");
    phoneNumber = json::requiredText(j, "phone_number");
    emailAddress = json::requiredText(j, "email_address");
    return *this;
}

} // namespace api
