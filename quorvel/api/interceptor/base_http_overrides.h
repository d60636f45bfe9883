#pragma once
// The process-wide factory from which the server client obtains its connection maker. Start-up
// installs it once; the standard one validates server certificates against the system's trusted
// authorities. Tests install a factory whose transport trusts their own test authority as well.

#include "quorvel/api/client/http_transport.h"

#include <functional>
#include <memory>

class BaseHttpOverrides {
public:
    using Factory = std::function<std::shared_ptr<api::HttpTransport>()>;

    // Installs the standard factory (system trust store, peer verification on).
    static void install();
    // Installs another factory; an empty one restores the standard factory.
    static void install(Factory factory);
    // A connection maker from the installed factory (the standard one when none was installed).
    static std::shared_ptr<api::HttpTransport> createHttpClient();
};
