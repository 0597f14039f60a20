// SPDX-License-Identifier: MIT
#include <qvGL/state/StateLeakCheck.h>

#include <algorithm>
#include <new>

namespace qvGL {
namespace {

// The label itself, or one of its elements: "GL_CURRENT_COLOR" covers
// "GL_CURRENT_COLOR[2]".
bool labelCovers(const std::string& ignored, const std::string& label) {
    // A label shorter than the ignored one fails here, since compare stops at the label's end and
    // the lengths then differ. The index in the next line is therefore read only where the label
    // is longer.
    if (label.compare(0, ignored.size(), ignored) != 0) return false;
    // For the ignored "GL_CURRENT_COLOR" the label "GL_CURRENT_COLOR[2]" has '[' at index 16 and
    // is covered, while a longer name that goes on with another character is not. An ignored label
    // that ends in ']' covers itself alone. The call to back() needs a non-empty string, which
    // ignoreLabel guarantees by refusing an empty one.
    return label.size() == ignored.size() || (ignored.back() != ']' && label[ignored.size()] == '[');
}

// An empty qualifier cannot match by accident, because ignoreGroup turns an empty group away
// before it is stored.
bool inGroup(const std::string& group, const std::string& valueGroup, const std::string& qualifier) {
    return group == valueGroup || group == qualifier;
}

}  // namespace

StateLeakCheck::StateLeakCheck() : before_(StateSnapshot::capture()) {}

StateLeakCheck::StateLeakCheck(StateSnapshot before) : before_(std::move(before)) {}

bool StateLeakCheck::ignoreLabel(const std::string& label) {
    if (label.empty()) return false;
    try {
        // A snapshot that was refused has no values, so every label is answered with false.
        const std::vector<StateValue> values = before_.values();
        bool names = std::any_of(values.begin(), values.end(),
                                 [&](const StateValue& value) { return labelCovers(label, value.label); });
        // Stored only once a value has matched, so a misspelt label shows up as false instead of
        // silently ignoring nothing.
        if (names) labels_.push_back(label);
        return names;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool StateLeakCheck::ignoreGroup(const std::string& group) {
    if (group.empty()) return false;
    try {
        const std::vector<StateValue> values = before_.values();
        bool names = std::any_of(values.begin(), values.end(), [&](const StateValue& value) {
            return inGroup(group, value.group, value.qualifier);
        });
        if (names) groups_.push_back(group);
        return names;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool StateLeakCheck::ignored(const StateDifference& difference) const {
    for (const std::string& label : labels_) {
        if (labelCovers(label, difference.label)) return true;
    }
    for (const std::string& group : groups_) {
        if (inGroup(group, difference.group, difference.qualifier)) return true;
    }
    return false;
}

std::vector<StateDifference> StateLeakCheck::differences() const {
    if (refused()) return {};
    std::vector<StateDifference> found = qvGL::differences(before_, StateSnapshot::capture());
    // remove_if keeps the remaining entries in their order, so the result still follows the
    // capsules' comparison order.
    found.erase(std::remove_if(found.begin(), found.end(),
                               [&](const StateDifference& difference) { return ignored(difference); }),
                found.end());
    return found;
}

// Takes a new reading of the GL state on each call. Pass a list already taken to the overload to
// describe exactly those differences.
std::string StateLeakCheck::report() const { return report(differences()); }

std::string StateLeakCheck::report(const std::vector<StateDifference>& found) const {
    try {
        if (refused()) {
            return "qvGL::StateLeakCheck: no snapshot could be taken (no current context, or a context without "
                   "fixed-function state); nothing was compared\n";
        }
        std::string text;
        for (const StateDifference& difference : found) text += difference.line + "\n";
        return text;
    } catch (const std::bad_alloc&) {
        return {};
    }
}

}  // namespace qvGL
