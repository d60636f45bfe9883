#pragma once
// The catalogue sizes a benchmark runs at, set from outside so that growth is measured without
// editing code: "--items=5000,20000,80000" on the command line (taken out of argv before the
// benchmark library reads it), else the environment value QUORVEL_BENCH_ITEMS in the same form,
// else the defaults given. A count that is not a positive number stops the program: a run at a
// size nobody asked for would be reported as if it were the one asked for.

#include <QByteArray>
#include <QList>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace bench {

inline std::vector<int> parseItemCounts(const QByteArray& text)
{
    std::vector<int> counts;
    for (const QByteArray& part : text.split(',')) {
        bool ok = false;
        const int n = part.trimmed().toInt(&ok);
        if (!ok || n <= 0) {
            std::fprintf(stderr, "item counts must be positive numbers separated by commas, not \"%s\"\n",
                         text.constData());
            std::exit(2);
        }
        counts.push_back(n);
    }
    return counts;
}

inline std::vector<int> itemCounts(int& argc, char** argv, std::vector<int> defaults)
{
    static constexpr char kFlag[] = "--items=";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], kFlag, sizeof kFlag - 1) != 0)
            continue;
        const std::vector<int> counts = parseItemCounts(QByteArray(argv[i] + sizeof kFlag - 1));
        for (int j = i; j + 1 < argc; ++j)
            argv[j] = argv[j + 1];
        --argc;
        return counts;
    }
    const QByteArray fromEnvironment = qgetenv("QUORVEL_BENCH_ITEMS");
    if (!fromEnvironment.isEmpty())
        return parseItemCounts(fromEnvironment);
    return defaults;
}

} // namespace bench
