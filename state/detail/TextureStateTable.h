// SPDX-License-Identifier: MIT
#pragma once
// The fields of the texture capsule's record, in the order it prints and
// compares them, with the lines it writes for each; the order it reads and
// puts them back in; and the names of the four texture coordinates.

#include <cstddef>

#include <qvGL/state/TextureStateMiniStruct.h>
#include <qvGL/state/detail/CapsuleLines.h>

namespace qvGL::detail {

// Which GL calls reach a field, and what an entry of it is per.
enum class TextureGroup {
    Environment,  // glGetTexEnv / glTexEnv of the active unit; one entry
    Generation,   // glGetTexGen / glTexGen of a coordinate; an entry per unit and coordinate
    Parameter,    // glGetTexParameter / glTexParameter of a unit's target; an entry per unit
};

enum class TextureValue { Int, Float };

// Leading arguments of the lines, by group. Environment: none. Generation:
// print the coordinate's name; difference the unit number, then the
// coordinate's name. Parameter: the unit number.
struct TextureField {
    TextureGroup group;
    unsigned int pname;
    TextureValue type;
    int count;           // values per entry: 4 or 1
    std::size_t offset;  // of the field in TextureStateMiniStruct
    bool restored;       // put back by the reset
    const char* printLine;
    const char* differenceLine;
};

inline constexpr int kTextureFieldCount = 12;
extern const TextureField kTextureFields[kTextureFieldCount];

// Reading and putting back: indexes into kTextureFields (the environment mode
// before its colour, the border colour before priority and residency).
extern const int kTextureReadingOrder[kTextureFieldCount];

// GL_S, GL_T, GL_R, GL_Q with their names, coordinate c at index c.
extern const StateName kTextureCoordinateNames[TextureStateMiniStruct::kCoordinates];

// The entry of unit `unit` and coordinate `coordinate` as the field's group
// has it (the environment ignores both, a parameter the coordinate).
inline void* textureEntry(TextureStateMiniStruct& record, const TextureField& field, int unit, int coordinate) {
    int slot = 0;
    if (field.group == TextureGroup::Generation) slot = unit * TextureStateMiniStruct::kCoordinates + coordinate;
    if (field.group == TextureGroup::Parameter) slot = unit;
    std::size_t size = field.type == TextureValue::Int ? sizeof(int) : sizeof(float);
    return reinterpret_cast<char*>(&record) + field.offset + slot * field.count * size;
}

}  // namespace qvGL::detail
