// Counts the heap allocations the calling thread makes: every form of the
// global operator new, and malloc, calloc and realloc (Qt's strings and
// containers take their memory from malloc, not from operator new). Linking
// this file replaces those functions for the whole executable; other threads
// are not counted, so the web engine's own threads do not blur the figure.
#pragma once

#include <cstddef>

namespace mv::bench {

struct AllocationCount {
    bool counted = false;  // false where the allocator could not be replaced (sanitizer builds)
    std::size_t operatorNew = 0;
    std::size_t malloc = 0;  // malloc, calloc and realloc
    std::size_t total() const { return operatorNew + malloc; }
};

// Starts counting on this thread from zero.
void StartCountingAllocations();
// Stops counting on this thread and returns what was counted since the start.
AllocationCount StopCountingAllocations();

}  // namespace mv::bench
