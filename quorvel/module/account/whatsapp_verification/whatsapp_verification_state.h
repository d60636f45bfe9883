#pragma once

#include <variant>

struct WhatsAppVerificationInitial {};
// The server has seen the user's message: the verification is complete.
struct WhatsAppVerificationCheckSuccess {};

using WhatsAppVerificationState = std::variant<WhatsAppVerificationInitial, WhatsAppVerificationCheckSuccess>;
