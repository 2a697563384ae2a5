/*
 * Tests ReadWav on the bundled sound assets and on WAV files built byte by byte. Chunk writes one
 * tagged, sized body with an optional pad byte, FmtChunk fills a PCM format body from FmtFields,
 * and Riff puts chunks behind the RIFF header and its size. Each playable case gives the expected
 * format, the whole-frame count and the file offset where samples start, because the clip must
 * point into the caller's buffer. Each malformed case must yield no clip. The robustness tests
 * feed truncated and randomly corrupted files and check only that results stay in bounds and agree
 * with themselves.
 */
#include "host/qt/wav_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "tests/host/units/byte_writer.h"

namespace mv {
namespace {

using test::ByteVector;
using test::PutU16;
using test::PutU32;
using test::View;

// Copies exactly four characters with no terminator, so every tag must be four long, as the
// trailing space in "fmt " shows.
void PutTag(ByteVector& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

// The defaults describe 8-bit mono PCM (tag 1 is PCM in WAV) at 22050 Hz with 1-byte frames; cases
// change single fields to break one rule at a time.
struct FmtFields {
    std::uint16_t tag = 1;
    std::uint16_t channels = 1;
    std::uint32_t rate = 22050;
    std::uint16_t blockAlign = 1;
    std::uint16_t bits = 8;
};

// A chunk with a declared size that may differ from its body, and an
// optional pad byte after an odd body.
ByteVector Chunk(const char* id, const ByteVector& body, std::optional<std::uint32_t> declared = {},
                 bool pad = true) {
    ByteVector out;
    PutTag(out, id);
    // Without a declared size the field is the true body length; a declared size lets a case claim
    // more or less than is written.
    PutU32(out, declared.value_or(static_cast<std::uint32_t>(body.size())));
    out.insert(out.end(), body.begin(), body.end());
    // The pad byte is not counted in the size field, so a 5-byte body takes 8 + 5 + 1 = 14 bytes
    // of the file.
    if (pad && body.size() % 2 == 1) out.push_back(0);
    return out;
}

ByteVector FmtChunk(const FmtFields& f, std::size_t size = 16) {
    ByteVector body;
    PutU16(body, f.tag);
    PutU16(body, f.channels);
    PutU32(body, f.rate);
    // The byte rate is rate times blockAlign, e.g. 44100 * 4 = 176400 for kStereo16.
    PutU32(body, f.rate * f.blockAlign);
    PutU16(body, f.blockAlign);
    PutU16(body, f.bits);
    // A size of 18 appends two zero bytes after the 16 standard ones, giving an extended fmt chunk
    // that the reader must step over.
    body.resize(size, 0);
    return Chunk("fmt ", body);
}

ByteVector Samples(std::size_t n) {
    ByteVector s(n);
    // A fixed, repeatable pattern starting 1, 8, 15, 22.
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<std::uint8_t>(i * 7 + 1);
    return s;
}

ByteVector Riff(const std::vector<ByteVector>& chunks, const char* form = "WAVE") {
    ByteVector body;
    PutTag(body, form);
    for (const auto& c : chunks) body.insert(body.end(), c.begin(), c.end());
    ByteVector out;
    PutTag(out, "RIFF");
    // The RIFF size counts the form tag and the chunks but not the 8-byte RIFF header itself: one
    // 24-byte fmt chunk gives 4 + 24 = 28.
    PutU32(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

ByteVector Copy(Bytes b) { return ByteVector(b.begin(), b.end()); }

// blockAlign 4 is 2 channels times 2 bytes per sample.
const FmtFields kStereo16{1, 2, 44100, 4, 16};

// --- well-formed files -----------------------------------------------------

struct PlayableCase {
    std::string name;
    ByteVector file;
    std::uint16_t channels;
    std::uint32_t rate;
    std::uint16_t bits;
    std::uint32_t frames;
    std::size_t firstSampleOffset;   // where the samples start in the file
};

std::vector<PlayableCase> PlayableCases() {
    const ByteVector click = Copy(assets::ClickSound);
    ByteVector clickPadded = click;
    // The click asset's data body is odd (4985 one-byte frames) and ends the file unpadded; this
    // copy adds the pad byte after it.
    clickPadded.push_back(0);
    clickPadded[4] = static_cast<std::uint8_t>(clickPadded[4] + 1);   // RIFF size counts the pad byte

    std::vector<PlayableCase> cases;
    cases.push_back({"ClickSoundOddDataNoPad", click, 1, 22050, 8, 4985, 44});
    cases.push_back({"ClickSoundWithPadByte", clickPadded, 1, 22050, 8, 4985, 44});
    cases.push_back({"ExitSound", Copy(assets::ExitSound), 1, 22050, 16, 12351, 44});
    cases.push_back({"StartupSound", Copy(assets::StartupSound), 2, 44100, 16, 205056, 44});
    // 12 + 24 (fmt) + 8 + 5 + 1 pad (LIST) + 8 (data header)
    cases.push_back({"OddUnknownChunkBeforeData",
                     Riff({FmtChunk({}), Chunk("LIST", Samples(5)), Chunk("data", Samples(9), {}, false)}), 1,
                     22050, 8, 9, 58});
    // 12 (RIFF) + 12 (JUNK: 8 + 3 + 1 pad) + 24 (fmt) + 8 (data header) = 56, and 16 bytes of
    // 4-byte frames make 4 frames.
    cases.push_back({"UnknownChunkBeforeFmt",
                     Riff({Chunk("JUNK", Samples(3)), FmtChunk(kStereo16), Chunk("data", Samples(16))}), 2, 44100,
                     16, 4, 56});
    // The 18-byte fmt body makes that chunk 26 bytes, so samples start at 12 + 26 + 8 = 46; 8
    // bytes are 2 frames.
    cases.push_back({"ExtendedFmtChunk", Riff({FmtChunk(kStereo16, 18), Chunk("data", Samples(8))}), 2, 44100, 16,
                     2, 46});
    // With data first, samples start at 12 + 8 = 20, and the fmt chunk after it still applies.
    cases.push_back({"DataBeforeFmt", Riff({Chunk("data", Samples(6)), FmtChunk({})}), 1, 22050, 8, 6, 20});
    // Only the first fmt and first data chunks count: the later stereo fmt and 2-byte data chunk
    // leave the mono, 4-frame result unchanged.
    cases.push_back({"ChunksAfterDataIgnored",
                     Riff({FmtChunk({}), Chunk("data", Samples(4)), Chunk("data", Samples(2)), FmtChunk(kStereo16)}),
                     1, 22050, 8, 4, 44});
    // The data chunk claims 1000 bytes; 10 are there: two whole 4-byte frames.
    cases.push_back({"DataLongerThanFileCutToWholeFrames",
                     Riff({FmtChunk(kStereo16), Chunk("data", Samples(10), 1000u, false)}), 2, 44100, 16, 2, 44});
    // 7 bytes of 16-bit stereo: one whole frame, the partial one is dropped.
    cases.push_back({"PartialFinalFrameDropped", Riff({FmtChunk(kStereo16), Chunk("data", Samples(7), {}, false)}), 2,
                     44100, 16, 1, 44});
    // Zero frames is still playable; the sample pointer then sits at the file's end, offset 44.
    cases.push_back({"EmptyDataChunk", Riff({FmtChunk({}), Chunk("data", {})}), 1, 22050, 8, 0, 44});
    // Streaming writers leave the RIFF size unset.
    ByteVector unsetSize = Riff({FmtChunk({}), Chunk("data", Samples(4))});
    // Bytes 4 to 7 are the RIFF size field; all 0xFF makes it far exceed the file, so the case
    // shows the real file length must bound the chunk walk.
    for (int i = 4; i < 8; ++i) unsetSize[i] = 0xFF;
    cases.push_back({"RiffSizeUnset", unsetSize, 1, 22050, 8, 4, 44});
    return cases;
}

class PlayableWav : public testing::TestWithParam<PlayableCase> {};

TEST_P(PlayableWav, ReadsFormatAndEveryWholeFrame) {
    const PlayableCase& c = GetParam();
    const std::optional<WavClip> clip = ReadWav(View(c.file));
    ASSERT_TRUE(clip.has_value());
    EXPECT_EQ(clip->channels, c.channels);
    EXPECT_EQ(clip->sampleRate, c.rate);
    EXPECT_EQ(clip->bitsPerSample, c.bits);
    EXPECT_EQ(clip->frames, c.frames);
    // Frames times channels times bytes per sample, e.g. 205056 * 2 * 2 bytes for StartupSound.
    EXPECT_EQ(clip->samples.size(), std::size_t{c.frames} * c.channels * (c.bits / 8));
    // The samples are the file's own bytes, from the data chunk's start.
    EXPECT_EQ(clip->samples.data(), c.file.data() + c.firstSampleOffset);
}

// Each case's name becomes its test name, so names must stay unique and valid gtest identifiers.
INSTANTIATE_TEST_SUITE_P(WavReader, PlayableWav, testing::ValuesIn(PlayableCases()),
                         [](const auto& info) { return info.param.name; });

// --- files it refuses --------------------------------------------------------

struct MalformedCase {
    std::string name;
    ByteVector file;
};

std::vector<MalformedCase> MalformedCases() {
    // One data chunk shared by the cases that break only the format, so each refusal comes from
    // the fmt fields alone.
    const ByteVector data = Chunk("data", Samples(8));
    auto withFmt = [&](FmtFields f) { return Riff({FmtChunk(f), data}); };
    FmtFields floatFormat;
    floatFormat.tag = 3;
    FmtFields noChannels;
    noChannels.channels = 0;
    noChannels.blockAlign = 0;
    FmtFields threeChannels;
    threeChannels.channels = 3;
    // blockAlign stays consistent with three 1-byte channels so only the channel count is wrong;
    // bits24 below does the same for 24-bit mono.
    threeChannels.blockAlign = 3;
    FmtFields noRate;
    noRate.rate = 0;
    FmtFields bits24;
    bits24.bits = 24;
    bits24.blockAlign = 3;
    FmtFields monoAlign2;   // 8-bit mono claiming 2-byte frames
    monoAlign2.blockAlign = 2;
    FmtFields stereoAlign2 = kStereo16;
    // 16-bit stereo needs 4-byte frames; 2 is too small.
    stereoAlign2.blockAlign = 2;

    ByteVector badRiff = withFmt({});
    // Only the first letter of "RIFF" changes; sizes and chunks stay valid.
    badRiff[0] = 'X';
    // A 14-byte body is two bytes short of the 16 the PCM fields take.
    ByteVector shortFmt = Riff({Chunk("fmt ", Samples(14)), data});
    // The fmt chunk's 16 bytes are cut off by the end of the file.
    const ByteVector wholeFmt = Riff({FmtChunk({})});
    // Dropping the last 4 bytes leaves the fmt chunk declaring 16 bytes with 12 present.
    const ByteVector cutFmt(wholeFmt.begin(), wholeFmt.end() - 4);
    // An unknown chunk claiming 4 GiB hides everything after it.
    ByteVector hugeJunk = Riff({FmtChunk({}), Chunk("JUNK", Samples(2), 0xFFFFFFFFu), data});

    // ShorterThanHeader has 11 bytes, one less than the 12-byte RIFF header; in hugeJunk the
    // 0xFFFFFFFF size carries the walk past the file's end, so the data chunk after it is never
    // reached.
    return {
        {"Empty", {}},
        {"ShorterThanHeader", ByteVector{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V'}},
        {"BadRiffMagic", badRiff},
        {"NotWave", Riff({FmtChunk({}), data}, "AVI ")},
        {"NoFmtChunk", Riff({data})},
        {"NoDataChunk", Riff({FmtChunk({})})},
        {"FmtTooShort", shortFmt},
        {"FmtCutByEndOfFile", cutFmt},
        {"FloatFormat", withFmt(floatFormat)},
        {"ZeroChannels", withFmt(noChannels)},
        {"ThreeChannels", withFmt(threeChannels)},
        {"ZeroSampleRate", withFmt(noRate)},
        {"TwentyFourBits", withFmt(bits24)},
        {"MonoBlockAlignTooLarge", withFmt(monoAlign2)},
        {"StereoBlockAlignTooSmall", withFmt(stereoAlign2)},
        {"DataHiddenBehindHugeChunk", hugeJunk},
    };
}

class MalformedWav : public testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedWav, IsRefused) { EXPECT_FALSE(ReadWav(View(GetParam().file)).has_value()); }

INSTANTIATE_TEST_SUITE_P(WavReader, MalformedWav, testing::ValuesIn(MalformedCases()),
                         [](const auto& info) { return info.param.name; });

// --- any input -------------------------------------------------------------------

// Whatever the bytes, the reader stays inside them (each file here is its own
// heap block of exactly its length, so the sanitizer build turns a stray read
// into a failure) and what it returns is consistent.
void ExpectSaneOn(const ByteVector& file) {
    const Bytes bytes = View(file);
    if (const std::optional<WavClip> clip = ReadWav(bytes)) {
        EXPECT_GE(clip->samples.data(), bytes.data());
        EXPECT_LE(clip->samples.data() + clip->samples.size(), bytes.data() + bytes.size());
        // The same relation the playable cases check, here through bytesPerFrame.
        EXPECT_EQ(clip->samples.size(), std::size_t{clip->frames} * clip->bytesPerFrame());
    }
}

TEST(WavReaderRobustness, EveryPrefixOfAMultiChunkFile) {
    // 12 + 12 (JUNK) + 24 (fmt) + 10 (LIST, padded) + 8 + 13 + 1 pad = 80 bytes; the 13 data bytes
    // hold 3 whole 4-byte frames, and the prefixes cut through every header field and chunk
    // boundary.
    const ByteVector file =
        Riff({Chunk("JUNK", Samples(3)), FmtChunk(kStereo16), Chunk("LIST", Samples(1)), Chunk("data", Samples(13))});
    for (std::size_t n = 0; n <= file.size(); ++n) {
        SCOPED_TRACE(n);
        // Each prefix is a fresh vector of exactly n bytes, from empty to the whole file, so a
        // read past its end leaves the heap block.
        ExpectSaneOn(ByteVector(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n)));
    }
}

TEST(WavReaderRobustness, RandomCorruptionsOfClickSound) {
    // A fixed seed makes every run corrupt the same bytes, so a failure repeats.
    std::mt19937 random(20240611);
    const ByteVector click = Copy(assets::ClickSound);
    for (int round = 0; round < 3000; ++round) {
        // Keeps 64 to 127 bytes of the click asset, so the 44-byte header and some data are there
        // before corruption.
        ByteVector file(click.begin(), click.begin() + 64 + static_cast<std::ptrdiff_t>(random() % 64));
        // Corrupt a few bytes of the headers, where the reader makes decisions.
        for (int k = 0; k < 3; ++k) file[random() % 48] = static_cast<std::uint8_t>(random());
        ExpectSaneOn(file);
    }
}

}  // namespace
}  // namespace mv
