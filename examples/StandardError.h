#pragma once
// Collects what a piece of work writes to standard error, for the steps that
// call code which reports there (the state capsules).

#include <functional>
#include <string>
#include <vector>

namespace demo {

// Runs `work` with file descriptor 2 redirected into a temporary file and
// returns the lines it wrote, without their line ends. Standard error is put
// back afterwards; when no temporary file can be made, `work` runs with
// standard error as it was and the result is empty.
std::vector<std::string> linesWrittenToStandardError(const std::function<void()>& work);

}  // namespace demo
