/*
 * The one event: ask whether the user's message has arrived.
 */
#pragma once

#include <QString>

#include <variant>

struct WhatsAppVerificationCheck {
    int type = 1;
    QString phoneNumber;
    QString emailAddress;
};

using WhatsAppVerificationEvent = std::variant<WhatsAppVerificationCheck>;
