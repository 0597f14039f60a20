// SPDX-License-Identifier: MIT
#include <qvGL/gl/detail/ContextPromises.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <new>
#include <sstream>

#include <qvGL/gl/entry_points.h>
#include <qvGL/gl/detail/CapabilityRules.h>
#include <qvGL/gl/detail/ContextExtensions.h>
#include <qvGL/gl/detail/SlotTable.h>

namespace qvGL::detail {
namespace {

// What promises one slot's function: a core version, a list of extensions, or both. A major of 0
// means that no version promises it, and text is the number of a list, not a byte offset.
struct SlotPromise {
    std::uint8_t major;
    std::uint8_t minor;
    bool removedFromCore;
    std::uint16_t text;  // its extensions among kPromiseTexts
};

constexpr SlotPromise kPromises[] = {
#define QVGL_PROMISE(index, major, minor, removedFromCore, text) {major, minor, removedFromCore, text},
#include "gl_slot_promises.inc"
#undef QVGL_PROMISE
};

// Each distinct list of extensions, "name" or "name:profile", space-separated.
constexpr char kPromiseTexts[] =
#define QVGL_PROMISE_TEXT(text, extensions) extensions "\0"
#include "gl_promise_texts.inc"
#undef QVGL_PROMISE_TEXT
    ;
// sizeof counts the terminating null, matching the "\0" that ends each list in kPromiseTexts: a
// list "ab" takes 3 bytes, so the next begins 3 further on.
constexpr std::uint32_t kPromiseTextSizes[] = {
#define QVGL_PROMISE_TEXT(text, extensions) sizeof(extensions),
#include "gl_promise_texts.inc"
#undef QVGL_PROMISE_TEXT
};
constexpr auto kPromiseTextOffsets = packedOffsets(kPromiseTextSizes);
static_assert(sizeof kPromises / sizeof kPromises[0] == kSlotCount, "one promise per slot");

// The process's answers, one per slot, published once a context was there to
// ask; never freed, so that a question during exit still reads them.
std::atomic<const std::vector<bool>*> promisedSlots{nullptr};
std::mutex promisedSlotsMutex;

// The slow path of slotPromised(). It looks again under the lock, because another thread may have
// published while this one waited. The first context that gets this far settles the answers for
// the whole process.
__attribute__((noinline, cold)) const std::vector<bool>* readPromisedSlots() {
    std::lock_guard<std::mutex> lock(promisedSlotsMutex);
    if (const std::vector<bool>* known = promisedSlots.load(std::memory_order_relaxed)) return known;
    // With no context nothing is stored, so a later question tries again.
    if (!glString(GL_VERSION)) return nullptr;
    try {
        const ContextPromises promises = ContextPromises::ofCurrentContext();
        auto* slots = new std::vector<bool>(kSlotCount);
        for (int index = 0; index < kSlotCount; ++index) (*slots)[index] = !promises.promisedBy(index).empty();
        // Published after every element is set; the release pairs with the acquire in
        // slotPromised(), whose readers take no lock.
        promisedSlots.store(slots, std::memory_order_release);
        return slots;
    } catch (const std::bad_alloc&) {
        return nullptr;  // nothing promised, and asked again next time
    }
}

}  // namespace

ContextPromises::ContextPromises(int majorVersion, int minorVersion, bool coreProfile,
                                 std::vector<std::string> extensions)
    : major_(majorVersion), minor_(minorVersion), core_(coreProfile), extensions_(std::move(extensions)) {
    // hasExtension() does a binary search, which needs sorted names.
    std::sort(extensions_.begin(), extensions_.end());
}

ContextPromises ContextPromises::ofCurrentContext() {
    const char* version = glString(GL_VERSION);
    GLVersionNumber number;
    // Version 0.0 without extensions makes promisedBy() return empty for every slot.
    if (isOpenGLESVersion(version) || !parseVersionNumber(version, number)) return ContextPromises(0, 0, false, {});
    const int versionCode = versionCodeOf(version);
    const bool core = isCoreProfile(versionCode);
    std::vector<std::string> extensions;
    std::istringstream words(contextExtensions(versionCode));
    for (std::string word; words >> word;) extensions.push_back(word);
    return ContextPromises(number.major, number.minor, core, std::move(extensions));
}

bool ContextPromises::hasExtension(const std::string& name) const {
    return std::binary_search(extensions_.begin(), extensions_.end(), name);
}

// Compared as pairs, so no version number, however large, overflows.
bool ContextPromises::versionReaches(int major, int minor) const {
    return major_ > major || (major_ == major && minor_ >= minor);
}

// Returns the reason a slot should resolve, the version before any extension, or an empty string
// when nothing promises it.
std::string ContextPromises::promisedBy(int index) const {
    if (index < 0 || index >= kSlotCount) return {};
    const SlotPromise& promise = kPromises[index];
    // A function removed from core profiles is not promised there by version: on a 4.0 core
    // context, one from 1.4 marked removed falls through to its extensions.
    if (promise.major > 0 && versionReaches(promise.major, promise.minor) && !(core_ && promise.removedFromCore)) {
        return "OpenGL " + std::to_string(promise.major) + "." + std::to_string(promise.minor);
    }
    std::istringstream tokens(kPromiseTexts + kPromiseTextOffsets.at[promise.text]);
    for (std::string token; tokens >> token;) {
        const size_t colon = token.find(':');
        // Without a colon, find() gives npos and substr() takes the whole token.
        const std::string name = token.substr(0, colon);
        if (colon != std::string::npos) {
            const std::string profile = token.substr(colon + 1);
            // A "name:core" token counts only in a core profile, and a token with any other suffix
            // only outside one; a bare name counts in both.
            if ((profile == "core") != core_) continue;
        }
        if (hasExtension(name)) return name;
    }
    return {};
}

bool slotPromised(int index) {
    if (index < 0 || index >= kSlotCount) return false;
    const std::vector<bool>* slots = promisedSlots.load(std::memory_order_acquire);
    // Still null when there is no context or memory ran out; the answer is then false for this
    // call only.
    if (!slots) slots = readPromisedSlots();
    return slots && (*slots)[index];
}

}  // namespace qvGL::detail
