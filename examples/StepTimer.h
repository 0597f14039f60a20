// SPDX-License-Identifier: MIT
#pragma once
// Runs the demo's steps one at a time and prints one line for each: its
// name, what it did and how long it took, GL work included.

#include <functional>
#include <string>

namespace demo {

class StepTimer {
public:
    // A step does its work and returns a short account of it.
    using Step = std::function<std::string()>;

    // Runs `step`, waits for GL to finish (glFinish), prints the line and
    // returns the milliseconds it took.
    double run(const char* name, const Step& step);
    double totalMilliseconds() const { return total_; }

private:
    double total_ = 0;
};

}  // namespace demo
