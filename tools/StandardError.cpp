/*
 * Runs a piece of work with descriptor 2 pointed at a temporary file, then puts the descriptor
 * back and returns what was written, split into lines.
 */
#include "StandardError.h"

#include <unistd.h>

#include <cstdio>
#include <memory>

namespace qvGL::tools {

std::vector<std::string> linesWrittenToStandardError(const std::function<void()>& work) {
    std::vector<std::string> lines;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> capture(std::tmpfile(), &std::fclose);
    // Text still buffered from before belongs to the old standard error, so it goes out before the
    // switch.
    std::fflush(stderr);
    const int saved = capture ? dup(STDERR_FILENO) : -1;
    if (saved < 0) {
        work();
        return lines;
    }
    dup2(fileno(capture.get()), STDERR_FILENO);
    // Put standard error back even when `work` throws.
    struct Restore {
        int saved;
        ~Restore() {
            std::fflush(stderr);
            dup2(saved, STDERR_FILENO);
            close(saved);
        }
    };
    {
        // The inner block ends before the file is read, so Restore has flushed the last buffered
        // text into it.
        Restore restore{saved};
        work();
    }

    std::rewind(capture.get());
    std::string line;
    for (int c = std::fgetc(capture.get()); c != EOF; c = std::fgetc(capture.get())) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += static_cast<char>(c);
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

}  // namespace qvGL::tools
