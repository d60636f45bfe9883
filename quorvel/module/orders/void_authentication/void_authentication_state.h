#pragma once
// What the void-authorisation controller tells its sheet.

#include <variant>

struct VoidAuthenticationInitial {};
struct VoidAuthenticationSubmitLoading {};
// The server accepted the authorising user (status 200).
struct VoidAuthenticationSubmitSuccess {};
struct VoidAuthenticationSubmitFinished {};

using VoidAuthenticationState = std::variant<VoidAuthenticationInitial, VoidAuthenticationSubmitLoading,
                                             VoidAuthenticationSubmitSuccess, VoidAuthenticationSubmitFinished>;
