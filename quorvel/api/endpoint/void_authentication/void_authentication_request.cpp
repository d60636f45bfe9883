#include "quorvel/api/endpoint/void_authentication/void_authentication_request.h"

namespace api {

Json VoidAuthenticationRequest::toJson() const
{
    Json j = Json::object();
    j["email"] = email.toStdString();
    j["password"] = password.toStdString();
    return j;
}

} // namespace api
