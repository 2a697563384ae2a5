/*
 * Replaces the malloc family and every global operator new and delete for the whole executable,
 * handing each call on to glibc's own entry points. While the calling thread's flag is on, the
 * replacements add to thread-local counters, so other threads are not counted. Operator new goes
 * straight to __libc_malloc, so each call counts once, as new, and not again as malloc. Frees are
 * not counted. StartCountingAllocations resets the counters and StopCountingAllocations reports
 * them. With MV_BENCH_KEEP_ALLOCATOR defined, nothing is replaced and Stop reports counted false
 * with zero counts.
 */
#include "bench/counting_allocator.h"

#include <cstdlib>
#include <new>

#if !defined(MV_BENCH_KEEP_ALLOCATOR)

// glibc's own entry points, which the replacements below hand on to.
extern "C" {
// Calling these instead of malloc keeps the replacements from recursing into themselves.
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void __libc_free(void* pointer);
}

namespace {

// Plain thread-local values: readable from inside malloc at any time, even
// while a thread is being set up.
thread_local bool counting = false;
// All forms of operator new, including nothrow and aligned.
thread_local std::size_t newCalls = 0;
// malloc, calloc and realloc together.
thread_local std::size_t mallocCalls = 0;

// A size of 0 becomes 1 so that the result is a real allocation, and a null result becomes
// bad_alloc, as a throwing operator new requires.
void* NewOrThrow(std::size_t size) {
    if (counting) ++newCalls;
    if (void* p = __libc_malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

void* AlignedNewOrThrow(std::size_t size, std::align_val_t alignment) {
    if (counting) ++newCalls;
    const std::size_t align = static_cast<std::size_t>(alignment);
    // aligned_alloc wants a multiple of the alignment.
    const std::size_t rounded = ((size == 0 ? 1 : size) + align - 1) / align * align;
    if (void* p = std::aligned_alloc(align, rounded)) return p;
    throw std::bad_alloc();
}

}  // namespace

extern "C" {
void* malloc(std::size_t size) {
    if (counting) ++mallocCalls;
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
    if (counting) ++mallocCalls;
    return __libc_calloc(count, size);
}
void* realloc(void* pointer, std::size_t size) {
    if (counting) ++mallocCalls;
    return __libc_realloc(pointer, size);
}
// Every delete form below ends here too, including memory from aligned_alloc, which the C
// library's free accepts.
void free(void* pointer) { __libc_free(pointer); }
}

void* operator new(std::size_t size) { return NewOrThrow(size); }
void* operator new[](std::size_t size) { return NewOrThrow(size); }
// Counts like the throwing forms but returns null on failure instead of throwing.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (counting) ++newCalls;
    return __libc_malloc(size == 0 ? 1 : size);
}
// Forwards to the single-object form, so the call is counted once.
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void* operator new(std::size_t size, std::align_val_t alignment) { return AlignedNewOrThrow(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return AlignedNewOrThrow(size, alignment); }
// Sizes and alignments are ignored because free needs neither.
void operator delete(void* p) noexcept { __libc_free(p); }
void operator delete[](void* p) noexcept { __libc_free(p); }
void operator delete(void* p, std::size_t) noexcept { __libc_free(p); }
void operator delete[](void* p, std::size_t) noexcept { __libc_free(p); }
void operator delete(void* p, std::align_val_t) noexcept { __libc_free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { __libc_free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { __libc_free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { __libc_free(p); }

namespace mv::bench {

// The counters are reset before the flag turns on, so counts start from zero.
void StartCountingAllocations() {
    newCalls = 0;
    mallocCalls = 0;
    counting = true;
}

// The flag goes off first, so building the result is not counted.
AllocationCount StopCountingAllocations() {
    counting = false;
    return AllocationCount{true, newCalls, mallocCalls};
}

}  // namespace mv::bench

#else

namespace mv::bench {

// Nothing is counted, and Stop returns counted false with zero counts.
void StartCountingAllocations() {}
AllocationCount StopCountingAllocations() { return AllocationCount{}; }

}  // namespace mv::bench

#endif
