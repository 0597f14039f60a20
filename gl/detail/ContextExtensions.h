// SPDX-License-Identifier: MIT
#pragma once
// The extension names of the context current now, read the way that context
// allows. Internal: capabilities, driver messages and qvglinfo use it.

#include <string>

#include <qvGL/gl/entry_points.h>

namespace qvGL::detail {

// glGetString's answer as text; null (no current context, an unknown name)
// is passed on as null for the caller to decide what it means.
inline const char* glString(GLenum name) { return reinterpret_cast<const char*>(qv_glGetString(name)); }

// True for contexts that have no GL_EXTENSIONS string, so that asking for it
// raises GL_INVALID_ENUM: forward-compatible ones, core profiles, and GL 3.1,
// whose profile GL cannot tell. `versionCode` is versionCodeOf(GL_VERSION).
// GL calls: glGetIntegerv(GL_CONTEXT_FLAGS) from 3.0, and
// glGetIntegerv(GL_CONTEXT_PROFILE_MASK) from 3.2.
bool extensionStringRemoved(int versionCode);

// True for a core-profile context; only asked of desktop GL from 3.2, where
// GL_CONTEXT_PROFILE_MASK exists (elsewhere the query raises GL_INVALID_ENUM).
// GL calls: glGetIntegerv(GL_CONTEXT_PROFILE_MASK) from 3.2.
bool isCoreProfile(int versionCode);

// The names as GL_EXTENSIONS gives them, space-separated; on a context
// without that string the names glGetStringi lists, each followed by a space
// (empty while glGetStringi is not resolved: its fallback would report).
// The list ends at GL_NUM_EXTENSIONS, at the first index glGetStringi does
// not answer (a driver that over-counts), or after kMaximumListedExtensions
// names, whichever comes first. No GL error is left behind; empty also when
// memory runs out.
std::string contextExtensions(int versionCode);

// Far above what any driver lists (Mesa: under 800), so that an absurd
// GL_NUM_EXTENSIONS costs a bounded walk.
constexpr int kMaximumListedExtensions = 8192;

}  // namespace qvGL::detail
