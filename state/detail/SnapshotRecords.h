// SPDX-License-Identifier: MIT
#pragma once
// What a state snapshot holds: the five capsules' records as one reading
// filled them, and what that reading found about the texture units, and the
// walk over its values in the capsules' comparison order.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include <qvGL/state/BasicStateStruct.h>
#include <qvGL/state/ClipPlaneStateMiniStruct.h>
#include <qvGL/state/LightStateMiniStruct.h>
#include <qvGL/state/MaterialStateMiniStruct.h>
#include <qvGL/state/TextureStateMiniStruct.h>

namespace qvGL::detail {

struct FieldRow;

struct SnapshotRecords {
    BasicStateStruct basic{};
    LightStateMiniStruct lights;  // reads GL_MAX_LIGHTS when made
    ClipPlaneStateMiniStruct clipPlanes;
    MaterialStateMiniStruct materials;
    TextureStateMiniStruct texture;
    int activeUnit = 0;        // GL_ACTIVE_TEXTURE, with multitexture
    int clientActiveUnit = 0;  // GL_CLIENT_ACTIVE_TEXTURE, with multitexture
    bool multitexture = false;
    int units = 1;  // texture units the reading visited, unit 0 included
};

enum class ValueKind : std::uint8_t { kBool, kInt, kFloat, kDouble };

// The leading arguments of a value's difference line before its numbers.
enum class Lead : std::uint8_t {
    kNone,        // the texture environment
    kName,        // light, clip plane, face, or the unit names' own label
    kNumber,      // a texture unit's parameters
    kNumberName,  // a texture unit and coordinate's generation
    kBasic,       // the basic label of basicRow, basicUnit, basicElement
};

// One value as a capsule compares it: `count` numbers of `kind` at `offset`
// in SnapshotRecords.
struct ValueSite {
    int group;  // index into kSnapshotGroups
    ValueKind kind;
    int count;
    std::size_t offset;
    unsigned int enumerant;
    const char* line;  // the capsule's difference line
    Lead lead;
    int number;
    const char* name;
    const char* qualifier;  // or null
    const FieldRow* basicRow;
    int basicUnit;
    int basicElement;
};

inline constexpr int kSnapshotGroupCount = 5;
extern const char* const kSnapshotGroups[kSnapshotGroupCount];

// visit(site) for every value of `records`, in the capsules' comparison order.
void forEachSnapshotValue(const SnapshotRecords& records, void (*visit)(const ValueSite& site, void* context),
                          void* context);

template <class Visit>
void forEachSnapshotValue(const SnapshotRecords& records, Visit&& visit) {
    forEachSnapshotValue(
        records, [](const ValueSite& site, void* context) { (*static_cast<std::remove_reference_t<Visit>*>(context))(site); }, &visit);
}

}  // namespace qvGL::detail
