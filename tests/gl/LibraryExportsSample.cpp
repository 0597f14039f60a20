// SPDX-License-Identifier: MIT
// A library whose export table holds each kind of symbol that the export-table
// search must either settle exactly as dlsym does or leave to dlsym. Built
// twice by tests/gl/CMakeLists.txt: with a GNU hash table, and with only the
// old SysV one.

#include <cstdio>

extern "C" {

// Puts an undefined entry for puts in the table; dlsym finds it in the C library.
__attribute__((visibility("default"))) int qvSampleSay() { return std::puts("sample"); }

__attribute__((visibility("default"))) int qvSamplePlain() { return 1; }
__attribute__((visibility("protected"))) int qvSampleProtected() { return 2; }
__attribute__((visibility("default"), weak)) int qvSampleWeak() { return 3; }
__attribute__((visibility("hidden"))) int qvSampleHidden() { return 4; }
__attribute__((visibility("default"))) int qvSampleData = 5;

// Given a version of its own by LibraryExportsSample.map.
__attribute__((visibility("default"))) int qvSampleVersioned() { return 6; }

// Two definitions of one name: the default version and an older one.
__attribute__((visibility("default"))) int qvSampleTwiceNew() { return 7; }
__attribute__((visibility("default"))) int qvSampleTwiceOld() { return 8; }
__asm__(".symver qvSampleTwiceNew, qvSampleTwice@@QVSAMPLE_2");
__asm__(".symver qvSampleTwiceOld, qvSampleTwice@QVSAMPLE_1");

// Resolved by the loader calling its resolver.
static int ifuncTarget() { return 9; }
static decltype(&ifuncTarget) resolveIfunc() { return &ifuncTarget; }
__attribute__((visibility("default"), ifunc("resolveIfunc"))) int qvSampleIfunc();

}
