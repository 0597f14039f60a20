// SPDX-License-Identifier: MIT
#pragma once
// Collects what the library prints on its debug channel for the life of the
// object, then puts the channel back to its default (disabled, standard error).
//
// Header-only, so that tests on the fake driver, which link no test support
// library, can use it too (as "../support/ChannelCapture.h").

#include <qvGL/gl/Diagnostics.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace qvGL::test {

// The channel has one sink and no way to ask for it back, so captures do not
// nest: the inner one's destruction would end the outer one's capture.
class ChannelCapture {
public:
    // Disabled, the sink is still in place, so a test can show that nothing arrives.
    explicit ChannelCapture(bool enable = true) {
        debugChannel().setSink([this](const char* message) { messages_.emplace_back(message); });
        debugChannel().enable(enable);
    }
    ~ChannelCapture() {
        debugChannel().enable(false);
        debugChannel().setSink({});
    }
    ChannelCapture(const ChannelCapture&) = delete;
    ChannelCapture& operator=(const ChannelCapture&) = delete;

    // One entry per print, as formatted.
    const std::vector<std::string>& messages() const { return messages_; }
    // Every message so far, joined.
    std::string text() const {
        std::string joined;
        for (const std::string& message : messages_) joined += message;
        return joined;
    }
    // Forgets what arrived so far, such as a constructor's report.
    void clear() { messages_.clear(); }

private:
    std::vector<std::string> messages_;
};

// For its life, the channel is enabled with a sink that throws at every
// message, as a faulty application sink would; it counts the throws.
class ThrowingSink {
public:
    ThrowingSink() {
        debugChannel().setSink([this](const char*) {
            ++throws_;
            throw std::runtime_error("test sink");
        });
        debugChannel().enable();
    }
    ~ThrowingSink() {
        debugChannel().enable(false);
        debugChannel().setSink({});
    }
    ThrowingSink(const ThrowingSink&) = delete;
    ThrowingSink& operator=(const ThrowingSink&) = delete;

    int throws() const { return throws_; }

private:
    int throws_ = 0;
};

}  // namespace qvGL::test
