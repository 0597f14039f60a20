// qvglinfo: makes a headless GL context, initialises the entry points and
// reports what the driver offers and where each of the library's slots was
// found; as text, or as one JSON document for bug reports and scripts.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include <qvGL/gl/Capabilities.h>
#include <qvGL/gl/InitializeExtensions.h>
#include <qvGL/gl/entry_points.h>
#include <qvGL/gl/detail/CapabilityCache.h>
#include <qvGL/gl/detail/CapabilityRules.h>
#include <qvGL/gl/detail/ContextPromises.h>
#include <qvGL/gl/detail/SlotTable.h>
#include <qvGL/headless/HeadlessContext.h>
#include <qvGL/state/BasicStateCapsule.h>
#include <qvGL/state/StateSnapshot.h>
#include <qvGL/state/detail/SnapshotJson.h>

#include "JsonWriter.h"
#include "StandardError.h"

namespace {

using qvGL::detail::LookupSource;
using qvGL::detail::kCapabilityCount;
using qvGL::detail::kSlotCount;
using qvGL::tools::JsonWriter;

constexpr const char* kUsage = "usage: qvglinfo [--glx] [--list] [--limits] [--state] [--json] [--help]\n";

constexpr const char* kHelp =
    "Makes a headless GL context, initialises libqvGL's entry points and reports\n"
    "what the driver offers: its strings, the version code, the sixteen\n"
    "capabilities and how the entry-point slots were filled.\n"
    "\n"
    "  --glx     a GLX context on $DISPLAY instead of a headless EGL one\n"
    "  --list    every slot: the lookup that filled it, what provides its function,\n"
    "            and what of the context promises it (its OpenGL version or an\n"
    "            extension); under glvnd every slot is filled, promised or not\n"
    "  --limits  the implementation limits: texture, render-buffer and viewport\n"
    "            sizes, sample counts, matrix stack depths, lights, clip planes\n"
    "            and texture units\n"
    "  --state   the basic state capsule's printout of the fresh context: 404\n"
    "            values of fixed-function state, one labelled line each; with\n"
    "            --json also a snapshot of every value the five state capsules\n"
    "            read, as data (label, enumerant, numbers, printed text)\n"
    "  --json    everything of the report as one JSON document on standard output\n"
    "  --help    this text\n"
    "\n"
    "Exit status: 0 on success, 1 when no context can be made, 2 for a usage error.\n";

struct Arguments {
    bool glx = false;
    bool list = false;
    bool limits = false;
    bool state = false;
    bool json = false;
    bool help = false;
};

struct Limit {
    const char* name;
    GLenum pname;
    int count;
};

// What the library reads (stack depths, samples, sizes) and what its users
// size their render targets, lights, clip planes and texture units by.
constexpr Limit kLimits[] = {
    {"GL_MAX_TEXTURE_SIZE", GL_MAX_TEXTURE_SIZE, 1},
    {"GL_MAX_3D_TEXTURE_SIZE", GL_MAX_3D_TEXTURE_SIZE, 1},
    {"GL_MAX_CUBE_MAP_TEXTURE_SIZE", GL_MAX_CUBE_MAP_TEXTURE_SIZE, 1},
    {"GL_MAX_RECTANGLE_TEXTURE_SIZE", GL_MAX_RECTANGLE_TEXTURE_SIZE, 1},
    {"GL_MAX_RENDERBUFFER_SIZE", GL_MAX_RENDERBUFFER_SIZE, 1},
    {"GL_MAX_VIEWPORT_DIMS", GL_MAX_VIEWPORT_DIMS, 2},
    {"GL_MAX_SAMPLES", GL_MAX_SAMPLES, 1},
    {"GL_MAX_COLOR_TEXTURE_SAMPLES", GL_MAX_COLOR_TEXTURE_SAMPLES, 1},
    {"GL_MAX_DEPTH_TEXTURE_SAMPLES", GL_MAX_DEPTH_TEXTURE_SAMPLES, 1},
    {"GL_MAX_COLOR_ATTACHMENTS", GL_MAX_COLOR_ATTACHMENTS, 1},
    {"GL_MAX_DRAW_BUFFERS", GL_MAX_DRAW_BUFFERS, 1},
    {"GL_MAX_MODELVIEW_STACK_DEPTH", GL_MAX_MODELVIEW_STACK_DEPTH, 1},
    {"GL_MAX_PROJECTION_STACK_DEPTH", GL_MAX_PROJECTION_STACK_DEPTH, 1},
    {"GL_MAX_TEXTURE_STACK_DEPTH", GL_MAX_TEXTURE_STACK_DEPTH, 1},
    {"GL_MAX_ATTRIB_STACK_DEPTH", GL_MAX_ATTRIB_STACK_DEPTH, 1},
    {"GL_MAX_CLIENT_ATTRIB_STACK_DEPTH", GL_MAX_CLIENT_ATTRIB_STACK_DEPTH, 1},
    {"GL_MAX_LIGHTS", GL_MAX_LIGHTS, 1},
    {"GL_MAX_CLIP_PLANES", GL_MAX_CLIP_PLANES, 1},
    {"GL_MAX_TEXTURE_UNITS", GL_MAX_TEXTURE_UNITS, 1},
    {"GL_MAX_TEXTURE_COORDS", GL_MAX_TEXTURE_COORDS, 1},
    {"GL_MAX_TEXTURE_IMAGE_UNITS", GL_MAX_TEXTURE_IMAGE_UNITS, 1},
    {"GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS", GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, 1},
};

struct LimitValue {
    bool supported = false;  // false where the context refuses the query
    GLint values[2] = {};
};

constexpr LookupSource kSources[] = {LookupSource::ExportTable, LookupSource::WindowSystem,
                                     LookupSource::WindowSystemEXT, LookupSource::WindowSystemARB,
                                     LookupSource::NotFound};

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
    return text ? reinterpret_cast<const char*>(text) : nullptr;
}

struct SlotRow {
    const char* name;
    LookupSource source;
    const char* group;
    std::string promisedBy;  // empty: not promised
};

// Everything the report says, gathered once and printed as text or JSON.
struct Report {
    std::string context;
    const char* vendor = nullptr;
    const char* renderer = nullptr;
    const char* version = nullptr;
    int versionCode = 0;
    bool vmware = false;
    bool capabilities[kCapabilityCount] = {};
    int counts[std::size(kSources)] = {};
    int filled = 0;
    int promised = 0;
    int filledUnpromised = 0;
    std::vector<SlotRow> slots;
    LimitValue limits[std::size(kLimits)];
    std::vector<std::string> stateLines;
    qvGL::StateSnapshot snapshot;
};

int usageError(const char* option) {
    std::fprintf(stderr, "qvglinfo: unknown option '%s'\n%s", option, kUsage);
    return 2;
}

void readLimits(Report& report) {
    // A refused query leaves GL_INVALID_ENUM; clear what came before so
    // that each error belongs to its own query.
    for (int i = 0; i < 16 && qv_glGetError() != GL_NO_ERROR; ++i) {
    }
    for (size_t i = 0; i < std::size(kLimits); ++i) {
        LimitValue& value = report.limits[i];
        qv_glGetIntegerv(kLimits[i].pname, value.values);
        value.supported = qv_glGetError() == GL_NO_ERROR;
    }
}

// The capsule writes to standard error, and only with TOLVEN_DEBUG set;
// its lines are taken from there so that they can go to standard output or
// into the JSON document.
std::vector<std::string> readBasicState() {
    setenv("TOLVEN_DEBUG", "", 0);
    qvGL::BasicStateCapsule capsule;
    return qvGL::tools::linesWrittenToStandardError([&] { capsule.printCurrentBasicState(); });
}

Report gather(const Arguments& arguments, const qvGL::HeadlessContext& context) {
    Report report;
    report.context = context.description();
    report.vendor = glString(GL_VENDOR);
    report.renderer = glString(GL_RENDERER);
    report.version = glString(GL_VERSION);
    // The first question fixes the capability answers for the process.
    for (int i = 0; i < kCapabilityCount; ++i) {
        report.capabilities[i] = qvGL::extensionExists(static_cast<qvGL::GLExtension>(i));
    }
    report.versionCode = qvGL::detail::getGLVersionCode();
    report.vmware = qvGL::detail::isVMwareRenderer();

    const qvGL::detail::ContextPromises promises = qvGL::detail::ContextPromises::ofCurrentContext();
    for (int i = 0; i < kSlotCount; ++i) {
        const LookupSource source = qvGL::detail::slotSource(i);
        ++report.counts[static_cast<int>(source)];
        std::string promisedBy = promises.promisedBy(i);
        const bool filled = qvGL::detail::slotFilled(i);
        report.filled += filled ? 1 : 0;
        report.promised += promisedBy.empty() ? 0 : 1;
        report.filledUnpromised += filled && promisedBy.empty() ? 1 : 0;
        if (arguments.list) {
            report.slots.push_back({qvGL::detail::slotName(i), source, qvGL::detail::slotGroup(i), std::move(promisedBy)});
        }
    }
    if (arguments.limits) readLimits(report);
    if (arguments.state) report.stateLines = readBasicState();
    if (arguments.state && arguments.json) report.snapshot = qvGL::StateSnapshot::capture();
    return report;
}

const char* orNull(const char* text) { return text ? text : "(null)"; }

void printText(const Arguments& arguments, const Report& report) {
    std::printf("context:     %s\n", report.context.c_str());
    std::printf("GL_VENDOR:   %s\n", orNull(report.vendor));
    std::printf("GL_RENDERER: %s\n", orNull(report.renderer));
    std::printf("GL_VERSION:  %s\n", orNull(report.version));
    std::printf("version code: %d\n", report.versionCode);
    std::printf("\ncapabilities%s:\n", report.vmware ? " (VMware vendor: every answer is forced to false)" : "");
    for (int i = 0; i < kCapabilityCount; ++i) {
        std::printf("  %2d %-24s %s\n", i, qvGL::detail::capabilityName(static_cast<qvGL::GLExtension>(i)),
                    report.capabilities[i] ? "yes" : "no");
    }

    std::printf("\nslots filled: %d of %d\n", report.filled, kSlotCount);
    for (LookupSource source : kSources) {
        std::printf("  %-34s %4d\n", sourceLabel(source), report.counts[static_cast<int>(source)]);
    }
    std::printf("slots the context promises: %d of %d (filled without a promise: %d)\n", report.promised,
                kSlotCount, report.filledUnpromised);

    if (arguments.limits) {
        std::printf("\nlimits:\n");
        for (size_t i = 0; i < std::size(kLimits); ++i) {
            const LimitValue& value = report.limits[i];
            std::printf("  %-36s", kLimits[i].name);
            if (!value.supported) std::printf(" not supported");
            for (int k = 0; value.supported && k < kLimits[i].count; ++k) std::printf(" %d", value.values[k]);
            std::printf("\n");
        }
    }

    if (arguments.state) {
        std::printf("\nstate:\n");
        for (const std::string& line : report.stateLines) std::printf("  %s\n", line.c_str());
    }

    if (arguments.list) {
        std::printf("\n%-5s %-48s %-34s %-40s %s\n", "slot", "name", "found by", "provided by", "promised by");
        for (size_t i = 0; i < report.slots.size(); ++i) {
            const SlotRow& row = report.slots[i];
            std::printf("%-5zu %-48s %-34s %-40s %s\n", i + 1, row.name, sourceLabel(row.source), row.group,
                        row.promisedBy.empty() ? "no" : row.promisedBy.c_str());
        }
    }
}

void printJson(const Arguments& arguments, const Report& report) {
    JsonWriter json;
    json.beginObject();
    json.key("context");
    json.value(report.context);
    json.key("GL_VENDOR");
    json.value(report.vendor);
    json.key("GL_RENDERER");
    json.value(report.renderer);
    json.key("GL_VERSION");
    json.value(report.version);
    json.key("versionCode");
    json.value(report.versionCode);
    json.key("vmwareVendor");
    json.value(report.vmware);
    json.key("capabilities");
    json.beginObject();
    for (int i = 0; i < kCapabilityCount; ++i) {
        json.key(qvGL::detail::capabilityName(static_cast<qvGL::GLExtension>(i)));
        json.value(report.capabilities[i]);
    }
    json.endObject();

    json.key("slots");
    json.beginObject();
    json.key("count");
    json.value(kSlotCount);
    json.key("filled");
    json.value(report.filled);
    json.key("foundBy");
    json.beginObject();
    for (LookupSource source : kSources) {
        json.key(sourceLabel(source));
        json.value(report.counts[static_cast<int>(source)]);
    }
    json.endObject();
    json.key("promised");
    json.value(report.promised);
    json.key("filledWithoutPromise");
    json.value(report.filledUnpromised);
    json.endObject();

    if (arguments.limits) {
        json.key("limits");
        json.beginObject();
        for (size_t i = 0; i < std::size(kLimits); ++i) {
            const LimitValue& value = report.limits[i];
            json.key(kLimits[i].name);
            if (!value.supported) {
                json.null();
            } else if (kLimits[i].count == 1) {
                json.value(value.values[0]);
            } else {
                json.beginArray();
                for (int k = 0; k < kLimits[i].count; ++k) json.value(value.values[k]);
                json.endArray();
            }
        }
        json.endObject();
    }

    if (arguments.state) {
        json.key("state");
        json.beginArray();
        for (const std::string& line : report.stateLines) json.value(line);
        json.endArray();
        json.key("stateSnapshot");
        qvGL::detail::writeSnapshotJson(json, report.snapshot);
    }

    if (arguments.list) {
        json.key("slotList");
        json.beginArray();
        for (size_t i = 0; i < report.slots.size(); ++i) {
            const SlotRow& row = report.slots[i];
            json.beginObject();
            json.key("slot");
            json.value(static_cast<long long>(i + 1));
            json.key("name");
            json.value(row.name);
            json.key("foundBy");
            json.value(sourceLabel(row.source));
            json.key("providedBy");
            json.value(row.group);
            json.key("promisedBy");
            if (row.promisedBy.empty()) json.null();
            else json.value(row.promisedBy);
            json.endObject();
        }
        json.endArray();
    }
    json.endObject();
    std::fputs(json.text().c_str(), stdout);
}

}  // namespace

int main(int argc, char** argv) {
    Arguments arguments;
    for (int i = 1; i < argc; ++i) {
        const char* option = argv[i];
        if (std::strcmp(option, "--glx") == 0) arguments.glx = true;
        else if (std::strcmp(option, "--list") == 0) arguments.list = true;
        else if (std::strcmp(option, "--limits") == 0) arguments.limits = true;
        else if (std::strcmp(option, "--state") == 0) arguments.state = true;
        else if (std::strcmp(option, "--json") == 0) arguments.json = true;
        else if (std::strcmp(option, "--help") == 0) arguments.help = true;
        else return usageError(option);
    }
    if (arguments.help) {
        std::printf("%s\n%s", kUsage, kHelp);
        return 0;
    }

    qvGL::HeadlessContext::Options options;
    options.glx = arguments.glx;
    qvGL::HeadlessContext context(options);
    if (!context.valid()) {
        std::fprintf(stderr, "qvglinfo: no GL context: %s\n", context.error().c_str());
        return 1;
    }
    qvGL::initializeExtensions();

    const Report report = gather(arguments, context);
    if (arguments.json) printJson(arguments, report);
    else printText(arguments, report);
    return 0;
}
