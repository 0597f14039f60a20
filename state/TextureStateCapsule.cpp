// SPDX-License-Identifier: MIT
#include <qvGL/state/TextureStateCapsule.h>

#include <cstdio>

#include <qvGL/gl/Capabilities.h>
#include <qvGL/gl/entry_points.h>
#include <qvGL/state/detail/AllAttribBits.h>
#include <qvGL/state/detail/CapsuleGate.h>
#include <qvGL/state/detail/CapsuleReading.h>
#include <qvGL/state/detail/ErrorBracket.h>
#include <qvGL/state/detail/TextureStateTable.h>
#include <qvGL/state/detail/TextureUnits.h>

namespace qvGL {

using detail::kTextureCoordinateNames;
using detail::kTextureFields;
using detail::kTextureReadingOrder;
using detail::TextureField;
using detail::textureEntry;
using detail::TextureGroup;
using detail::TextureValue;

namespace {

// Reads, prints, compares and puts back the texture environment, coordinate generation and texture
// parameters through one table of fields. A walk picks the fields of one group, the table entry
// says where a value lies in the record and which GL name it has, and a small access table picks
// the getter or setter. Capturing fills `stored`, which comparing sets against a fresh reading in
// `current` and which resetting writes back, so a capture has to come first. Environment work is
// done before the unit walks, because those walks change the active unit.
constexpr int kUnits = TextureStateMiniStruct::kUnits;
static_assert(kUnits == detail::kRecordedUnitCount, "the record holds the units the walk visits");
constexpr int kCoordinates = TextureStateMiniStruct::kCoordinates;

// `visit` for each field of `group`, in reading (and putting-back) order or
// in printing (and comparing) order.
template <class Visit>
void inReadingOrder(TextureGroup group, Visit visit) {
    // The order array holds indices into kTextureFields. Filtering by group keeps their relative
    // order, so one array serves all three groups.
    for (int index : kTextureReadingOrder) {
        if (kTextureFields[index].group == group) visit(kTextureFields[index]);
    }
}

template <class Visit>
void inPrintingOrder(TextureGroup group, Visit visit) {
    // The table's own order is the order of the output lines, so moving a row in kTextureFields
    // moves its line in the print and in the comparison.
    for (const TextureField& field : kTextureFields) {
        if (field.group == group) visit(field);
    }
}

template <class Visit>
void onEachUnit(Visit&& visit) {
    // `visit` receives the unit number with that unit already active, so GL calls inside it reach
    // that unit. The walk moves the active unit, and a caller that needs the old one must save it
    // itself.
    detail::forEachRecordedUnit(qv_glActiveTexture, visit);
}

// The target whose parameters the active unit's entries hold, from the live
// enable: a unit with GL_TEXTURE_1D enabled samples its 1D texture.
GLenum liveTarget() {
    GLboolean oneD = GL_FALSE;
    // The query answers for the active unit, so the unit must be selected before this is called.
    // If it fails, `oneD` keeps GL_FALSE and the 2D target is used.
    qv_glGetBooleanv(GL_TEXTURE_1D, &oneD);
    return oneD ? GL_TEXTURE_1D : GL_TEXTURE_2D;
}

// How one group's fields are read and put back: the capsule's bracketed
// getters and setters, all taking the group's first argument (the
// coordinate, the target, or nothing for the environment), in group order.
struct TextureAccess {
    void (*getInt)(unsigned int first, unsigned int pname, int* values);
    void (*getFloat)(unsigned int first, unsigned int pname, float* values);
    void (*setInt)(unsigned int first, unsigned int pname, int* values);
    void (*setFloat)(unsigned int first, unsigned int pname, float* values);
};

// Indexed by TextureGroup. The environment functions take no first argument, so small lambdas drop
// it to fit the shared signature; the other two groups fit as they are.
const TextureAccess kTextureAccess[] = {
    {[](unsigned int, unsigned int pname, int* values) { TextureStateCapsule::getGLIntTexEnvState(pname, values); },
     [](unsigned int, unsigned int pname, float* values) { TextureStateCapsule::getGLFloatTexEnvState(pname, values); },
     [](unsigned int, unsigned int pname, int* values) { TextureStateCapsule::setGLIntTexEnvState(pname, values); },
     [](unsigned int, unsigned int pname, float* values) { TextureStateCapsule::setGLFloatTexEnvState(pname, values); }},
    {TextureStateCapsule::getGLIntTexGenState, TextureStateCapsule::getGLFloatTexGenState,
     TextureStateCapsule::setGLIntTexGenState, TextureStateCapsule::setGLFloatTexGenState},
    {TextureStateCapsule::getGLIntTexParameterState, TextureStateCapsule::getGLFloatTexParameterState,
     TextureStateCapsule::setGLIntTexParameterState, TextureStateCapsule::setGLFloatTexParameterState},
};
static_assert(int(TextureGroup::Environment) == 0 && int(TextureGroup::Generation) == 1 &&
                  int(TextureGroup::Parameter) == 2,
              "kTextureAccess is in group order");

enum class Direction { kRead, kWrite };

// One field's entry of unit `unit` and coordinate `coordinate` read from GL
// or put back, for the parameters of `target`.
void accessField(Direction direction, TextureStateMiniStruct& record, const TextureField& field, int unit,
                 int coordinate, GLenum target) {
    // Fields that can only be queried, such as residency, are read, printed and compared but
    // skipped here when writing.
    if (direction == Direction::kWrite && !field.restored) return;
    const TextureAccess& access = kTextureAccess[static_cast<int>(field.group)];
    // Generation calls are addressed by coordinate name, the others by target. For the environment
    // the value passed is dropped by the lambdas, which is why callers may give 0.
    unsigned int first = field.group == TextureGroup::Generation ? kTextureCoordinateNames[coordinate].value : target;
    // The entry is untyped, so `field.type` must agree with the record member it points into: the
    // casts below rely on it, and a wrong type would reinterpret the bits.
    void* entry = textureEntry(record, field, unit, coordinate);
    if (field.type == TextureValue::Int) {
        (direction == Direction::kRead ? access.getInt : access.setInt)(first, field.pname, static_cast<int*>(entry));
    } else {
        (direction == Direction::kRead ? access.getFloat : access.setFloat)(first, field.pname,
                                                                            static_cast<float*>(entry));
    }
}

void readField(TextureStateMiniStruct& record, const TextureField& field, int unit, int coordinate, GLenum target) {
    accessField(Direction::kRead, record, field, unit, coordinate, target);
}

void writeField(TextureStateMiniStruct& record, const TextureField& field, int unit, int coordinate, GLenum target) {
    accessField(Direction::kWrite, record, field, unit, coordinate, target);
}

// `lead` holds what goes to the line besides the values: nothing for the environment, the
// coordinate name for generation and the unit number for parameters. It has to fit the field's
// printLine.
template <class... Lead>
void printField(TextureStateMiniStruct& record, const TextureField& field, int unit, int coordinate, Lead... lead) {
    void* entry = textureEntry(record, field, unit, coordinate);
    if (field.type == TextureValue::Int) {
        detail::writeValues(field.printLine, static_cast<const int*>(entry), field.count, lead...);
    } else {
        detail::writeValues(field.printLine, static_cast<const float*>(entry), field.count, lead...);
    }
}

// Works like printField on two records, but with differenceLine. For generation the lead is the
// unit and then the coordinate name, whereas printing passes the name alone.
template <class... Lead>
void compareField(TextureStateMiniStruct& stored, TextureStateMiniStruct& current, const TextureField& field,
                  int unit, int coordinate, Lead... lead) {
    void* s = textureEntry(stored, field, unit, coordinate);
    void* c = textureEntry(current, field, unit, coordinate);
    if (field.type == TextureValue::Int) {
        detail::compareValues(field.differenceLine, static_cast<const int*>(s), static_cast<const int*>(c),
                              field.count, lead...);
    } else {
        detail::compareValues(field.differenceLine, static_cast<const float*>(s), static_cast<const float*>(c),
                              field.count, lead...);
    }
}

}  // namespace

// The zeros come from the records' own constructor, so a comparison made before the first capture
// sets the live state against zeros.
TextureStateCapsule::TextureStateCapsule() = default;

// `values` needs room for what `pname` returns: four floats for GL_TEXTURE_ENV_COLOR, one for the
// mode.
void TextureStateCapsule::getGLFloatTexEnvState(unsigned int pname, float* values) {
    detail::bracketed(detail::kGetTexEnvLines, [&] { qv_glGetTexEnvfv(GL_TEXTURE_ENV, pname, values); });
}

void TextureStateCapsule::setGLFloatTexEnvState(unsigned int pname, float* values) {
    detail::bracketed(detail::kTexEnvLines, [&] { qv_glTexEnvfv(GL_TEXTURE_ENV, pname, values); });
}

// Meant for enumerants such as the mode. GL scales colour components to the integer range when
// they are asked for as integers, so the colour should go through the float version.
void TextureStateCapsule::getGLIntTexEnvState(unsigned int pname, int* values) {
    detail::bracketed(detail::kGetTexEnvLines, [&] { qv_glGetTexEnviv(GL_TEXTURE_ENV, pname, values); });
}

void TextureStateCapsule::setGLIntTexEnvState(unsigned int pname, int* values) {
    detail::bracketed(detail::kTexEnvLines, [&] { qv_glTexEnviv(GL_TEXTURE_ENV, pname, values); });
}

void TextureStateCapsule::getGLFloatTexGenState(unsigned int coord, unsigned int pname, float* values) {
    detail::bracketed(detail::kGetTexGenLines, [&] { qv_glGetTexGenfv(coord, pname, values); });
}

void TextureStateCapsule::setGLFloatTexGenState(unsigned int coord, unsigned int pname, float* values) {
    detail::bracketed(detail::kTexGenLines, [&] { qv_glTexGenfv(coord, pname, values); });
}

void TextureStateCapsule::getGLIntTexGenState(unsigned int coord, unsigned int pname, int* values) {
    detail::bracketed(detail::kGetTexGenLines, [&] { qv_glGetTexGeniv(coord, pname, values); });
}

void TextureStateCapsule::setGLIntTexGenState(unsigned int coord, unsigned int pname, int* values) {
    detail::bracketed(detail::kTexGenLines, [&] { qv_glTexGeniv(coord, pname, values); });
}

// Acts on the texture bound to `target` on the active unit, so the unit has to be selected first.
void TextureStateCapsule::getGLFloatTexParameterState(unsigned int target, unsigned int pname, float* values) {
    detail::bracketed(detail::kGetTexParameterLines, [&] { qv_glGetTexParameterfv(target, pname, values); });
}

void TextureStateCapsule::setGLFloatTexParameterState(unsigned int target, unsigned int pname, float* values) {
    detail::bracketed(detail::kTexParameterLines, [&] { qv_glTexParameterfv(target, pname, values); });
}

void TextureStateCapsule::getGLIntTexParameterState(unsigned int target, unsigned int pname, int* values) {
    detail::bracketed(detail::kGetTexParameterLines, [&] { qv_glGetTexParameteriv(target, pname, values); });
}

void TextureStateCapsule::setGLIntTexParameterState(unsigned int target, unsigned int pname, int* values) {
    detail::bracketed(detail::kTexParameterLines, [&] { qv_glTexParameteriv(target, pname, values); });
}

// No glFinish and no attribute push: the callers that need them bracket it.
void TextureStateCapsule::copyTextureStateToStruct(TextureStateMiniStruct* record) {
    // With the gate closed the record keeps its earlier contents.
    if (!detail::gateOpen("qvGL::TextureStateCapsule::copyTextureStateToStruct()")) return;
    detail::readTextureState(*record);
}

// Has no gate of its own, so the caller must have checked it. Units the walk does not visit keep
// their old entries in `record`.
void detail::readTextureState(TextureStateMiniStruct& record) {
    // Must stay ahead of the unit walks: the environment is that of the unit active at the call,
    // and the walks select others. The unit, coordinate and target arguments are unused for this
    // group.
    inReadingOrder(TextureGroup::Environment, [&](const TextureField& field) { readField(record, field, 0, 0, 0); });
    for (int c = 0; c < kCoordinates; ++c) {
        onEachUnit([&](int n) {
            inReadingOrder(TextureGroup::Generation,
                           [&](const TextureField& field) { readField(record, field, n, c, 0); });
        });
    }
    onEachUnit([&](int n) {
        // Asked inside the walk because each unit has its own enable: unit 0 may be read through
        // its 2D target and unit 1 through its 1D target.
        GLenum target = liveTarget();
        inReadingOrder(TextureGroup::Parameter,
                       [&](const TextureField& field) { readField(record, field, n, 0, target); });
    });
}

// Makes no unit walk, since it needs only the record. The 78 lines are 2 for the environment, 3
// fields x 4 coordinates x 4 units = 48 for generation, and 7 fields x 4 units = 28 for
// parameters.
void TextureStateCapsule::printTextureState(TextureStateMiniStruct* record) {
    if (!detail::gateOpen("qvGL::TextureStateCapsule::printTextureState()")) return;
    inPrintingOrder(TextureGroup::Environment,
                    [&](const TextureField& field) { printField(*record, field, 0, 0); });
    for (int c = 0; c < kCoordinates; ++c) {
        for (int n = 0; n < kUnits; ++n) {
            inPrintingOrder(TextureGroup::Generation, [&](const TextureField& field) {
                printField(*record, field, n, c, kTextureCoordinateNames[c].name);
            });
        }
    }
    for (int n = 0; n < kUnits; ++n) {
        inPrintingOrder(TextureGroup::Parameter, [&](const TextureField& field) { printField(*record, field, n, 0, n); });
    }
}

void TextureStateCapsule::captureTextureState() {
    // Checked here as well as in the copy, so that a message from a closed gate carries the name
    // of the operation the caller used.
    if (!detail::gateOpen("qvGL::TextureStateCapsule::captureTextureState()")) return;
    copyTextureStateToStruct(&stored);
}

void TextureStateCapsule::compareToTextureState() {
    if (!detail::gateOpen("qvGL::TextureStateCapsule::compareToTextureState()")) return;
    // Pushed before the reading, which would otherwise leave unit 0 active. Nothing between here
    // and the pop may return early, or the attribute stack stays one level deeper.
    qv_glPushAttrib(detail::kAllAttribBits);
    std::fprintf(stderr, "Starting Standard OpenGL1.1 glTexEnv(), glTexParameter() and glTexGen() Comparisons:\n");
    copyTextureStateToStruct(&current);
    inPrintingOrder(TextureGroup::Environment,
                    [&](const TextureField& field) { compareField(stored, current, field, 0, 0); });
    // The unit switches follow the reading's, though the records alone are compared.
    for (int c = 0; c < kCoordinates; ++c) {
        onEachUnit([&](int n) {
            inPrintingOrder(TextureGroup::Generation, [&](const TextureField& field) {
                compareField(stored, current, field, n, c, n, kTextureCoordinateNames[c].name);
            });
        });
    }
    // Plain loop over the records; no unit has to be active to compare values already read.
    for (int n = 0; n < kUnits; ++n) {
        inPrintingOrder(TextureGroup::Parameter,
                        [&](const TextureField& field) { compareField(stored, current, field, n, 0, n); });
    }
    // Has to follow the last unit walk, as it brings back the unit that was active on entry.
    qv_glPopAttrib();
    std::fprintf(stderr, "Finished Standard OpenGL1.1 glTexEnv(), glTexParameter() and glTexGen() Comparisons.\n");
}

void TextureStateCapsule::printCapturedTextureState() {
    if (!detail::gateOpen("qvGL::TextureStateCapsule::printCapturedTextureState()")) return;
    printTextureState(&stored);
}

void TextureStateCapsule::printCurrentTextureState() {
    if (!detail::gateOpen("qvGL::TextureStateCapsule::printCurrentTextureState()")) return;
    // Overwrites `current`, including the result of an earlier comparison; `stored` is untouched.
    copyTextureStateToStruct(&current);
    printTextureState(&current);
}

void TextureStateCapsule::resetTextureState() {
    if (!detail::gateOpen("qvGL::TextureStateCapsule::resetTextureState()")) return;
    // Written first, while the unit active at the call is still selected; after the walks it would
    // land on another unit.
    inReadingOrder(TextureGroup::Environment,
                   [&](const TextureField& field) { writeField(stored, field, 0, 0, 0); });
    for (int c = 0; c < kCoordinates; ++c) {
        onEachUnit([&](int n) {
            inReadingOrder(TextureGroup::Generation,
                           [&](const TextureField& field) { writeField(stored, field, n, c, 0); });
        });
    }
    onEachUnit([&](int n) {
        // The target follows the enable as it is now, not as it was at capture. Enables and
        // bindings should therefore be back in their captured state before this runs, since the
        // parameters are written into whichever texture object is bound.
        GLenum target = liveTarget();
        inReadingOrder(TextureGroup::Parameter,
                       [&](const TextureField& field) { writeField(stored, field, n, 0, target); });
    });
}

}  // namespace qvGL
