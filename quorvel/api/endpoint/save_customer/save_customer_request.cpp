/*
 * Serializes a customer upload and writes all eleven keys every time. Absent optionals are passed
 * to json::textValue and json::dateValue rather than skipped, so the set of keys never depends on
 * which fields are filled.
 */
#include "quorvel/api/endpoint/save_customer/save_customer_request.h"

namespace api {

Json SaveCustomerRequest::toJson() const
{
    Json j = Json::object();
    j["name"] = json::textValue(name);
    j["gender"] = json::textValue(gender);
    j["birthDate"] = json::dateValue(birthDate);
    j["phoneNumber"] = json::textValue(phoneNumber);
    j["email"] = json::textValue(email);
    j["address"] = json::textValue(address);
    j["city"] = json::textValue(city);
    j["zip"] = json::textValue(zip);
    j["note"] = json::textValue(note);
    j["npwp"] = json::textValue(npwp);
    j["nik"] = json::textValue(nik);
    return j;
}

} // namespace api
