// SPDX-License-Identifier: MIT
// The capsules' line writers and tables without GL: every line's printf
// conversions agree with the arguments the writers pass for its row, every
// row's entries lie inside their own field of the record, the reading orders
// cover each row once, and differences are exact (a NaN always differs).

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <qvGL/state/detail/CapsuleLines.h>
#include <qvGL/state/detail/ClipPlaneStateTable.h>
#include <qvGL/state/detail/LightStateTable.h>
#include <qvGL/state/detail/MaterialStateTable.h>
#include <qvGL/state/detail/TextureStateTable.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "StandardError.h"

namespace qvGL::test {
namespace {

using tools::StderrCapture;

using namespace qvGL::detail;

// The conversion letters of a printf line, in order ("sffff").
std::string conversions(const char* line) {
    std::string letters;
    for (const char* p = line; *p; ++p) {
        if (*p != '%') continue;
        // The letter is read straight after the percent sign, so the tables must use bare
        // conversions: "%.2f" would yield '.' instead of 'f'. A doubled percent prints a literal
        // sign, takes no argument and adds nothing. For "%s (%f %f %f)" the result is "sfff".
        ++p;
        if (*p != '%') letters += *p;
    }
    return letters;
}

// lead, then count values (of letter v); for a difference the values twice.
std::string expected(const std::string& lead, char v, int count, bool difference) {
    // With lead "s", letter 'f' and count 3 this gives "sfff" for a print line and "sffffff" for a
    // difference, the stored values coming before the current ones.
    return lead + std::string(std::size_t(count) * (difference ? 2 : 1), v);
}

// The formats come from tables at run time, so the compiler cannot check them against their
// arguments, and a printf conversion that disagrees with its argument is undefined behaviour. A
// new row is checked here without a change to the test.
TEST(CapsuleLinesTest, EveryLineTakesTheArgumentsItsRowIsWrittenWith) {
    for (const ParameterRow& p : kLightParameters) {
        SCOPED_TRACE(p.printLine);
        EXPECT_EQ(conversions(p.printLine), expected("s", 'f', p.count, false));
        EXPECT_EQ(conversions(p.differenceLine), expected("s", 'f', p.count, true));
    }
    for (const ParameterRow& p : kMaterialParameters) {
        SCOPED_TRACE(p.printLine);
        EXPECT_EQ(conversions(p.printLine), expected("s", 'f', p.count, false));
        EXPECT_EQ(conversions(p.differenceLine), expected("s", 'f', p.count, true));
    }
    // Plane equations are doubles while the other records hold floats; both print with 'f',
    // because a float passed through variable arguments is promoted to double.
    EXPECT_EQ(conversions(kClipPlanePrintLine), "sffff");
    EXPECT_EQ(conversions(kClipPlaneDifferenceLine), "sffffffff");
    for (const TextureField& f : kTextureFields) {
        SCOPED_TRACE(f.printLine);
        char v = f.type == TextureValue::Int ? 'd' : 'f';
        // The two leads differ for the Generation group: its print line starts with a string
        // alone, its difference line with an integer and then the string. A Generation field of
        // four floats therefore needs "sffff" and "dsffffffff", while a field outside both named
        // groups starts with its values.
        std::string printLead = f.group == TextureGroup::Generation ? "s" : f.group == TextureGroup::Parameter ? "d" : "";
        std::string differenceLead =
            f.group == TextureGroup::Generation ? "ds" : f.group == TextureGroup::Parameter ? "d" : "";
        EXPECT_EQ(conversions(f.printLine), expected(printLead, v, f.count, false));
        EXPECT_EQ(conversions(f.differenceLine), expected(differenceLead, v, f.count, true));
    }
}

// A half-open byte range within a record: end is the first byte after the field, so neighbours may
// share a boundary.
struct Extent {
    std::size_t begin, end;
};

// Fields sorted by place must neither overlap nor leave the record.
void expectDisjointInside(std::vector<Extent> extents, std::size_t recordSize) {
    // The tables need not list fields in memory order. Once sorted by begin, a comparison of each
    // range with its successor is enough to find an overlap.
    std::sort(extents.begin(), extents.end(), [](const Extent& a, const Extent& b) { return a.begin < b.begin; });
    for (std::size_t i = 0; i < extents.size(); ++i) {
        // Touching ranges pass, as {0, 128} followed by {128, 256} does, and gaps for padding or
        // other members are allowed. The last range is held against the record's size instead. The
        // number in the message is the sorted position, not the table row.
        EXPECT_LE(extents[i].end, i + 1 < extents.size() ? extents[i + 1].begin : recordSize) << "field " << i;
    }
}

TEST(CapsuleLinesTest, EveryRowsEntriesLieInsideItsOwnField) {
    std::vector<Extent> light;
    for (const ParameterRow& p : kLightParameters) {
        // A row covers one entry of count floats for each light: four floats for eight lights take
        // 4 * 4 * 8 = 128 bytes from the offset.
        light.push_back({p.offset, p.offset + sizeof(float) * p.count * LightStateMiniStruct::kMaxLights});
    }
    expectDisjointInside(light, sizeof(LightStateMiniStruct));

    std::vector<Extent> material;
    for (const ParameterRow& p : kMaterialParameters) {
        material.push_back({p.offset, p.offset + sizeof(float) * p.count * MaterialStateMiniStruct::kFaces});
    }
    expectDisjointInside(material, sizeof(MaterialStateMiniStruct));

    std::vector<Extent> texture;
    for (const TextureField& f : kTextureFields) {
        // The group decides how often a field is repeated: once for the environment, once per unit
        // for a parameter, and once per unit and coordinate for the rest.
        std::size_t entries = f.group == TextureGroup::Environment ? 1
                              : f.group == TextureGroup::Parameter
                                  ? TextureStateMiniStruct::kUnits
                                  : TextureStateMiniStruct::kUnits * TextureStateMiniStruct::kCoordinates;
        // The 4 is the size of one value, the same for the int and the float fields, so value type
        // does not matter here.
        texture.push_back({f.offset, f.offset + 4 * f.count * entries});
    }
    expectDisjointInside(texture, sizeof(TextureStateMiniStruct));
}

TEST(CapsuleLinesTest, ReadingOrdersTakeEveryRowOnce) {
    // A set merges repeated indices, so an order with as many entries as rows comes out too small
    // if it names a row twice.
    std::set<int> material(std::begin(kMaterialReadingOrder), std::end(kMaterialReadingOrder));
    EXPECT_EQ(material.size(), std::size_t(kMaterialParameterCount));
    std::vector<unsigned int> pnames;
    for (int index : kMaterialReadingOrder) pnames.push_back(kMaterialParameters[index].pname);
    // This fixes the exact sequence and its length of six, so a repeated entry cannot hide behind
    // a longer order.
    EXPECT_EQ(pnames, (std::vector<unsigned int>{GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR, GL_SHININESS, GL_EMISSION,
                                                 GL_COLOR_INDEXES}));

    std::set<int> texture(std::begin(kTextureReadingOrder), std::end(kTextureReadingOrder));
    // As many distinct indices as there are fields, with 0 as the smallest and the count less one
    // as the largest, leave no room for a missing row or one outside the table.
    EXPECT_EQ(texture.size(), std::size_t(kTextureFieldCount));
    EXPECT_EQ(*texture.begin(), 0);
    EXPECT_EQ(*texture.rbegin(), kTextureFieldCount - 1);
}

TEST(CapsuleLinesTest, DifferencesAreExactAndANaNAlwaysDiffers) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float stored, current;
        bool differs;
    };
    // The cases tell floating-point comparison from a comparison of bytes: the two zeros have
    // different bits yet count as equal, and a NaN differs even from an identical NaN. The
    // nextafter case is the smallest possible step above 1, so no tolerance may be applied.
    const Case cases[] = {
        {1.0f, 1.0f, false},
        {0.0f, -0.0f, false},
        {1.0f, std::nextafter(1.0f, 2.0f), true},
        {nan, nan, true},
        {nan, 0.0f, true},
    };
    for (const Case& c : cases) {
        // The value under test is the last of three behind equal ones, so a comparison that stops
        // too early would miss it.
        const float stored[3] = {0, 0, c.stored};
        const float current[3] = {0, 0, c.current};
        EXPECT_EQ(valuesDiffer(stored, current, 3), c.differs) << c.stored << " " << c.current;
    }
    const int a[1] = {10497}, b[1] = {10496};
    EXPECT_TRUE(valuesDiffer(a, b, 1));
}

TEST(CapsuleLinesTest, WritersPassLeadingArgumentsThenTheValues) {
    StderrCapture err;
    const float stored[4] = {1, 2, 3, 4};
    const float current[4] = {5, 6, 7, 8};
    const double plane[4] = {0.5, 0, 0, -1};
    const int mode[1] = {9218};
    // The leading arguments come last in the call but first in the line: "one" fills %s, then the
    // single value fills %f. The calls below do the same with float, double and int values.
    writeValues("%s %f\n", stored, 1, "one");
    writeValues("%s (%f %f %f)\n", stored, 3, "three");
    writeValues("%s (%f %f %f %f)\n", plane, 4, "plane");
    writeValues("%s %d\n", mode, 1, "GL_S");
    // Here 1 is the count of values, and 2 and "x" are the leading arguments.
    writeDifference("%d: %s %f / %f\n", stored, current, 1, 2, "x");
    writeDifference("(%f %f %f) (%f %f %f)\n", stored, current, 3);
    // An array compared with itself has no difference, so this line must be missing from the text
    // below.
    compareValues("%s same\n", stored, stored, 4, "never");
    compareValues("%s (%f %f %f %f) (%f %f %f %f)\n", stored, current, 4, "four");
    EXPECT_EQ(err.text(), "one 1.000000\n"
                          "three (1.000000 2.000000 3.000000)\n"
                          "plane (0.500000 0.000000 0.000000 -1.000000)\n"
                          "GL_S 9218\n"
                          "2: x 1.000000 / 5.000000\n"
                          "(1.000000 2.000000 3.000000) (5.000000 6.000000 7.000000)\n"
                          "four (1.000000 2.000000 3.000000 4.000000) (5.000000 6.000000 7.000000 8.000000)\n");
}

}  // namespace
}  // namespace qvGL::test
