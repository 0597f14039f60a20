// SPDX-License-Identifier: MIT
#include <qvGL/state/MaterialStateCapsule.h>

#include <qvGL/gl/entry_points.h>
#include <qvGL/state/detail/AllAttribBits.h>
#include <qvGL/state/detail/CapsuleGate.h>
#include <qvGL/state/detail/CapsuleReading.h>
#include <qvGL/state/detail/ErrorBracket.h>
#include <qvGL/state/detail/MaterialStateTable.h>

namespace qvGL {

using detail::kFaceNames;
using detail::kMaterialParameters;
using detail::kMaterialReadingOrder;
using detail::parameterEntry;

// Keeps the front and back material in two records, `stored` for the snapshot and `current` for
// live readings, and moves values between them, GL and the printed output. One parameter table
// drives the work: each row gives the GL name, the number of values and the output lines, and
// parameterEntry finds the matching floats for a face. Printing and comparing follow the table's
// order, while GL reads and writes follow kMaterialReadingOrder. Before the first capture `stored`
// holds GL's default material, so a reset then sets those defaults.
MaterialStateCapsule::MaterialStateCapsule() = default;

// `face` must be GL_FRONT or GL_BACK: glGetMaterialfv rejects GL_FRONT_AND_BACK, which is why the
// readings go face by face.
void MaterialStateCapsule::getGLFloatMaterialState(unsigned int face, unsigned int pname, float* values) {
    detail::bracketed(detail::kGetMaterialLines, [&] { qv_glGetMaterialfv(face, pname, values); });
}

void MaterialStateCapsule::setGLFloatMaterialState(unsigned int face, unsigned int pname, float* values) {
    detail::bracketed(detail::kMaterialLines, [&] { qv_glMaterialfv(face, pname, values); });
}

void MaterialStateCapsule::copyMaterialStateToStruct(MaterialStateMiniStruct* record) {
    if (!detail::gateOpen("qvGL::MaterialStateCapsule::copyMaterialStateToStruct()")) return;
    qv_glFinish();
    detail::readMaterialState(*record);
}

void detail::readMaterialState(MaterialStateMiniStruct& record) {
    for (int f = 0; f < MaterialStateMiniStruct::kFaces; ++f) {
        // The order list holds indexes into kMaterialParameters. A row added to that table but not
        // listed here would be printed and compared, yet neither read from GL nor reset.
        for (int index : kMaterialReadingOrder) {
            const auto& parameter = kMaterialParameters[index];
            MaterialStateCapsule::getGLFloatMaterialState(kFaceNames[f].value, parameter.pname,
                                                          parameterEntry(record, parameter, f));
        }
    }
}

void MaterialStateCapsule::printMaterialState(MaterialStateMiniStruct* record) {
    if (!detail::gateOpen("qvGL::MaterialStateCapsule::printMaterialState()")) return;
    for (int f = 0; f < MaterialStateMiniStruct::kFaces; ++f) {
        for (const auto& parameter : kMaterialParameters) {
            detail::writeValues(parameter.printLine, parameterEntry(*record, parameter, f), parameter.count,
                                kFaceNames[f].name);
        }
    }
}

void MaterialStateCapsule::captureMaterialState() {
    if (!detail::gateOpen("qvGL::MaterialStateCapsule::captureMaterialState()")) return;
    copyMaterialStateToStruct(&stored);
}

void MaterialStateCapsule::compareToMaterialState() {
    if (!detail::gateOpen("qvGL::MaterialStateCapsule::compareToMaterialState()")) return;
    qv_glPushAttrib(detail::kAllAttribBits);
    // Fills `current` only, so the snapshot survives the comparison. The copy checks the gate
    // again and calls glFinish before it reads.
    copyMaterialStateToStruct(&current);
    for (int f = 0; f < MaterialStateMiniStruct::kFaces; ++f) {
        for (const auto& parameter : kMaterialParameters) {
            // The snapshot is passed first and the live reading second. With no Starting or
            // Finished line around the loop, a material equal to the snapshot leaves no output.
            detail::compareValues(parameter.differenceLine, parameterEntry(stored, parameter, f),
                                  parameterEntry(current, parameter, f), parameter.count, kFaceNames[f].name);
        }
    }
    qv_glPopAttrib();
}

void MaterialStateCapsule::printCapturedMaterialState() {
    if (!detail::gateOpen("qvGL::MaterialStateCapsule::printCapturedMaterialState()")) return;
    printMaterialState(&stored);
}

void MaterialStateCapsule::printCurrentMaterialState() {
    if (!detail::gateOpen("qvGL::MaterialStateCapsule::printCurrentMaterialState()")) return;
    // The copy has to come first, since printMaterialState makes no reading itself and would show
    // what `current` last held.
    copyMaterialStateToStruct(&current);
    printMaterialState(&current);
}

void MaterialStateCapsule::resetMaterialState() {
    if (!detail::gateOpen("qvGL::MaterialStateCapsule::resetMaterialState()")) return;
    for (int f = 0; f < MaterialStateMiniStruct::kFaces; ++f) {
        for (int index : kMaterialReadingOrder) {
            const auto& parameter = kMaterialParameters[index];
            // Sets each face separately, so different front and back values are both kept. While
            // GL_COLOR_MATERIAL is enabled, a parameter that tracks the current color does not
            // keep the value set here.
            setGLFloatMaterialState(kFaceNames[f].value, parameter.pname, parameterEntry(stored, parameter, f));
        }
    }
}

}  // namespace qvGL
