// The start-up window: title banner with its two buttons, the browser pane
// with the publisher's page, the footer, and the command menu's items.
#pragma once

#include <cstdint>

#include "host/definition.h"

namespace mv {

inline constexpr std::string_view kProductName = "Velmora乐团";
inline constexpr std::string_view kTrayTip = "Velmora乐团官方MV全集Tarnwick影音客户端";
inline constexpr double kStyleAddition = 524288.0;  // 0x80000, added to the basic style

void OnMainWindowCreated(Host& host);
void OnMainWindowResized(Host& host);
std::int32_t OnTopPictureMouseDown(Host& host, std::int32_t, std::int32_t, std::int32_t);

inline constexpr Handler kOnMainWindowCreated{.name = "OnMainWindowCreated", .plain = &OnMainWindowCreated};
inline constexpr Handler kOnMainWindowResized{.name = "OnMainWindowResized", .plain = &OnMainWindowResized};
inline constexpr Handler kOnTopPictureMouseDown{.name = "OnTopPictureMouseDown", .mouse = &OnTopPictureMouseDown};

extern const WindowDefinition kMainWindowDefinition;

}  // namespace mv
