// SPDX-License-Identifier: MIT
// Snapshots seen from the driver: without TOLVEN_DEBUG a capture makes the
// capsules' queries once each, with no glFinish, flush or attribute push
// unless asked to wait, and puts back the active unit it found; comparing,
// listing and writing JSON make no call at all.

#include <gtest/gtest.h>

#include <qvGL/state/StateSnapshot.h>

#include <string>
#include <vector>

#include "CapsuleFakeTest.h"

namespace fakegl {
namespace {

using qvGL::StateSnapshot;
using StateSnapshotFakeTest = CapsuleFakeTest;

int firstCall(const char* name) {
    for (size_t i = 0; i < calls().size(); ++i) {
        if (calls()[i].name == name) return int(i);
    }
    return -1;
}

TEST_F(StateSnapshotFakeTest, ACaptureQueriesEachValueOnceAndWaitsForNothing) {
    setInteger(GL_ACTIVE_TEXTURE, GL_TEXTURE2);
    const StateSnapshot snapshot = StateSnapshot::capture();
    ASSERT_TRUE(snapshot.captured());
    EXPECT_EQ(callCount("glFinish") + callCount("glFlush") + callCount("glPushAttrib") + callCount("glPopAttrib"), 0);
    EXPECT_EQ(callCount("glGetLightfv"), 8 * 10);
    EXPECT_EQ(callCount("glGetClipPlane"), 6);
    EXPECT_EQ(callCount("glGetMaterialfv"), 2 * 6);
    EXPECT_EQ(callCount("glGetTexEnvfv") + callCount("glGetTexEnviv"), 2) << "the environment of the active unit";
    ASSERT_FALSE(calls().empty());
    EXPECT_EQ(calls().back().name, "glActiveTexture");
    EXPECT_EQ(calls().back().args, (std::vector<Argument>{int32(GL_TEXTURE2)})) << "the unit it found";
    EXPECT_EQ(err_.text(), "");
}

TEST_F(StateSnapshotFakeTest, CaptureAfterFinishWaitsOnceBeforeItReads) {
    const StateSnapshot snapshot = StateSnapshot::captureAfterFinish();
    ASSERT_TRUE(snapshot.captured());
    EXPECT_EQ(callCount("glFinish"), 1);
    EXPECT_LT(firstCall("glFinish"), firstCall("glGetIntegerv"));
    EXPECT_LT(firstCall("glFinish"), firstCall("glGetError"));
}

TEST_F(StateSnapshotFakeTest, ComparingListingAndJSONMakeNoCall) {
    const StateSnapshot before = StateSnapshot::capture();
    setInteger(GL_LIST_BASE, 7);
    const StateSnapshot after = StateSnapshot::capture();
    clearRecords();
    const std::vector<qvGL::StateDifference> found = differences(before, after);
    EXPECT_FALSE(before == after);
    EXPECT_FALSE(before.values().empty());
    EXPECT_FALSE(before.toJson().empty());
    EXPECT_FALSE(toJson(found).empty());
    EXPECT_TRUE(calls().empty());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].line, "GL_LIST_BASE Differs: Stored: 0 vs Current State 7");
}

}  // namespace
}  // namespace fakegl
