/*
 * Wraps the sign-in answer into a route extra and unwraps it again.
 */
#include "quorvel/module/account/sign_in/sign_in_route.h"

router::Extra SignInRoute::extraOf(std::shared_ptr<api::SignInResponse> response)
{
    router::Extra extra;
    extra.set(extraKey(), std::move(response));
    return extra;
}

std::shared_ptr<api::SignInResponse> SignInRoute::responseOf(const router::Extra& extra)
{
    // A null stored pointer falls through to the value lookup; with neither, callers still get a
    // fresh empty answer, never null.
    if (auto shared = extra.get<std::shared_ptr<api::SignInResponse>>(extraKey()); shared && *shared)
        return *shared;
    if (auto value = extra.get<api::SignInResponse>(extraKey()))
        return std::make_shared<api::SignInResponse>(*value);
    return std::make_shared<api::SignInResponse>();
}
