// Throughput of the child command-line builder for a 32 KiB and a 2 MiB
// tail of mixed tokens; the two rates side by side show whether the cost
// grows faster than the line.
#include "launch/cmdline.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

namespace {

std::string mixedTail(std::size_t size)
{
    const char* pieces[] = {"plain",       "word-42",     "\"C:\\Program Files\\Suite\\data dir\"",
                            "C:\\dir\\",   "\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\", "\"say \\\"hi\\\"\"",
                            "a\"\"\"b",    "\"x>y\"",     "--option=value"};
    std::mt19937 random(1);
    std::string raw = "tool";
    while (raw.size() < size)
        raw += std::string(" ") + pieces[random() % (sizeof pieces / sizeof *pieces)];
    return raw;
}

void buildLine(benchmark::State& state)
{
    std::string raw = mixedTail(static_cast<std::size_t>(state.range(0)));
    const char* leading[] = {"C:\\suite\\bin\\Korvunperl.exe", "-IC:\\suite\\lib\\perl", "C:\\suite\\cmd\\tool.pl"};
    for (auto _ : state) {
        OwnedString line;
        Status status = buildChildCommandLineFrom(raw.c_str(), leading, 3, line);
        benchmark::DoNotOptimize(status);
        benchmark::DoNotOptimize(line.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(raw.size()));
}

} // namespace

BENCHMARK(buildLine)->Arg(32 << 10)->Arg(2 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
