/*
 * The single event of the verification-method controller, filled by the page from its route and
 * the tapped tile.
 */
#pragma once

#include <QString>

#include <variant>

// method: "whatsapp" or "email".
struct SelectVerificationMethodSubmit {
    int type = 1;
    QString method;
    QString phoneNumber;
    QString emailAddress;
};

using SelectVerificationMethodEvent = std::variant<SelectVerificationMethodSubmit>;
