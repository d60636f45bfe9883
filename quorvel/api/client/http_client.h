#pragma once
// The shared server client: runs a request through its interceptors, sends it, decodes the
// answer and runs the answer (or the failure) back through the same interceptors in order.

#include "quorvel/api/client/http_transport.h"
#include "quorvel/api/endpoint/api_types.h"

#include <QCoroTask>

#include <memory>
#include <vector>

namespace api {

class Interceptor {
public:
    virtual ~Interceptor() = default;
    // Each hook passes its input on; a hook that is not overridden changes nothing.
    virtual QCoro::Task<void> onRequest(ApiRequest& request);
    virtual QCoro::Task<void> onResponse(ApiResponse& response);
    // A failure passes on unless a hook ends the chain with a response in its place.
    virtual QCoro::Task<std::optional<ApiResponse>> onError(const ApiRequest& request, const ApiError& error);
};

// A client owned by a shared_ptr stays alive until every request it started has ended, so that
// it may be replaced (a reset, another server) while requests are on the wire.
class HttpClient : public std::enable_shared_from_this<HttpClient> {
public:
    explicit HttpClient(std::shared_ptr<HttpTransport> transport, TransportOptions options = {});

    void addInterceptor(std::unique_ptr<Interceptor> interceptor);
    TransportOptions& options() { return m_options; }
    const std::vector<std::unique_ptr<Interceptor>>& interceptors() const { return m_interceptors; }

    // Every status is an answer; only a missing answer fails (with ApiError).
    QCoro::Task<ApiResponse> fetch(ApiRequest request);

    // The client's response decoder: 200 and 400 keep their body; any other status wraps the body
    // text as {"error": text}; the text is then parsed as JSON when the answer says it is JSON.
    static ApiResponse decode(const RawResponse& raw, const ApiRequest& request);
    // Answers from this size on are decoded on a thread of their own, off the event loop.
    static constexpr qsizetype kDecodeAsideBytes = 512 * 1024;

private:
    std::shared_ptr<HttpTransport> m_transport;
    TransportOptions m_options;
    std::vector<std::unique_ptr<Interceptor>> m_interceptors;
};

} // namespace api

namespace api {
// The error text of an answer (Formats.spellErrorFromResponse): for a text body the "error"
// member of the text read as a JSON object, else the whole text; for a JSON object body its
// "error" member; for any other body the empty text.
QString spellErrorFromResponse(const ApiResponse& response);
} // namespace api
