#pragma once
// Storing the session that an answer of the sign-in road brings (sign-in, outlet choice, device
// choice). Shared by the three controllers so that all of them store it the same way and none
// of them can leave half a session behind.

#include "quorvel/api/endpoint/api_types.h"

#include <QString>

#include <qcorotask.h>

#include <exception>
#include <optional>
#include <vector>

namespace api {
class SignInResponse;
}

class SignInSession {
public:
    // The session token of an answer: its "Authorization" header ("Bearer " and the token)
    // without the first 6 characters, trimmed. None when the header is absent or empty, or when
    // nothing is left after the cut: an empty token would open a session that every request
    // then fails with.
    static std::optional<QString> token(const api::ApiResponse& response);

    // Stores the session and makes the outlet current (Privates::openSession): all of it in one
    // write or nothing, so a failed attempt never counts as signed in. Switching to another
    // outlet while uploads that may still go up wait is refused (PendingUploadsError) before
    // anything changes. When only uploads the server refused for good wait, the cashier is shown
    // them with the server's words and switches only after agreeing to leave them behind
    // (RefusedUploadsError otherwise). A refused switch closes the server session that the
    // answer opened, so that none is left open that this device will never use.
    static QCoro::Task<void> open(qint64 deviceId, const QString& token, const api::SignInResponse& response,
                                  qint64 outletId);

    // What the cashier is told when open() or the request before it failed: the uploads that
    // still wait, settings that could not be saved, else `otherwise`.
    static QString failureMessage(std::exception_ptr failure, const QString& otherwise);
    // The error overlay with failureMessage(), "unknown_error_please_try_again" otherwise.
    static void showFailure(std::exception_ptr failure = nullptr);

    // An error raised by a controller of the road when a required value is missing; its text is
    // for the console only (the screens show their own message).
    static void require(bool condition, const char* what);

    // The answer's body read as a JSON list of Item (each read with Item::parse); anything else
    // fails with `what`.
    template <class Item> static std::vector<Item> list(const api::ApiResponse& answer, const char* what)
    {
        require(answer.bodyKind == api::ApiResponse::BodyKind::Json && answer.json.is_array(), what);
        std::vector<Item> items;
        items.reserve(answer.json.size());
        for (const api::Json& element : answer.json) {
            Item item;
            item.parse(element);
            items.push_back(std::move(item));
        }
        return items;
    }
};
