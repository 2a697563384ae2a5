// The embedded spans hold the files of assets/files byte for byte, under the
// names the window definitions and handlers use.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "assets/assets.h"

namespace {

namespace a = mv::assets;

// Pairs a file name under MV_ASSET_DIR with the span that the embedding exposes for it.
struct Embedded {
    const char* file;
    mv::Bytes bytes;
};

// The button images come in sets, each with a .normal and a .second file matching that set's
// normal and secondState members.
const Embedded kEmbedded[] = {
    {"ClickSound.wav", a::ClickSound},
    {"ExitSound.wav", a::ExitSound},
    {"StartupSound.wav", a::StartupSound},
    {"AppIcon.ico", a::AppIcon},
    {"StoredWindowIcon.ico", a::StoredWindowIcon},
    {"PaleArrowPointer.cur", a::PaleArrowPointer},
    {"OrangeArrowPointer.cur", a::OrangeArrowPointer},
    {"CloseBadgePointer.cur", a::CloseBadgePointer},
    {"MinimizeBadgePointer.cur", a::MinimizeBadgePointer},
    {"CancelBadgePointer.cur", a::CancelBadgePointer},
    {"TitleBannerImage.jpg", a::TitleBannerImage},
    {"FooterImage.jpg", a::FooterImage},
    {"AboutPanelImage.jpg", a::AboutPanelImage},
    {"ExitPanelImage.jpg", a::ExitPanelImage},
    {"UpdateHeaderImage.jpg", a::UpdateHeaderImage},
    {"MinimizeButtonImages.normal.jpg", a::MinimizeButtonImages.normal},
    {"MinimizeButtonImages.second.jpg", a::MinimizeButtonImages.secondState},
    {"MainCloseButtonImages.normal.jpg", a::MainCloseButtonImages.normal},
    {"MainCloseButtonImages.second.jpg", a::MainCloseButtonImages.secondState},
    {"AboutCloseButtonImages.normal.jpg", a::AboutCloseButtonImages.normal},
    {"AboutCloseButtonImages.second.jpg", a::AboutCloseButtonImages.secondState},
    {"ExitCloseButtonImages.normal.jpg", a::ExitCloseButtonImages.normal},
    {"ExitCloseButtonImages.second.jpg", a::ExitCloseButtonImages.secondState},
    {"UpdateCloseButtonImages.normal.jpg", a::UpdateCloseButtonImages.normal},
    {"UpdateCloseButtonImages.second.jpg", a::UpdateCloseButtonImages.secondState},
    {"OkButtonImages.normal.jpg", a::OkButtonImages.normal},
    {"OkButtonImages.second.jpg", a::OkButtonImages.secondState},
    {"CancelButtonImages.normal.jpg", a::CancelButtonImages.normal},
    {"CancelButtonImages.second.jpg", a::CancelButtonImages.secondState},
};

// A missing or unreadable file yields an empty vector, so the test below can tell an absent file
// apart from a real comparison.
std::vector<std::uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(EmbeddedAssets, EachSpanHoldsItsFileByteForByte) {
    for (const auto& e : kEmbedded) {
        SCOPED_TRACE(e.file);
        const auto file = ReadFile(std::string(MV_ASSET_DIR) + "/" + e.file);
        // ASSERT returns from the whole test, so a missing file stops the entries after it from
        // being checked at all.
        ASSERT_FALSE(file.empty());
        // Checking the size separately reports both lengths; std::equal with four iterators also
        // fails on differing lengths without reading past either end.
        EXPECT_EQ(e.bytes.size(), file.size());
        EXPECT_TRUE(std::equal(e.bytes.begin(), e.bytes.end(), file.begin(), file.end()));
    }
}

// One asset serves every place that names it, and no two names share bytes
// by accident (a wrong symbol in the embedding would show up here).
TEST(EmbeddedAssets, EveryNameHasItsOwnBytes) {
    // Each unordered pair is compared once because j starts past i: the 29 entries give 406 pairs.
    for (std::size_t i = 0; i < std::size(kEmbedded); ++i) {
        for (std::size_t j = i + 1; j < std::size(kEmbedded); ++j) {
            SCOPED_TRACE(std::string(kEmbedded[i].file) + " / " + kEmbedded[j].file);
            // Distinct data pointers show that the spans are separate symbols, and distinct
            // content catches two symbols that embed the same file.
            EXPECT_NE(kEmbedded[i].bytes.data(), kEmbedded[j].bytes.data());
            EXPECT_FALSE(std::ranges::equal(kEmbedded[i].bytes, kEmbedded[j].bytes));
        }
    }
}

}  // namespace
