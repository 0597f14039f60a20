// SPDX-License-Identifier: MIT
#include <qvGL/state/detail/SnapshotRecords.h>

#include <algorithm>

#include <qvGL/state/detail/BasicStateValues.h>
#include <qvGL/state/detail/ClipPlaneStateTable.h>
#include <qvGL/state/detail/LightStateTable.h>
#include <qvGL/state/detail/MaterialStateTable.h>
#include <qvGL/state/detail/TextureStateTable.h>

namespace qvGL::detail {

// Walks a snapshot's records and hands a visitor one ValueSite per compared value, saying where
// its numbers lie and how its difference line is written. Sites carry byte offsets from the start
// of SnapshotRecords, not pointers, so a visitor can apply one site to two snapshots. The record
// contents consulted here only decide how far the walk goes: the multitexture flag, the number of
// lights and the number of units. The group numbers 0 to 4 passed to site() index this array, so
// its order must match them.
const char* const kSnapshotGroups[kSnapshotGroupCount] = {"basic", "light", "clipPlane", "material", "texture"};

namespace {

const char* const kUnitNames[kRecordedUnitCount] = {"GL_TEXTURE0", "GL_TEXTURE1", "GL_TEXTURE2", "GL_TEXTURE3"};
// A longer array would still compile with four initializers and leave null names at its end.
static_assert(kRecordedUnitCount == 4, "one name per recorded unit");

// The texture units' own values are read by the snapshot, not by a capsule,
// and are written as the basic capsule writes an integer.
constexpr const char kUnitLine[] = "%s Differs: Stored: %d vs Current State %d\n";

ValueKind kindOf(FieldType type) {
    switch (type) {
    case FieldType::kBool: return ValueKind::kBool;
    case FieldType::kInt: return ValueKind::kInt;
    case FieldType::kFloat: break;
    }
    return ValueKind::kFloat;
}

// Everything but Int counts as float.
ValueKind kindOf(TextureValue type) { return type == TextureValue::Int ? ValueKind::kInt : ValueKind::kFloat; }

ValueSite site(int group, ValueKind kind, int count, std::size_t offset, unsigned int enumerant, const char* line,
               Lead lead, int number, const char* name, const char* qualifier) {
    // No basic row, unit or element; basicValues fills these three in for its own sites.
    return ValueSite{group, kind, count, offset, enumerant, line, lead, number, name, qualifier, nullptr, -1, -1};
}

void basicValues(void (*visit)(const ValueSite&, void*), void* context, const SnapshotRecords& records) {
    constexpr std::size_t base = offsetof(SnapshotRecords, basic);
    forEachBasicValue([&](const FieldRow& row, int unit, int element, std::size_t offset) {
        // These rules cover one enumerant per element, so element 2 is reported as row.state + 2;
        // other rows keep row.state itself.
        bool perElement = row.rule == Rule::kQueryPerElement || row.rule == Rule::kLightEnables;
        const char* qualifier = nullptr;
        // A negative unit means the value belongs to no texture unit. The element rules are tested
        // afterwards, so their names replace a unit's.
        if (unit >= 0) qualifier = kUnitNames[unit];
        if (row.rule == Rule::kLightEnables) qualifier = kLightNames[element].name;
        if (row.rule == Rule::kQueryPerElement) qualifier = kClipPlaneNames[element].name;
        // The offset passed in counts from the start of the basic record; base moves it to the
        // start of SnapshotRecords.
        ValueSite s = site(0, kindOf(row.type), 1, base + offset, row.state + (perElement ? element : 0),
                           basicDifferenceLine(row), Lead::kBasic, 0, nullptr, qualifier);
        s.basicRow = &row;
        s.basicUnit = unit;
        s.basicElement = element;
        visit(s, context);
    });
    // The two selectors are recorded only with multitexture, so without it they give no sites.
    if (!records.multitexture) return;
    visit(site(0, ValueKind::kInt, 1, offsetof(SnapshotRecords, activeUnit), GL_ACTIVE_TEXTURE, kUnitLine,
               Lead::kName, 0, "GL_ACTIVE_TEXTURE", nullptr),
          context);
    visit(site(0, ValueKind::kInt, 1, offsetof(SnapshotRecords, clientActiveUnit), GL_CLIENT_ACTIVE_TEXTURE,
               kUnitLine, Lead::kName, 0, "GL_CLIENT_ACTIVE_TEXTURE", nullptr),
          context);
}

// A parameter table's item `item` (light or face) at `base`, as
// parameterEntry finds it.
std::size_t parameterOffset(std::size_t base, const ParameterRow& row, int item) {
    // For a row of 3 floats, item 2 starts 4 * 3 * 2 = 24 bytes into the field.
    return base + row.offset + sizeof(float) * row.count * item;
}

std::size_t textureOffset(const SnapshotRecords& records, const TextureField& field, int unit, int coordinate) {
    auto& record = const_cast<TextureStateMiniStruct&>(records.texture);  // only its address is taken
    auto* entry = static_cast<const char*>(textureEntry(record, field, unit, coordinate));
    // The entry's distance from the start of the texture record, plus that record's own place in
    // SnapshotRecords.
    return offsetof(SnapshotRecords, texture) + (entry - reinterpret_cast<const char*>(&record));
}

}  // namespace

void forEachSnapshotValue(const SnapshotRecords& records, void (*visit)(const ValueSite& site, void* context),
                          void* context) {
    basicValues(visit, context, records);

    // Keeps the index inside the light arrays and kLightNames: a count of 10 walks 8 lights, a
    // negative one none.
    const int lights = std::clamp(records.lights.numberOfLights, 0, LightStateMiniStruct::kMaxLights);
    for (int i = 0; i < lights; ++i) {
        for (const ParameterRow& row : kLightParameters) {
            visit(site(1, ValueKind::kFloat, row.count, parameterOffset(offsetof(SnapshotRecords, lights), row, i),
                       row.pname, row.differenceLine, Lead::kName, 0, kLightNames[i].name, kLightNames[i].name),
                  context);
        }
    }

    for (int p = 0; p < ClipPlaneStateMiniStruct::kPlanes; ++p) {
        // Four doubles per plane: plane 2 starts 64 bytes into the record.
        std::size_t offset = offsetof(SnapshotRecords, clipPlanes) + sizeof(double) * 4 * p;
        visit(site(2, ValueKind::kDouble, 4, offset, kClipPlaneNames[p].value, kClipPlaneDifferenceLine, Lead::kName,
                   0, kClipPlaneNames[p].name, kClipPlaneNames[p].name),
              context);
    }

    for (int f = 0; f < MaterialStateMiniStruct::kFaces; ++f) {
        // Table order, with emission before shininess, not kMaterialReadingOrder.
        for (const ParameterRow& row : kMaterialParameters) {
            visit(site(3, ValueKind::kFloat, row.count,
                       parameterOffset(offsetof(SnapshotRecords, materials), row, f), row.pname, row.differenceLine,
                       Lead::kName, 0, kFaceNames[f].name, kFaceNames[f].name),
                  context);
        }
    }

    // The texture comparison: the environment, then per coordinate the
    // generation of the units the reading visited (units 1 to 3, then unit
    // 0), then the parameters of all four units.
    auto texture = [&](const TextureField& field, int unit, int coordinate, Lead lead) {
        // The environment is visited once, with unit 0 as a mere placeholder, so it gets no unit
        // name.
        const char* qualifier = field.group == TextureGroup::Environment ? nullptr : kUnitNames[unit];
        visit(site(4, kindOf(field.type), field.count, textureOffset(records, field, unit, coordinate), field.pname,
                   field.differenceLine, lead, unit, kTextureCoordinateNames[coordinate].name, qualifier),
              context);
    };
    for (const TextureField& field : kTextureFields) {
        if (field.group == TextureGroup::Environment) texture(field, 0, 0, Lead::kNone);
    }
    // The lower bound of 1 also keeps k % units below from dividing by zero.
    const int units = std::clamp(records.units, 1, kRecordedUnitCount);
    for (int c = 0; c < TextureStateMiniStruct::kCoordinates; ++c) {
        for (int k = 1; k <= units; ++k) {
            // With 4 units, k = 1, 2, 3, 4 gives 1, 2, 3, 0; with 1 unit, only 0.
            int n = k % units;  // 1 .. units - 1, then 0
            for (const TextureField& field : kTextureFields) {
                if (field.group == TextureGroup::Generation) texture(field, n, c, Lead::kNumberName);
            }
        }
    }
    // Bounded by the record's size, not by units, so the number of parameter sites is the same for
    // every snapshot.
    for (int n = 0; n < TextureStateMiniStruct::kUnits; ++n) {
        for (const TextureField& field : kTextureFields) {
            if (field.group == TextureGroup::Parameter) texture(field, n, 0, Lead::kNumber);
        }
    }
}

}  // namespace qvGL::detail
