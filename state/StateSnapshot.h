// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// Fixed-function GL state as data: every value the five state capsules read
/// (basic state, lights, clip planes, materials, texture units), taken in one
/// call, kept, compared and written as JSON, for an application's own tests.
/// Unlike the capsules it does not depend on TOLVEN_DEBUG and prints nothing
/// but GL error lines and its refusal.
///
///     qvGL::StateSnapshot before = qvGL::StateSnapshot::capture();
///     drawScene();
///     for (const qvGL::StateDifference& d : qvGL::differences(before, qvGL::StateSnapshot::capture()))
///         std::printf("%s\n", d.line.c_str());

#include <memory>
#include <string>
#include <vector>

#include <qvGL/base/Export.h>
#include <qvGL/state/StateDifference.h>
#include <qvGL/state/StateValue.h>

namespace qvGL {

namespace detail {
struct SnapshotRecords;
}

/// Every value the five state capsules read, taken at once as data (see the file's description).
class QVGL_API StateSnapshot {
public:
    /// Not captured: no values. No GL call.
    StateSnapshot();

    /// Reads the state of the context current on this thread, with the
    /// capsules' own queries (each between glGetError probes that write a
    /// line to standard error for an error they find, the application's own
    /// pending error included), in their order: basic, light, clip-plane,
    /// material, texture. With the multitexture capability the active and
    /// the client active texture unit are read too, and both are left as
    /// found; nothing else is changed. No glFinish and no attribute push:
    /// GL answers state queries in command order, so the values are those
    /// the commands issued so far set, whether or not their rendering is
    /// done; captureAfterFinish waits for it first (glFinish) for those who
    /// want the capsules' timing. Refused, with one line on standard error
    /// naming the operation and a snapshot that is not captured, without a
    /// current context and on a context without fixed-function state (a core
    /// profile, a forward-compatible context).
    static StateSnapshot capture();
    /// capture(), after a glFinish.
    static StateSnapshot captureAfterFinish();

    /// Whether the snapshot holds values (false when made empty or refused).
    bool captured() const { return records_ != nullptr; }

    /// Every value, in the capsules' comparison order; empty when not captured.
    std::vector<StateValue> values() const;

    /// {"captured": true, "values": [{"label", "group", "qualifier",
    /// "enumerant", "numbers", "text"}, ...]}; a NaN or infinite number is null.
    std::string toJson() const;

    /// Equal when no value differs (a NaN differs from everything, itself
    /// included, as in the capsules) and both are captured or neither is.
    bool operator==(const StateSnapshot& other) const;
    /// Not operator==.
    bool operator!=(const StateSnapshot& other) const { return !(*this == other); }

private:
    explicit StateSnapshot(std::shared_ptr<const detail::SnapshotRecords> records);
    static StateSnapshot read(bool finishFirst, const char* operation);
    friend QVGL_API std::vector<StateDifference> differences(const StateSnapshot& before, const StateSnapshot& after);

    /// Shared by copies: a snapshot never changes once taken.
    std::shared_ptr<const detail::SnapshotRecords> records_;
};

/// One entry per value that differs, in the capsules' comparison order, as
/// `before` was read (its lights and texture units). Empty when either
/// snapshot is not captured. Makes no GL call.
QVGL_API std::vector<StateDifference> differences(const StateSnapshot& before, const StateSnapshot& after);

/// [{"label", "group", "qualifier", "enumerant", "before": {"numbers",
/// "text"}, "after": {...}, "line"}, ...]
QVGL_API std::string toJson(const std::vector<StateDifference>& differences);

}  // namespace qvGL
