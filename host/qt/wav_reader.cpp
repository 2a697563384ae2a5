#include "host/qt/wav_reader.h"

#include <cstddef>
#include <string_view>

namespace mv {
namespace {

constexpr std::size_t kRiffHeaderSize = 12;   // "RIFF", size, "WAVE"
constexpr std::size_t kChunkHeaderSize = 8;   // id, size
constexpr std::size_t kPcmFormatSize = 16;    // the fields of a PCM "fmt " chunk
constexpr std::uint16_t kFormatPcm = 1;

// Every read goes through these, and each caller has checked that
// offset + width lies inside the span.
std::uint16_t ReadU16(Bytes b, std::size_t offset) {
    return static_cast<std::uint16_t>(b[offset] | (b[offset + 1] << 8));
}

std::uint32_t ReadU32(Bytes b, std::size_t offset) {
    return static_cast<std::uint32_t>(b[offset]) | (static_cast<std::uint32_t>(b[offset + 1]) << 8) |
           (static_cast<std::uint32_t>(b[offset + 2]) << 16) | (static_cast<std::uint32_t>(b[offset + 3]) << 24);
}

bool HasTag(Bytes b, std::size_t offset, std::string_view tag) {
    for (std::size_t i = 0; i < tag.size(); ++i) {
        if (b[offset + i] != static_cast<std::uint8_t>(tag[i])) return false;
    }
    return true;
}

struct Format {
    std::uint16_t tag = 0;
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
};

bool IsPlayable(const Format& f) {
    if (f.tag != kFormatPcm) return false;
    if (f.channels != 1 && f.channels != 2) return false;
    if (f.bitsPerSample != 8 && f.bitsPerSample != 16) return false;
    if (f.sampleRate == 0) return false;
    return f.blockAlign == f.channels * (f.bitsPerSample / 8);
}

}  // namespace

std::optional<WavClip> ReadWav(Bytes file) {
    if (file.size() < kRiffHeaderSize || !HasTag(file, 0, "RIFF") || !HasTag(file, 8, "WAVE")) {
        return std::nullopt;
    }

    // The RIFF size field is not trusted: writers that stream leave it 0 or
    // 0xFFFFFFFF. The walk goes to the end of the file; only the first "fmt "
    // and the first "data" chunk count, so anything after them is harmless.
    std::optional<Format> format;
    std::optional<Bytes> data;
    std::size_t offset = kRiffHeaderSize;
    while (file.size() - offset >= kChunkHeaderSize) {
        const std::size_t bodyStart = offset + kChunkHeaderSize;
        const std::size_t declared = ReadU32(file, offset + 4);
        const std::size_t available = file.size() - bodyStart;

        if (HasTag(file, offset, "fmt ") && !format) {
            if (declared < kPcmFormatSize || available < kPcmFormatSize) return std::nullopt;
            Format f;
            f.tag = ReadU16(file, bodyStart);
            f.channels = ReadU16(file, bodyStart + 2);
            f.sampleRate = ReadU32(file, bodyStart + 4);
            f.blockAlign = ReadU16(file, bodyStart + 12);
            f.bitsPerSample = ReadU16(file, bodyStart + 14);
            format = f;
        } else if (HasTag(file, offset, "data") && !data) {
            // A data chunk longer than the file is cut to what is there.
            data = file.subspan(bodyStart, declared < available ? declared : available);
        }

        // An odd-sized chunk is followed by a pad byte. When the chunk runs to
        // the end of the file the loop simply ends, with or without that byte.
        if (declared >= available) break;
        offset = bodyStart + declared + (declared & 1u);
    }

    if (!format || !data || !IsPlayable(*format)) return std::nullopt;

    WavClip clip;
    clip.channels = format->channels;
    clip.sampleRate = format->sampleRate;
    clip.bitsPerSample = format->bitsPerSample;
    // A partial frame at the end (a truncated file) is dropped.
    const std::size_t frames = data->size() / clip.bytesPerFrame();
    clip.frames = static_cast<std::uint32_t>(frames);
    clip.samples = data->first(frames * clip.bytesPerFrame());
    return clip;
}

}  // namespace mv
