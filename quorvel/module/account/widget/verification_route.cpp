/*
 * Converts VerificationRoute to and from route extras under fixed keys, and picks the screen that
 * follows a successful verification.
 */
#include "quorvel/module/account/widget/verification_route.h"

#include "quorvel/constant/route_paths.h"

VerificationRoute VerificationRoute::of(const router::Extra& extra)
{
    VerificationRoute route;
    // "type" is read as an int, or failing that as a qint64 narrowed to int. If neither reads, the
    // default registration type stays.
    if (auto type = extra.get<int>(QStringLiteral("type")))
        route.type = *type;
    else if (auto wide = extra.get<qint64>(QStringLiteral("type")))
        route.type = int(*wide);
    route.phoneNumber = extra.value<QString>(QStringLiteral("phoneNumber"));
    route.emailAddress = extra.value<QString>(QStringLiteral("emailAddress"));
    route.response
        = extra.value<api::SelectVerificationMethodResponse>(QStringLiteral("selectVerificationMethodResponse"));
    return route;
}

router::Extra VerificationRoute::extra(bool withResponse) const
{
    router::Extra out{{QStringLiteral("type"), type},
                      {QStringLiteral("phoneNumber"), phoneNumber},
                      {QStringLiteral("emailAddress"), emailAddress}};
    // Without withResponse there is no response key, so of() leaves the response at whatever
    // value() yields for a missing key.
    if (withResponse)
        out.set(QStringLiteral("selectVerificationMethodResponse"), response);
    return out;
}

router::Extra VerificationRoute::verifiedExtra() const
{
    return router::Extra{{QStringLiteral("phoneNumber"), phoneNumber}, {QStringLiteral("emailAddress"), emailAddress}};
}

QString VerificationRoute::nextAfterVerification() const
{
    // Any type other than forgottenPassword goes to onboarding, including numbers that match no
    // VerificationType.
    return type == VerificationType::forgottenPassword ? routes::account::resetPassword : routes::account::onboarding;
}
