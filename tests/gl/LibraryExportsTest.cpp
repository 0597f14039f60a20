// SPDX-License-Identifier: MIT
// The export-table search answers every name exactly as dlsym does: on the
// system GL library for every name initialisation asks, and on a sample
// library for each kind of symbol, where only plain unversioned global
// functions may be answered from the hash table and all else goes to dlsym;
// and the process-wide search answers every name as dlsym(RTLD_DEFAULT) does.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <string>
#include <vector>

#include <qvGL/gl/detail/SlotTable.h>
#include <qvGL/gl/detail/platform.h>

namespace qvGL::test {
namespace {

using platform::LibraryExports;
using Answer = LibraryExports::Answer;

TEST(LibraryExportsTest, TheGeneratedHashesAreTheLoadersHashes) {
    EXPECT_EQ(platform::symbolHash(""), 5381u);
    EXPECT_EQ(platform::symbolHash("printf"), 0x156B2BB8u);
    for (int i = 0; i < detail::kSlotCount; ++i) {
        ASSERT_EQ(detail::slotNameHash(i), platform::symbolHash(detail::slotName(i))) << detail::slotName(i);
    }
}

TEST(LibraryExportsTest, TheGeneratedIndexFindsEveryName) {
    const std::uint32_t mask = (1u << detail::kSlotHashIndexBits) - 1;
    int used = 0;
    for (std::uint32_t position = 0; position <= mask; ++position) used += detail::slotHashIndex[position] != 0;
    EXPECT_EQ(used, detail::kSlotCount);
    for (int i = 0; i < detail::kSlotCount; ++i) {
        std::uint32_t position = platform::hashIndexPosition(detail::slotNameHash(i), detail::kSlotHashIndexBits);
        while (detail::slotHashIndex[position] != 0 && detail::slotHashIndex[position] != i + 1) position = (position + 1) & mask;
        EXPECT_EQ(detail::slotHashIndex[position], i + 1) << detail::slotName(i);
    }
}

TEST(LibraryExportsTest, EverySystemGLAnswerIsDlsyms) {
    // libGL.so.1, the library with every name; the test links it.
    platform::LibraryHandle library = dlopen("libGL.so.1", RTLD_LAZY | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr);
    const LibraryExports table(library);
    ASSERT_TRUE(table.searchesHashTable()) << "libGL.so.1 has no GNU hash table here; every name goes to dlsym";

    int fromHashTable = 0;
    for (int i = 0; i < detail::kSlotCount; ++i) {
        const char* name = detail::slotName(i);
        Answer answer;
        ASSERT_EQ(table.find(name, detail::slotNameHash(i), &answer), dlsym(library, name)) << name;
        fromHashTable += answer == Answer::HashTable;
    }
    // glvnd's libGL.so.1 exports every table name as a plain function.
    EXPECT_EQ(fromHashTable, detail::kSlotCount);

    // Names beyond the table: GL 1.1, GLX, glFSInfo (absent), a name of a
    // library libGL.so.1 depends on, and names that nothing defines.
    for (const char* name : {"glClear", "glXGetCurrentContext", "glFSInfo", "malloc", "glNoSuchFunctionQV", ""}) {
        EXPECT_EQ(table.find(name, platform::symbolHash(name)), dlsym(library, name)) << name;
    }
    dlclose(library);
}

TEST(LibraryExportsTest, TheSystemGLLibraryIsTheOneLinked) {
    platform::LibraryHandle library = platform::loadSystemGL();
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(library, platform::loadSystemGL()) << "one handle, held once";
    void* linked = dlopen("libOpenGL.so.0", RTLD_LAZY | RTLD_NOLOAD);
    EXPECT_EQ(library, linked);
    if (linked) dlclose(linked);
}

struct SampleCase {
    const char* name;
    Answer answeredBy;
};

const SampleCase kSampleCases[] = {
    {"qvSamplePlain", Answer::HashTable},
    {"qvSampleProtected", Answer::HashTable},
    {"qvSampleWeak", Answer::Loader},
    {"qvSampleHidden", Answer::Loader},       // not exported: null from both
    {"qvSampleData", Answer::Loader},         // not a function
    {"qvSampleVersioned", Answer::Loader},    // carries a version
    {"qvSampleTwice", Answer::Loader},        // two versions; dlsym takes the default
    {"qvSampleIfunc", Answer::Loader},        // dlsym calls the resolver
    {"puts", Answer::Loader},                 // undefined here, defined by the C library
    {"qvSampleMissing", Answer::Loader},
};

void expectDlsymsAnswers(const char* path, bool hashTable) {
    void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    const LibraryExports table(library);
    EXPECT_EQ(table.searchesHashTable(), hashTable);
    for (const SampleCase& c : kSampleCases) {
        SCOPED_TRACE(c.name);
        Answer answer;
        void* found = table.find(c.name, platform::symbolHash(c.name), &answer);
        EXPECT_EQ(found, dlsym(library, c.name));
        EXPECT_EQ(answer, hashTable ? c.answeredBy : Answer::Loader);
    }
    // The answers are the functions themselves (the default version for the twice-defined name).
    using Fn = int (*)();
    EXPECT_EQ(reinterpret_cast<Fn>(table.find("qvSamplePlain", platform::symbolHash("qvSamplePlain")))(), 1);
    EXPECT_EQ(reinterpret_cast<Fn>(table.find("qvSampleTwice", platform::symbolHash("qvSampleTwice")))(), 7);
    EXPECT_EQ(reinterpret_cast<Fn>(table.find("qvSampleIfunc", platform::symbolHash("qvSampleIfunc")))(), 9);
    dlclose(library);
}

TEST(LibraryExportsTest, OnlyPlainFunctionsAreAnsweredFromTheHashTable) {
    expectDlsymsAnswers(QVGL_EXPORT_SAMPLE_GNU, true);
}

TEST(LibraryExportsTest, WithoutAGnuHashTableEveryNameGoesToDlsym) {
    expectDlsymsAnswers(QVGL_EXPORT_SAMPLE_SYSV, false);
}

TEST(LibraryExportsTest, NoLibraryFindsNothing) {
    const LibraryExports table(nullptr);
    EXPECT_FALSE(table.searchesHashTable());
    EXPECT_EQ(table.find("glClear", platform::symbolHash("glClear")), nullptr);
}

// Names asked at once, indexed as the generator indexes the slot names.
struct AskedNames {
    explicit AskedNames(const std::vector<const char*>& asked) : names(asked) {
        for (const char* name : names) {
            offsets.push_back(static_cast<std::uint32_t>(text.size()));
            text.append(name).push_back('\0');
            hashes.push_back(platform::symbolHash(name));
        }
        while ((1u << bits) < 2 * names.size()) ++bits;
        index.assign(std::size_t(1) << bits, 0);
        for (std::size_t i = 0; i < names.size(); ++i) {
            std::uint32_t position = platform::hashIndexPosition(hashes[i], bits);
            while (index[position]) position = (position + 1) & ((1u << bits) - 1);
            index[position] = static_cast<std::uint16_t>(i + 1);
        }
    }
    platform::NameSet set() const {
        return {text.data(), offsets.data(), hashes.data(), index.data(), bits, static_cast<int>(names.size())};
    }

    std::vector<const char*> names;
    std::string text;
    std::vector<std::uint32_t> offsets;
    std::vector<std::uint32_t> hashes;
    std::vector<std::uint16_t> index;
    unsigned bits = 1;
};

// Each of findEach()'s answers against dlsym(RTLD_DEFAULT): the objects are
// read whole or asked name by name, depending on how many names are asked.
void expectEachIsADirectCall(const platform::ProcessExports& process, const std::vector<const char*>& names) {
    const AskedNames asked(names);
    std::vector<void*> addresses(names.size());
    std::vector<Answer> answers(names.size());
    process.findEach(asked.set(), addresses.data(), answers.data());
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(addresses[i], dlsym(RTLD_DEFAULT, names[i])) << names[i] << " asked with " << names.size() - 1 << " others";
    }
}

// What a direct call reaches: for every name initialisation asks, for names
// beyond the table, and for a sample library's names, loaded into the global
// scope or into a group of its own, where dlsym(RTLD_DEFAULT) does not see them.
void expectDirectCallAnswers(const std::vector<const char*>& names, bool fromHashTables) {
    const platform::ProcessExports process;
    EXPECT_EQ(process.searchesHashTables(), fromHashTables);
    for (const char* name : names) {
        LibraryExports::Answer answer;
        EXPECT_EQ(process.find(name, platform::symbolHash(name), &answer), dlsym(RTLD_DEFAULT, name)) << name;
    }
    expectEachIsADirectCall(platform::ProcessExports(), names);
    expectEachIsADirectCall(platform::ProcessExports(), {names.front()});
}

TEST(ProcessExportsTest, EveryAnswerIsWhatADirectCallReaches) {
    std::vector<const char*> names;
    for (int i = 0; i < detail::kSlotCount; ++i) names.push_back(detail::slotName(i));
    for (const char* name : {"glClear", "glXGetCurrentContext", "glFSInfo", "malloc", "dlsym", "glNoSuchFunctionQV", ""}) {
        names.push_back(name);
    }
    const platform::ProcessExports process;
    ASSERT_TRUE(process.searchesHashTables()) << "a plain process: its own dlsym, no audit, GNU hash tables";
    int fromHashTables = 0;
    for (const char* name : names) {
        LibraryExports::Answer answer;
        ASSERT_EQ(process.find(name, platform::symbolHash(name), &answer), dlsym(RTLD_DEFAULT, name)) << name;
        fromHashTables += answer == Answer::HashTable;
    }
    // libGL.so.1 (linked here) defines every table name plainly.
    EXPECT_GE(fromHashTables, detail::kSlotCount);

    // All at once, as initialisation asks them, and one at a time.
    expectEachIsADirectCall(process, names);
    expectEachIsADirectCall(platform::ProcessExports("gl"), names);
    for (const char* name : {"glBlendColor", "glClear", "malloc", "glNoSuchFunctionQV"}) {
        expectEachIsADirectCall(platform::ProcessExports("gl"), {name});
    }

    // Answering only gl names, as initialisation does, passes over the objects
    // that define none and leaves every other name to dlsym.
    const platform::ProcessExports glNames("gl");
    for (const char* name : names) {
        LibraryExports::Answer answer;
        ASSERT_EQ(glNames.find(name, platform::symbolHash(name), &answer), dlsym(RTLD_DEFAULT, name)) << name;
        EXPECT_EQ(answer == Answer::Loader, std::strncmp(name, "gl", 2) != 0) << name;
    }

    std::vector<const char*> sample;
    for (const SampleCase& c : kSampleCases) sample.push_back(c.name);
    for (int mode : {RTLD_LOCAL, RTLD_GLOBAL}) {
        SCOPED_TRACE(mode == RTLD_LOCAL ? "sample loaded RTLD_LOCAL" : "sample loaded RTLD_GLOBAL");
        void* library = dlopen(QVGL_EXPORT_SAMPLE_GNU, RTLD_NOW | mode);
        ASSERT_NE(library, nullptr) << dlerror();
        expectDirectCallAnswers(sample, true);
        dlclose(library);
    }
    // An object without a GNU hash table could define anything: dlsym answers all.
    void* sysv = dlopen(QVGL_EXPORT_SAMPLE_SYSV, RTLD_NOW | RTLD_GLOBAL);
    ASSERT_NE(sysv, nullptr) << dlerror();
    expectDirectCallAnswers(sample, false);
    dlclose(sysv);
}

}  // namespace
}  // namespace qvGL::test
