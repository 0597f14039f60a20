#include <qvGL/base/DebugChannel.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using qvOS::DebugChannel;

// A channel whose messages are recorded one entry per sink call.
struct RecordedChannel {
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

    DebugChannel plain;
    testing::internal::CaptureStderr();
    plain.print("to nobody\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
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
    for (int line = 0; source.size() < 70000; ++line)
        source += "uniform vec4 value" + std::to_string(line) + ";\n";

    RecordedChannel recorded;
    recorded.channel.enable();
    recorded.channel.print("source:\n%s-- end\n", source.c_str());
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
    channel.print("first %s", "at 100%d%%");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "first at 100%d%%"); // no newline added

    std::vector<std::string> messages;
    channel.setSink([&messages](const char* message) { messages.emplace_back(message); });
    testing::internal::CaptureStderr();
    channel.print("second\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(messages, std::vector<std::string>{"second\n"});

    channel.setSink({});
    testing::internal::CaptureStderr();
    channel.print("third\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "third\n");
    EXPECT_EQ(messages.size(), 1u);
}

} // namespace
