// SPDX-License-Identifier: MIT
#ifndef QVGL_BASE_DEBUGCHANNEL_H
#define QVGL_BASE_DEBUGCHANNEL_H

#include <qvGL/base/Export.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace qvOS {

/// Diagnostic text from the library. Silent until the application enables it;
/// the text then goes to standard error unless a sink takes it.
///
/// Safe to configure and print from several threads at once: a print works
/// with the sink it found, which lives on until that print has returned, even
/// when another thread replaces it meanwhile. A sink may be called from
/// several threads at once. An exception thrown by a sink goes no further
/// than print: it is caught, the text is lost, and the first one in the
/// process is reported on standard error.
class QVGL_API DebugChannel {
public:
    /// Receives each message whole, exactly as formatted (no newline added).
    using Sink = std::function<void(const char* message)>;

    DebugChannel();
    ~DebugChannel();
    /// A copy would be enabled or redirected on its own, silently detached
    /// from the channel its callers print on.
    DebugChannel(const DebugChannel&) = delete;
    DebugChannel& operator=(const DebugChannel&) = delete;

    /// True while the channel prints.
    bool enabled() const;
    /// Starts printing (or, with false, stops).
    void enable(bool on = true);
    /// An empty sink restores the standard-error default.
    void setSink(Sink sink);

    /// Formats nothing while disabled, so callers need not ask enabled() first.
    /// Never throws. A message longer than INT_MAX bytes, which printf-style
    /// formatting cannot measure, arrives empty. A null format prints nothing.
    void print(const char* format, ...) noexcept __attribute__((format(printf, 2, 3)));

private:
    std::atomic<bool> enabled_;
    mutable std::mutex sinkMutex_;       ///< held only to read or swap sink_
    std::shared_ptr<const Sink> sink_;   ///< null: standard error
};

} // namespace qvOS

#endif
