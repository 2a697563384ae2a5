// Feeds arbitrary bytes to ReadWav. Every clip it accepts must keep the
// promises of host/qt/wav_reader.h, checked here against the raw bytes rather
// than by walking the chunks a second time: the samples are the body of a
// "data" chunk inside the input, cut only to the file's end and to whole
// frames, and the format is that of a playable "fmt " chunk in the input.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "host/qt/wav_reader.h"

namespace {

constexpr std::size_t kRiffHeaderSize = 12;
constexpr std::size_t kChunkHeaderSize = 8;

void Require(bool condition) {
    if (!condition) std::abort();
}

std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

std::uint32_t U32(const std::uint8_t* p) { return U16(p) | (static_cast<std::uint32_t>(U16(p + 2)) << 16); }

bool TagAt(mv::Bytes file, std::size_t offset, const char* tag) {
    return offset + 4 <= file.size() && std::memcmp(file.data() + offset, tag, 4) == 0;
}

// Chunks start 12 bytes in and every chunk ends on an even offset (odd bodies
// are padded), so any chunk the reader used sits at an even offset >= 12.
bool IsChunkOffset(std::size_t offset) { return offset >= kRiffHeaderSize && offset % 2 == 0; }

// Some "fmt " chunk in the input describes exactly this clip.
bool HasMatchingFormat(mv::Bytes file, const mv::WavClip& clip) {
    for (std::size_t at = kRiffHeaderSize; at + kChunkHeaderSize + 16 <= file.size(); at += 2) {
        if (!TagAt(file, at, "fmt ") || U32(&file[at + 4]) < 16) continue;
        const std::uint8_t* body = &file[at + kChunkHeaderSize];
        if (U16(body) == 1 && U16(body + 2) == clip.channels && U32(body + 4) == clip.sampleRate &&
            U16(body + 12) == clip.bytesPerFrame() && U16(body + 14) == clip.bitsPerSample) {
            return true;
        }
    }
    return false;
}

void CheckClip(mv::Bytes file, const mv::WavClip& clip) {
    Require(file.size() >= kRiffHeaderSize && TagAt(file, 0, "RIFF") && TagAt(file, 8, "WAVE"));

    Require(clip.channels == 1 || clip.channels == 2);
    Require(clip.bitsPerSample == 8 || clip.bitsPerSample == 16);
    Require(clip.sampleRate != 0);
    Require(std::size_t{clip.frames} * clip.bytesPerFrame() == clip.samples.size());
    // Block align, channels, rate and sample size all come from one playable
    // "fmt " chunk of the input.
    Require(HasMatchingFormat(file, clip));

    // The samples lie inside the input, straight after a "data" chunk header.
    const std::uint8_t* begin = file.data();
    const std::uint8_t* samples = clip.samples.data();
    Require(samples >= begin + kRiffHeaderSize + kChunkHeaderSize && samples <= begin + file.size());
    const auto bodyStart = static_cast<std::size_t>(samples - begin);
    Require(clip.samples.size() <= file.size() - bodyStart);
    const std::size_t header = bodyStart - kChunkHeaderSize;
    Require(IsChunkOffset(header) && TagAt(file, header, "data"));

    // Cut only to the end of the file and then to whole frames, never more.
    const std::size_t declared = U32(&file[header + 4]);
    const std::size_t available = file.size() - bodyStart;
    const std::size_t present = declared < available ? declared : available;
    Require(clip.samples.size() == present / clip.bytesPerFrame() * clip.bytesPerFrame());
}

void PutU16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    PutU16(out, v & 0xFFFFu);
    PutU16(out, v >> 16);
}

void PutTag(std::vector<std::uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

// The plainest file holding the same clip must read back as that clip.
void CheckRewrite(const mv::WavClip& clip) {
    std::vector<std::uint8_t> file;
    const auto dataSize = static_cast<std::uint32_t>(clip.samples.size());
    PutTag(file, "RIFF");
    PutU32(file, 36 + dataSize + (dataSize & 1u));
    PutTag(file, "WAVE");
    PutTag(file, "fmt ");
    PutU32(file, 16);
    PutU16(file, 1);
    PutU16(file, clip.channels);
    PutU32(file, clip.sampleRate);
    PutU32(file, clip.sampleRate * clip.bytesPerFrame());
    PutU16(file, clip.bytesPerFrame());
    PutU16(file, clip.bitsPerSample);
    PutTag(file, "data");
    PutU32(file, dataSize);
    file.insert(file.end(), clip.samples.begin(), clip.samples.end());

    const std::optional<mv::WavClip> again = mv::ReadWav(file);
    Require(again.has_value());
    Require(again->channels == clip.channels && again->sampleRate == clip.sampleRate &&
            again->bitsPerSample == clip.bitsPerSample && again->frames == clip.frames);
    Require(again->samples.size() == clip.samples.size() &&
            std::equal(again->samples.begin(), again->samples.end(), clip.samples.begin()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // libFuzzer hands over a heap copy of exactly `size` bytes, so
    // AddressSanitizer catches any read past the end.
    const mv::Bytes file(data, size);
    const std::optional<mv::WavClip> clip = mv::ReadWav(file);
    if (clip) {
        CheckClip(file, *clip);
        CheckRewrite(*clip);
    }
    return 0;
}
