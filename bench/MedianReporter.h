// SPDX-License-Identifier: MIT
#pragma once
// A console reporter that also keeps each benchmark's median real time, so a
// program can print ratios measured in one run (absolute times on shared
// machines vary from run to run; ratios in one run much less).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace qvGL::bench {

class MedianReporter : public benchmark::ConsoleReporter {
public:
    // Called after the runs, with the reporter to read the medians from.
    explicit MedianReporter(std::function<void(const MedianReporter&)> summary) : summary_(std::move(summary)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median" || run.error_occurred) continue;
            seconds_[run.run_name.function_name] =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        summary_(*this);
    }

    // The median in seconds; 0 when the benchmark did not run or failed.
    double seconds(const std::string& name) const {
        auto found = seconds_.find(name);
        return found == seconds_.end() ? 0 : found->second;
    }

    // One line: the label, the time and its ratio to the reference.
    static void row(const char* label, double seconds, double reference) {
        if (seconds <= 0 || reference <= 0) {
            std::printf("  %-46s %12s %8s\n", label, "-", "-");
        } else if (seconds >= 1e-6) {
            std::printf("  %-46s %9.1f us %7.2fx\n", label, seconds * 1e6, seconds / reference);
        } else {
            std::printf("  %-46s %9.2f ns %7.2fx\n", label, seconds * 1e9, seconds / reference);
        }
    }

    static void heading(const char* label) { std::printf("  %-46s %12s %8s\n", label, "median", "ratio"); }

private:
    std::function<void(const MedianReporter&)> summary_;
    std::map<std::string, double> seconds_;
};

// Runs the registered benchmarks, as medians of five repetitions unless the
// command line asks otherwise.
inline int runWithMedians(int argc, char** argv, MedianReporter& reporter) {
    std::vector<char*> args(argv, argv + argc);
    bool repetitions = false;
    for (int i = 1; i < argc; ++i) repetitions |= std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0;
    static char repeat[] = "--benchmark_repetitions=5";
    static char aggregates[] = "--benchmark_report_aggregates_only=true";
    if (!repetitions) {
        args.push_back(repeat);
        args.push_back(aggregates);
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace qvGL::bench
