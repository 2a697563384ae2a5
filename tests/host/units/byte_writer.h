// Little-endian byte building for the tests that craft small files (WAV,
// cursor and icon directories) beside the built-in assets.
#pragma once

#include <cstdint>
#include <vector>

#include "host/host.h"

namespace mv::test {

using ByteVector = std::vector<std::uint8_t>;

inline void PutU16(ByteVector& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

inline void PutU32(ByteVector& out, std::uint32_t v) {
    PutU16(out, v & 0xFFFFu);
    PutU16(out, v >> 16);
}

inline Bytes View(const ByteVector& v) { return Bytes(v.data(), v.size()); }

}  // namespace mv::test
