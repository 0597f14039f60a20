#include <qvGL/base/DebugChannel.h>

#include <qvGL/base/CString.h>

#include <cstdarg>
#include <cstdio>
#include <utility>

namespace qvOS {

DebugChannel::DebugChannel() : enabled_(false) {}

DebugChannel::~DebugChannel() = default;

bool DebugChannel::enabled() const
{
    return enabled_;
}

void DebugChannel::enable(bool on)
{
    enabled_ = on;
}

void DebugChannel::setSink(Sink sink)
{
    sink_ = std::move(sink);
}

void DebugChannel::print(const char* format, ...)
{
    if (!enabled_)
        return;

    // CString sizes its storage to the output, so a whole shader source or
    // info log arrives untruncated.
    qvString::CString text;
    std::va_list args;
    va_start(args, format);
    text.vformat(format, args);
    va_end(args);

    if (sink_)
        sink_(text.asChar());
    else
        std::fputs(text.asChar(), stderr);
}

} // namespace qvOS
