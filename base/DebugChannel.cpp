// SPDX-License-Identifier: MIT
#include <qvGL/base/DebugChannel.h>

#include <qvGL/base/CString.h>

#include <cstdarg>
#include <cstdio>
#include <exception>
#include <utility>

namespace qvOS {

namespace {

std::atomic<bool> sinkThrowReported{false};

// Once per process, so that a sink that always throws does not flood
// standard error. Called inside the handler of the caught exception.
void reportThrowingSink() noexcept
{
    if (sinkThrowReported.exchange(true, std::memory_order_relaxed))
        return;
    const char* what = "not a std::exception";
    try {
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    std::fprintf(stderr,
                 "qvGL: the debug channel's sink threw (%s); the exception was caught, "
                 "and the text is lost; this is reported once\n",
                 what);
}

} // namespace

DebugChannel::DebugChannel() : enabled_(false) {}

DebugChannel::~DebugChannel() = default;

bool DebugChannel::enabled() const
{
    return enabled_.load(std::memory_order_relaxed);
}

void DebugChannel::enable(bool on)
{
    enabled_.store(on, std::memory_order_relaxed);
}

void DebugChannel::setSink(Sink sink)
{
    std::shared_ptr<const Sink> next;
    if (sink)
        next = std::make_shared<const Sink>(std::move(sink));
    {
        std::lock_guard<std::mutex> lock(sinkMutex_);
        sink_.swap(next);
    }
    // The old sink goes here, outside the lock, unless a print still holds it:
    // then the last such print lets it go.
}

void DebugChannel::print(const char* format, ...) noexcept
{
    if (!enabled() || !format)
        return;

    // CString sizes its storage to the output, so a whole shader source or
    // info log arrives untruncated. Without memory for it the text is lost.
    qvString::CString text;
    std::va_list args;
    va_start(args, format);
    bool formatted = true;
    try {
        text.vformat(format, args);
    } catch (...) {
        formatted = false;
    }
    va_end(args);
    if (!formatted)
        return;

    std::shared_ptr<const Sink> sink;
    {
        std::lock_guard<std::mutex> lock(sinkMutex_);
        sink = sink_;
    }
    if (!sink) {
        std::fputs(text.asChar(), stderr);
        return;
    }
    try {
        (*sink)(text.asChar());
    } catch (...) {
        reportThrowingSink();
    }
}

} // namespace qvOS
