#pragma once
// What travels between the registration, recovery and verification screens: the verification
// type, the phone number, the e-mail address and the server's answer to the chosen method, all
// in route extras (nothing of it is stored on the device).

#include "quorvel/api/endpoint/select_verification_method/select_verification_method_response.h"

#include "platform/router/extra.h"

#include <QString>

// VerificationType: 1 a new registration, 2 a forgotten password.
namespace VerificationType {
inline constexpr int registration = 1;
inline constexpr int forgottenPassword = 2;
} // namespace VerificationType

struct VerificationRoute {
    int type = VerificationType::registration;
    QString phoneNumber;
    QString emailAddress;
    api::SelectVerificationMethodResponse response;

    static VerificationRoute of(const router::Extra& extra);
    // {"type", "phoneNumber", "emailAddress"}, and the answer when withResponse.
    router::Extra extra(bool withResponse) const;
    // {"phoneNumber", "emailAddress"}: what the onboarding form and the password reset take.
    router::Extra verifiedExtra() const;
    // Where a successful verification leads: the password reset for a forgotten password, the
    // onboarding form otherwise.
    QString nextAfterVerification() const;
};
