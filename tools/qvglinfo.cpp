// qvglinfo: makes a GL context, initialises the entry points and reports what
// the driver offers and where each of the library's slots was found.
//
//   qvglinfo [--glx] [--list]
//     --glx   use a GLX context on $DISPLAY instead of a headless EGL one
//     --list  name every slot with the lookup that filled it

#include <cstdio>
#include <cstring>
#include <iterator>

#include <qvGL/gl/Capabilities.h>
#include <qvGL/gl/InitializeExtensions.h>
#include <qvGL/gl/entry_points.h>

#include <qvGL/headless/HeadlessContext.h>
#include <qvGL/gl/detail/CapabilityRules.h>
#include <qvGL/gl/detail/SlotTable.h>

namespace {

using qvGL::detail::LookupSource;

const char* sourceLabel(LookupSource source) {
    switch (source) {
        case LookupSource::ExportTable: return "export table";
        case LookupSource::WindowSystem: return "window-system lookup";
        case LookupSource::WindowSystemEXT: return "window-system lookup, EXT suffix";
        case LookupSource::WindowSystemARB: return "window-system lookup, ARB suffix";
        case LookupSource::NotFound: break;
    }
    return "none";
}

const char* glString(GLenum name) {
    const GLubyte* text = qv_glGetString(name);
    return text ? reinterpret_cast<const char*>(text) : "(null)";
}

int usage(const char* program) {
    std::fprintf(stderr, "usage: %s [--glx] [--list]\n", program);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    qvGL::HeadlessContext::Options options;
    bool list = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--glx") == 0) options.glx = true;
        else if (std::strcmp(argv[i], "--list") == 0) list = true;
        else return usage(argv[0]);
    }
    qvGL::HeadlessContext context(options);
    if (!context.valid()) {
        std::fprintf(stderr, "qvglinfo: no GL context: %s\n", context.error().c_str());
        return 1;
    }
    qvGL::initializeExtensions();

    std::printf("context:     %s\n", options.glx ? "GLX on $DISPLAY" : "EGL, headless (surfaceless pbuffer)");
    std::printf("GL_VENDOR:   %s\n", glString(GL_VENDOR));
    std::printf("GL_RENDERER: %s\n", glString(GL_RENDERER));
    std::printf("GL_VERSION:  %s\n", glString(GL_VERSION));

    // The first question fixes the capability answers for the process.
    bool answers[qvGL::detail::kCapabilityCount];
    for (int i = 0; i < qvGL::detail::kCapabilityCount; ++i) {
        answers[i] = qvGL::extensionExists(static_cast<qvGL::GLExtension>(i));
    }
    std::printf("version code: %d\n", qvGL::detail::getGLVersionCode());
    std::printf("\ncapabilities%s:\n",
                qvGL::detail::isVMwareRenderer() ? " (VMware vendor: every answer is forced to false)" : "");
    for (int i = 0; i < qvGL::detail::kCapabilityCount; ++i) {
        std::printf("  %2d %-24s %s\n", i, qvGL::detail::capabilityName(static_cast<qvGL::GLExtension>(i)),
                    answers[i] ? "yes" : "no");
    }

    constexpr LookupSource kSources[] = {LookupSource::ExportTable, LookupSource::WindowSystem,
                                         LookupSource::WindowSystemEXT, LookupSource::WindowSystemARB,
                                         LookupSource::NotFound};
    int counts[std::size(kSources)] = {};
    for (int i = 0; i < qvGL::detail::kSlotCount; ++i) ++counts[static_cast<int>(qvGL::detail::slotSource(i))];
    std::printf("\nslots filled: %d of %d\n",
                qvGL::detail::kSlotCount - counts[static_cast<int>(LookupSource::NotFound)], qvGL::detail::kSlotCount);
    for (LookupSource source : kSources) {
        std::printf("  %-34s %4d\n", sourceLabel(source), counts[static_cast<int>(source)]);
    }

    if (list) {
        std::printf("\n%-5s %-48s %-34s %s\n", "slot", "name", "found by", "provided by");
        for (int i = 0; i < qvGL::detail::kSlotCount; ++i) {
            std::printf("%-5d %-48s %-34s %s\n", i + 1, qvGL::detail::slotName(i),
                        sourceLabel(qvGL::detail::slotSource(i)), qvGL::detail::slotGroup(i));
        }
    }
    return 0;
}
