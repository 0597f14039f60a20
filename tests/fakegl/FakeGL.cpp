// SPDX-License-Identifier: MIT
// The fake driver's state: the records, the scripted answers, the few GL
// functions that behave, the window-system functions and the control API.

#include "FakeGL.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>

#include "Recording.h"

namespace fakegl {
namespace {

using detail::functionIndex;
using detail::kFunctionCount;
using detail::ProcAddress;

// The one level that reset() and stack() start a stack with. Elements 12 to 14 are the translation
// in GL's column-major order, as in every Matrix here.
constexpr Matrix kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// The modes whose stacks reset() builds up front; stack() makes one for another mode when it is
// first asked for.
constexpr GLenum kMatrixModes[] = {GL_MODELVIEW, GL_PROJECTION, GL_TEXTURE, GL_COLOR};

// One instance holds both what tests script and what the driver records. reset() clears it field
// by field, so a new field needs its own line there unless it is meant to outlive a test like the
// last two.
struct State {
    std::vector<Call> calls;
    std::vector<Lookup> lookups;
    std::vector<std::string> contextQueries;
    // After offer("glBlendColor", "glBlendColorEXT") the entry at glBlendColor's index holds
    // glBlendColorEXT's index.
    std::vector<int> offered = std::vector<int>(kFunctionCount, -1);  // implementation per name, -1 none
    // The pointers lead into stringPool, or are null where a test scripted null.
    std::map<GLenum, const char*> strings;
    std::map<GLenum, GLint> integers;
    std::map<GLenum, GLint> objectParameters;
    std::optional<std::string> infoLog;
    std::map<int, std::uint64_t> results;
    GLenum matrixMode = GL_MODELVIEW;
    // Each stack holds at least one level: stack() creates it with one and glPopMatrix refuses to
    // remove the last, so back() is valid without a check.
    std::map<GLenum, std::vector<Matrix>> stacks;
    GLenum error = GL_NO_ERROR;
    std::map<int, std::function<void()>> actions;
    Binding binding = Binding::None;
    int contextId = 1;

    // Kept across reset(): pointers handed out earlier must stay valid and
    // the same context must keep its identity from one test to the next.
    std::deque<std::string> stringPool;
    // The char is never read; its address alone tells one context from another.
    std::map<std::pair<Binding, int>, std::unique_ptr<char>> contexts;
};

// Never destroyed, so that a GL call made while the process exits still finds it.
State& state() {
    static State* instance = new State;
    return *instance;
}

// The position of name in kFunctions, which also keys offered, results and actions; -1 for null or
// a name not in the list. The map is built on the first call and, like the state, never destroyed.
int indexOf(const char* name) {
    static const auto* byName = [] {
        auto* map = new std::unordered_map<std::string_view, int>;
        for (int i = 0; i < kFunctionCount; ++i) map->emplace(detail::kFunctions[i].name, i);
        return map;
    }();
    // A string_view made from a null pointer is undefined behaviour, so null must stop here.
    if (!name) return -1;
    auto found = byName->find(name);
    return found == byName->end() ? -1 : found->second;
}

// The reference outlasts the creation of stacks for other modes, because a std::map does not move
// its elements; reset() ends it.
std::vector<Matrix>& stack(GLenum mode) {
    auto& stacks = state().stacks;
    auto found = stacks.find(mode);
    if (found == stacks.end()) found = stacks.emplace(mode, std::vector<Matrix>{kIdentity}).first;
    return found->second;
}

void raise(GLenum error) {
    // The GL keeps the first error until it is read.
    if (state().error == GL_NO_ERROR) state().error = error;
}

// The pname under which a test scripts the depth limit of mode. For an unknown mode it is 0, so
// glPushMatrix finds no limit unless one was set for pname 0.
GLenum maxDepthPname(GLenum mode) {
    switch (mode) {
    case GL_MODELVIEW: return GL_MAX_MODELVIEW_STACK_DEPTH;
    case GL_PROJECTION: return GL_MAX_PROJECTION_STACK_DEPTH;
    case GL_TEXTURE: return GL_MAX_TEXTURE_STACK_DEPTH;
    case GL_COLOR: return GL_MAX_COLOR_MATRIX_STACK_DEPTH;
    default: return 0;
    }
}

// The mode whose stack depth pname asks for; 0 for another pname.
GLenum stackDepthMode(GLenum pname) {
    switch (pname) {
    case GL_MODELVIEW_STACK_DEPTH: return GL_MODELVIEW;
    case GL_PROJECTION_STACK_DEPTH: return GL_PROJECTION;
    case GL_TEXTURE_STACK_DEPTH: return GL_TEXTURE;
    default: return 0;
    }
}

// The top level of the stack pname names. The pointer holds only until that stack is pushed,
// popped or reset, so callers copy from it at once; null means they write nothing.
const Matrix* matrixForPname(GLenum pname) {
    switch (pname) {
    case GL_MODELVIEW_MATRIX: return &stack(GL_MODELVIEW).back();
    case GL_PROJECTION_MATRIX: return &stack(GL_PROJECTION).back();
    case GL_TEXTURE_MATRIX: return &stack(GL_TEXTURE).back();
    default: return nullptr;
    }
}

template <class T>
T* pointerArg(const Call& call, size_t index) {
    // Recorded bits are 64 wide whatever the platform; going through uintptr_t narrows them to
    // pointer size first, which matters in a 32-bit build.
    return reinterpret_cast<T*>(static_cast<std::uintptr_t>(call.args[index].bits));
}

GLenum enumArg(const Call& call, size_t index) { return static_cast<GLenum>(call.args[index].bits); }

// Resolved at compile time, so that behave() can use the indices as case labels.
constexpr int kGetString = functionIndex("glGetString");
constexpr int kGetIntegerv = functionIndex("glGetIntegerv");
constexpr int kGetDoublev = functionIndex("glGetDoublev");
constexpr int kGetFloatv = functionIndex("glGetFloatv");
constexpr int kGetError = functionIndex("glGetError");
constexpr int kMatrixMode = functionIndex("glMatrixMode");
constexpr int kLoadIdentity = functionIndex("glLoadIdentity");
constexpr int kLoadMatrixd = functionIndex("glLoadMatrixd");
constexpr int kLoadMatrixf = functionIndex("glLoadMatrixf");
constexpr int kPushMatrix = functionIndex("glPushMatrix");
constexpr int kPopMatrix = functionIndex("glPopMatrix");
constexpr int kGetObjectParameterivARB = functionIndex("glGetObjectParameterivARB");
constexpr int kGetInfoLogARB = functionIndex("glGetInfoLogARB");
// A name absent from the list would yield a negative index, a case label that no recorded call can
// match.
static_assert(kGetString >= 0 && kGetIntegerv >= 0 && kGetDoublev >= 0 && kGetFloatv >= 0 && kGetError >= 0 &&
                  kMatrixMode >= 0 && kLoadIdentity >= 0 && kLoadMatrixd >= 0 && kLoadMatrixf >= 0 &&
                  kPushMatrix >= 0 && kPopMatrix >= 0 && kGetObjectParameterivARB >= 0 && kGetInfoLogARB >= 0,
              "a function with behaviour is missing from the list");

// The result bits of a call, after its side effects.
std::uint64_t behave(int index, const Call& call) {
    State& st = state();
    // A case that returns settles the result itself, so setResult has no effect on glGetString,
    // for instance. A case that breaks goes on to the scripted results at the end.
    switch (index) {
    case kGetString: {
        auto found = st.strings.find(enumArg(call, 0));
        // An enum nobody set and one set to null both come out as a null pointer.
        return found == st.strings.end() ? 0 : reinterpret_cast<std::uintptr_t>(found->second);
    }
    case kGetIntegerv: {
        GLenum pname = enumArg(call, 0);
        auto* out = pointerArg<GLint>(call, 1);
        // The tracked mode comes first, then a value from setInteger, then the real stack depth. A
        // test can therefore script GL_MODELVIEW_STACK_DEPTH to differ from the tracked stack.
        // When none applies, *out is left alone.
        if (pname == GL_MATRIX_MODE) {
            *out = static_cast<GLint>(st.matrixMode);
        } else if (auto found = st.integers.find(pname); found != st.integers.end()) {
            *out = found->second;
        } else if (GLenum mode = stackDepthMode(pname)) {
            *out = static_cast<GLint>(stack(mode).size());
        }
        return 0;
    }
    case kGetDoublev:
        if (const Matrix* m = matrixForPname(enumArg(call, 0))) {
            auto* out = pointerArg<GLdouble>(call, 1);
            for (int i = 0; i < 16; ++i) out[i] = (*m)[i];
        }
        return 0;
    case kGetFloatv:
        if (const Matrix* m = matrixForPname(enumArg(call, 0))) {
            auto* out = pointerArg<GLfloat>(call, 1);
            for (int i = 0; i < 16; ++i) out[i] = static_cast<GLfloat>((*m)[i]);
        }
        return 0;
    case kGetError:
        // A pending error is handed out once and cleared. With none pending the case breaks, so
        // bits given to setResult("glGetError", ...) answer every such call, and GL_NO_ERROR
        // otherwise.
        if (st.error != GL_NO_ERROR) {
            GLenum error = st.error;
            st.error = GL_NO_ERROR;
            return error;
        }
        break;
    case kMatrixMode:
        st.matrixMode = enumArg(call, 0);
        return 0;
    case kLoadIdentity:
        stack(st.matrixMode).back() = kIdentity;
        return 0;
    case kLoadMatrixd: {
        // The record keeps only the caller's address, so the 16 values have to be copied during
        // the call; afterwards tests read them through matrix().
        const auto* in = pointerArg<const GLdouble>(call, 0);
        Matrix& top = stack(st.matrixMode).back();
        for (int i = 0; i < 16; ++i) top[i] = in[i];
        return 0;
    }
    case kLoadMatrixf: {
        const auto* in = pointerArg<const GLfloat>(call, 0);
        Matrix& top = stack(st.matrixMode).back();
        // Widening float to double is exact, so glGetFloatv later gives back the same values.
        for (int i = 0; i < 16; ++i) top[i] = in[i];
        return 0;
    }
    case kPushMatrix: {
        auto& s = stack(st.matrixMode);
        auto max = st.integers.find(maxDepthPname(st.matrixMode));
        // The limit counts levels, the first included: with a maximum of 3, a push at depth 2
        // succeeds and one at depth 3 raises the error. Without a scripted maximum the stack grows
        // freely.
        if (max != st.integers.end() && static_cast<GLint>(s.size()) >= max->second) {
            raise(GL_STACK_OVERFLOW);
        } else {
            s.push_back(s.back());
        }
        return 0;
    }
    case kPopMatrix: {
        auto& s = stack(st.matrixMode);
        if (s.size() <= 1) {
            raise(GL_STACK_UNDERFLOW);
        } else {
            s.pop_back();
        }
        return 0;
    }
    case kGetObjectParameterivARB:
        // Argument 0, the object, is ignored; only the pname in argument 1 selects the value.
        if (auto found = st.objectParameters.find(enumArg(call, 1)); found != st.objectParameters.end())
            *pointerArg<GLint>(call, 2) = found->second;
        return 0;
    case kGetInfoLogARB: {
        // Bits are zero-extended, so a negative size arrives as a large number; the cast to
        // GLsizei makes it negative again for the check below.
        const auto capacity = static_cast<GLsizei>(call.args[1].bits);
        auto* length = pointerArg<GLsizei>(call, 2);
        auto* text = pointerArg<GLcharARB>(call, 3);
        // The terminator needs one byte, so a capacity of 0 writes nothing at all, not even the
        // length.
        if (!st.infoLog || capacity <= 0) return 0;
        // One byte is kept for the terminator. The 14 characters of "a log too long" in a buffer
        // of 8 give min(14, 7) = 7, and the terminator goes to text[7].
        const GLsizei written = std::min(static_cast<GLsizei>(st.infoLog->size()), capacity - 1);
        std::copy_n(st.infoLog->data(), written, text);
        text[written] = '\0';
        // The length leaves out the terminator, and the caller may pass null for it.
        if (length) *length = written;
        return 0;
    }
    default:
        break;
    }
    auto found = st.results.find(index);
    return found == st.results.end() ? 0 : found->second;
}

// Whether the functions of binding `through` answer now. WGL, the only
// binding on Windows, answers whichever binding a test made current.
bool answers(Binding through) {
    const Binding current = state().binding;
    return through == Binding::WGL ? current != Binding::None : current == through;
}

ProcAddress lookUp(const char* function, Binding through, const char* name) {
    State& st = state();
    // Logged before any check, so refused queries show up in lookups() too; a null name is logged
    // as an empty one.
    st.lookups.push_back({function, name ? name : ""});
    if (!answers(through)) return nullptr;
    int index = indexOf(name);
    if (index < 0 || st.offered[index] < 0) return nullptr;
    // The address belongs to the implementation, not to the name asked for, so the later call is
    // recorded under the implementation's name.
    return detail::kAddresses[st.offered[index]];
}

const void* contextPointer(Binding binding);

// The path of the exported context functions, which logs the query. currentContext() goes to
// contextPointer() directly, so a test's own question leaves no trace in contextQueries().
const void* queryContext(const char* function, Binding binding) {
    state().contextQueries.emplace_back(function);
    return contextPointer(binding);
}

const void* contextPointer(Binding through) {
    State& st = state();
    if (!answers(through)) return nullptr;
    // Keyed by the binding that is current, not by through: on Windows every query comes through
    // WGL, yet GLX, EGL and WGL contexts with the same id must differ.
    auto& slot = st.contexts[{st.binding, st.contextId}];
    // Allocated on first use and kept by reset(), so the same pair gives the same address for the
    // life of the process.
    if (!slot) slot = std::make_unique<char>();
    return slot.get();
}

}  // namespace

namespace detail {

// The order matters. The call is stored first, so an action already sees it in calls(). The result
// is fixed before the action runs, so a setResult made there counts from the next call on.
std::uint64_t record(int index, std::initializer_list<Argument> args) {
    State& st = state();
    st.calls.push_back({std::string(kFunctions[index].name), std::vector<Argument>(args)});
    // behave() gets a reference into calls, which is good only until the vector changes; it must
    // not record calls itself. An action may, because it runs after behave() is done.
    std::uint64_t result = behave(index, st.calls.back());
    auto action = st.actions.find(index);
    if (action != st.actions.end()) {
        std::function<void()> run = action->second;  // the action may replace itself
        run();
    }
    return result;
}

}  // namespace detail

void reset() {
    State& st = state();
    st.calls.clear();
    st.lookups.clear();
    st.contextQueries.clear();
    st.offered.assign(kFunctionCount, -1);
    st.strings.clear();
    st.integers.clear();
    st.objectParameters.clear();
    st.infoLog.reset();
    st.results.clear();
    st.matrixMode = GL_MODELVIEW;
    st.stacks.clear();
    // stack() creates the missing entry with a single identity level, so calling it is enough.
    for (GLenum mode : kMatrixModes) stack(mode);
    st.error = GL_NO_ERROR;
    st.actions.clear();
    st.binding = Binding::None;
    st.contextId = 1;
}

void clearRecords() {
    state().calls.clear();
    state().lookups.clear();
    state().contextQueries.clear();
}

void setCurrent(Binding binding, int contextId) {
    state().binding = binding;
    state().contextId = contextId;
}

const void* currentContext() {
    Binding binding = state().binding;
    // Without the test for None, answers(None) would hold while no binding is current, and
    // contextPointer() would create a context for it.
    return binding == Binding::None ? nullptr : contextPointer(binding);
}

bool offer(const char* name, const char* implementation) {
    int index = indexOf(name);
    // Without an implementation the name stands for itself. Both indices are checked before they
    // are used on the table below.
    int impl = implementation ? indexOf(implementation) : index;
    if (index < 0 || impl < 0) return false;
    // The caller will cast the address to the prototype of name, so a recorder with another
    // signature would be called with the wrong arguments.
    if (detail::kFunctions[index].signature != detail::kFunctions[impl].signature) return false;
    state().offered[index] = impl;
    return true;
}

void withdraw(const char* name) {
    int index = indexOf(name);
    if (index >= 0) state().offered[index] = -1;
}

// Overwrites earlier offers, so an alias such as glBlendColor answered by glBlendColorEXT has to
// be offered after this.
void offerAll() {
    const int fsInfo = functionIndex("glFSInfo");
    for (int i = 0; i < kFunctionCount; ++i) state().offered[i] = i == fsInfo ? -1 : i;
}

void withdrawAll() { state().offered.assign(kFunctionCount, -1); }

void setString(GLenum name, const char* value) {
    State& st = state();
    if (!value) {
        st.strings[name] = nullptr;
        return;
    }
    // A deque does not move its elements when it grows at the end, so earlier c_str() pointers
    // stay valid. In a vector, short strings kept inside the string object would move with it.
    // Replaced strings stay in the pool for the same reason.
    st.stringPool.emplace_back(value);
    st.strings[name] = st.stringPool.back().c_str();
}

void setInteger(GLenum pname, GLint value) {
    // Kept out of integers so that the scripted mode and the one glMatrixMode sets are a single
    // value, which the matrix functions then act on.
    if (pname == GL_MATRIX_MODE) {
        state().matrixMode = static_cast<GLenum>(value);
        return;
    }
    state().integers[pname] = value;
}

void setObjectParameter(GLenum pname, GLint value) { state().objectParameters[pname] = value; }

void setInfoLog(const char* log) {
    if (log) {
        state().infoLog = log;
    } else {
        state().infoLog.reset();
    }
}

// Results and actions belong to the recorder that runs: if glBlendColor is offered as
// glBlendColorEXT, they must be set for glBlendColorEXT.
bool setResult(const char* name, std::uint64_t bits) {
    int index = indexOf(name);
    if (index < 0) return false;
    state().results[index] = bits;
    return true;
}

void setError(GLenum error) { raise(error); }

bool onCall(const char* name, std::function<void()> action) {
    int index = indexOf(name);
    if (index < 0) return false;
    if (action) {
        state().actions[index] = std::move(action);
    } else {
        state().actions.erase(index);
    }
    return true;
}

// The live vector, not a copy: a further GL call may reallocate it and end references to its
// elements.
const std::vector<Call>& calls() { return state().calls; }

// Counts by the recorder's name. A misspelt name gives 0, just like a function that was not
// called.
int callCount(const char* name) {
    int count = 0;
    for (const Call& call : state().calls) count += call.name == name;
    return count;
}

const std::vector<Lookup>& lookups() { return state().lookups; }
const std::vector<std::string>& contextQueries() { return state().contextQueries; }

Matrix matrix(GLenum mode) { return stack(mode).back(); }
// Replaces the top level only; the levels below and the depth stay.
void setMatrix(GLenum mode, const Matrix& value) { stack(mode).back() = value; }
int stackDepth(GLenum mode) { return static_cast<int>(stack(mode).size()); }

#if defined(_WIN32)
bool loadedAsLibGL() {
    // The address of this very function identifies the module it sits in. The flag leaves the
    // reference count alone, so nothing has to be freed.
    HMODULE ours = nullptr;
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCSTR>(&loadedAsLibGL), &ours)) {
        return false;
    }
    return GetModuleHandleA("opengl32.dll") == ours;
}
#else
bool loadedAsLibGL() {
    // RTLD_NOLOAD yields a handle only if the library is already in the process. It still adds a
    // reference, which dlclose gives back; the library stays mapped through the reference it had
    // before.
    void* handle = dlopen("libGL.so.1", RTLD_NOW | RTLD_NOLOAD);
    if (!handle) return false;
    void* glAccum = dlsym(handle, "glAccum");
    dlclose(handle);
    Dl_info theirs{}, ours{};
    if (!glAccum || !dladdr(glAccum, &theirs) || !dladdr(reinterpret_cast<void*>(&loadedAsLibGL), &ours)) return false;
    // Two addresses in the same loaded object share its base address, so equality means that the
    // libGL.so.1 in use contains this function.
    return theirs.dli_fbase == ours.dli_fbase;
}
#endif

}  // namespace fakegl

// The window-system functions the library's platform layer uses. Context
// handles are opaque to it, so plain addresses serve.
extern "C" {

#if defined(_WIN32)

FAKEGL_API const void* APIENTRY wglGetCurrentContext() {
    return fakegl::queryContext("wglGetCurrentContext", fakegl::Binding::WGL);
}

FAKEGL_API fakegl::detail::ProcAddress APIENTRY wglGetProcAddress(const char* name) {
    return fakegl::lookUp("wglGetProcAddress", fakegl::Binding::WGL, name);
}

#else

FAKEGL_API const void* glXGetCurrentContext() {
    return fakegl::queryContext("glXGetCurrentContext", fakegl::Binding::GLX);
}

FAKEGL_API fakegl::detail::ProcAddress glXGetProcAddressARB(const GLubyte* name) {
    return fakegl::lookUp("glXGetProcAddressARB", fakegl::Binding::GLX, reinterpret_cast<const char*>(name));
}

// Logs its own name, not that of the ARB function, so tests can tell which of the two was asked.
FAKEGL_API fakegl::detail::ProcAddress glXGetProcAddress(const GLubyte* name) {
    return fakegl::lookUp("glXGetProcAddress", fakegl::Binding::GLX, reinterpret_cast<const char*>(name));
}

FAKEGL_API const void* eglGetCurrentContext() {
    return fakegl::queryContext("eglGetCurrentContext", fakegl::Binding::EGL);
}

FAKEGL_API fakegl::detail::ProcAddress eglGetProcAddress(const char* name) {
    return fakegl::lookUp("eglGetProcAddress", fakegl::Binding::EGL, name);
}

#endif

}  // extern "C"
