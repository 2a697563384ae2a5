// A reader for the RIFF/WAVE files the client plays: uncompressed PCM, 8-bit
// unsigned or 16-bit signed, mono or stereo. Plain C++ so it can be tested and
// fuzzed without a toolkit.
#pragma once

#include <cstdint>
#include <optional>

#include "host/host.h"

namespace mv {

struct WavClip {
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint16_t bitsPerSample = 0;
    std::uint32_t frames = 0;   // whole sample frames in `samples`
    Bytes samples;              // frames * bytesPerFrame() bytes inside the file given to ReadWav

    constexpr std::uint32_t bytesPerFrame() const { return std::uint32_t{channels} * (bitsPerSample / 8u); }
};

// Parses a complete WAV file image. The clip's samples point into `file`, so
// they live as long as it does. Returns nothing for a file it cannot play:
// bad magic, no "fmt " or "data" chunk, a format other than 8/16-bit PCM with
// one or two channels, a zero sample rate, or a block align that does not
// match the channels and sample size. Never reads outside `file`.
//
// Lenient where real files differ: chunks it does not know are skipped; the
// pad byte after an odd-sized chunk is honoured, but a final odd-sized data
// chunk without one keeps all its samples; a data chunk that claims more bytes
// than the file holds is cut to the whole frames present, and so is a partial
// frame at its end; the byte-rate field is not checked (players derive it).
std::optional<WavClip> ReadWav(Bytes file);

}  // namespace mv
