// SPDX-License-Identifier: MIT
// qvglinfo: makes a headless GL context, initialises the entry points and
// reports what the driver offers and where each of the library's slots was
// found; as text, or as one JSON document for bug reports and scripts.

#include <fcntl.h>
#ifdef _WIN32
#include <io.h>
#endif

#include <cerrno>
#include <cstdarg>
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
#include <qvGL/gl/detail/ContextExtensions.h>
#include <qvGL/gl/detail/SlotTable.h>
#include <qvGL/headless/HeadlessContext.h>
#include <qvGL/state/BasicStateCapsule.h>
#include <qvGL/state/StateSnapshot.h>
#include <qvGL/state/detail/SnapshotJson.h>

#include "JsonWriter.h"
#include "StandardError.h"

namespace {

using qvGL::detail::LookupSource;
using qvGL::detail::glString;
using qvGL::detail::kCapabilityCount;
using qvGL::detail::kSlotCount;
using qvGL::tools::JsonWriter;

using qvGL::tools::detail::kStandardOutput;

// Windows has one kind of context, WGL on a hidden window: no --glx there.
#ifdef _WIN32
#define QVGL_GLX_USAGE ""
#define QVGL_CONTEXT_HELP                                                           \
    "Makes a WGL context on a hidden window, initialises libqvGL's entry points\n" \
    "and reports what the driver offers: its strings, the version code, the\n"      \
    "sixteen capabilities and how the entry-point slots were filled.\n"              \
    "\n"
#define QVGL_LIST_HELP_END "extension)\n"
// When false, --glx matches no option in main() and ends as a usage error.
constexpr bool kGlxOffered = false;
#else
#define QVGL_GLX_USAGE "[--glx] "
#define QVGL_CONTEXT_HELP                                                            \
    "Makes a headless GL context, initialises libqvGL's entry points and reports\n" \
    "what the driver offers: its strings, the version code, the sixteen\n"          \
    "capabilities and how the entry-point slots were filled.\n"                      \
    "\n"                                                                              \
    "  --glx     a GLX context on $DISPLAY instead of a headless EGL one\n"
// Closes the parenthesis that the --list entry of kHelp opens, so the two must be changed
// together.
#define QVGL_LIST_HELP_END "extension); under glvnd every slot is filled, promised or not\n"
constexpr bool kGlxOffered = true;
#endif

constexpr const char* kUsage =
    "usage: qvglinfo " QVGL_GLX_USAGE "[--list] [--limits] [--state] [--json] [--version] [--help]\n";

// The macros are joined to their neighbours as adjacent string literals, so each must expand to
// literals and nothing else.
constexpr const char* kHelp =
    QVGL_CONTEXT_HELP
    "  --list    every slot: the lookup that filled it, what provides its function,\n"
    "            and what of the context promises it (its OpenGL version or an\n"
    "            " QVGL_LIST_HELP_END
    "  --limits  the implementation limits: texture, render-buffer and viewport\n"
    "            sizes, sample counts, matrix stack depths, lights, clip planes\n"
    "            and texture units\n"
    "  --state   the basic state capsule's printout of the fresh context: 404\n"
    "            values of fixed-function state, one labelled line each; with\n"
    "            --json also a snapshot of every value the five state capsules\n"
    "            read, as data (label, enumerant, numbers, printed text)\n"
    "  --json    everything of the report as one JSON document on standard output\n"
    "  --version the version of qvglinfo and the libqvGL it was built with\n"
    "  --help    this text\n"
    "\n"
    "In the JSON document, a byte of a driver string that is not part of\n"
    "well-formed UTF-8 is written as U+FFFD.\n"
    "\n"
    "Exit status: 0 on success, 1 when no context can be made or standard output\n"
    "cannot be written, 2 for a usage error.\n";

// The switches as given. The report switches combine freely; main() answers help first, then
// version, and makes no context for either.
struct Arguments {
    bool glx = false;
    bool list = false;
    bool limits = false;
    bool state = false;
    bool json = false;
    bool help = false;
    bool version = false;
};

// One integer query. `count` is how many values it returns and must not exceed the two that
// LimitValue has room for, because glGetIntegerv writes them all.
struct Limit {
    const char* name;
    GLenum pname;
    int count;
};

// What the library reads (stack depths, samples, sizes) and what its users
// size their render targets, lights, clip planes and texture units by.
// The enumerant and its name, written once.
#define LIMIT(pname, count) {#pname, pname, count}
// The index of an entry here is also its index in Report::limits, and the order is the order of
// printing. The # operator takes the enumerant's spelling before macro expansion, so the name
// comes out as GL_MAX_LIGHTS and not as a number.
constexpr Limit kLimits[] = {
    LIMIT(GL_MAX_TEXTURE_SIZE, 1),
    LIMIT(GL_MAX_3D_TEXTURE_SIZE, 1),
    LIMIT(GL_MAX_CUBE_MAP_TEXTURE_SIZE, 1),
    LIMIT(GL_MAX_RECTANGLE_TEXTURE_SIZE, 1),
    LIMIT(GL_MAX_RENDERBUFFER_SIZE, 1),
    LIMIT(GL_MAX_VIEWPORT_DIMS, 2),
    LIMIT(GL_MAX_SAMPLES, 1),
    LIMIT(GL_MAX_COLOR_TEXTURE_SAMPLES, 1),
    LIMIT(GL_MAX_DEPTH_TEXTURE_SAMPLES, 1),
    LIMIT(GL_MAX_COLOR_ATTACHMENTS, 1),
    LIMIT(GL_MAX_DRAW_BUFFERS, 1),
    LIMIT(GL_MAX_MODELVIEW_STACK_DEPTH, 1),
    LIMIT(GL_MAX_PROJECTION_STACK_DEPTH, 1),
    LIMIT(GL_MAX_TEXTURE_STACK_DEPTH, 1),
    LIMIT(GL_MAX_ATTRIB_STACK_DEPTH, 1),
    LIMIT(GL_MAX_CLIENT_ATTRIB_STACK_DEPTH, 1),
    LIMIT(GL_MAX_LIGHTS, 1),
    LIMIT(GL_MAX_CLIP_PLANES, 1),
    LIMIT(GL_MAX_TEXTURE_UNITS, 1),
    LIMIT(GL_MAX_TEXTURE_COORDS, 1),
    LIMIT(GL_MAX_TEXTURE_IMAGE_UNITS, 1),
    LIMIT(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, 1),
};
#undef LIMIT

// The answer to the kLimits entry with the same index. `supported` keeps a refused query apart
// from a limit that really is 0.
struct LimitValue {
    bool supported = false;  // false where the context refuses the query
    GLint values[2] = {};
};

// The order in which both reports list the lookups. Its length also sizes Report::counts, which is
// indexed by the enumerator's value, so a new enumerator needs an entry here as well as a label
// below.
constexpr LookupSource kSources[] = {LookupSource::ExportTable, LookupSource::WindowSystem,
                                     LookupSource::WindowSystemEXT, LookupSource::WindowSystemARB,
                                     LookupSource::NotFound};

// These labels are also the keys of "foundBy" and the values in "slotList" of the JSON document,
// so rewording one changes what scripts read. With no default case, a compiler can warn about an
// enumerator that has no label.
const char* sourceLabel(LookupSource source) {
    switch (source) {
        case LookupSource::ExportTable: return "direct-call lookup";
        case LookupSource::WindowSystem: return "window-system lookup";
        case LookupSource::WindowSystemEXT: return "window-system lookup, EXT suffix";
        case LookupSource::WindowSystemARB: return "window-system lookup, ARB suffix";
        case LookupSource::NotFound: break;
    }
    return "none";
}

// `name` and `group` are kept as pointers, so what they point to must outlive the row;
// `promisedBy` is the row's own string.
struct SlotRow {
    const char* name;
    LookupSource source;
    const char* group;
    std::string promisedBy;  // empty: not promised
};

// Everything the report says, gathered once and printed as text or JSON.
struct Report {
    std::string context;
    // The three driver strings are pointers and not copies, and can be null. main() keeps the
    // context until the report has been written.
    const char* vendor = nullptr;
    const char* renderer = nullptr;
    const char* version = nullptr;
    int versionCode = 0;
    bool vmware = false;
    bool capabilities[kCapabilityCount] = {};
    int counts[std::size(kSources)] = {};
    int filled = 0;
    int promised = 0;
    // Counted by itself, because it is not `filled` minus `promised`: a promised slot can also be
    // unfilled. With slots A, B and C filled and A and D promised, this is 2, while 3 - 2 gives 1.
    int filledUnpromised = 0;
    std::vector<SlotRow> slots;
    // Set only with --limits; without it each entry stays unsupported, and neither report shows
    // them.
    LimitValue limits[std::size(kLimits)];
    std::vector<std::string> stateLines;
    qvGL::StateSnapshot snapshot;
};

// Takes the error as an argument because a later library call may change errno. The result is the
// exit status.
int writeError(int error) {
    std::fprintf(stderr, "qvglinfo: cannot write to standard output: %s\n", std::strerror(error));
    return 1;
}

// The whole report goes out in write() calls of its own, so that the reason a
// write failed is the one told; a report that did not reach standard output
// (closed, a full disk) is a failure, not a silent success.
int writeOutput(const std::string& text) {
    // write() may take only part of the text. Of 1000 bytes it may accept 600; `done` is then 600
    // and the next call offers the remaining 400.
    for (size_t done = 0; done < text.size();) {
        const auto n = qvGL::tools::detail::writeDescriptor(kStandardOutput, text.data() + done, text.size() - done);
        // A signal came before anything was written, so the same bytes are offered again.
        if (n < 0 && errno == EINTR) continue;
        // A result of 0 sets no errno, so EIO stands in for the reason; going on would risk
        // looping for ever.
        if (n <= 0) return writeError(n < 0 ? errno : EIO);
        done += static_cast<size_t>(n);
    }
    // Some file systems report a failed write only on close, so its result counts too. Standard
    // output is gone after this, so the function can be called only once in a run.
    if (qvGL::tools::detail::closeDescriptor(kStandardOutput) != 0 && errno != EINTR) return writeError(errno);
    return 0;
}

// printf into a string (MinGW's C++ printf is the GNU one, with %zu).
#ifdef _WIN32
__attribute__((format(gnu_printf, 2, 3)))
#else
__attribute__((format(printf, 2, 3)))
#endif
void print(std::string& out, const char* format, ...) {
    // The text is formatted twice, first to measure it and then to write it. The first pass uses
    // up its argument list, hence the copy. No argument may point into `out`, because growing it
    // can move its characters.
    va_list arguments;
    va_start(arguments, format);
    va_list again;
    va_copy(again, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, arguments);
    va_end(arguments);
    // Nothing is appended for an empty result or for a negative length, which reports a formatting
    // error.
    if (length > 0) {
        const size_t at = out.size();
        // One character more than the text, because vsnprintf ends it with a null character. With
        // 10 characters in `out` and 5 to add, the size goes to 16 and then back to 15.
        out.resize(at + static_cast<size_t>(length) + 1);
        std::vsnprintf(&out[at], static_cast<size_t>(length) + 1, format, again);
        out.resize(at + static_cast<size_t>(length));
    }
    va_end(again);
}

int usageError(const char* option) {
    std::fprintf(stderr, "qvglinfo: unknown option '%s'\n%s", option, kUsage);
    return 2;
}

// Needs a current context and initialised entry points, since it calls through the library's own
// slots.
void readLimits(Report& report) {
    // A refused query leaves GL_INVALID_ENUM; clear what came before so
    // that each error belongs to its own query.
    for (int i = 0; i < 16 && qv_glGetError() != GL_NO_ERROR; ++i) {
    }
    for (size_t i = 0; i < std::size(kLimits); ++i) {
        LimitValue& value = report.limits[i];
        qv_glGetIntegerv(kLimits[i].pname, value.values);
        // Reading the error also clears it, so the next query starts without one.
        value.supported = qv_glGetError() == GL_NO_ERROR;
    }
}

// The capsule writes to standard error, and only with TOLVEN_DEBUG set;
// its lines are taken from there so that they can go to standard output or
// into the JSON document.
std::vector<std::string> readBasicState() {
    // Declared before the capsule, so the variable is set while the capsule is made and prints.
    // Locals go in reverse order, so the old value comes back only after the capsule is gone.
    qvGL::tools::ScopedEnvironment debug("TOLVEN_DEBUG", "");
    qvGL::BasicStateCapsule capsule;
    return qvGL::tools::linesWrittenToStandardError([&] { capsule.printCurrentBasicState(); });
}

// Does the asking for both output forms, so that printText() and printJson() only format. The
// context must be current and the entry points initialised. Parts that cost extra queries are read
// only when their option asks for them.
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

    // Read once before the loop, as the context's version and extensions are the same for every
    // slot.
    const qvGL::detail::ContextPromises promises = qvGL::detail::ContextPromises::ofCurrentContext();
    for (int i = 0; i < kSlotCount; ++i) {
        const LookupSource source = qvGL::detail::slotSource(i);
        // The totals cover all slots whether or not --list is given; only the rows depend on it.
        ++report.counts[static_cast<int>(source)];
        std::string promisedBy = promises.promisedBy(i);
        const bool filled = qvGL::detail::slotFilled(i);
        report.filled += filled ? 1 : 0;
        report.promised += promisedBy.empty() ? 0 : 1;
        report.filledUnpromised += filled && promisedBy.empty() ? 1 : 0;
        if (arguments.list) {
            // The string is moved into the row, so the tests of `promisedBy` have to come before
            // this.
            report.slots.push_back({qvGL::detail::slotName(i), source, qvGL::detail::slotGroup(i), std::move(promisedBy)});
        }
    }
    if (arguments.limits) readLimits(report);
    if (arguments.state) report.stateLines = readBasicState();
    // Only the JSON document shows the snapshot, so the text report does without the capture.
    if (arguments.state && arguments.json) report.snapshot = qvGL::StateSnapshot::capture();
    return report;
}

// Passing a null pointer to printf's %s is undefined, so text stands in for a string the driver
// did not give.
const char* orNull(const char* text) { return text ? text : "(null)"; }

// Parts switched on by an option come after those that are always there, so the start of the
// report has the same layout in every run.
std::string printText(const Arguments& arguments, const Report& report) {
    std::string out;
    print(out, "context:     %s\n", report.context.c_str());
    print(out, "GL_VENDOR:   %s\n", orNull(report.vendor));
    print(out, "GL_RENDERER: %s\n", orNull(report.renderer));
    print(out, "GL_VERSION:  %s\n", orNull(report.version));
    print(out, "version code: %d\n", report.versionCode);
    print(out, "\ncapabilities%s:\n", report.vmware ? " (VMware vendor: every answer is forced to false)" : "");
    for (int i = 0; i < kCapabilityCount; ++i) {
        print(out, "  %2d %-24s %s\n", i, qvGL::detail::capabilityName(static_cast<qvGL::GLExtension>(i)),
                    report.capabilities[i] ? "yes" : "no");
    }

    print(out, "\nslots filled: %d of %d\n", report.filled, kSlotCount);
    // The counts add up to kSlotCount as long as each source has its entry in kSources.
    for (LookupSource source : kSources) {
        print(out, "  %-34s %4d\n", sourceLabel(source), report.counts[static_cast<int>(source)]);
    }
    print(out, "slots the context promises: %d of %d (filled without a promise: %d)\n", report.promised,
                kSlotCount, report.filledUnpromised);

    if (arguments.limits) {
        print(out, "\nlimits:\n");
        for (size_t i = 0; i < std::size(kLimits); ++i) {
            const LimitValue& value = report.limits[i];
            print(out, "  %-36s", kLimits[i].name);
            if (!value.supported) print(out, " not supported");
            // A refused limit prints no number, since its values mean nothing.
            // GL_MAX_VIEWPORT_DIMS has a count of 2 and prints width and height on one line.
            for (int k = 0; value.supported && k < kLimits[i].count; ++k) print(out, " %d", value.values[k]);
            print(out, "\n");
        }
    }

    if (arguments.state) {
        print(out, "\nstate:\n");
        for (const std::string& line : report.stateLines) print(out, "  %s\n", line.c_str());
    }

    if (arguments.list) {
        // The column widths are repeated in the row format below and must stay equal to it, or the
        // headings no longer stand over their columns.
        print(out, "\n%-5s %-48s %-34s %-40s %s\n", "slot", "name", "found by", "provided by", "promised by");
        for (size_t i = 0; i < report.slots.size(); ++i) {
            const SlotRow& row = report.slots[i];
            // Slots are numbered from 1 here, while the index used by gather() starts at 0: the
            // slot read with index 0 is listed as 1. The JSON list numbers them the same way.
            print(out, "%-5zu %-48s %-34s %-40s %s\n", i + 1, row.name, sourceLabel(row.source), row.group,
                        row.promisedBy.empty() ? "no" : row.promisedBy.c_str());
        }
    }
    return out;
}

// The key names are what scripts look up, so renaming one breaks them. Each begin call needs its
// end call on every path, since the writer takes its commas and indentation from the open levels.
std::string printJson(const Arguments& arguments, const Report& report) {
    JsonWriter json;
    json.beginObject();
    json.member("context", report.context);
    json.member("GL_VENDOR", report.vendor);
    json.member("GL_RENDERER", report.renderer);
    json.member("GL_VERSION", report.version);
    json.member("versionCode", report.versionCode);
    json.member("vmwareVendor", report.vmware);
    json.beginObject("capabilities");
    for (int i = 0; i < kCapabilityCount; ++i) {
        json.member(qvGL::detail::capabilityName(static_cast<qvGL::GLExtension>(i)), report.capabilities[i]);
    }
    json.endObject();

    json.beginObject("slots");
    json.member("count", kSlotCount);
    json.member("filled", report.filled);
    json.beginObject("foundBy");
    for (LookupSource source : kSources) json.member(sourceLabel(source), report.counts[static_cast<int>(source)]);
    json.endObject();
    json.member("promised", report.promised);
    json.member("filledWithoutPromise", report.filledUnpromised);
    json.endObject();

    if (arguments.limits) {
        json.beginObject("limits");
        for (size_t i = 0; i < std::size(kLimits); ++i) {
            const LimitValue& value = report.limits[i];
            // A refused limit keeps its key, so a reader can tell "not supported" from "not asked
            // for", where the whole "limits" object is absent.
            if (!value.supported) {
                json.member(kLimits[i].name, nullptr);
            } else if (kLimits[i].count == 1) {
                json.member(kLimits[i].name, value.values[0]);
            } else {
                // A limit with several values becomes an array, so readers must expect either a
                // number or an array, depending on the limit.
                json.beginArray(kLimits[i].name);
                for (int k = 0; k < kLimits[i].count; ++k) json.value(value.values[k]);
                json.endArray();
            }
        }
        json.endObject();
    }

    if (arguments.state) {
        json.beginArray("state");
        for (const std::string& line : report.stateLines) json.value(line);
        json.endArray();
        // The key waits for the next value, so the snapshot has to be written directly after it.
        // gather() has captured one whenever this is reached, as main() calls this function only
        // with --json.
        json.key("stateSnapshot");
        qvGL::detail::writeSnapshotJson(json, report.snapshot);
    }

    if (arguments.list) {
        json.beginArray("slotList");
        for (size_t i = 0; i < report.slots.size(); ++i) {
            const SlotRow& row = report.slots[i];
            json.beginObject();
            json.member("slot", static_cast<long long>(i + 1));
            json.member("name", row.name);
            json.member("foundBy", sourceLabel(row.source));
            json.member("providedBy", row.group);
            // An unpromised slot is passed as a null pointer here and shown as "no" in the text,
            // so that no word can be mistaken for the name of an extension.
            json.member("promisedBy", row.promisedBy.empty() ? nullptr : row.promisedBy.c_str());
            json.endObject();
        }
        json.endArray();
    }
    json.endObject();
    return json.text();
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    if (_get_osfhandle(kStandardOutput) == -1) return writeError(EBADF);
    // The report's bytes as they are: the JSON document is UTF-8, and a line
    // ends in "\n" as on Linux, not the C runtime's "\r\n".
    _setmode(kStandardOutput, _O_BINARY);
#else
    // With descriptor 1 closed, the first file the driver opens (the render
    // node, the X connection) would become standard output and take the report.
    if (fcntl(kStandardOutput, F_GETFD) < 0) return writeError(EBADF);
#endif
    Arguments arguments;
    // The first unknown option ends the run with status 2, even after a valid one: "--help --foo"
    // prints the usage error and not the help.
    for (int i = 1; i < argc; ++i) {
        const char* option = argv[i];
        if (kGlxOffered && std::strcmp(option, "--glx") == 0) arguments.glx = true;
        else if (std::strcmp(option, "--list") == 0) arguments.list = true;
        else if (std::strcmp(option, "--limits") == 0) arguments.limits = true;
        else if (std::strcmp(option, "--state") == 0) arguments.state = true;
        else if (std::strcmp(option, "--json") == 0) arguments.json = true;
        else if (std::strcmp(option, "--help") == 0) arguments.help = true;
        else if (std::strcmp(option, "--version") == 0) arguments.version = true;
        else return usageError(option);
    }
    // Help and version are answered before a context is made, so they also work on a machine that
    // has no usable driver.
    if (arguments.help) {
        return writeOutput(std::string(kUsage) + "\n" + kHelp);
    }
    // Joined to its neighbours at compile time, so QVGL_VERSION must be defined as a string
    // literal.
    if (arguments.version) return writeOutput("qvglinfo " QVGL_VERSION "\n");

    qvGL::HeadlessContext::Options options;
    options.glx = arguments.glx;
    // Lives to the end of main(), so it outlasts the gathering and the printing of the report.
    qvGL::HeadlessContext context(options);
    if (!context.valid()) {
        std::fprintf(stderr, "qvglinfo: no GL context: %s\n", context.error().c_str());
        return 1;
    }
    // Comes after the context, whose driver supplies the entry points, and before gather(), which
    // calls through them and reports how they were filled.
    qvGL::initializeExtensions();

    const Report report = gather(arguments, context);
    // The text is complete before its first byte is written, and the result of the write becomes
    // the exit status.
    return writeOutput(arguments.json ? printJson(arguments, report) : printText(arguments, report));
}
