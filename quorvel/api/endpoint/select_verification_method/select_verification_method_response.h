#pragma once

#include "quorvel/api/endpoint/json_reader.h"

namespace api {

// The back-office server's answer to a chosen verification method: which verification it
// started ("whatsapp" leads to the messaging-app screen, anything else to the one-time code), the
// number the user's message goes to, and the text shown or sent. An absent or null member reads
// as empty text; any other JSON type fails the reader.
class SelectVerificationMethodResponse {
public:
    QString method;
    QString to;
    QString message;

    bool isWhatsApp() const { return method == QLatin1String("whatsapp"); }
    SelectVerificationMethodResponse& parse(const Json& json);
};

} // namespace api
