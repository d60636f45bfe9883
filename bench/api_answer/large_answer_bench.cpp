// A 32 MiB answer over loopback while a 10 ms timer ticks on the same event loop: how late the
// latest tick came (the longest gap between two ticks less the 10 ms period) is how long reading
// the answer held the loop at once; a frame is 16 ms. On a busy machine the wall-clock gap also
// holds the time the thread waited for a core, so the thread's own processor time between two
// ticks is reported beside it: that part is the client's work. Three shapes
// of the same body: with Content-Length, chunked, and read to the close. The peer writes from a
// thread of its own so that only the client's work shows in the gaps; every repetition checks that
// the whole body arrived byte for byte.

#include "quorvel/api/client/http_transport.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <ctime>
#include <exception>
#include <thread>

namespace {

qint64 threadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

enum Shape { kLength, kChunked, kToClose };

constexpr qsizetype kBodyBytes = 32 * 1024 * 1024 - 1024;

QByteArray bodyBytes()
{
    QByteArray body(kBodyBytes, Qt::Uninitialized);
    for (qsizetype i = 0; i < body.size(); ++i)
        body[i] = char('a' + (i * 7919 % 26));
    return body;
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
    const auto shape = Shape(state.range(0));
    static const QByteArray body = bodyBytes();
    const QByteArray answer = answerOf(shape, body);
    LoopbackPeer peer;
    api::HttpTransport transport;
    api::ServerEndpoint endpoint;
    endpoint.scheme = QStringLiteral("http");
    endpoint.host = QStringLiteral("127.0.0.1");
    endpoint.port = peer.port();
    api::TransportOptions options; // the client's own limits: 32 MiB at most

    double worstLateMs = 0;
    double worstCpuMs = 0;
    for (auto _ : state) {
        peer.answerOnce(answer);
        QElapsedTimer clock;
        qint64 lastTick = 0;
        qint64 longest = 0;
        qint64 lastCpu = threadCpuNs();
        qint64 longestCpu = 0;
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            longest = std::max(longest, now - lastTick);
            lastTick = now;
            const qint64 cpu = threadCpuNs();
            longestCpu = std::max(longestCpu, cpu - lastCpu);
            lastCpu = cpu;
        });
        bool done = false;
        api::RawResponse response;
        std::exception_ptr error;
        clock.start();
        ticker.start(10);
        auto task = [&]() -> QCoro::Task<> {
            try {
                response = co_await transport.send(endpoint, "GET", "/large", {}, {}, options);
            } catch (...) {
                error = std::current_exception();
            }
            done = true;
        }();
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        ticker.stop();
        longest = std::max(longest, clock.nsecsElapsed() - lastTick);
        longestCpu = std::max(longestCpu, threadCpuNs() - lastCpu);
        if (error) {
            state.SkipWithError("the answer failed");
            return;
        }
        if (response.statusCode != 200 || response.body != body) {
            state.SkipWithError("the body did not arrive whole");
            return;
        }
        worstLateMs = std::max(worstLateMs, double(longest) / 1e6 - 10.0);
        worstCpuMs = std::max(worstCpuMs, double(longestCpu) / 1e6);
    }
    state.counters["latest_tick_ms"] = std::max(0.0, worstLateMs);
    state.counters["longest_work_ms"] = worstCpuMs;
    state.SetBytesProcessed(state.iterations() * body.size());
    state.SetLabel(shape == kLength ? "Content-Length" : shape == kChunked ? "chunked" : "read to close");
}
BENCHMARK(BM_LargeAnswerHoldsTheLoop)
    ->Arg(kLength)
    ->Arg(kChunked)
    ->Arg(kToClose)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
