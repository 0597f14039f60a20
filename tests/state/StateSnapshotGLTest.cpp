// SPDX-License-Identifier: MIT
// Snapshots on a real Mesa context: a fresh context's snapshot holds what
// the capsules print, value for value; a snapshot changes nothing, copies
// and compares; its JSON and that of differences are the values as data.

#include <gtest/gtest.h>

#include <qvGL/gl/entry_points.h>
#include <qvGL/state/StateCapsule.h>
#include <qvGL/state/StateSnapshot.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "GLTest.h"
#include "OutputLines.h"
#include "StandardError.h"

namespace qvGL::test {
namespace {

using tools::ScopedEnvironment;
using tools::StderrCapture;

// Checks snapshots against two references: the text the capsules print for the same context, and
// other snapshots taken before or after a known change. The first test parses captured standard
// error into values and puts both lists in the same order before comparing them one by one. The
// others cover restoring of state, copying, equality, NaN and the JSON form. Tests that change GL
// state put it back at their end, and captured standard error shows that captures write nothing.
class StateSnapshotGLTest : public GLTest {
protected:
    StderrCapture err_;
};

// The value at the end of a printed line: the bracketed numbers, or the
// last word.
std::string printedValue(std::string line) {
    if (!line.empty() && line.back() == '\n') line.pop_back();
    // A line ending in "(0.000000 1.000000)" gives that whole bracket, and one ending in "
    // 1.000000" gives 1.000000. Without a space, rfind returns npos, and adding 1 wraps to 0, so
    // the whole line is taken. The line must have a character besides its newline.
    std::size_t from = line.back() == ')' ? line.rfind('(') : line.rfind(' ') + 1;
    return line.substr(from);
}

TEST_F(StateSnapshotGLTest, AFreshContextsSnapshotHoldsWhatTheCapsulesPrint) {
    std::vector<std::string> printed;
    {
        // Being set is what turns printing on, even with an empty value. The inner block limits
        // the setting to the capsule's printing, so the snapshot below is not taken under it.
        ScopedEnvironment debug{"TOLVEN_DEBUG", ""};
        StateCapsule capsule;
        capsule.printCurrentState();
        for (const std::string& line : linesOf(err_.text())) printed.push_back(printedValue(line));
        // Drops the printed state once it is parsed, so the final check of standard error covers
        // only what comes after.
        err_.clear();
        ASSERT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    }
    const StateSnapshot snapshot = StateSnapshot::capture();
    ASSERT_TRUE(snapshot.captured());
    std::vector<StateValue> values = snapshot.values();
    // The two texture unit values are the snapshot's own, after the basic ones.
    auto own = std::find_if(values.begin(), values.end(),
                            [](const StateValue& v) { return v.label == "GL_ACTIVE_TEXTURE"; });
    ASSERT_NE(own, values.end());
    // The index pins the place of the two extra values, and so the number of basic values before
    // them.
    EXPECT_EQ(own - values.begin(), 404);
    EXPECT_EQ(own[1].label, "GL_CLIENT_ACTIVE_TEXTURE");
    // The capsules print no line for these two; with them removed, value k and printed line k
    // belong together.
    values.erase(own, own + 2);
    // The comparison visits unit 0's generation last (units 1 to 3 first),
    // printing first: the blocks of three of each coordinate are rotated back.
    auto generation = std::find_if(values.begin(), values.end(), [](const StateValue& v) {
        return v.label.compare(0, 8, "Unit 1: ") == 0;
    });
    ASSERT_NE(generation, values.end());
    // Each of the four coordinates has 12 values, 3 for each of 4 units, in the order 1, 2, 3, 0.
    // Rotating about offset 9 moves the last three to the front, giving 0, 1, 2, 3. For c = 1 the
    // range is 12 to 24 and the middle is 21.
    for (int c = 0; c < 4; ++c) std::rotate(generation + 12 * c, generation + 12 * c + 9, generation + 12 * c + 12);

    // Equal sizes are required before the loop, which uses one index for both lists.
    ASSERT_EQ(values.size(), printed.size());
    for (std::size_t k = 0; k < values.size(); ++k) {
        EXPECT_EQ(values[k].text, printed[k]) << values[k].label;
    }
    EXPECT_EQ(err_.text(), "");
}

TEST_F(StateSnapshotGLTest, ASnapshotChangesNothingAndComparesByValue) {
    ScopedEnvironment noDebug{"TOLVEN_DEBUG", nullptr};
    // Unit, client unit and matrix mode are all moved off their initial values, so a capture that
    // reset them instead of restoring them would be noticed.
    qv_glActiveTexture(GL_TEXTURE2);
    qv_glClientActiveTexture(GL_TEXTURE1);
    qv_glMatrixMode(GL_PROJECTION);
    const StateSnapshot first = StateSnapshot::capture();
    const StateSnapshot second = StateSnapshot::captureAfterFinish();
    ASSERT_TRUE(first.captured());
    EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE2);
    EXPECT_EQ(integer(GL_CLIENT_ACTIVE_TEXTURE), GL_TEXTURE1);
    EXPECT_EQ(integer(GL_MATRIX_MODE), GL_PROJECTION);
    EXPECT_TRUE(first == second);
    EXPECT_TRUE(differences(first, second).empty());

    StateSnapshot copy = first;
    EXPECT_TRUE(copy == first);
    qv_glLineWidth(2);
    copy = StateSnapshot::capture();
    EXPECT_TRUE(copy != first);
    EXPECT_EQ(differences(first, copy).size(), 1u);
    EXPECT_TRUE(first == second) << "a copy's new capture leaves the one it was copied from";

    const StateSnapshot none;
    EXPECT_FALSE(none.captured());
    EXPECT_TRUE(none.values().empty());
    EXPECT_TRUE(none == StateSnapshot());
    EXPECT_TRUE(none != first);
    // A snapshot that was never captured has nothing to pair with, so the list is empty although
    // the two are unequal. An empty list alone therefore does not prove equality; operator== does.
    EXPECT_TRUE(differences(none, first).empty());
    EXPECT_EQ(none.toJson(), "{\n  \"captured\": false,\n  \"values\": []\n}\n");

    qv_glLineWidth(1);
    qv_glMatrixMode(GL_MODELVIEW);
    qv_glClientActiveTexture(GL_TEXTURE0);
    qv_glActiveTexture(GL_TEXTURE0);
    EXPECT_EQ(err_.text(), "");
}

TEST_F(StateSnapshotGLTest, ANaNDiffersAlsoFromItselfAndIsNullInJSON) {
    // NaN compares unequal to itself, so comparing by value reports this element even between a
    // snapshot and itself. The other three colour elements compare equal, which leaves one
    // difference.
    qv_glColor4f(std::nanf(""), 0, 0, 1);
    const StateSnapshot snapshot = StateSnapshot::capture();
    const std::vector<StateDifference> found = differences(snapshot, snapshot);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].label, "GL_CURRENT_COLOR[0]");
    EXPECT_FALSE(snapshot == snapshot);
    // JSON has no NaN, so the number becomes null while the text keeps the printed form. That form
    // is taken from the difference itself because C libraries spell NaN differently. 2816 is
    // GL_CURRENT_COLOR in decimal.
    EXPECT_EQ(toJson(found),
              "[\n"
              "  {\n"
              "    \"label\": \"GL_CURRENT_COLOR[0]\",\n"
              "    \"group\": \"basic\",\n"
              "    \"qualifier\": null,\n"
              "    \"enumerant\": 2816,\n"
              "    \"before\": {\n"
              "      \"numbers\": [\n"
              "        null\n"
              "      ],\n"
              "      \"text\": \"" + found[0].beforeText + "\"\n"
              "    },\n"
              "    \"after\": {\n"
              "      \"numbers\": [\n"
              "        null\n"
              "      ],\n"
              "      \"text\": \"" + found[0].afterText + "\"\n"
              "    },\n"
              "    \"line\": \"" + found[0].line + "\"\n"
              "  }\n"
              "]\n");
    EXPECT_EQ(toJson({}), "[]\n");
    qv_glColor4f(1, 1, 1, 1);
}

TEST_F(StateSnapshotGLTest, TheSnapshotsJSONHoldsEveryValue) {
    const StateSnapshot snapshot = StateSnapshot::capture();
    const std::string json = snapshot.toJson();
    const std::vector<StateValue> values = snapshot.values();
    const std::string start = "{\n  \"captured\": true,\n  \"values\": [\n    {";
    EXPECT_EQ(json.compare(0, start.size(), start), 0) << json.substr(0, 80);
    std::size_t objects = 0;
    // Each value object has one "label" key, so counting the keys counts the objects. Searching on
    // from at + 1 steps past the match just found.
    for (std::size_t at = json.find("\"label\": "); at != std::string::npos; at = json.find("\"label\": ", at + 1)) {
        ++objects;
    }
    EXPECT_EQ(objects, values.size());
    // Enumerants are written in decimal: 2849 is GL_LINE_WIDTH, 10243 is GL_TEXTURE_WRAP_T, and
    // 10497 is GL_REPEAT, the initial wrap mode. A width of 1 is the number 1 but the text
    // "1.000000".
    const char* const expected[] = {
        "      \"label\": \"GL_LINE_WIDTH\",\n      \"group\": \"basic\",\n      \"qualifier\": null,\n"
        "      \"enumerant\": 2849,\n      \"numbers\": [\n        1\n      ],\n      \"text\": \"1.000000\"\n",
        "      \"label\": \"GL_LIGHT0 GL_DIFFUSE\",\n      \"group\": \"light\",\n      \"qualifier\": \"GL_LIGHT0\",\n",
        "      \"label\": \"Tex Unit 3: GL_TEXTURE_WRAP_T[i]\",\n      \"group\": \"texture\",\n"
        "      \"qualifier\": \"GL_TEXTURE3\",\n      \"enumerant\": 10243,\n      \"numbers\": [\n        10497\n      ],\n",
    };
    for (const char* part : expected) EXPECT_NE(json.find(part), std::string::npos) << part;
}

}  // namespace
}  // namespace qvGL::test
