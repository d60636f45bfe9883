#pragma once
#include "quorvel/api/endpoint/json_reader.h"

namespace api {

// Body of the void authorisation: the supervisor's credentials; never logged.
class VoidAuthenticationRequest {
public:
    QString email;
    QString password;
    Json toJson() const;
};

} // namespace api
