#pragma once
#include "quorvel/api/endpoint/json_reader.h"

namespace api {

// Body of a successful sign-in; the session token comes in the "Authorization" header.
class SignInResponse {
public:
    std::optional<QString> email;
    std::optional<QString> name;
    std::optional<QString> phoneNumber;
    std::optional<QString> address;
    std::optional<QString> code;
    std::optional<QString> currency;
    bool rounding = false;
    std::optional<qint64> companyId;
    std::optional<qint64> outletId;
    std::optional<qint64> deviceId;
    std::optional<QString> webOrderBasePath;
    std::optional<qint64> currencyDecimalPlace;

    SignInResponse& parse(const Json& json);

    // The session token of a sign-in, outlet-choice or device-choice answer: the "Authorization"
    // header without its first 6 characters, trimmed; none without the header.
    static std::optional<QString> sessionToken(const ApiResponse& response);
};

} // namespace api
