#pragma once

#include <cstdint>

#include "host/definition.h"

namespace mv {

// The tray icon's events: a right click (code 3) pops up the command menu, a
// double click (code 2) shows or hides the main window by trayToggleState;
// every other code does nothing.
void OnTrayEvent(Host& host, std::int32_t actionCode);

inline constexpr Handler kOnTrayEvent{.name = "OnTrayEvent", .tray = &OnTrayEvent};

}  // namespace mv
