// SPDX-License-Identifier: MIT
#pragma once
// What a piece of work writes to standard error, and an environment variable
// set for a while: the state capsules report on standard error, and only with
// TOLVEN_DEBUG set. One pair for qvglinfo, the demo and the tests.
//
// Header-only, so that tests on the fake driver, which link no support
// library, can use it too.

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qvGL::tools {

namespace detail {
// The C runtime's descriptor calls: POSIX's, or the Windows CRT's own names.
#ifdef _WIN32
inline int duplicate(int fd) { return _dup(fd); }
inline int duplicateTo(int fd, int to) { return _dup2(fd, to); }
inline int closeDescriptor(int fd) { return _close(fd); }
// At most 1 GiB a call: the CRT counts in an unsigned int.
inline long long writeDescriptor(int fd, const char* data, std::size_t size) {
    return _write(fd, data, static_cast<unsigned>(size < (1u << 30) ? size : (1u << 30)));
}
inline int descriptorOf(std::FILE* file) { return _fileno(file); }
// The Windows C runtime holds no variable set to nothing (an empty value
// removes it), so one set empty gets "1": set either way, which is all that
// the readers of such switches ask.
inline void setVariable(const char* name, const char* value) {
    _putenv_s(name, !value ? "" : *value ? value : "1");
}
#else
inline int duplicate(int fd) { return dup(fd); }
inline int duplicateTo(int fd, int to) { return dup2(fd, to); }
inline int closeDescriptor(int fd) { return close(fd); }
inline long long writeDescriptor(int fd, const char* data, std::size_t size) { return write(fd, data, size); }
inline int descriptorOf(std::FILE* file) { return fileno(file); }
inline void setVariable(const char* name, const char* value) {
    if (value) {
        setenv(name, value, 1);
    } else {
        unsetenv(name);
    }
}
#endif

// A file of its own that goes when it is closed.
inline std::FILE* temporaryFile() {
#ifdef _WIN32
    // tmpfile() would make it in the root of the drive, which a user may not
    // write to; this one is in the user's temporary folder, deleted on close.
    // _tempnam only proposes a name, which a process started in the same
    // instant can be given too: the file is made exclusively, and a name
    // taken in between is passed over for the next one.
    for (int attempt = 0; attempt < 64; ++attempt) {
        char* name = _tempnam(nullptr, "qvgl");
        if (!name) return nullptr;
        const int fd = _open(name, _O_CREAT | _O_EXCL | _O_RDWR | _O_BINARY | _O_TEMPORARY,
                             _S_IREAD | _S_IWRITE);
        const int error = errno;
        std::free(name);
        if (fd >= 0) {
            std::FILE* file = _fdopen(fd, "w+b");
            if (!file) _close(fd);
            return file;
        }
        if (error != EEXIST) return nullptr;
    }
    return nullptr;
#else
    return std::tmpfile();
#endif
}

constexpr int kStandardOutput = 1;
constexpr int kStandardError = 2;
}  // namespace detail

// Collects what the process writes to file descriptor 2 for the life of the
// object, then puts the stream back. When no temporary file can be made,
// standard error stays as it was and nothing is collected. Captures do not nest.
class StderrCapture {
public:
    StderrCapture() {
        std::fflush(stderr);
        file_ = detail::temporaryFile();
        saved_ = file_ ? detail::duplicate(detail::kStandardError) : -1;
        if (saved_ >= 0) detail::duplicateTo(detail::descriptorOf(file_), detail::kStandardError);
    }
    ~StderrCapture() {
        std::fflush(stderr);
        if (saved_ >= 0) {
            detail::duplicateTo(saved_, detail::kStandardError);
            detail::closeDescriptor(saved_);
        }
        if (file_) std::fclose(file_);
    }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // Everything written since construction or the last clear().
    std::string text() {
        std::fflush(stderr);
        std::string result;
        if (!file_ || saved_ < 0) return result;
        std::fseek(file_, 0, SEEK_SET);
        char chunk[4096];
        size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, file_)) > 0) result.append(chunk, n);
        std::fseek(file_, 0, SEEK_END);
        return result.substr(start_);
    }
    // text() as lines without their line ends; a last line without one counts.
    std::vector<std::string> lines() {
        std::vector<std::string> result;
        const std::string all = text();
        for (size_t begin = 0; begin < all.size();) {
            const size_t end = all.find('\n', begin);
            result.push_back(all.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
            begin = end == std::string::npos ? all.size() : end + 1;
        }
        return result;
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

// The lines `work` writes to standard error (standard error is put back
// even when it throws).
inline std::vector<std::string> linesWrittenToStandardError(const std::function<void()>& work) {
    StderrCapture capture;
    work();
    return capture.lines();
}

// Sets or removes one environment variable for the life of the object, then
// restores what the process had.
class ScopedEnvironment {
public:
    // A null value removes the variable.
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        set(value);
    }
    ~ScopedEnvironment() { set(old_ ? old_->c_str() : nullptr); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    void set(const char* value) { detail::setVariable(name_.c_str(), value); }

private:
    std::string name_;
    std::optional<std::string> old_;
};

}  // namespace qvGL::tools
