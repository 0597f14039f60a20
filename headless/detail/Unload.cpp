#include "Unload.h"

#include "EglContext.h"
#include "GlxContext.h"

#include <semaphore.h>

extern "C" int __cxa_atexit(void (*function)(void*), void* argument, void* dso);

namespace qvGL::detail {
namespace {

// Posted by an exit handler that belongs to no library (a null DSO handle)
// and calls a C-library function, so it outlives this library's unloading
// and runs only when the process exits, before the libraries' finalisers.
// One small semaphore per load is the price.
sem_t* exitSignal = nullptr;

__attribute__((constructor)) void watchForExit() {
    exitSignal = new sem_t;
    sem_init(exitSignal, 0, 0);
    // sem_post returns an int the exit handler ignores; the cast goes through
    // an object pointer because the two function types differ.
    __cxa_atexit(reinterpret_cast<void (*)(void*)>(reinterpret_cast<void*>(&sem_post)), exitSignal, nullptr);
}

__attribute__((destructor)) void releaseAtUnload() {
    if (processExiting()) return;
    GlxContext::releaseAtUnload();
    EglContext::releaseAtUnload();
}

}  // namespace

bool processExiting() {
    int posted = 0;
    return exitSignal && sem_getvalue(exitSignal, &posted) == 0 && posted > 0;
}

}  // namespace qvGL::detail
