#pragma once
// What every benchmark program does around its own cases.
//
// useSourceTree(), first in main(): screens read their words from the translation tables of the
// source tree, found as the tests find them (QUORVEL_SOURCE_DIR, unless already set). A benchmark
// program does not sit beside the program's data folder, so without it every screen would be
// measured showing its keys instead of its words.
//
// runChecked(), in place of benchmark::RunSpecifiedBenchmarks(): a case that failed its check
// (SkipWithError) is only an "ERROR OCCURRED" row among the others, and the library still ends
// the program with status 0. Here each such row is named once more at the end, on the error
// stream, as
//
//     FAILED order_engine_bench BM_PriceOrder/1000: the buy-get promotion added no free line
//
// and the returned status is 1, so whatever runs the programs can tell from the status alone.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace bench {

inline void useSourceTree()
{
    const char* given = std::getenv("QUORVEL_SOURCE_DIR");
    if (!given || !*given)
        setenv("QUORVEL_SOURCE_DIR", QUORVEL_BENCH_SOURCE_DIR, 1);
}

// Shows the runs through another reporter and keeps the names of those that failed their check.
class FailedRunsReporter : public benchmark::BenchmarkReporter {
public:
    explicit FailedRunsReporter(benchmark::BenchmarkReporter& shown) : m_shown(shown) {}

    bool ReportContext(const Context& context) override { return m_shown.ReportContext(context); }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.error_occurred)
                m_failed.push_back(run.benchmark_name() + ": " + run.error_message);
        m_shown.ReportRuns(runs);
    }
    void Finalize() override { m_shown.Finalize(); }

    const std::vector<std::string>& failed() const { return m_failed; }

private:
    benchmark::BenchmarkReporter& m_shown;
    std::vector<std::string> m_failed;
};

// Runs the cases the command line chose, shown by `shown` (by default the report the command line
// asked for), and returns the program's exit status: 1 when any case failed its check.
inline int runChecked(benchmark::BenchmarkReporter* shown = nullptr)
{
    FailedRunsReporter reporter(shown ? *shown : *benchmark::CreateDefaultDisplayReporter());
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (reporter.failed().empty())
        return 0;
    const std::string program
        = std::filesystem::path(benchmark::BenchmarkReporter::Context::executable_name).filename().string();
    std::cout.flush();
    for (const std::string& failure : reporter.failed())
        std::cerr << "FAILED " << program << ' ' << failure << '\n';
    std::cerr.flush();
    return 1;
}

} // namespace bench
