#pragma once
#include "quorvel/api/endpoint/json_reader.h"

namespace api {

// Body of the sign-in. The password travels only in this body, which is never logged.
class SignInRequest {
public:
    QString email;
    QString password;
    QString fingerprintId;
    std::optional<QString> tokenId;
    std::optional<double> longitude;
    std::optional<double> latitude;
    QString version;

    Json toJson() const;
};

} // namespace api
