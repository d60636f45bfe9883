#pragma once
#include "quorvel/api/endpoint/json_reader.h"

namespace api {

// Body of the password change; never logged.
class ChangePasswordRequest {
public:
    QString oldPassword;
    QString newPassword;
    Json toJson() const;
};

} // namespace api
