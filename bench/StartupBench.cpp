// SPDX-License-Identifier: MIT
// What linking libqvGL adds to a GL program's start-up, next to what linking
// GLEW adds: the exec-to-exit times of the smallest GL program
// (StartupProgram.cpp) built without a loader and with each, in alternated
// runs, as medians and as ratios to GLEW's share, measured in blocks so the
// spread between blocks shows on a loaded machine.
//   StartupBench [--runs N (per program and block, 400)] [--blocks B (3)]
//                [--also LABEL=PATH ...]
// --also puts another build of the program into the alternation, e.g. one
// linked to an earlier build of the library, to compare two in one run.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "StartupRuns.h"

int main(int argc, char** argv) {
    std::vector<qvGL::bench::StartupProgram> programs = {
        {"GL program, no loader", QVGL_STARTUP_NONE},
        {"linked to libqvGL", QVGL_STARTUP_QVGL},
        {"linked to GLEW", QVGL_STARTUP_GLEW},
    };
    constexpr size_t kGlew = 2;
    int runs = 400;
    int blocks = 3;
    bool usage = argc % 2 == 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--runs") == 0) {
            runs = std::atoi(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--blocks") == 0) {
            blocks = std::atoi(argv[i + 1]);
        } else if (char* equals = std::strchr(argv[i + 1], '='); std::strcmp(argv[i], "--also") == 0 && equals) {
            *equals = '\0';
            programs.push_back({argv[i + 1], equals + 1});
        } else {
            usage = true;
        }
    }
    if (usage || runs < 1 || blocks < 1) {
        std::fprintf(stderr, "usage: StartupBench [--runs N] [--blocks B] [--also LABEL=PATH ...]\n");
        return 2;
    }
    for (int block = 1; block <= blocks; ++block) {
        std::string error;
        const auto times = qvGL::bench::measureStartup(programs, runs, error);
        if (times.empty()) {
            std::fprintf(stderr, "StartupBench: %s\n", error.c_str());
            return 1;
        }
        std::printf("Block %d of %d, %d alternated runs of each:\n", block, blocks, runs);
        qvGL::bench::printStartup(programs, times, kGlew);
    }
    return 0;
}
