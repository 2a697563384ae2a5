// Settings shared by many records of the four definitions, spelled once.
#pragma once

#include <array>

#include "host/definition.h"

namespace mv::parts {

inline constexpr std::uint32_t kViolet = 0x00FF0090;
inline constexpr std::uint32_t kPink = 0x00C080FF;

// Settings words of a window; only the background colour (word 3) and, in the
// main window, words 5, 6, 9 and 10 differ between windows.
constexpr std::array<std::uint32_t, 20> DialogWindowWords(std::uint32_t colour) {
    return {6, 0, 1, colour, 0, 0, 0, 1, 1, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0};
}

constexpr GraphicButtonSettings ButtonSettings(Bytes normal, Bytes secondState) {
    return {{1, 0, 0, kDefaultColour}, {normal, secondState, Bytes{}, Bytes{}}};
}

constexpr PictureBoxSettings PictureBox(std::uint32_t colour, Bytes picture) {
    return {{2, 0, colour, 0, 1}, picture, {0, 0}};
}

constexpr BrowserSettings Browser(std::string_view startAddress) { return {{1, 2, 0, 0}, startAddress}; }

inline constexpr std::uint32_t kVisible = kFlagVisible;
inline constexpr std::uint32_t kBrowserFlags = kFlagVisible | kFlagBrowserBit2;

}  // namespace mv::parts
