#pragma once
// Collects what the process writes to standard error (file descriptor 2) for
// the life of the object, then puts the stream back.
//
// Header-only, so that tests on the fake driver, which link no test support
// library, can use it too (as "../support/StderrCapture.h"). Captures do not nest.

#include <unistd.h>

#include <cstdio>
#include <string>

namespace qvGL::test {

class StderrCapture {
public:
    StderrCapture() {
        std::fflush(stderr);
        file_ = std::tmpfile();
        saved_ = dup(2);
        if (file_ && saved_ >= 0) dup2(fileno(file_), 2);
    }
    ~StderrCapture() {
        std::fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, 2);
            close(saved_);
        }
        if (file_) std::fclose(file_);
    }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // Everything written since construction or the last clear().
    std::string text() {
        std::fflush(stderr);
        std::string result;
        if (!file_) return result;
        std::fseek(file_, 0, SEEK_SET);
        char chunk[4096];
        size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, file_)) > 0) result.append(chunk, n);
        std::fseek(file_, 0, SEEK_END);
        return result.substr(start_);
    }
    void clear() {
        std::fflush(stderr);
        if (file_) start_ = static_cast<size_t>(std::ftell(file_));
    }

private:
    std::FILE* file_ = nullptr;
    int saved_ = -1;
    size_t start_ = 0;
};

}  // namespace qvGL::test
