#ifndef QVGL_BASE_DEBUGCHANNEL_H
#define QVGL_BASE_DEBUGCHANNEL_H

#include <qvGL/base/Export.h>

#include <functional>

namespace qvOS {

// Diagnostic text from the library. Silent until the application enables it;
// the text then goes to standard error unless a sink takes it.
class QVGL_API DebugChannel {
public:
    // Receives each message whole, exactly as formatted (no newline added).
    using Sink = std::function<void(const char* message)>;

    DebugChannel();
    ~DebugChannel();
    // A copy would be enabled or redirected on its own, silently detached
    // from the channel its callers print on.
    DebugChannel(const DebugChannel&) = delete;
    DebugChannel& operator=(const DebugChannel&) = delete;

    bool enabled() const;
    void enable(bool on = true);
    // An empty sink restores the standard-error default.
    void setSink(Sink sink);

    // Formats nothing while disabled, so callers need not ask enabled() first.
    void print(const char* format, ...) __attribute__((format(printf, 2, 3)));

private:
    bool enabled_;
    Sink sink_;
};

} // namespace qvOS

#endif
