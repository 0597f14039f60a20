// SPDX-License-Identifier: MIT
#include <qvGL/base/DebugChannel.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using qvOS::DebugChannel;

// A channel whose messages are recorded one entry per sink call.
struct RecordedChannel {
    // The sink captures this, so a RecordedChannel has to stay at the address where it was built.
    // The channel is left disabled; tests that expect messages call enable() themselves.
    RecordedChannel()
    {
        channel.setSink([this](const char* message) { messages.emplace_back(message); });
    }
    DebugChannel channel;
    std::vector<std::string> messages;
};

TEST(DebugChannelTest, IsDisabledByDefaultAndThenPrintsNothing)
{
    RecordedChannel recorded;
    EXPECT_FALSE(recorded.channel.enabled());
    recorded.channel.print("shader %s failed\n", "main");
    EXPECT_TRUE(recorded.messages.empty());

    // With no sink set, output would go to standard error, so that stream is captured to show that
    // the disabled state silences the default path too.
    DebugChannel plain;
    testing::internal::CaptureStderr();
    plain.print("to nobody\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    // Enabled, a null format (an application's) still prints nothing.
    recorded.channel.enable();
    const char* none = nullptr;
    recorded.channel.print(none);
    EXPECT_TRUE(recorded.messages.empty());
}

TEST(DebugChannelTest, EnableTogglesOutput)
{
    RecordedChannel recorded;
    recorded.channel.enable();
    EXPECT_TRUE(recorded.channel.enabled());
    recorded.channel.print("one");
    recorded.channel.enable(false);
    EXPECT_FALSE(recorded.channel.enabled());
    recorded.channel.print("two");
    // Comparing the whole vector checks the number of sink calls as well as the text.
    EXPECT_EQ(recorded.messages, std::vector<std::string>{"one"});
}

TEST(DebugChannelTest, SinkReceivesTheExactFormattedTextInOneCall)
{
    RecordedChannel recorded;
    recorded.channel.enable();
    recorded.channel.print("FBO %u: status 0x%04X (%s)\n", 7u, 0x8CD6u, "incomplete attachment");
    EXPECT_EQ(recorded.messages,
              std::vector<std::string>{"FBO 7: status 0x8CD6 (incomplete attachment)\n"});
}

TEST(DebugChannelTest, LongTextArrivesWholeInOneCall)
{
    // Larger than any plausible fixed buffer, like a whole shader source.
    std::string source;
    // Numbering the lines makes each one different, so a dropped, repeated or reordered chunk
    // changes the result. The loop stops at the first size of at least 70000.
    for (int line = 0; source.size() < 70000; ++line)
        source += "uniform vec4 value" + std::to_string(line) + ";\n";

    RecordedChannel recorded;
    recorded.channel.enable();
    recorded.channel.print("source:\n%s-- end\n", source.c_str());
    // Asserts rather than expects, because messages[0] below needs an element to exist.
    ASSERT_EQ(recorded.messages.size(), 1u);
    EXPECT_EQ(recorded.messages[0], "source:\n" + source + "-- end\n");
}

TEST(DebugChannelTest, PercentSignsInArgumentsArePrintedLiterally)
{
    RecordedChannel recorded;
    recorded.channel.enable();
    recorded.channel.print("%s", "log: 100% %s %n");
    EXPECT_EQ(recorded.messages, std::vector<std::string>{"log: 100% %s %n"});
}

TEST(DebugChannelTest, DefaultSinkWritesToStandardErrorAndAnEmptySinkRestoresIt)
{
    DebugChannel channel;
    channel.enable();

    testing::internal::CaptureStderr();
    // The argument holds two percent signs in a row, and both must come out. A second formatting
    // pass would reduce them to one.
    channel.print("first %s", "at 100%d%%");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "first at 100%d%%"); // no newline added

    std::vector<std::string> messages;
    channel.setSink([&messages](const char* message) { messages.emplace_back(message); });
    testing::internal::CaptureStderr();
    channel.print("second\n");
    // A custom sink replaces standard error; the text does not go to both.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(messages, std::vector<std::string>{"second\n"});

    channel.setSink({});
    testing::internal::CaptureStderr();
    channel.print("third\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "third\n");
    // Still one entry: the earlier sink no longer receives anything.
    EXPECT_EQ(messages.size(), 1u);
}

// A sink that notes whether it is destroyed while a print is still inside it.
struct WatchedSink {
    // Held through a shared_ptr so the counters outlive every sink and can be read once all sinks
    // are gone. They are atomic because the printing and the configuring thread both touch them.
    struct Watch {
        std::atomic<int> inside{0};
        std::atomic<bool> destroyedInside{false};
        std::atomic<int> calls{0};
    };
    // Copies of a sink share one Watch, so destroying any copy during a call sets destroyedInside,
    // whichever copy is running.
    std::shared_ptr<Watch> watch = std::make_shared<Watch>();
    WatchedSink() = default;
    WatchedSink(const WatchedSink&) = default;
    WatchedSink(WatchedSink&&) = default;
    ~WatchedSink()
    {
        // A moved-from sink has a null watch and must be skipped.
        if (watch && watch->inside.load() > 0)
            watch->destroyedInside = true;
    }
    void operator()(const char*) const
    {
        ++watch->inside;
        ++watch->calls;
        // Stretches the call so that a replacement on the other thread is likely to fall inside
        // it.
        std::this_thread::sleep_for(std::chrono::microseconds(20));
        --watch->inside;
    }
};

// One thread prints while another replaces the sink and switches the channel
// on and off: no sink may be destroyed under a print that is using it.
TEST(DebugChannelTest, ConfiguredFromOneThreadWhilePrintingOnAnother)
{
    DebugChannel channel;
    channel.enable();
    std::vector<std::shared_ptr<WatchedSink::Watch>> watches;
    {
        // This local keeps its watch because setSink gets a copy. Its scope ends before the
        // printer starts, so its destruction cannot coincide with a call.
        WatchedSink first;
        watches.push_back(first.watch);
        channel.setSink(first);
    }
    std::atomic<bool> done{false};
    std::thread printer([&] {
        while (!done)
            channel.print("message %d\n", 1);
    });
    for (int i = 0; i < 300; ++i) {
        WatchedSink next;
        // Has to come before the move below, which leaves next.watch null.
        watches.push_back(next.watch);
        // Moved so that next gives up its watch. A copy would be destroyed at the end of the
        // iteration, perhaps while the printer is inside the installed sink, and would set
        // destroyedInside by itself.
        channel.setSink(std::move(next));
        // Switches the channel off when i is a multiple of 7 (0, 7, ... 294) and the next line
        // switches it on again, so prints also meet a changing enabled state.
        channel.enable(i % 7 != 0);
        channel.enable(true);
        std::this_thread::sleep_for(std::chrono::microseconds(30));
    }
    // Must precede join(), since the printer loops until it sees the flag.
    done = true;
    printer.join();
    // Releases the last installed sink before the checks, so its destruction is covered as well.
    channel.setSink({});

    int calls = 0;
    for (const auto& watch : watches) {
        EXPECT_FALSE(watch->destroyedInside) << "a sink was destroyed while in use";
        calls += watch->calls;
    }
    // Guards against an empty pass: if no print had reached a sink, the loop above would have
    // proved nothing.
    EXPECT_GT(calls, 0);
}

// The library's callers print in the middle of GL work: an exception from the
// application's sink must not unwind through them.
TEST(DebugChannelTest, SinkThatThrowsIsCaughtAndReportedOnce)
{
    DebugChannel channel;
    channel.enable();
    int calls = 0;
    channel.setSink([&calls](const char*) {
        ++calls;
        throw std::runtime_error("sink out of order");
    });
    // One capture spans both prints, so a second report would appear in the text compared below.
    testing::internal::CaptureStderr();
    EXPECT_NO_THROW(channel.print("first\n"));
    EXPECT_NO_THROW(channel.print("second\n"));
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_EQ(calls, 2) << "the sink stays in place";
    // The report goes out once per process, so this holds only if no sink has thrown earlier in
    // the same run. The part in parentheses is the exception's what() text.
    EXPECT_EQ(report,
              "qvGL: the debug channel's sink threw (sink out of order); the exception was caught, "
              "and the text is lost; this is reported once\n");

    // An int is not a std::exception, so this needs a handler that catches everything. A new sink
    // does not bring the report back.
    channel.setSink([](const char*) { throw 42; });
    testing::internal::CaptureStderr();
    EXPECT_NO_THROW(channel.print("third\n"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "once per process";
}

} // namespace
