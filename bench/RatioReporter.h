// SPDX-License-Identifier: MIT
#pragma once
// A console reporter that keeps each benchmark's times per iteration, so a
// program can end with ratios measured in one run: the median where
// --benchmark_repetitions asks for several runs, else the one run. Both the
// real time and the CPU time of all the process's threads (llvmpipe renders
// on a pool of threads): on a loaded machine the first varies with the other
// load, the second much less.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace qvGL::bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const std::string name = run.run_name.str();
            const Times times{run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                times_[name] = times;
                medians_[name] = true;
            } else if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !medians_[name]) {
                times_[name] = times;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // One line: how many times the faster benchmark's time goes into the
    // slower one's, in real time and in CPU time; nothing when either is missing.
    void printRatio(const char* what, const std::string& slower, const std::string& faster) const {
        auto s = times_.find(slower);
        auto f = times_.find(faster);
        if (s == times_.end() || f == times_.end() || f->second.real <= 0 || f->second.cpu <= 0) return;
        std::printf("%-54s %6.2fx real %6.2fx CPU\n", what, s->second.real / f->second.real,
                    s->second.cpu / f->second.cpu);
    }

private:
    struct Times {
        double real;
        double cpu;
    };
    std::map<std::string, Times> times_;
    std::map<std::string, bool> medians_;
};

}  // namespace qvGL::bench
