#pragma once
// The console report with ratios after it: each case's time beside its baseline's at the same
// size, from the same run ("BM_ItemDao_Read/80000 ÷ BM_HandSql_Read/80000 = 1.62"). A case
// run with repetitions is compared by its median; a case that failed gives no ratio.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Each pair: the case's family name and its baseline's; sizes are the arguments both ran at.
    // Colours only on a terminal, as the library's own report does by default.
    explicit RatioReporter(std::vector<std::pair<std::string, std::string>> pairs)
        : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Color : OO_None), m_pairs(std::move(pairs))
    {
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Aggregate && !median)
                continue;
            Time& t = m_times[{run.run_name.function_name, run.run_name.args}];
            if (median || !t.fromMedian) {
                t.time = run.GetAdjustedRealTime();
                t.fromMedian = median;
            }
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const auto& [name, baseline] : m_pairs) {
            for (const auto& [key, measured] : m_times) {
                if (key.first != name)
                    continue;
                const auto base = m_times.find({baseline, key.second});
                if (base == m_times.end() || base->second.time <= 0)
                    continue;
                char ratio[32];
                std::snprintf(ratio, sizeof ratio, "%.2f", measured.time / base->second.time);
                GetOutputStream() << name << '/' << key.second << " : " << baseline << '/' << key.second << " = "
                                  << ratio << '\n';
            }
        }
        GetOutputStream().flush();
    }

private:
    struct Time {
        double time = 0; // in the unit both cases of a pair are registered with
        bool fromMedian = false;
    };
    std::vector<std::pair<std::string, std::string>> m_pairs;
    std::map<std::pair<std::string, std::string>, Time> m_times;
};

} // namespace bench
