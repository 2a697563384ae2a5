// How the client turns an arithmetic result into a 32-bit integer argument:
// evaluate in double precision, truncate toward zero to a 64-bit integer, pass
// its low 32 bits. So 2.5 gives 2, -2.5 gives -2, and a sum past the largest
// 32-bit value wraps around instead of saturating.
#pragma once

#include <cmath>
#include <cstdint>

namespace mv {

constexpr std::int32_t IntegerArgument(double value) {
    // Out of the 64-bit range (and NaN) the processor's conversion yields the
    // "integer indefinite" value; keep that rather than undefined behaviour.
    constexpr double kTwoTo63 = 9223372036854775808.0;
    std::int64_t whole = INT64_MIN;
    if (value > -kTwoTo63 && value < kTwoTo63) whole = static_cast<std::int64_t>(value);  // truncates toward zero
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(whole)));
}

}  // namespace mv
