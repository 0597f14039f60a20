// SPDX-License-Identifier: MIT
#ifndef QVGL_BASE_EXPORT_H
#define QVGL_BASE_EXPORT_H

// The library is built with -fvisibility=hidden; this marks what it exports.
#if defined(_WIN32)
// A DLL exports what is marked dllexport while it is built; an application
// reaches it through the import library (MinGW imports the data by itself).
#if defined(QVGL_BUILDING_DLL)
#define QVGL_API __declspec(dllexport)
#else
#define QVGL_API
#endif
#else
#define QVGL_API __attribute__((visibility("default")))
#endif

#endif
