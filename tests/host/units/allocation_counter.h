// Counts heap allocations made by the current thread while a function runs.
// This test program replaces the global operator new to do it.
#pragma once

#include <cstddef>
#include <functional>

namespace mv::test {

std::size_t CountAllocations(const std::function<void()>& run);

}  // namespace mv::test
