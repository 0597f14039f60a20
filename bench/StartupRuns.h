// SPDX-License-Identifier: MIT
#pragma once
// Exec-to-exit times of the start-up programs (StartupProgram.cpp, one build
// per loader), in runs that alternate between the programs so that a change
// in the machine's load falls on all of them alike. Two times per run: the
// wall time from posix_spawn to the child's exit, and the CPU time the child
// used (user and system), which depends much less on the other load; and the
// child's minor page faults, which do not depend on the load at all.

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace qvGL::bench {

struct StartupProgram {
    const char* label;
    const char* path;
};

struct StartupCosts {
    double wall = 0;  // seconds, median of the runs
    double cpu = 0;
    double faults = 0;  // minor page faults
};

namespace detail {

inline double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// One run of path; false with the reason in error when it did not run to a 0 exit.
inline bool runOnce(const char* path, StartupCosts& run, std::string& error) {
    char* argv[] = {const_cast<char*>(path), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (int failed = posix_spawn(&child, path, nullptr, nullptr, argv, environ)) {
        error = std::string(path) + ": " + std::strerror(failed);
        return false;
    }
    int status = 0;
    rusage usage{};
    while (wait4(child, &status, 0, &usage) < 0) {
        if (errno != EINTR) {
            error = std::string("wait4: ") + std::strerror(errno);
            return false;
        }
    }
    run.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
    run.cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    run.faults = static_cast<double>(usage.ru_minflt);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = std::string(path) + " did not exit with 0";
        return false;
    }
    return true;
}

}  // namespace detail

// runs runs of each program, one of each in turn with the order rotated every
// round, after one unmeasured round; the medians per program, or an empty
// vector with the reason in error.
inline std::vector<StartupCosts> measureStartup(const std::vector<StartupProgram>& programs, int runs,
                                                std::string& error) {
    const size_t n = programs.size();
    std::vector<std::vector<double>> wall(n), cpu(n), faults(n);
    for (int round = -1; round < runs; ++round) {
        for (size_t k = 0; k < n; ++k) {
            const size_t i = (k + static_cast<size_t>(round + 1)) % n;
            StartupCosts run;
            if (!detail::runOnce(programs[i].path, run, error)) return {};
            if (round < 0) continue;
            wall[i].push_back(run.wall);
            cpu[i].push_back(run.cpu);
            faults[i].push_back(run.faults);
        }
    }
    std::vector<StartupCosts> times(n);
    for (size_t i = 0; i < n; ++i) {
        times[i] = {detail::median(wall[i]), detail::median(cpu[i]), detail::median(faults[i])};
    }
    return times;
}

// A table of the medians, what each program adds to the first one's, and that
// as a ratio to what the program at reference adds.
inline void printStartup(const std::vector<StartupProgram>& programs, const std::vector<StartupCosts>& times,
                         size_t reference) {
    if (times.size() != programs.size() || times.empty() || reference >= times.size()) return;
    const StartupCosts& base = times[0];
    const double refWall = times[reference].wall - base.wall;
    const double refCpu = times[reference].cpu - base.cpu;
    std::printf("  %-28s %9s %9s %7s %10s %10s %7s %14s\n", "exec to exit (median)", "wall", "CPU", "faults",
                "adds wall", "adds CPU", "faults", "adds, ratio");
    for (size_t i = 0; i < times.size(); ++i) {
        const double addWall = times[i].wall - base.wall;
        const double addCpu = times[i].cpu - base.cpu;
        std::printf("  %-28s %6.0f us %6.0f us %7.0f", programs[i].label, times[i].wall * 1e6, times[i].cpu * 1e6,
                    times[i].faults);
        if (i == 0) {
            std::printf("\n");
            continue;
        }
        std::printf(" %7.0f us %7.0f us %+7.0f", addWall * 1e6, addCpu * 1e6, times[i].faults - base.faults);
        if (refWall > 0 && refCpu > 0) std::printf("  %5.2fx %5.2fx", addWall / refWall, addCpu / refCpu);
        std::printf("\n");
    }
    std::printf("  (ratios: what each adds to %s, wall and CPU, over what %s adds)\n", programs[0].label,
                programs[reference].label);
}

}  // namespace qvGL::bench
