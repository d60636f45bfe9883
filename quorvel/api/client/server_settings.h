#pragma once
// The addresses of the three server kinds, primary and backup. They are deployment settings:
// built-in defaults, overridden from the environment at start-up (QUORVEL_API_SERVER,
// QUORVEL_API_SERVER_BACKUP, QUORVEL_SALE_SERVER, QUORVEL_SALE_SERVER_BACKUP,
// QUORVEL_BACKOFFICE_SERVER, QUORVEL_BACKOFFICE_SERVER_BACKUP, each a URL such as
// "https://host:30443" or "http://127.0.0.1:8080/apis"), or set directly.

#include "quorvel/api/endpoint/api_types.h"

#include <optional>

namespace api {

class ServerSettings {
public:
    // Built-in values: API server "https://<host>:30443", sale and back-office "https://<host>/apis".
    static ServerEndpoint defaultEndpoint(ServerKind kind, bool backup);

    static ServerEndpoint endpoint(ServerKind kind, bool backup);
    static void setEndpoint(ServerKind kind, bool backup, const ServerEndpoint& endpoint);
    // Reads the QUORVEL_*_SERVER variables; a variable that does not parse is ignored.
    static void loadFromEnvironment();
    // Reads a settings file of NAME=URL lines with the names above (what the demo server writes
    // with --port-file); false when the file cannot be read. Unknown names and bad URLs are ignored.
    static bool loadFromFile(const QString& path);
    // Back to the built-in values.
    static void reset();

    // "https://host:port/base" → endpoint; none for anything that is not an http(s) URL with a host.
    static std::optional<ServerEndpoint> parse(const QString& url);
    static QString environmentName(ServerKind kind, bool backup);
};

// The kind a request's serverIndex names: 2 the sale server, 3 the back-office server, any other
// value (0 for absent included) the API server.
ServerKind serverKindOf(int serverIndex);

} // namespace api
