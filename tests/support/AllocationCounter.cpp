#include "AllocationCounter.h"

#include <cerrno>
#include <cstdlib>
#include <new>

namespace
{
thread_local bool counting = false;
thread_local int allocationCount = 0;
thread_local int freeCount = 0;

void noteAllocation (const void* p) noexcept
{
    if (counting && p != nullptr)
        ++allocationCount;
}

void noteFree (const void* p) noexcept
{
    if (counting && p != nullptr)
        ++freeCount;
}
} // namespace

#if defined(__GLIBC__)
// glibc lets a program replace its allocator: these take the place of
// malloc and free for the whole process (the plug-ins a host test loads
// included), counting on the calling thread and handing the work to glibc's
// own allocator, which the functions not replaced here use as well.
extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);
    void __libc_free (void*);

    void* malloc (std::size_t size)
    {
        void* p = __libc_malloc (size);
        noteAllocation (p);
        return p;
    }

    void* calloc (std::size_t count, std::size_t size)
    {
        void* p = __libc_calloc (count, size);
        noteAllocation (p);
        return p;
    }

    void* realloc (void* old, std::size_t size)
    {
        // One call to the allocator however it ends: moved, resized in place or freed.
        void* p = __libc_realloc (old, size);
        noteFree (old);
        noteAllocation (p);
        return p;
    }

    void* memalign (std::size_t alignment, std::size_t size)
    {
        void* p = __libc_memalign (alignment, size);
        noteAllocation (p);
        return p;
    }

    void* aligned_alloc (std::size_t alignment, std::size_t size)
    {
        return memalign (alignment, size);
    }

    int posix_memalign (void** result, std::size_t alignment, std::size_t size)
    {
        if (alignment < sizeof (void*) || (alignment & (alignment - 1)) != 0)
            return EINVAL;
        *result = memalign (alignment, size);
        return *result != nullptr || size == 0 ? 0 : ENOMEM;
    }

    void free (void* p)
    {
        noteFree (p);
        __libc_free (p);
    }
}
    #define VELDRA_COUNTS_IN_MALLOC 1
#else
    #define VELDRA_COUNTS_IN_MALLOC 0
#endif

// Every test program allocates through here; counting is off unless a
// ScopedAllocationCount lives on the allocating thread. Where malloc and free
// count, operator new and delete are counted through them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new (std::size_t size)
{
    if (void* p = std::malloc (size == 0 ? 1 : size))
    {
        if (! VELDRA_COUNTS_IN_MALLOC)
            noteAllocation (p);
        return p;
    }
    throw std::bad_alloc();
}

void* operator new[] (std::size_t size)
{
    return operator new (size);
}

void operator delete (void* p) noexcept
{
    if (! VELDRA_COUNTS_IN_MALLOC)
        noteFree (p);
    std::free (p);
}
void operator delete (void* p, std::size_t) noexcept
{
    operator delete (p);
}
void operator delete[] (void* p) noexcept
{
    operator delete (p);
}
void operator delete[] (void* p, std::size_t) noexcept
{
    operator delete (p);
}
#pragma GCC diagnostic pop

namespace veldra::test
{
ScopedAllocationCount::ScopedAllocationCount()
    : wasCounting (counting)
    , startAllocations (allocationCount)
    , startFrees (freeCount)
{
    counting = true;
}

ScopedAllocationCount::~ScopedAllocationCount()
{
    counting = wasCounting;
}

int ScopedAllocationCount::count() const noexcept
{
    return allocationCount - startAllocations;
}

int ScopedAllocationCount::frees() const noexcept
{
    return freeCount - startFrees;
}
} // namespace veldra::test
