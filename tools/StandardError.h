#pragma once
// Collects what a piece of work writes to standard error, for the programs
// that show what the state capsules report there (qvglinfo, the demo).

#include <functional>
#include <string>
#include <vector>

namespace qvGL::tools {

// Runs `work` with file descriptor 2 redirected into a temporary file and
// returns the lines it wrote, without their line ends. Standard error is put
// back afterwards; when no temporary file can be made, `work` runs with
// standard error as it was and the result is empty.
std::vector<std::string> linesWrittenToStandardError(const std::function<void()>& work);

}  // namespace qvGL::tools
