// SPDX-License-Identifier: MIT
#include <qvGL/base/CString.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using qvString::CString;

// Reduces a comparison result to -1, 0 or 1 (a result of 32 gives 1 - 0 = 1), so the cases fix
// only the sign compareNoCase returns, not its size.
int sign(int value)
{
    return (value > 0) - (value < 0);
}

TEST(CStringTest, NullConstructionAndAssignmentGiveTheEmptyString)
{
    // A typed variable makes the null arrive as a C string pointer, not as a bare nullptr literal.
    const char* none = nullptr;
    CString fromNull(none);
    EXPECT_STREQ(fromNull.asChar(), "");
    EXPECT_EQ(fromNull.length(), 0u);

    // Starts non-empty, because an assignment that ignored the null would then leave "text"
    // behind.
    CString assigned("text");
    assigned = none;
    EXPECT_STREQ(assigned.asChar(), "");
    EXPECT_EQ(assigned.length(), 0u);
}

struct CompareCase {
    const char* left;
    const char* right;
    int expectedSign;
};

TEST(CStringTest, CompareNoCaseComparesWholeStringsIgnoringAsciiCase)
{
    // The bracket rows differ by 0x20, just as 'A' and 'a' do: '[' is 0x5B and '{' is 0x7B. A fold
    // that set that bit on every character would return 0 for them.
    const CompareCase cases[] = {
        {"VMware", "vmware", 0},
        {"VMWARE", "vmware", 0},
        {"", "", 0},
        {"VMware", "VMware SVGA", -1}, // a prefix is not a match
        {"VMware SVGA", "VMware", 1},
        {"", "a", -1},
        {"ABD", "abc", 1}, // folded order, not raw byte order ('A' < 'c')
        {"abc", "ABD", -1},
        // Neighbours of the letters must not fold onto them.
        {"[", "{", -1},
        {"@", "`", -1},
        {"a]", "A}", -1},
    };
    for (const CompareCase& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.left + "\" vs \"" + c.right + "\"");
        EXPECT_EQ(sign(CString(c.left).compareNoCase(CString(c.right))), c.expectedSign);
    }
}

TEST(CStringTest, PlusEqualAppendsAndReturnsTheFirstString)
{
    CString head("glBindFramebuffer");
    CString& result = qvString::plusEqual(head, CString("EXT"));
    EXPECT_EQ(&result, &head);
    EXPECT_STREQ(head.asChar(), "glBindFramebufferEXT");
    // 17 characters plus 3.
    EXPECT_EQ(head.length(), 20u);

    // Source and target are the same object here, so the append must not lose its source while the
    // target grows from 20 to 40 characters.
    qvString::plusEqual(head, head);
    EXPECT_STREQ(head.asChar(), "glBindFramebufferEXTglBindFramebufferEXT");
}

TEST(CStringTest, FormatReplacesTheContent)
{
    CString s("previous content that is longer");
    s.format("sampler%d", 3);
    EXPECT_STREQ(s.asChar(), "sampler3");
    EXPECT_EQ(s.length(), 8u);

    s.format("%s", "");
    EXPECT_STREQ(s.asChar(), "");
    EXPECT_EQ(s.length(), 0u);

    // An application's null format is refused, not passed to printf.
    const char* none = nullptr;
    // Refills the string first; it is empty at this point, so a null format that did nothing would
    // otherwise pass unnoticed.
    s.format("%s", "content");
    s.format(none);
    EXPECT_STREQ(s.asChar(), "");
}

TEST(CStringTest, FormatKeepsLongOutputWhole)
{
    std::string body(20000, 'x');
    // A distinct last character shows whether the tail survived, which a run of equal characters
    // would hide.
    body.back() = 'y';
    CString s;
    s.format("<%s>", body.c_str());
    EXPECT_EQ(s.length(), body.size() + 2);
    EXPECT_EQ(std::string(s.asChar()), "<" + body + ">");
}

TEST(CStringTest, FormatPrintsPercentSignsFromArgumentsLiterally)
{
    CString s;
    // The text must not be formatted a second time: %d and %s would read arguments that do not
    // exist, and %n would write through one.
    s.format("%s", "100%d %s %n");
    EXPECT_STREQ(s.asChar(), "100%d %s %n");
}

TEST(CStringTest, CopiesAreIndependent)
{
    CString original("first");
    CString copy(original);
    CString assigned;
    assigned = original;
    // Changes the source in place after both copies exist, so a shared buffer would show up in
    // them.
    qvString::plusEqual(original, CString("-changed"));
    EXPECT_STREQ(copy.asChar(), "first");
    EXPECT_STREQ(assigned.asChar(), "first");
}

} // namespace
