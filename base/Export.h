#ifndef QVGL_BASE_EXPORT_H
#define QVGL_BASE_EXPORT_H

// The library is built with -fvisibility=hidden; this marks what it exports.
#define QVGL_API __attribute__((visibility("default")))

#endif
