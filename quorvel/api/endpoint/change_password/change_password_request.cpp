#include "quorvel/api/endpoint/change_password/change_password_request.h"

namespace api {

Json ChangePasswordRequest::toJson() const
{
    Json j = Json::object();
    j["oldPassword"] = oldPassword.toStdString();
    j["newPassword"] = newPassword.toStdString();
    return j;
}

} // namespace api
