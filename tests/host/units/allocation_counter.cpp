/*
 * Replaces the global allocation operators with malloc and free wrappers. Each thread counts its
 * allocations only while CountAllocations is running that thread's function.
 */
#include "allocation_counter.h"

#include <cstdlib>
#include <new>

namespace {

// Per thread, so that Qt's and the audio backend's own threads do not count.
thread_local bool counting = false;
thread_local std::size_t allocations = 0;

void* Allocate(std::size_t size) {
    if (counting) ++allocations;
    // malloc(0) may return null, which would look like a failure, so a zero-byte request asks for
    // one byte.
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace mv::test {

std::size_t CountAllocations(const std::function<void()>& run) {
    // The count is reset on each call, so the result covers only this run.
    allocations = 0;
    counting = true;
    run();
    counting = false;
    return allocations;
}

}  // namespace mv::test
