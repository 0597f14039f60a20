// SPDX-License-Identifier: MIT
// A plugin that uses the library, for DriverMessagesUnloadGLTest: the test
// program links only the headless context and libGL, so this plugin's
// library is the program's only link to libqvGL.

#include <qvGL/gl/Diagnostics.h>
#include <qvGL/gl/DriverMessages.h>
#include <qvGL/gl/InitializeExtensions.h>

extern "C" __attribute__((visibility("default"))) bool pluginCapture() {
    qvGL::initializeExtensions();
    qvGL::debugChannel().enable();  // to standard error
    return qvGL::captureDriverMessages(true);
}

extern "C" __attribute__((visibility("default"))) bool pluginRelease() { return qvGL::releaseDriverMessages(); }
