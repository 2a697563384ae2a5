#pragma once

#include <cstdint>

namespace mv {

// The client's one global value: whether the next tray double-click shows (0)
// or hides (1) the main window. Only the start-up handler and the tray handler
// touch it.
extern std::int32_t trayToggleState;

}  // namespace mv
