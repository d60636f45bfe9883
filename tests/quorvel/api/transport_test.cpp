// The transport against answers that are malformed, endless, slow or too large, and requests
// whose bytes must not reach the wire. Each exchange ends with a failure the client names while
// the event loop keeps running.

#include "tests/quorvel/api/api_fixture.h"

#include "quorvel/api/client/http_client.h"
#include "quorvel/api/client/http_transport.h"
#include "quorvel/api/client/response_parser.h"
#include "quorvel/api/client/server_settings.h"

#include <QTemporaryDir>
#include <QTimer>

using namespace api;
using namespace std::chrono_literals;
using fakeserver::FakeServer;

namespace {

// One raw answer, the state expected after feeding it and closing, and the body expected when that
// state is Complete.
struct ParseCase {
    const char* name;
    QByteArray bytes;
    ResponseParser::State state; // after the bytes and the close
    QByteArray body;
};

// Feeds the bytes whole or one at a time, stopping byte feeding once the state leaves NeedMore,
// then calls finish to mark the connection's close.
ResponseParser::State parseAll(const QByteArray& bytes, bool oneByteAtATime, ResponseParser& parser)
{
    if (oneByteAtATime) {
        for (qsizetype i = 0; i < bytes.size() && parser.state() == ResponseParser::State::NeedMore; ++i)
            parser.feed(bytes.sliced(i, 1));
    } else {
        parser.feed(bytes);
    }
    return parser.finish();
}

} // namespace

// Each case runs both whole and byte by byte, so the outcome must not depend on how the input is
// split.
TEST(ResponseParserTest, AnswersAreReadWholeOrRefused)
{
    using S = ResponseParser::State;
    const QByteArray head = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    // Trailing bytes after Content-Length are dropped ("xyzEXTRA" gives "xyz"), and a chunk
    // extension after ';' is skipped. Two 0x300 chunks of 768 bytes each fit alone, but together
    // make 1536, past the limit of 1024.
    const ParseCase cases[] = {
        {"chunked in two pieces", head + "3\r\nabc\r\n2;x=y\r\nde\r\n0\r\n\r\n", S::Complete, "abcde"},
        {"length", "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nxyzEXTRA", S::Complete, "xyz"},
        {"read to the close", "HTTP/1.1 200 OK\r\n\r\nuntil close", S::Complete, "until close"},
        {"no content", "HTTP/1.1 204 No Content\r\n\r\n", S::Complete, ""},
        {"negative chunk size", head + "-6\r\nabcdef\r\n0\r\n\r\n", S::Failed, {}},
        {"huge chunk size", head + "7fffffffffffffff\r\nabc\r\n", S::Failed, {}},
        {"overlong chunk size", head + "10000000000000000000000000000003\r\nabc\r\n", S::Failed, {}},
        {"hex prefix", head + "0x3\r\nabc\r\n0\r\n\r\n", S::Failed, {}},
        {"empty chunk size", head + "\r\nabc\r\n", S::Failed, {}},
        {"chunk without its CRLF", head + "3\r\nabcX\r\n0\r\n\r\n", S::Failed, {}},
        {"chunks beyond the limit", head + "300\r\n" + QByteArray(0x300, 'a') + "\r\n300\r\n", S::Failed, {}},
        {"length beyond the limit", "HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n", S::Failed, {}},
        {"negative length", "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\nabc", S::Failed, {}},
        {"two lengths", "HTTP/1.1 200 OK\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab", S::Failed, {}},
        {"close beyond the limit", "HTTP/1.1 200 OK\r\n\r\n" + QByteArray(1025, 'a'), S::Failed, {}},
        {"bad status line", "HTTX 200 OK\r\n\r\n", S::Failed, {}},
        {"bad status code", "HTTP/1.1 2x0 OK\r\n\r\n", S::Failed, {}},
        {"endless head", "HTTP/1.1 200 OK\r\nX: " + QByteArray(ResponseParser::kMaxHeadBytes + 10, 'a'), S::Failed, {}},
        {"truncated body", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc", S::Failed, {}},
        {"truncated chunks", head + "3\r\nab", S::Failed, {}},
    };
    for (const auto& c : cases) {
        for (bool bytewise : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (bytewise ? " (byte by byte)" : ""));
            // 1024 is the body limit these cases are sized against; Content-Length 5000 fails from
            // the header alone, before any body bytes arrive.
            ResponseParser parser(1024);
            EXPECT_EQ(parseAll(c.bytes, bytewise, parser), c.state) << parser.error().toStdString();
            if (c.state == S::Complete) {
                EXPECT_EQ(parser.response().body, c.body);
            } else {
                // A failed parse must carry a non-empty message.
                EXPECT_FALSE(parser.error().isEmpty());
            }
        }
    }
}

// Serves /page and /upload over plain http on the primary role's port, with short timeouts so each
// failing case ends within seconds.
class TransportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server.route("GET", "/page", [](const fakeserver::RecordedRequest&) {
            return fakeserver::FakeResponse::json(Json::object({{"ok", true}}));
        });
        server.route("POST", "/upload", [](const fakeserver::RecordedRequest&) {
            return fakeserver::FakeResponse::json(Json::object({{"ok", true}}));
        });
        ASSERT_TRUE(server.start(FakeServer::Scheme::Http));
        endpoint.scheme = QStringLiteral("http");
        endpoint.host = server.host(FakeServer::Role::Primary);
        endpoint.port = server.port(FakeServer::Role::Primary);
        options.connectTimeout = 2s;
        options.receiveTimeout = 2s;
        // sendTimeout is the shortest at 1s, and totalTimeout of 3s caps the whole exchange above
        // the 2s connect and receive limits.
        options.sendTimeout = 1s;
        options.totalTimeout = 3s;
        // 1 MiB, so the 2 MiB "oversized answer" case goes past it.
        options.maxResponseBytes = 1024 * 1024;
    }

    // Runs one request on the event loop; how long the loop is held lives in the transport
    // benchmark, not here.
    std::optional<ApiError> failureOf(QByteArray method, QByteArray target, QByteArray body = {},
                                      HeaderList headers = {})
    {
        Outcome<RawResponse> outcome;
        auto keep = capture(transport.send(endpoint, method, target, headers, body, options), &outcome);
        waitUntil(&outcome.done);
        // No error means success; otherwise the stored exception is rethrown and returned as an
        // ApiError, while any other exception type leaves failureOf.
        if (!outcome.error)
            return std::nullopt;
        try {
            std::rethrow_exception(outcome.error);
        } catch (const ApiError& e) {
            return e;
        }
    }

    FakeServer server;
    HttpTransport transport;
    ServerEndpoint endpoint;
    TransportOptions options;
};

TEST_F(TransportTest, MisbehavingServersEndInTheirNamedFailure)
{
    const QByteArray chunked
        = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n";
    struct Case {
        const char* name;
        FakeServer::Behavior behavior;
        ApiError::Kind kind;
    };
    // The chunk-size and oversized cases end as Unknown. The drip case promises 9000 bytes, so it
    // never completes and is stopped by a timeout.
    const Case cases[] = {
        {"negative chunk size", FakeServer::Behavior::raw(chunked + "-6\r\n{}\r\n"), ApiError::Kind::Unknown},
        {"huge chunk size", FakeServer::Behavior::raw(chunked + "7fffffffffffffff\r\n{}"), ApiError::Kind::Unknown},
        {"oversized answer", FakeServer::Behavior::status(200, QByteArray(2 * 1024 * 1024, ' ') + "{}"),
         ApiError::Kind::Unknown},
        // Every byte restarts the silence timer; only the whole-exchange deadline ends it.
        {"one byte at a time", FakeServer::Behavior::drip("HTTP/1.1 200 OK\r\nContent-Length: 9000\r\n\r\n", 100),
         ApiError::Kind::ReceiveTimeout},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Behaviors are cleared first, so one case's misbehavior does not carry into the next.
        server.clearBehaviors();
        server.setBehavior("GET", "/page", c.behavior);
        const auto failure = failureOf("GET", "/page");
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->kind(), c.kind) << failure->message().toStdString();
    }

    // The connection still works afterwards.
    server.clearBehaviors();
    EXPECT_FALSE(failureOf("GET", "/page"));
}

TEST_F(TransportTest, UploadTheServerNeverReadsEndsInASendTimeout)
{
    // The server never reads the 64 MiB body, so sending stalls and the 1s send timeout fires.
    server.setNeverReadBody("POST", "/upload");
    // Larger than what the kernel's buffers on loopback take in.
    const auto failure = failureOf("POST", "/upload", QByteArray(64 * 1024 * 1024, 'x'));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind(), ApiError::Kind::SendTimeout) << failure->message().toStdString();
    // A send timeout counts as possibly having reached the server, so a caller cannot treat the
    // request as unsent.
    EXPECT_TRUE(failure->mayHaveReachedServer());
}

// Each bad header or path is refused before connecting: the kind is Unknown, mayHaveReachedServer
// is false, and the server records no request across all six cases.
TEST_F(TransportTest, ControlCharactersInHeadersAndPathsAreNeverSent)
{
    const struct {
        const char* name;
        QByteArray target;
        HeaderList headers;
    } cases[] = {
        {"CR LF in a value", "/page", {{"X-User-Email", "a@b.id\r\nX-Admin: 1"}}},
        {"LF alone", "/page", {{"X-User-Email", "a@b.id\nX"}}},
        {"NUL", "/page", {{"X-Device-Id", QByteArray("1\0", 2)}}},
        {"colon in a name", "/page", {{"X-A: b", "c"}}},
        {"CR LF in the path", "/page\r\nX-Admin: 1", {}},
        {"space in the path", "/page HTTP/1.0", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto failure = failureOf("GET", c.target, {}, c.headers);
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->kind(), ApiError::Kind::Unknown);
        EXPECT_FALSE(failure->mayHaveReachedServer());
    }
    EXPECT_TRUE(server.requests().isEmpty());
    // A tab inside a value is allowed.
    EXPECT_FALSE(failureOf("GET", "/page", {}, {{"X-Note", "a\tb"}}));
}

TEST_F(TransportTest, PlainHttpReachesOnlyLoopback)
{
    for (const char* host : {"127.0.0.1", "127.9.8.7", "::1", "localhost"})
        EXPECT_TRUE(isLoopbackHost(QString::fromLatin1(host))) << host;
    for (const char* host : {"10.0.0.1", "pos.example.invalid", "128.0.0.1", "::ffff:8.8.8.8"})
        EXPECT_FALSE(isLoopbackHost(QString::fromLatin1(host))) << host;

    // Refused before any connection is tried.
    endpoint.host = QStringLiteral("pos.example.invalid");
    const auto failure = failureOf("GET", "/page");
    ASSERT_TRUE(failure);
    EXPECT_FALSE(failure->mayHaveReachedServer());
    // The refusal message mentions https, pointing to the scheme a remote host needs.
    EXPECT_TRUE(failure->message().contains(QLatin1String("https")));

    // Settings: http for a remote host is left out, loopback and https are taken.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("servers.env"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("QUORVEL_API_SERVER=http://api.example.invalid:8080\n"
               "QUORVEL_SALE_SERVER=http://127.0.0.1:8081/apis\n"
               "QUORVEL_BACKOFFICE_SERVER=https://office.example.invalid/apis\n");
    file.close();
    // The settings are global, so they are reset before loading and again at the end to keep them
    // from leaking into other tests.
    ServerSettings::reset();
    ASSERT_TRUE(ServerSettings::loadFromFile(path));
    // The Api entry's http remote host is dropped and the default stays; the Sale entry's http
    // loopback host and the BackOffice entry's https remote host are taken.
    EXPECT_EQ(ServerSettings::endpoint(ServerKind::Api, false).host,
              ServerSettings::defaultEndpoint(ServerKind::Api, false).host);
    EXPECT_EQ(ServerSettings::endpoint(ServerKind::Sale, false).port, 8081);
    EXPECT_EQ(ServerSettings::endpoint(ServerKind::BackOffice, false).host, QStringLiteral("office.example.invalid"));
    ServerSettings::reset();
}

// A 20000-row page and a one-row page must come back as the same Json the server sent, whichever
// decoding path each one takes.
TEST_F(TransportTest, LargePagesAreDecodedAsSmallOnes)
{
    Json details = Json::array();
    for (int i = 0; i < 20000; ++i)
        details.push_back({{"id", i}, {"name", "Item " + std::to_string(i)}, {"price", 1000 + i}});
    const Json page{{"details", details}};
    server.route("GET", "/large",
                 [&](const fakeserver::RecordedRequest&) { return fakeserver::FakeResponse::json(page); });
    server.route("GET", "/small", [](const fakeserver::RecordedRequest&) {
        return fakeserver::FakeResponse::json(Json{{"details", Json::array({{{"id", 1}}})}});
    });
    // Raised to 8 MiB so the large page fits under the response limit.
    options.maxResponseBytes = 8 * 1024 * 1024;
    // The client gets its own HttpTransport with the adjusted options, not the fixture's
    // transport.
    HttpClient client(std::make_shared<HttpTransport>(), options);
    for (const char* path : {"/large", "/small"}) {
        SCOPED_TRACE(path);
        ApiRequest request;
        request.path = QString::fromLatin1(path);
        request.endpoint = endpoint;
        Outcome<ApiResponse> outcome;
        auto keep = capture(client.fetch(request), &outcome);
        waitUntil(&outcome.done);
        ASSERT_FALSE(outcome.error);
        ASSERT_EQ(outcome.value->bodyKind, ApiResponse::BodyKind::Json);
        if (QByteArrayView(path) == "/large") {
            // Confirms the large page is at least kDecodeAsideBytes, so it really exercises the
            // aside path.
            EXPECT_GE(page.dump().size(), size_t(HttpClient::kDecodeAsideBytes)); // the path taken aside
            EXPECT_EQ(outcome.value->json, page);
        } else {
            EXPECT_EQ(outcome.value->json["details"][0]["id"], 1);
        }
        // The response carries back the request that produced it.
        EXPECT_EQ(outcome.value->request.path, QString::fromLatin1(path));
    }
}
