// The window-definition model: constant data from which a host builds a window,
// its controls and its menu, and which binds their events to the client's
// handlers. Definitions never change while the client runs.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <variant>

#include "host/host.h"

namespace mv {

// Control kinds: high 16 bits = the declaring support library's number (1-based,
// in declared order), low 16 bits = the kind within that library.
enum class ControlKind : std::uint32_t {
    Window = 0x00010001,
    MenuItem = 0x00010003,
    PictureBox = 0x00010006,
    GraphicButton = 0x0001002D,
    HtmlBrowser = 0x00020001,
    SuperMenu = 0x00030001,
};

// The three forms a handler takes. Handlers are plain functions: the client
// keeps no objects, only its one global value.
using PlainHandler = void (*)(Host&);
using TrayHandler = void (*)(Host&, std::int32_t actionCode);
using MouseHandler = std::int32_t (*)(Host&, std::int32_t, std::int32_t, std::int32_t);

// One named handler of the client; exactly one of the three pointers is set.
struct Handler {
    std::string_view name{};
    PlainHandler plain = nullptr;
    TrayHandler tray = nullptr;
    MouseHandler mouse = nullptr;
};

struct EventBinding {
    std::int32_t event = 0;        // event number within the record's kind
    const Handler* handler = nullptr;
};

// Colours are 0x00BBGGRR; this value stands for the host's default colour.
inline constexpr std::uint32_t kDefaultColour = 0xFF000000u;

// Flags of a ControlRecord.
inline constexpr std::uint32_t kFlagVisible = 0x1;
inline constexpr std::uint32_t kFlagBrowserBit2 = 0x4;
// Flags of a MenuItemRecord.
inline constexpr std::uint32_t kMenuFlagHidden = 0x1;

struct WindowSettings {
    std::array<std::uint32_t, 20> words{};  // word 3 is the background colour
    Bytes backgroundPicture;                // JPEG, or empty
    Bytes icon;                             // ICO, or empty
    Bytes sound;                            // WAV, or empty
    std::string_view title;
    std::string_view fifthText;
    constexpr std::uint32_t backgroundColour() const { return words[3]; }
};

struct GraphicButtonSettings {
    std::array<std::uint32_t, 4> words{};
    std::array<Bytes, 4> pictures{};        // normal, second state, third, fourth
};

struct PictureBoxSettings {
    std::array<std::uint32_t, 5> words{};   // word 2 is the background colour
    Bytes picture;
    std::array<std::uint32_t, 2> trailingWords{};
    constexpr std::uint32_t backgroundColour() const { return words[2]; }
};

struct BrowserSettings {
    std::array<std::uint32_t, 4> words{};
    std::string_view startAddress;          // absolute http address, ASCII
};

// A window's own record or one control. At most one of the settings pointers
// is set, matching the kind; a graphic button without settings has none.
struct ControlRecord {
    ControlIdentity identity = 0;
    ControlKind kind = ControlKind::Window;
    std::string_view name{};
    std::int32_t left = 0, top = 0, width = 0, height = 0;
    ControlIdentity parent = 0;                   // 0 = the window itself
    std::span<const ControlIdentity> children{};
    Bytes pointer{};                                // a .cur file, or empty for the default pointer
    std::uint32_t flags = 0;
    std::span<const EventBinding> events{};
    const WindowSettings* window = nullptr;
    const GraphicButtonSettings* button = nullptr;
    const PictureBoxSettings* pictureBox = nullptr;
    const BrowserSettings* browser = nullptr;

    constexpr bool visible() const { return (flags & kFlagVisible) != 0; }
};

struct MenuItemRecord {
    ControlIdentity identity = 0;
    ControlKind kind = ControlKind::MenuItem;
    std::uint32_t level = 0;      // 0 top level; n > 0 goes under the nearest earlier n - 1
    std::uint32_t flags = 0;      // bit 0: hidden (shows in no menu bar)
    std::string_view caption{};     // "-" is a separator line
    const Handler* handler = nullptr;
};

using Record = std::variant<ControlRecord, MenuItemRecord>;

struct WindowDefinition {
    ControlIdentity window = 0;
    std::span<const Record> records;   // own record first, then controls and menu items in stored order

    constexpr const ControlRecord& ownRecord() const { return std::get<ControlRecord>(records.front()); }
    constexpr ControlRef ref() const { return {window, ownRecord().identity}; }
};

// A declared support library of the toolkit.
struct SupportLibrary {
    std::string_view name{};
    std::string_view identifier;   // 32 hex digits, letter case as stored
    std::uint16_t major = 0, minor = 0;
    std::string_view description;
};

// Finds a window's definition by its window identity; nullptr if unknown.
using DefinitionLookup = const WindowDefinition* (*)(ControlIdentity window);

}  // namespace mv
