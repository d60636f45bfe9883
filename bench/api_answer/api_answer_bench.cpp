// A large item page from the wire to records: the chunked answer read in socket-sized pieces,
// handed over as its bytes, and read by the page reader row by row. Checks that every item arrived.

#include "bench/run_checked.h"
#include "quorvel/api/client/http_client.h"
#include "quorvel/api/client/response_parser.h"
#include "quorvel/api/endpoint/versioning/versioning_item.h"

#include <benchmark/benchmark.h>

namespace {

QByteArray itemPageAnswer(int items)
{
    api::Json details = api::Json::array();
    for (int i = 1; i <= items; ++i)
        details.push_back({{"id", i},
                           {"categoryId", i % 40},
                           {"name", "Item " + std::to_string(i)},
                           {"price", 1000 + i},
                           {"serialized", false},
                           {"customPrice", false},
                           {"forbidMinusStock", false},
                           {"excludeTax", false},
                           {"favorite", i % 7 == 0},
                           {"version", 1}});
    const QByteArray body = QByteArray::fromStdString(api::Json{{"details", details}}.dump());
    QByteArray answer = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n";
    constexpr qsizetype chunk = 16 * 1024;
    for (qsizetype pos = 0; pos < body.size(); pos += chunk) {
        const QByteArray part = body.mid(pos, chunk);
        answer += QByteArray::number(part.size(), 16) + "\r\n" + part + "\r\n";
    }
    return answer + "0\r\n\r\n";
}

void BM_ItemPageFromTheWire(benchmark::State& state)
{
    const int items = int(state.range(0));
    const QByteArray answer = itemPageAnswer(items);
    for (auto _ : state) {
        api::ResponseParser parser(api::TransportOptions().maxResponseBytes);
        constexpr qsizetype read = 64 * 1024;
        for (qsizetype pos = 0; pos < answer.size(); pos += read)
            parser.feed(QByteArrayView(answer).sliced(pos, std::min(read, answer.size() - pos)));
        if (parser.state() != api::ResponseParser::State::Complete) {
            state.SkipWithError("the answer was not read whole");
            return;
        }
        api::ApiRequest request;
        request.keepJsonBytes = true; // as every versioned page is asked for
        const api::ApiResponse decoded = api::HttpClient::decode(parser.takeResponse(), request);
        api::VersioningItemResponse page;
        page.read(decoded.jsonBytes);
        if (page.details.size() != size_t(items)) {
            state.SkipWithError("items were lost");
            return;
        }
        benchmark::DoNotOptimize(page);
    }
    state.SetBytesProcessed(state.iterations() * answer.size());
}
BENCHMARK(BM_ItemPageFromTheWire)->Arg(2000)->Arg(50000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    bench::useSourceTree();
    benchmark::Initialize(&argc, argv);
    const int status = bench::runChecked();
    benchmark::Shutdown();
    return status;
}
