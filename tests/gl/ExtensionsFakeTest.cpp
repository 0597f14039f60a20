// SPDX-License-Identifier: MIT
// Resolution of the entry-point slots against the fake driver: which names
// are asked for, through which binding and in what order, what a second
// initialisation changes, what an empty slot does, and glFSInfo.
//
// Built three times: against the fakegl driver (the main cases), against
// fakegl_exports, whose export table also holds glBlendColor and glFSInfo,
// and once more with QVGL_TEST_FIRST_USE for what only a fresh process shows.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <qvGL/gl/InitializeExtensions.h>
#include <qvGL/gl/detail/SlotTable.h>
#include <qvGL/gl/entry_points.h>

#include "FakeDriverTest.h"

namespace qvGL::test {
namespace {

using detail::LookupSource;
using fakegl::Argument;
using fakegl::Binding;

// Not every build of this file uses every helper.
int slotOf(const char* name) {
    // A negative index means the table has no such name, which is reported as a failure that names
    // it.
    int index = detail::slotIndex(name);
    EXPECT_GE(index, 0) << name << " is not in the resolution table";
    return index;
}

[[maybe_unused]] bool filled(const char* name) { return detail::slotFilled(slotOf(name)); }
[[maybe_unused]] LookupSource sourceOf(const char* name) { return detail::slotSource(slotOf(name)); }

// The indices come out in ascending table order, so a result can be compared whole with an
// expected list.
[[maybe_unused]] std::vector<int> filledSlots() {
    std::vector<int> filled;
    for (int i = 0; i < detail::kSlotCount; ++i) {
        if (detail::slotFilled(i)) filled.push_back(i);
    }
    return filled;
}

// Keeps the order in which the names were asked for, and repeats as well; candidatesOf depends on
// both.
[[maybe_unused]] std::vector<std::string> lookedUpNames() {
    std::vector<std::string> names;
    for (const fakegl::Lookup& lookup : fakegl::lookups()) names.push_back(lookup.name);
    return names;
}

// A prefix match also catches suffixed forms, so "glFSInfo" would find a lookup of "glFSInfoEXT".
[[maybe_unused]] bool anyLookupStartsWith(const std::string& prefix) {
    for (const fakegl::Lookup& lookup : fakegl::lookups()) {
        if (lookup.name.compare(0, prefix.size(), prefix) == 0) return true;
    }
    return false;
}

// One line, ending in a newline.
[[maybe_unused]] bool isOneLine(const std::string& text) {
    // The first newline must also be the last character. The test for an empty string comes first
    // because back() needs at least one character.
    return !text.empty() && text.back() == '\n' && text.find('\n') == text.size() - 1;
}

#if defined(QVGL_TEST_FIRST_USE)

using ExtensionsFirstUseFakeTest = fakegl::FakeDriverTest;

// One test, since its steps are the process's first uses in order.
TEST_F(ExtensionsFirstUseFakeTest, NothingIsResolvedUntilTheFirstInitialisationEvenWithoutAContext) {
    // These two checks must come before anything initialises the library, as the state they look
    // at belongs to the whole process.
    EXPECT_FALSE(qvGL::isInitialized());
    EXPECT_TRUE(filledSlots().empty());

    // Everything is made ready for a call to succeed: a current binding, every name on offer and a
    // result of 9. A return of 0 then shows that the slot was empty and that the call did not
    // resolve it on demand.
    fakegl::setCurrent(Binding::EGL);
    fakegl::offerAll();
    ASSERT_TRUE(fakegl::setResult("glCreateProgram", 9));
    testing::internal::CaptureStderr();
    EXPECT_EQ(qv_glCreateProgram(), 0u);
    glFSInfo(3);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(fakegl::calls().empty()) << "an empty slot calls nothing, even with a driver ready";
    EXPECT_NE(said.find("glCreateProgram (OpenGL 2.0)"), std::string::npos) << said;
    EXPECT_NE(said.find("initializeExtensions() has not run yet"), std::string::npos) << said;
    EXPECT_NE(said.find("glFSInfo"), std::string::npos) << said;

    // Without a binding the first initialisation finds nothing, yet isInitialized() turns true: it
    // tells that initialisation has run, not that any slot was filled.
    fakegl::setCurrent(Binding::None);
    qvGL::initializeExtensions();
    EXPECT_TRUE(qvGL::isInitialized());
    EXPECT_TRUE(filledSlots().empty()) << "no export of this driver is in the table";
    EXPECT_TRUE(fakegl::lookups().empty()) << "with no context, no get-proc-address is asked";
}

#elif defined(FAKEGL_EXPORTS_VARIANT)

using ExtensionsExportsFakeTest = fakegl::FakeDriverTest;

// With no binding current, the export table is the one source left. Of the table's names this
// driver exports just glBlendColor, so exactly one slot is filled and no get-proc-address function
// is asked.
TEST_F(ExtensionsExportsFakeTest, WithoutAContextOnlyExportedNamesAreFilled) {
    qvGL::initializeExtensions();
    EXPECT_TRUE(qvGL::isInitialized());
    EXPECT_EQ(filledSlots(), std::vector<int>{slotOf("glBlendColor")});
    EXPECT_EQ(sourceOf("glBlendColor"), LookupSource::ExportTable);
    EXPECT_FALSE(filled("glBlendEquation"));
    EXPECT_TRUE(fakegl::lookups().empty());

    qv_glBlendColor(0.25f, -0.5f, 1.0f, 0.0f);
    ASSERT_EQ(fakegl::calls().size(), 1u);
    EXPECT_EQ(fakegl::calls()[0].name, "glBlendColor");
    // The expected arguments are IEEE single bits: 0.25 is 0x3E800000 and -0.5 is 0xBF000000.
    EXPECT_EQ(fakegl::calls()[0].args,
              (std::vector<Argument>{{0x3E800000, 4}, {0xBF000000, 4}, {0x3F800000, 4}, {0x00000000, 4}}));
}

TEST_F(ExtensionsExportsFakeTest, AnExportedNameIsTakenFromTheExportTableEvenWhereTheDriverOffersIt) {
    fakegl::setCurrent(Binding::EGL);
    // The offer is backed by glBlendColorEXT on purpose. If the slot took it instead of the
    // export, the call below would be recorded under that name, so the two sources can be told
    // apart.
    ASSERT_TRUE(fakegl::offer("glBlendColor", "glBlendColorEXT"));
    ASSERT_TRUE(fakegl::offer("glBlendEquation"));
    qvGL::initializeExtensions();

    EXPECT_EQ(sourceOf("glBlendColor"), LookupSource::ExportTable);
    EXPECT_EQ(sourceOf("glBlendEquation"), LookupSource::WindowSystem);
    ASSERT_FALSE(fakegl::lookups().empty());
    EXPECT_EQ(fakegl::lookups().front().name, "glBlendEquation") << "glBlendColor asks no get-proc-address";
    // Only the plain and ARB forms are ruled out. glBlendColorEXT is a table name of its own, so
    // it may rightly be looked up for its own slot.
    for (const std::string& name : lookedUpNames()) {
        EXPECT_NE(name, "glBlendColor");
        EXPECT_NE(name, "glBlendColorARB");
    }
    // Initialisation leaves its lookups in the records; clearing them here leaves only the call
    // that follows.
    fakegl::clearRecords();
    qv_glBlendColor(1.0f, 1.0f, 1.0f, 1.0f);
    ASSERT_EQ(fakegl::calls().size(), 1u);
    EXPECT_EQ(fakegl::calls()[0].name, "glBlendColor");
}

// The name is both exported and offered through get-proc-address, so the test shows which of the
// two is used. The argument 0xFFFFFFFF checks that all 32 bits come through.
TEST_F(ExtensionsExportsFakeTest, GlFSInfoForwardsToTheExportAndIsNeverAskedOfTheDriver) {
    fakegl::setCurrent(Binding::EGL);
    ASSERT_TRUE(fakegl::offer("glFSInfo"));
    qvGL::initializeExtensions();
    EXPECT_FALSE(anyLookupStartsWith("glFSInfo"));

    fakegl::clearRecords();
    glFSInfo(42);
    glFSInfo(0xFFFFFFFFu);
    ASSERT_EQ(fakegl::calls().size(), 2u);
    EXPECT_EQ(fakegl::calls()[0].name, "glFSInfo");
    EXPECT_EQ(fakegl::calls()[0].args, (std::vector<Argument>{{42, 4}}));
    EXPECT_EQ(fakegl::calls()[1].args, (std::vector<Argument>{{0xFFFFFFFF, 4}}));
}

#else

using ExtensionsFakeTest = fakegl::FakeDriverTest;

// The lookups made for one slot: from its plain name up to the next slot's.
// This driver exports no table name, so every slot asks for its plain name first.
std::vector<std::string> candidatesOf(const char* name) {
    // The walk goes through the slots in table order instead of searching for the name directly. A
    // suffixed lookup can equal another slot's plain name: a search for "glBlendColorEXT" would
    // stop at the second candidate of glBlendColor and return the wrong range.
    const std::vector<std::string> names = lookedUpNames();
    const int slot = slotOf(name);
    size_t begin = 0;
    for (int i = 0; i <= slot; ++i) {
        while (begin < names.size() && names[begin] != detail::slotName(i)) ++begin;
        // Steps past the plain name of an earlier slot, so that the search for the next slot
        // starts behind it. At the wanted slot begin stays on the name itself.
        if (i < slot && begin < names.size()) ++begin;
    }
    size_t end = begin;
    // The plain name belongs to the range, so the search for its end starts one further on.
    if (end < names.size()) ++end;
    // The range ends where the next slot's plain name appears. The last slot has no successor and
    // takes all that remains. If the name was never asked for, begin and end both stand at the end
    // and the result is empty.
    if (slot + 1 < detail::kSlotCount) {
        while (end < names.size() && names[end] != detail::slotName(slot + 1)) ++end;
    } else {
        end = names.size();
    }
    return std::vector<std::string>(names.begin() + begin, names.begin() + end);
}

// Nothing is offered, so no search ends early and each slot must ask for all three forms. The
// whole sequence is compared, which fixes the order of the slots as well as that of the suffixes.
TEST_F(ExtensionsFakeTest, EveryNameIsAskedWithBothSuffixesThroughTheCurrentBindingInTableOrder) {
    struct BindingCase {
        Binding binding;
        const char* function;
    };
#if defined(_WIN32)
    const std::vector<BindingCase> bindings = {{Binding::WGL, "wglGetProcAddress"}};
#else
    const std::vector<BindingCase> bindings = {{Binding::EGL, "eglGetProcAddress"},
                                               {Binding::GLX, "glXGetProcAddressARB"}};
#endif
    for (const BindingCase& c : bindings) {
        SCOPED_TRACE(c.function);
        // Drops what the previous binding left behind; otherwise its lookups would be counted
        // again in this round.
        fakegl::reset();
        fakegl::setCurrent(c.binding);
        qvGL::initializeExtensions();

        std::vector<std::string> expected;
        for (int i = 0; i < detail::kSlotCount; ++i) {
            const std::string name = detail::slotName(i);
            // Three lookups are expected per slot: the plain name, then EXT, then ARB, each
            // prefixed with the binding's own function.
            for (const char* suffix : {"", "EXT", "ARB"}) expected.push_back(std::string(c.function) + " " + name + suffix);
        }
        std::vector<std::string> asked;
        for (const fakegl::Lookup& lookup : fakegl::lookups()) asked.push_back(lookup.function + " " + lookup.name);
        ASSERT_EQ(asked.size(), expected.size());
        for (size_t i = 0; i < asked.size(); ++i) {
            // Stops at the first difference, since one missing or extra lookup would shift every
            // later entry and bury the cause.
            ASSERT_EQ(asked[i], expected[i]) << "lookup " << i;
        }
        EXPECT_TRUE(filledSlots().empty());
    }
}

// A name the driver offers and the function behind it. With a null implementation, calls are
// recorded under the offered name itself.
struct Offer {
    const char* name;
    const char* implementation;
};

// What the driver offers, and the lookups, source and driver function that must follow for one
// slot.
struct ResolutionCase {
    const char* label;
    std::vector<Offer> offers;
    const char* slot;
    // The lookups expected for the slot, in order and ending with the one that succeeded. All
    // three forms appear when the last one succeeds or when none does.
    std::vector<std::string> candidates;
    LookupSource source;
    std::function<void()> call;  // through the entry point, when the slot is filled
    const char* driverFunction;
};

// In the EXT-before-ARB case the ARB name is offered first, so the result shows the order of
// asking and not the order of offering. The last case has no call, as its slot stays empty.
const ResolutionCase kResolutionCases[] = {
    {"a core name the driver offers only with EXT",
     {{"glBindFramebufferEXT", nullptr}},
     "glBindFramebuffer",
     {"glBindFramebuffer", "glBindFramebufferEXT"},
     LookupSource::WindowSystemEXT,
     [] { qv_glBindFramebuffer(GL_FRAMEBUFFER, 7); },
     "glBindFramebufferEXT"},
    {"a core name the driver offers only with ARB",
     {{"glActiveTextureARB", nullptr}},
     "glActiveTexture",
     {"glActiveTexture", "glActiveTextureEXT", "glActiveTextureARB"},
     LookupSource::WindowSystemARB,
     [] { qv_glActiveTexture(GL_TEXTURE1); },
     "glActiveTextureARB"},
    {"EXT is tried before ARB",
     {{"glPointParameterfARB", nullptr}, {"glPointParameterfEXT", nullptr}},
     "glPointParameterf",
     {"glPointParameterf", "glPointParameterfEXT"},
     LookupSource::WindowSystemEXT,
     [] { qv_glPointParameterf(GL_POINT_SIZE_MIN, 2.0f); },
     "glPointParameterfEXT"},
    {"a name found as such tries no suffix",
     {{"glBlendColor", nullptr}, {"glBlendColorEXT", nullptr}},
     "glBlendColor",
     {"glBlendColor"},
     LookupSource::WindowSystem,
     [] { qv_glBlendColor(0.0f, 0.0f, 0.0f, 0.0f); },
     "glBlendColor"},
    {"suffixes go on the plain name, whatever it ends with",
     {},
     "glBlendColorEXT",
     {"glBlendColorEXT", "glBlendColorEXTEXT", "glBlendColorEXTARB"},
     LookupSource::NotFound,
     nullptr,
     nullptr},
};

// Each case starts from a reset driver and initialises again, so slots filled by the previous case
// are resolved afresh.
TEST_F(ExtensionsFakeTest, EachNameTakesTheFirstCandidateTheDriverOffers) {
    for (const ResolutionCase& c : kResolutionCases) {
        SCOPED_TRACE(c.label);
        fakegl::reset();
        fakegl::setCurrent(Binding::EGL);
        for (const Offer& o : c.offers) ASSERT_TRUE(fakegl::offer(o.name, o.implementation)) << o.name;
        qvGL::initializeExtensions();

        // The candidates have to be read before the records are cleared further down, because
        // candidatesOf works from the recorded lookups.
        EXPECT_EQ(candidatesOf(c.slot), c.candidates);
        EXPECT_EQ(sourceOf(c.slot), c.source);
        EXPECT_EQ(filled(c.slot), c.source != LookupSource::NotFound);
        if (c.call) {
            fakegl::clearRecords();
            c.call();
            ASSERT_EQ(fakegl::calls().size(), 1u);
            EXPECT_EQ(fakegl::calls()[0].name, c.driverFunction);
        }
    }
}

// Slots follow the latest initialisation: one that was filled can point to another function
// afterwards, or become empty. The first round fills them from a full driver so that the second
// has something to replace.
TEST_F(ExtensionsFakeTest, ASecondInitialisationRetargetsAndEmptiesSlotsForTheNextCall) {
    fakegl::setCurrent(Binding::EGL, 1);
    fakegl::offerAll();
    qvGL::initializeExtensions();
    qv_glBlendColor(0.5f, 0.25f, 0.125f, 1.0f);
    EXPECT_TRUE(filled("glCreateShader"));

    // Another driver: glBlendColor comes from a different function, and glCreateShader is missing.
    fakegl::withdrawAll();
    ASSERT_TRUE(fakegl::offer("glBlendColor", "glBlendColorEXT"));
    fakegl::setCurrent(Binding::EGL, 2);
    fakegl::clearRecords();
    qvGL::initializeExtensions();
    // Each name costs three lookups when nothing is found. glBlendColor succeeds at its first and
    // saves two, hence 3 * kSlotCount - 2; with 100 slots that would be 298.
    EXPECT_EQ(fakegl::lookups().size(), size_t(3 * detail::kSlotCount - 2)) << "every name is resolved again";

    fakegl::clearRecords();
    qv_glBlendColor(0.5f, 0.25f, 0.125f, 1.0f);
    ASSERT_EQ(fakegl::calls().size(), 1u);
    // The same entry point now reaches the new function, so callers need not fetch anything again
    // after an initialisation.
    EXPECT_EQ(fakegl::calls()[0].name, "glBlendColorEXT");
    EXPECT_EQ(fakegl::calls()[0].args,
              (std::vector<Argument>{{0x3F000000, 4}, {0x3E800000, 4}, {0x3E000000, 4}, {0x3F800000, 4}}));

    EXPECT_FALSE(filled("glCreateShader"));
    EXPECT_EQ(sourceOf("glCreateShader"), LookupSource::NotFound);
    // Calling the emptied slot may write a report, which is caught and dropped here because
    // another test checks the wording.
    testing::internal::CaptureStderr();
    EXPECT_EQ(qv_glCreateShader(GL_VERTEX_SHADER), 0u);
    testing::internal::GetCapturedStderr();
    // The count is still the one from glBlendColor above, since the records were not cleared in
    // between.
    EXPECT_EQ(fakegl::calls().size(), 1u) << "the emptied slot reaches no driver";
}

// One slot that stays empty, with the group name expected in brackets after the function name in
// its report.
struct EmptySlotCase {
    const char* function;
    const char* group;
    bool returnsValue;
    // Functions without a result give a constant 0, so the same check for zero serves all the
    // cases.
    std::function<std::uint64_t()> call;  // the result as raw bits
};

// Each slot reports only once per process, so these functions appear in no other test here.
const EmptySlotCase kEmptySlotCases[] = {
    {"glGetUniformLocation", "OpenGL 2.0", true,
     [] { return std::uint64_t(std::uint32_t(qv_glGetUniformLocation(1, "tint"))); }},
    {"glCreateProgram", "OpenGL 2.0", true, [] { return std::uint64_t(qv_glCreateProgram()); }},
    {"glMapBuffer", "OpenGL 1.5", true,
     [] { return std::uint64_t(reinterpret_cast<std::uintptr_t>(qv_glMapBuffer(GL_ARRAY_BUFFER, GL_READ_ONLY))); }},
    {"glIsRenderbuffer", "GL_ARB_framebuffer_object", true, [] { return std::uint64_t(qv_glIsRenderbuffer(1)); }},
    // The group comments' qualifiers stay out of the report.
    {"glCopyColorTable", "OpenGL 1.2", false, [] { qv_glCopyColorTable(GL_COLOR_TABLE, GL_RGBA, 0, 0, 4); return std::uint64_t(0); }},
    {"glTexImage2DMultisample", "OpenGL 3.2 (GL_ARB_texture_multisample)", false,
     [] { qv_glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, 4, GL_RGBA8, 4, 4, GL_TRUE); return std::uint64_t(0); }},
};

// No name is offered, so these slots stay empty although a binding is current. The report
// therefore says that the driver lacks the function, not that initialisation has yet to run.
TEST_F(ExtensionsFakeTest, AnEmptySlotReturnsZeroAndSaysSoOnceOnStandardError) {
    fakegl::setCurrent(Binding::EGL);
    qvGL::initializeExtensions();
    for (const EmptySlotCase& c : kEmptySlotCases) {
        SCOPED_TRACE(c.function);
        if (c.returnsValue) {
            // A result other than zero is set up so that a call which did reach the driver would
            // show in the returned value.
            ASSERT_TRUE(fakegl::setResult(c.function, 0x77));
        }
        fakegl::clearRecords();

        testing::internal::CaptureStderr();
        EXPECT_EQ(c.call(), 0u);
        const std::string first = testing::internal::GetCapturedStderr();
        testing::internal::CaptureStderr();
        // The second call must still return 0 but write nothing, as the slot has already made its
        // report.
        EXPECT_EQ(c.call(), 0u);
        const std::string second = testing::internal::GetCapturedStderr();

        EXPECT_TRUE(fakegl::calls().empty());
        EXPECT_TRUE(isOneLine(first)) << first;
        EXPECT_NE(first.find(std::string(c.function) + " (" + c.group + ")"), std::string::npos) << first;
        EXPECT_NE(first.find("does not offer it"), std::string::npos) << first;
        // Compares two truth values: the words "returns 0" must be there for a function with a
        // result and must be absent for one without.
        EXPECT_EQ(first.find("returns 0") != std::string::npos, c.returnsValue) << first;
        EXPECT_EQ(second, "");
    }
}

// This driver offers glFSInfo but does not export it. Since the name is not looked up through
// get-proc-address, the call ends in a report and reaches no driver function.
TEST_F(ExtensionsFakeTest, GlFSInfoIsNotTakenFromTheDriversGetProcAddress) {
    fakegl::setCurrent(Binding::EGL);
    ASSERT_TRUE(fakegl::offer("glFSInfo"));
    qvGL::initializeExtensions();
    EXPECT_FALSE(anyLookupStartsWith("glFSInfo"));

    fakegl::clearRecords();
    testing::internal::CaptureStderr();
    glFSInfo(7);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(fakegl::calls().empty());
    EXPECT_NE(said.find("glFSInfo"), std::string::npos) << said;
}

// These names have a slot but no qv_ function, so they are checked through the slot table itself.
TEST_F(ExtensionsFakeTest, TheThirteenNamesWithoutEntryPointsAreResolvedLikeTheOthers) {
    const char* const kNoEntry[] = {
        "glArrayElementEXT",  "glColorPointerEXT",  "glDrawArraysEXT",          "glEdgeFlagPointerEXT",
        "glGetPointervEXT",   "glIndexPointerEXT",  "glNormalPointerEXT",       "glTexCoordPointerEXT",
        "glVertexPointerEXT", "glColorTableEXT",    "glGetColorTableEXT",       "glGetColorTableParameterivEXT",
        "glGetColorTableParameterfvEXT"};
    fakegl::setCurrent(Binding::EGL);
    fakegl::offerAll();
    qvGL::initializeExtensions();
    for (const char* name : kNoEntry) {
        // The source is WindowSystem even though the names end in EXT: it tells which suffix had
        // to be added to find the function, and here none was.
        EXPECT_EQ(sourceOf(name), LookupSource::WindowSystem) << name;
        EXPECT_EQ(detail::slotAddress(slotOf(name)), fakegl::driverProcAddress(name)) << name;
    }

    fakegl::clearRecords();
    // The slot holds a plain address, so it must be cast to the function's exact type before the
    // call. The EXT form takes a count, here 100, between the stride and the pointer, which
    // glColorPointer does not have.
    auto colorPointer = reinterpret_cast<PFNGLCOLORPOINTEREXTPROC>(detail::slotAddress(slotOf("glColorPointerEXT")));
    colorPointer(4, GL_UNSIGNED_BYTE, 16, 100, reinterpret_cast<const void*>(0x4000));
    ASSERT_EQ(fakegl::calls().size(), 1u);
    EXPECT_EQ(fakegl::calls()[0].name, "glColorPointerEXT");
    // The pointer 0x4000 is only a value to compare, eight bytes wide, while the four integers
    // before it take four bytes each.
    EXPECT_EQ(fakegl::calls()[0].args,
              (std::vector<Argument>{{4, 4}, {GL_UNSIGNED_BYTE, 4}, {16, 4}, {100, 4}, {0x4000, 8}}));
}

#endif

}  // namespace
}  // namespace qvGL::test
