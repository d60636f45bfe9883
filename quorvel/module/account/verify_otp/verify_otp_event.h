/*
 * The two requests a code screen sends: check a typed code, or ask for a new one.
 */
#pragma once

#include <QString>

#include <variant>

struct VerifyOtpSubmit {
    int type = 1;
    QString emailAddress;
    QString phoneNumber;
    QString code; // a secret: never logged
};
struct VerifyOtpResend {
    int type = 1;
    QString emailAddress;
    QString phoneNumber;
};

using VerifyOtpEvent = std::variant<VerifyOtpSubmit, VerifyOtpResend>;
