#pragma once

#include "quorvel/api/endpoint/json_reader.h"

namespace api {

// The account found for a forgotten password, as the server spells it: both texts required.
class ForgetPasswordResponse {
public:
    QString phoneNumber;
    QString emailAddress;

    ForgetPasswordResponse& parse(const Json& json);
};

} // namespace api
