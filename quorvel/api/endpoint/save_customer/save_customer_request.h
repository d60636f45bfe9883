#pragma once
#include "quorvel/api/endpoint/json_reader.h"

#include <QDate>

namespace api {

// Body of a customer upload.
class SaveCustomerRequest {
public:
    std::optional<QString> name;
    std::optional<QString> gender;  // a Gender name
    std::optional<QDate> birthDate; // sent as "yyyy-MM-dd", null when none
    std::optional<QString> phoneNumber;
    std::optional<QString> email;
    std::optional<QString> address;
    std::optional<QString> city;
    std::optional<QString> zip;
    std::optional<QString> note;
    std::optional<QString> npwp;
    std::optional<QString> nik;

    Json toJson() const;
};

} // namespace api
