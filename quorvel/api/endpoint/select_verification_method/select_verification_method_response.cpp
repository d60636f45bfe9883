/*
 * Reads the verification-method answer after checking that it is an object. It collapses each
 * optional text member to an empty QString with value_or.
 */
#include "quorvel/api/endpoint/select_verification_method/select_verification_method_response.h"

namespace api {

SelectVerificationMethodResponse& SelectVerificationMethodResponse::parse(const Json& j)
{
    json::requireObject(j, "select verification method");
    method = json::text(j, "method").value_or(QString());
    to = json::text(j, "to").value_or(QString());
    message = json::text(j, "message").value_or(QString());
    return *this;
}

} // namespace api
