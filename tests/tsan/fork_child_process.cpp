// Linked into every test binary of the thread-sanitizer build only.
//
// Qt starts a child process (QProcess) with vfork semantics: clone() with CLONE_VM | CLONE_VFORK, the
// child running in the parent's memory until it execs. The sanitizer's clone interceptor takes every
// clone for a fork and runs its after-fork step in the child, and with the memory shared that step
// lands in the parent: from the first child started while other threads run, the starting thread's
// accesses are ignored and its races never reported, and every later thread start ends the process
// ("starting new threads after multi-threaded fork"). Such a clone gets a copy of the memory here
// instead, as a plain fork that still waits for the exec, a way Qt starts children on other systems too.

#include <cstdarg>
#include <dlfcn.h>
#include <sched.h>
#include <sys/types.h>

extern "C" int clone(int (*function)(void*), void* stack, int flags, void* argument, ...)
{
    va_list rest;
    va_start(rest, argument);
    pid_t* parentTid = va_arg(rest, pid_t*);
    void* tls = va_arg(rest, void*);
    pid_t* childTid = va_arg(rest, pid_t*);
    va_end(rest);

    using Clone = int (*)(int (*)(void*), void*, int, void*, ...);
    // The sanitizer's interceptor, which hands on to the C library's clone.
    static const auto next = reinterpret_cast<Clone>(dlsym(RTLD_NEXT, "clone"));
    if ((flags & CLONE_VM) && (flags & CLONE_VFORK))
        flags &= ~CLONE_VM;
    return next(function, stack, flags, argument, parentTid, tls, childTid);
}
