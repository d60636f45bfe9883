/*
 * Plain sign-up form data. It only serializes, through toJson, and has no parse side.
 */
#pragma once
#include "quorvel/api/endpoint/json_reader.h"

namespace api {

class RegisterRequest {
public:
    QString name;
    QString phoneNumber;
    QString emailAddress;
    QString password;
    QString businessName;
    QString businessAddress;
    QString businessType; // a BusinessType name
    QString referralCode;
    QString province;
    QString district;

    Json toJson() const;
};

} // namespace api
