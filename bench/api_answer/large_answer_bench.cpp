// A JSON answer of almost 32 MiB (the client's limit) over loopback, through the server client,
// while a 1 ms timer ticks on the same event loop: the longest wall-clock gap between two ticks,
// read from a steady clock, is the longest the loop was held at once (a frame is 16 ms). Two
// ways the answer is taken: kept as its bytes (as the versioned pages are asked for) and parsed
// as JSON (any other answer; a large one is parsed on a thread of its own); each in three shapes
// of the same body: with Content-Length, chunked, and read to the close. The peer writes from a
// thread of its own so that only the client's work shows in the gaps; every repetition checks
// that the whole body arrived (byte for byte, or every element parsed). The gap is measured up
// to the moment the answer is handed to the caller: what the caller then does with it is its own.

#include "bench/run_checked.h"
#include "quorvel/api/client/http_client.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <exception>
#include <memory>
#include <thread>

namespace {

enum Shape { kLength, kChunked, kToClose };
enum Taken { kBytesKept, kJsonParsed };

constexpr qsizetype kBodyBytes = 32 * 1024 * 1024 - 1024;

// A page of rows as the server writes one, filled up to kBodyBytes with spaces after the array.
struct Body {
    QByteArray bytes;
    int rows = 0;
};

const Body& body()
{
    static const Body made = [] {
        Body b;
        b.bytes.reserve(kBodyBytes);
        b.bytes = R"({"details":[)";
        for (;;) {
            const QByteArray row = (b.rows ? "," : "") + QByteArray(R"({"id":)") + QByteArray::number(b.rows + 1)
                + R"(,"name":"Item )" + QByteArray::number(b.rows + 1)
                + R"(","price":15000.5,"favorite":false,"version":1})";
            if (b.bytes.size() + row.size() + 2 > kBodyBytes)
                break;
            b.bytes += row;
            ++b.rows;
        }
        b.bytes += "]}";
        b.bytes += QByteArray(kBodyBytes - b.bytes.size(), ' ');
        return b;
    }();
    return made;
}

// What is wrong with the answer taken; empty when the whole body arrived.
std::string answerFault(const api::ApiResponse& response, Taken taken)
{
    if (response.statusCode != 200)
        return "the answer failed";
    if (taken == kBytesKept)
        return response.bodyKind == api::ApiResponse::BodyKind::JsonBytes && response.jsonBytes == body().bytes
            ? std::string()
            : "the body did not arrive whole";
    if (response.bodyKind != api::ApiResponse::BodyKind::Json || !response.json.contains("details"))
        return "the body was not parsed";
    const api::Json& rows = response.json["details"];
    return rows.size() == size_t(body().rows) && rows.back().value("id", 0) == body().rows
        ? std::string()
        : "the parsed body lacks rows";
}

QByteArray answerOf(Shape shape, const QByteArray& body)
{
    QByteArray answer = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
    if (shape == kLength)
        return answer + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    if (shape == kToClose)
        return answer + "Connection: close\r\n\r\n" + body;
    answer += "Transfer-Encoding: chunked\r\n\r\n";
    constexpr qsizetype chunk = 16 * 1024;
    for (qsizetype pos = 0; pos < body.size(); pos += chunk) {
        const QByteArray part = body.mid(pos, chunk);
        answer += QByteArray::number(part.size(), 16) + "\r\n" + part + "\r\n";
    }
    return answer + "0\r\n\r\n";
}

// Answers one connection with the given bytes and closes it.
class LoopbackPeer {
public:
    LoopbackPeer()
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        if (::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(m_listen, 4) != 0)
            throw std::runtime_error("the peer cannot listen on loopback");
        socklen_t len = sizeof addr;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
    }
    ~LoopbackPeer()
    {
        if (m_thread.joinable())
            m_thread.join();
        ::close(m_listen);
    }
    int port() const { return m_port; }

    void answerOnce(const QByteArray& answer)
    {
        if (m_thread.joinable())
            m_thread.join();
        m_thread = std::thread([this, answer] {
            const int fd = ::accept(m_listen, nullptr, nullptr);
            if (fd < 0)
                return;
            QByteArray request;
            char buf[4096];
            while (!request.contains("\r\n\r\n")) {
                const auto n = ::read(fd, buf, sizeof buf);
                if (n <= 0)
                    break;
                request.append(buf, n);
            }
            qsizetype sent = 0;
            while (sent < answer.size()) {
                const auto n = ::write(fd, answer.constData() + sent, size_t(answer.size() - sent));
                if (n <= 0)
                    break;
                sent += n;
            }
            ::shutdown(fd, SHUT_WR);
            ::close(fd);
        });
    }

private:
    int m_listen = -1;
    int m_port = 0;
    std::thread m_thread;
};

void BM_LargeAnswerHoldsTheLoop(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const auto shape = Shape(state.range(0));
    const auto taken = Taken(state.range(1));
    const QByteArray answer = answerOf(shape, body().bytes);
    LoopbackPeer peer;
    // The client's own limits: 32 MiB at most.
    const auto client = std::make_shared<api::HttpClient>(std::make_shared<api::HttpTransport>());
    api::ApiRequest request;
    request.path = QStringLiteral("/large");
    request.endpoint.scheme = QStringLiteral("http");
    request.endpoint.host = QStringLiteral("127.0.0.1");
    request.endpoint.port = peer.port();
    request.keepJsonBytes = taken == kBytesKept;

    Clock::duration worst{};
    for (auto _ : state) {
        peer.answerOnce(answer);
        Clock::time_point lastTick = Clock::now();
        Clock::duration longest{};
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const Clock::time_point now = Clock::now();
            longest = std::max(longest, now - lastTick);
            lastTick = now;
        });
        bool done = false;
        auto response = std::make_unique<api::ApiResponse>();
        std::exception_ptr error;
        ticker.start(1);
        auto task = [&]() -> QCoro::Task<> {
            try {
                *response = co_await client->fetch(request);
            } catch (...) {
                error = std::current_exception();
            }
            done = true;
        }();
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        ticker.stop();
        longest = std::max(longest, Clock::now() - lastTick);
        const std::string fault = error ? "the answer failed" : answerFault(*response, taken);
        // The caller's copy goes away from the loop too, so that the next repetition starts clean.
        std::thread([gone = std::move(response)] {}).join();
        if (!fault.empty()) {
            state.SkipWithError(fault.c_str());
            break;
        }
        worst = std::max(worst, longest);
    }
    state.counters["longest_gap_ms"] = std::chrono::duration<double, std::milli>(worst).count();
    state.SetBytesProcessed(state.iterations() * body().bytes.size());
    state.SetLabel(std::string(taken == kBytesKept ? "bytes kept, " : "JSON parsed, ")
                   + (shape == kLength        ? "Content-Length"
                          : shape == kChunked ? "chunked"
                                              : "read to close"));
}
BENCHMARK(BM_LargeAnswerHoldsTheLoop)
    ->ArgsProduct({{kLength, kChunked, kToClose}, {kBytesKept, kJsonParsed}})
    ->ArgNames({"shape", "taken"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    bench::useSourceTree();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const int status = bench::runChecked();
    benchmark::Shutdown();
    return status;
}
