// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// A scope check that a piece of drawing leaves the fixed-function GL state
/// as it found it, for an application's own tests:
///
///     qvGL::StateLeakCheck check;
///     drawScene();
///     EXPECT_TRUE(check.differences().empty()) << check.report();
///
/// A routine that may change some state by contract says so first:
///
///     check.ignoreLabel("GL_CURRENT_COLOR");   // all four elements
///     check.ignoreGroup("GL_TEXTURE2");        // everything of texture unit 2
///
/// Not gated by TOLVEN_DEBUG; makes no GL call but the snapshots' readings.

#include <string>
#include <vector>

#include <qvGL/base/Export.h>
#include <qvGL/state/StateDifference.h>
#include <qvGL/state/StateSnapshot.h>

namespace qvGL {

/// A scope check that drawing leaves the fixed-function state as it found it (see the file's description).
class QVGL_API StateLeakCheck {
public:
    /// Takes the snapshot to compare with: StateSnapshot::capture(), with its
    /// refusal (one line on standard error) where it has one.
    StateLeakCheck();
    /// Compares with the snapshot given instead.
    explicit StateLeakCheck(StateSnapshot before);

    /// Leaves out of every later result the values with this label, and for
    /// a label without an element those of its elements ("GL_CURRENT_COLOR"
    /// for "GL_CURRENT_COLOR[0]" to "[3]"). False, and nothing ignored, when
    /// no value of the snapshot has such a label.
    bool ignoreLabel(const std::string& label);
    /// Leaves out the values of a group: a capsule ("basic", "light",
    /// "clipPlane", "material", "texture") or a qualifier ("GL_TEXTURE2",
    /// "GL_LIGHT1", "GL_CLIP_PLANE0", "GL_BACK"). False, and nothing ignored,
    /// when it names no value of the snapshot.
    bool ignoreGroup(const std::string& group);

    /// Whether the snapshot could not be taken (no current context, or a
    /// context without fixed-function state): nothing is compared then, and
    /// report() says so.
    bool refused() const { return !before_.captured(); }

    /// The values that differ now from the snapshot, less those ignored, in
    /// the capsules' order: reads the current state (StateSnapshot::capture).
    /// Empty when refused.
    std::vector<StateDifference> differences() const;
    /// The differences as the capsules' lines, one per line; empty when there
    /// are none; the refusal when refused.
    std::string report() const;
    /// The same for differences already taken.
    std::string report(const std::vector<StateDifference>& found) const;

    /// The snapshot compared with.
    const StateSnapshot& before() const { return before_; }

private:
    bool ignored(const StateDifference& difference) const;

    StateSnapshot before_;
    std::vector<std::string> labels_;
    std::vector<std::string> groups_;
};

}  // namespace qvGL
