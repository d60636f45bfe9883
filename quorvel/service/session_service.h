#pragma once
// Connects the signed-in session (Privates) to the server, the local store and the open order.
// install() is idempotent; the start-up calls it before anything can sign in or out.

namespace api {

class SessionService {
public:
    static void install();
};

} // namespace api
