#pragma once

#include <QString>

#include <variant>

// The phone number (dial code followed by the typed digits) and the e-mail address to check.
struct RegisterSubmit {
    QString phoneNumber;
    QString emailAddress;
};

using RegisterEvent = std::variant<RegisterSubmit>;
