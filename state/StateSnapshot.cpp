// SPDX-License-Identifier: MIT
#include <qvGL/state/StateSnapshot.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#include <qvGL/base/detail/JsonWriter.h>
#include <qvGL/gl/Capabilities.h>
#include <qvGL/gl/detail/platform.h>
#include <qvGL/gl/entry_points.h>
#include <qvGL/state/StateUtility.h>
#include <qvGL/state/detail/BasicStateValues.h>
#include <qvGL/state/detail/CapsuleGate.h>
#include <qvGL/state/detail/CapsuleLines.h>
#include <qvGL/state/detail/CapsuleReading.h>
#include <qvGL/state/detail/SnapshotJson.h>
#include <qvGL/state/detail/SnapshotRecords.h>
#include <qvGL/state/detail/TextureUnits.h>

namespace qvGL {

using detail::Lead;
using detail::SnapshotRecords;
using detail::ValueKind;
using detail::ValueSite;

namespace {

// A value's numbers in the types its line prints them with.
struct Numbers {
    int count = 0;
    // Set by flags and integers alike. It decides which of the arrays below holds the value: ints
    // when true, reals (and floats for float values) when false.
    bool isInt = false;
    int ints[4] = {};
    double reals[4] = {};
    float floats[4] = {};  // the float values as stored, for the capsules' %f of a widened float
};

// Finds the value by its byte offset from the start of the records, so a site is meaningful only
// for this struct's layout. The numbers are copied out with memcpy because the bytes are not
// accessed through their own type here. A site may have at most four elements, the size of the
// arrays.
Numbers numbersAt(const SnapshotRecords& records, const ValueSite& site) {
    Numbers n;
    n.count = site.count;
    const auto* at = reinterpret_cast<const unsigned char*>(&records) + site.offset;
    for (int k = 0; k < site.count; ++k) {
        switch (site.kind) {
        // A flag takes one byte per element, so the index needs no scaling by a type's size.
        case ValueKind::kBool:
            n.isInt = true;
            n.ints[k] = at[k];
            break;
        case ValueKind::kInt:
            n.isInt = true;
            std::memcpy(&n.ints[k], at + k * sizeof(int), sizeof(int));
            break;
        case ValueKind::kFloat:
            // Kept twice: unchanged in floats for the difference line, and widened in reals for
            // the number list and the text.
            std::memcpy(&n.floats[k], at + k * sizeof(float), sizeof(float));
            n.reals[k] = n.floats[k];
            break;
        case ValueKind::kDouble: std::memcpy(&n.reals[k], at + k * sizeof(double), sizeof(double)); break;
        }
    }
    return n;
}

// Compared in place, as the capsules compare: the bytes of flags and
// integers, floats and doubles by inequality (a NaN differs from everything).
template <class T>
bool differAt(const unsigned char* x, const unsigned char* y, int count) {
    for (int k = 0; k < count; ++k) {
        T u, v;
        std::memcpy(&u, x + k * sizeof(T), sizeof(T));
        std::memcpy(&v, y + k * sizeof(T), sizeof(T));
        // A negative zero equals a positive one here, which a comparison of the raw bytes would
        // report as a change.
        if (u != v) return true;
    }
    return false;
}

// Applies one site to both records, so the offset, kind and count found while walking one snapshot
// are used for the other as well.
bool differ(const SnapshotRecords& a, const SnapshotRecords& b, const ValueSite& site) {
    const auto* x = reinterpret_cast<const unsigned char*>(&a) + site.offset;
    const auto* y = reinterpret_cast<const unsigned char*>(&b) + site.offset;
    switch (site.kind) {
    case ValueKind::kBool: return differAt<unsigned char>(x, y, site.count);
    case ValueKind::kInt: return differAt<int>(x, y, site.count);
    case ValueKind::kFloat: return differAt<float>(x, y, site.count);
    case ValueKind::kDouble: break;
    }
    return differAt<double>(x, y, site.count);
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
std::string formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string formatted(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    va_list again;
    // The first vsnprintf uses up its argument list, so the second pass needs a copy made before
    // it.
    va_copy(again, arguments);
    // With a null buffer of size 0 this only measures the text. A negative result means a
    // formatting error and gives an empty string.
    int length = std::vsnprintf(nullptr, 0, format, arguments);
    va_end(arguments);
    std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
    // The size passed is one more than the string's length because vsnprintf also writes the
    // terminating zero, which lands on the string's own terminator.
    if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    return text;
}

// The capsule's difference line of the site with these numbers, without its newline.
std::string lineOf(const ValueSite& site, const Numbers& s, const Numbers& c) {
    char basicLabel[64] = "";
    // basicRow is dereferenced for this lead only; for the others the label stays empty and
    // unused.
    if (site.lead == Lead::kBasic) {
        detail::formatBasicLabel(basicLabel, sizeof basicLabel, *site.basicRow, site.basicUnit, site.basicElement,
                                 detail::LabelUse::kComparing);
    }
    auto format = [](const char* line, auto... values) { return formatted(line, values...); };
    // The lead chooses which arguments are passed ahead of the numbers: none, a name, a number, or
    // a number and then a name. They must agree with the placeholders of site.line, which the
    // compiler cannot check because the format is not a literal.
    auto spread = [&](const auto* x, const auto* y) {
        switch (site.lead) {
        case Lead::kNone: return detail::withDifference(format, site.line, x, y, site.count);
        case Lead::kName: return detail::withDifference(format, site.line, x, y, site.count, site.name);
        case Lead::kNumber: return detail::withDifference(format, site.line, x, y, site.count, site.number);
        case Lead::kNumberName:
            return detail::withDifference(format, site.line, x, y, site.count, site.number, site.name);
        // Leaves the switch for the return below, where the label built above takes the place of
        // the name.
        case Lead::kBasic: break;
        }
        return detail::withDifference(format, site.line, x, y, site.count, static_cast<const char*>(basicLabel));
    };
    std::string line;
    // Both sets of numbers come from the same site, so the type of the stored one holds for the
    // current one too.
    if (s.isInt) {
        line = spread(s.ints, c.ints);
    } else if (site.kind == ValueKind::kFloat) {
        line = spread(s.floats, c.floats);
    } else {
        line = spread(s.reals, c.reals);
    }
    // Callers add their own line ends, and StateDifference::line is documented without one.
    if (!line.empty() && line.back() == '\n') line.pop_back();
    return line;
}
#pragma GCC diagnostic pop

// As the capsule prints the value: "%d", "%f", or the numbers in brackets.
std::string textOf(const Numbers& n) {
    // A single value stands bare, as "1.000000"; several are joined by spaces in brackets, as
    // "(1.000000 0.000000)".
    std::string text = n.count > 1 ? "(" : "";
    for (int k = 0; k < n.count; ++k) {
        if (k > 0) text += ' ';
        text += n.isInt ? formatted("%d", n.ints[k]) : formatted("%f", n.reals[k]);
    }
    return n.count > 1 ? text + ")" : text;
}

std::vector<double> listOf(const Numbers& n) {
    std::vector<double> list;
    // A 32-bit integer fits a double exactly, so one list type can carry flags, integers and reals
    // without loss.
    for (int k = 0; k < n.count; ++k) list.push_back(n.isInt ? n.ints[k] : n.reals[k]);
    return list;
}

// The label, group, qualifier and enumerant of a StateValue or StateDifference.
template <class Entry>
void identify(Entry& entry, const ValueSite& site, const std::string& line) {
    // The label is cut from the formatted line, so "GL_LINE_WIDTH Differs: Stored: ..." gives
    // "GL_LINE_WIDTH". The line must therefore keep the text " Differs:"; without it the whole
    // line would become the label.
    entry.label = line.substr(0, line.find(" Differs:"));
    entry.group = detail::kSnapshotGroups[site.group];
    // The qualifier may be null, which must not be assigned to a std::string; the entry's own then
    // stays empty.
    if (site.qualifier) entry.qualifier = site.qualifier;
    entry.enumerant = site.enumerant;
}

// Writes keys into the object the caller has opened and leaves it open, so that the caller can add
// the numbers or the before and after objects.
void writeCommon(detail::JsonWriter& json, const std::string& label, const std::string& group,
                 const std::string& qualifier, unsigned int enumerant) {
    json.key("label");
    json.value(label);
    json.key("group");
    json.value(group);
    json.key("qualifier");
    if (qualifier.empty()) {
        json.null();
    } else {
        json.value(qualifier);
    }
    json.key("enumerant");
    json.value(static_cast<long long>(enumerant));
}

// "numbers" and "text" of one value, in the object open now.
void writeValue(detail::JsonWriter& json, const std::vector<double>& numbers, const std::string& text) {
    json.key("numbers");
    json.beginArray();
    for (double number : numbers) json.value(number);
    json.endArray();
    json.key("text");
    json.value(text);
}

// One entry per site of `records` that `make` adds; empty when memory runs out.
template <class Entry, class Make>
std::vector<Entry> collect(const SnapshotRecords& records, Make&& make) {
    std::vector<Entry> list;
    try {
        // The callback decides whether a site gives an entry: values() adds one for each site,
        // differences() only for those that changed.
        detail::forEachSnapshotValue(records, [&](const ValueSite& site) { make(site, list); });
    } catch (const std::bad_alloc&) {
        // Drops the entries gathered so far, so that a partial list is not taken for a complete
        // one.
        list.clear();
    }
    return list;
}

}  // namespace

StateSnapshot::StateSnapshot() = default;

StateSnapshot::StateSnapshot(std::shared_ptr<const SnapshotRecords> records) : records_(std::move(records)) {}

StateSnapshot StateSnapshot::capture() { return read(false, "qvGL::StateSnapshot::capture()"); }

StateSnapshot StateSnapshot::captureAfterFinish() { return read(true, "qvGL::StateSnapshot::captureAfterFinish()"); }

// Both checks come before the first state query and before glFinish, so a refusal leaves GL
// unread. The operation name is passed in so that the message names the public call used.
StateSnapshot StateSnapshot::read(bool finishFirst, const char* operation) {
    if (!platform::currentContext()) {
        std::fprintf(stderr, "%s: no GL context is current on this thread; nothing is read\n", operation);
        return {};
    }
    if (!detail::fixedFunctionContext(operation)) return {};
    if (finishFirst) qv_glFinish();
    std::shared_ptr<SnapshotRecords> records;  // the light record asks the number of lights
    try {
        records = std::make_shared<SnapshotRecords>();
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "%s: out of memory; nothing is read\n", operation);
        return {};
    }
    SnapshotRecords& r = *records;
    // Without the capability the unit queries and the restoring call below are both skipped.
    r.multitexture = extensionExists(kMultitexture);
    if (r.multitexture) {
        // The units must be read before the texture readings, which change the active one; read
        // later, this would record unit 0 rather than the application's unit.
        StateUtility::getGLIntStateVariable(GL_ACTIVE_TEXTURE, &r.activeUnit);
        StateUtility::getGLIntStateVariable(GL_CLIENT_ACTIVE_TEXTURE, &r.clientActiveUnit);
        r.units = detail::recordedUnitsOfDriver();
    }
    detail::readBasicState(r.basic);
    detail::readLightState(r.lights);
    detail::readClipPlaneState(r.clipPlanes);
    detail::readMaterialState(r.materials);
    detail::readTextureState(r.texture);
    // The readings leave unit 0 active; the client unit they put back themselves.
    if (r.multitexture) qv_glActiveTexture(static_cast<GLenum>(r.activeUnit));
    // The records become const here, which is what lets copies of the snapshot share them.
    return StateSnapshot(std::move(records));
}

std::vector<StateValue> StateSnapshot::values() const {
    if (!records_) return {};
    const SnapshotRecords& records = *records_;
    return collect<StateValue>(records, [&](const ValueSite& site, std::vector<StateValue>& list) {
        Numbers n = numbersAt(records, site);
        StateValue value;
        // The same numbers are passed for both sides because the line is built only for its label
        // and then discarded.
        identify(value, site, lineOf(site, n, n));
        value.numbers = listOf(n);
        value.text = textOf(n);
        list.push_back(std::move(value));
    });
}

bool StateSnapshot::operator==(const StateSnapshot& other) const {
    // Two snapshots without values are equal; one with and one without are not.
    if (!records_ || !other.records_) return !records_ && !other.records_;
    bool same = true;
    detail::forEachSnapshotValue(*records_, [&](const ValueSite& site) {
        // The walk cannot be stopped from the callback, so once a difference is found the
        // remaining sites skip the comparison.
        if (same && differ(*records_, *other.records_, site)) same = false;
    });
    return same;
}

std::vector<StateDifference> differences(const StateSnapshot& before, const StateSnapshot& after) {
    if (!before.records_ || !after.records_) return {};
    const SnapshotRecords& a = *before.records_;
    const SnapshotRecords& b = *after.records_;
    // The sites come from the earlier snapshot, so its lights and texture units decide what is
    // compared.
    return collect<StateDifference>(a, [&](const ValueSite& site, std::vector<StateDifference>& list) {
        if (!differ(a, b, site)) return;
        Numbers s = numbersAt(a, site), c = numbersAt(b, site);
        StateDifference d;
        // Built before identify, which takes the label from it. For a line width going from 1 to
        // 4, before is {1}, after is {4} and beforeText is "1.000000".
        d.line = lineOf(site, s, c);
        identify(d, site, d.line);
        d.before = listOf(s);
        d.after = listOf(c);
        d.beforeText = textOf(s);
        d.afterText = textOf(c);
        list.push_back(std::move(d));
    });
}

void detail::writeSnapshotJson(JsonWriter& json, const StateSnapshot& snapshot) {
    json.beginObject();
    json.key("captured");
    json.value(snapshot.captured());
    json.key("values");
    json.beginArray();
    // A snapshot that is not captured gives "captured" false and an empty array, so the document
    // has the same shape either way.
    for (const StateValue& value : snapshot.values()) {
        json.beginObject();
        writeCommon(json, value.label, value.group, value.qualifier, value.enumerant);
        writeValue(json, value.numbers, value.text);
        json.endObject();
    }
    json.endArray();
    json.endObject();
}

std::string StateSnapshot::toJson() const {
    try {
        detail::JsonWriter json;
        detail::writeSnapshotJson(json, *this);
        return json.text();
    } catch (const std::bad_alloc&) {
        // When memory runs out the result is an empty string, which is not a JSON document.
        return {};
    }
}

std::string toJson(const std::vector<StateDifference>& differences) {
    try {
        detail::JsonWriter json;
        // The array is the top level, so an empty list of differences still gives a valid
        // document.
        json.beginArray();
        for (const StateDifference& d : differences) {
            json.beginObject();
            writeCommon(json, d.label, d.group, d.qualifier, d.enumerant);
            json.key("before");
            json.beginObject();
            writeValue(json, d.before, d.beforeText);
            json.endObject();
            json.key("after");
            json.beginObject();
            writeValue(json, d.after, d.afterText);
            json.endObject();
            json.key("line");
            json.value(d.line);
            json.endObject();
        }
        json.endArray();
        return json.text();
    } catch (const std::bad_alloc&) {
        return {};
    }
}

}  // namespace qvGL
