/*
 * Replaces the allocation functions, four pthread lock calls and the guard of function-local
 * statics for the whole process, and records those that a thread makes between its start() and
 * stop(). Each replacement calls note(), which stores the kind and a backtrace in a fixed array,
 * and then forwards to the real function. stop() turns the raw records into events with readable
 * stacks, which describe() prints. The counting flag belongs to each thread, but the array and its
 * index are shared: start() and stop() must run on the same thread, and only one thread may count
 * at a time.
 */
#include "AudioThreadCounter.h"

#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <execinfo.h>
#include <new>
#include <pthread.h>

// Glibc's own names for its allocator. Forwarding to them needs no dlsym lookup, which may itself
// call malloc.
extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);
    void __libc_free (void*);

    // Replaced below. Its own header, <malloc.h>, is left out: it would clash with the replacement.
    void* memalign (size_t, size_t);
    // The C++ runtime's entry for a function-local static's first use, replaced below.
    int __cxa_guard_acquire (long long*);
}

#if ! defined(__cpp_sized_deallocation)
// <new> declares the sized forms only when the compiler passes sizes to delete (clang leaves
// that off by default); they are replaced below all the same, for a compiler that does.
void operator delete (void*, size_t) noexcept;
void operator delete[] (void*, size_t) noexcept;
void operator delete (void*, size_t, std::align_val_t) noexcept;
void operator delete[] (void*, size_t, std::align_val_t) noexcept;
#endif

namespace
{
// Later events still raise numEvents but are not stored, so a report lists at most this many.
constexpr int maxEvents = 64;
constexpr int maxFrames = 32;

enum class Kind
{
    allocation,
    lock,
    staticInitialisation
};

struct RawEvent
{
    Kind kind;
    int numFrames;
    std::array<void*, maxFrames> frames;
};

// Fixed storage: recording an event must not allocate.
std::array<RawEvent, maxEvents> events;
std::atomic<int> numEvents{0};
// Per thread, so allocations on other threads during a count are ignored.
thread_local bool counting = false;
// Set while a record is being made: backtrace may itself allocate or lock, and would otherwise
// re-enter note() without end.
thread_local bool insideHook = false;

void note (Kind kind) noexcept
{
    if (! counting || insideHook)
        return;

    insideHook = true;
    // The index may run past the array: after 70 events numEvents is 70, the last six wrote
    // nothing, and stop() reads 64.
    const int index = numEvents.fetch_add (1);
    if (index < maxEvents)
    {
        auto& e = events[(size_t) index];
        e.kind = kind;
        e.numFrames = backtrace (e.frames.data(), maxFrames);
    }
    insideHook = false;
}

template <typename Function>
Function nextSymbol (const char* name)
{
    // RTLD_NEXT searches the libraries after this binary. A plain lookup could find the
    // replacement itself, which would then call itself forever.
    return reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));
}

// The runtime's guard acquisition, looked up without a function-local static of its own (whose
// guard would call back in here).
using GuardAcquire = int (*) (long long*);
std::atomic<GuardAcquire> realGuardAcquire{nullptr};

GuardAcquire guardAcquire() noexcept
{
    auto function = realGuardAcquire.load();
    // Two threads may both get here; they find and store the same address, so no lock is needed.
    if (function == nullptr)
    {
        function = nextSymbol<GuardAcquire> ("__cxa_guard_acquire");
        realGuardAcquire.store (function);
    }
    return function;
}
} // namespace

namespace audio_thread_counter
{
void start()
{
    // backtrace loads its unwinder on first use; do that before anything is counted.
    static const bool primed = []
    {
        void* frame[2];
        backtrace (frame, 2);
        guardAcquire();
        return true;
    }();
    (void) primed;

    // Cleared before the flag goes up, so a new count never holds events of the previous one.
    numEvents = 0;
    counting = true;
}

std::vector<Event> stop()
{
    // Must come first: the vector and strings built below allocate on this same thread and would
    // be recorded among the events being read.
    counting = false;
    std::vector<Event> result;
    const int n = std::min (numEvents.load(), maxEvents);
    for (int i = 0; i < n; ++i)
    {
        const auto& raw = events[(size_t) i];
        Event e;
        // The first use of a static counts as a lock too, since it may wait for another thread;
        // the next flag tells the two apart.
        e.isLock = raw.kind != Kind::allocation;
        e.isStaticInitialisation = raw.kind == Kind::staticInitialisation;
        for (int f = 0; f < raw.numFrames; ++f)
        {
            // Looks up which loaded file each frame's address lies in. One frame from a file with
            // "rubberband" in its path marks the whole event, however deep in the stack it is.
            Dl_info info{};
            if (dladdr (raw.frames[(size_t) f], &info) != 0 && info.dli_fname != nullptr &&
                std::strstr (info.dli_fname, "rubberband") != nullptr)
                e.insideRubberBand = true;
        }
        // The strings share one block with the array, so a single free releases them all. On
        // failure the result is null and the event keeps an empty stack.
        if (char** symbols = backtrace_symbols (raw.frames.data(), raw.numFrames))
        {
            // Starts at 2 to leave out the hook's own frames, note() and the replaced function,
            // and shows at most twelve callers.
            for (int f = 2; f < raw.numFrames && f < 14; ++f)
                e.stack += std::string ("    ") + symbols[f] + "\n";
            std::free (symbols);
        }
        result.push_back (e);
    }
    return result;
}

std::string describe (const std::vector<Event>& list)
{
    std::string text;
    // The static case is tested first, because isLock is true for it as well.
    for (const auto& e : list)
        text += std::string (e.isStaticInitialisation ? "one-time initialisation of a static"
                             : e.isLock               ? "lock"
                                                      : "allocation") +
                (e.insideRubberBand ? " inside Rubber Band" : "") + ":\n" + e.stack;
    return text;
}
} // namespace audio_thread_counter

// ---- replaced allocation functions ----------------------------------------------------------

extern "C"
{
    void* malloc (size_t size)
    {
        note (Kind::allocation);
        return __libc_malloc (size);
    }

    void* calloc (size_t count, size_t size)
    {
        note (Kind::allocation);
        return __libc_calloc (count, size);
    }

    // Each call counts as one allocation, even if the block can grow where it stands.
    void* realloc (void* pointer, size_t size)
    {
        note (Kind::allocation);
        return __libc_realloc (pointer, size);
    }

    // Records nothing. It is replaced so that blocks from the functions above go back to the
    // allocator they came from.
    void free (void* pointer) { __libc_free (pointer); }

    int posix_memalign (void** result, size_t alignment, size_t size)
    {
        note (Kind::allocation);
        *result = __libc_memalign (alignment, size);
        return *result != nullptr || size == 0 ? 0 : ENOMEM;
    }

    void* aligned_alloc (size_t alignment, size_t size)
    {
        note (Kind::allocation);
        return __libc_memalign (alignment, size);
    }

    void* memalign (size_t alignment, size_t size)
    {
        note (Kind::allocation);
        return __libc_memalign (alignment, size);
    }

    // ---- lock calls -----------------------------------------------------------------------------

    int pthread_mutex_lock (pthread_mutex_t* mutex)
    {
        static const auto real = nextSymbol<int (*) (pthread_mutex_t*)> ("pthread_mutex_lock");
        note (Kind::lock);
        return real (mutex);
    }

    int pthread_mutex_trylock (pthread_mutex_t* mutex)
    {
        static const auto real = nextSymbol<int (*) (pthread_mutex_t*)> ("pthread_mutex_trylock");
        // An attempt counts whether or not it gains the lock.
        note (Kind::lock);
        return real (mutex);
    }

    int pthread_rwlock_rdlock (pthread_rwlock_t* lock)
    {
        static const auto real = nextSymbol<int (*) (pthread_rwlock_t*)> ("pthread_rwlock_rdlock");
        note (Kind::lock);
        return real (lock);
    }

    int pthread_rwlock_wrlock (pthread_rwlock_t* lock)
    {
        static const auto real = nextSymbol<int (*) (pthread_rwlock_t*)> ("pthread_rwlock_wrlock");
        note (Kind::lock);
        return real (lock);
    }

    // ---- one-time initialisation of function-local statics --------------------------------------

    // Compiled code calls this only while a static's guard is still unset: the first use of a
    // function-local static with a dynamic initialiser, which may wait for another thread.
    int __cxa_guard_acquire (long long* guard)
    {
        note (Kind::staticInitialisation);
        // The result has to go back unchanged: a non-zero value tells the calling code to run the
        // initialiser.
        return guardAcquire() (guard);
    }
}

// Goes through the replaced malloc, which does the recording. A size of 0 asks for one byte, so
// null can only mean failure.
void* operator new (size_t size)
{
    if (auto* p = malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* operator new[] (size_t size) { return operator new (size); }
void* operator new (size_t size, const std::nothrow_t&) noexcept { return malloc (size == 0 ? 1 : size); }
void* operator new[] (size_t size, const std::nothrow_t&) noexcept { return malloc (size == 0 ? 1 : size); }

void* operator new (size_t size, std::align_val_t alignment)
{
    if (auto* p = memalign ((size_t) alignment, size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* operator new[] (size_t size, std::align_val_t alignment) { return operator new (size, alignment); }
// Every form of delete, aligned or not, ends in free: glibc releases memalign blocks the same way
// as malloc blocks.
void operator delete (void* p) noexcept { free (p); }
void operator delete[] (void* p) noexcept { free (p); }
void operator delete (void* p, size_t) noexcept { free (p); }
void operator delete[] (void* p, size_t) noexcept { free (p); }
void operator delete (void* p, std::align_val_t) noexcept { free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { free (p); }
void operator delete (void* p, size_t, std::align_val_t) noexcept { free (p); }
void operator delete[] (void* p, size_t, std::align_val_t) noexcept { free (p); }
