// The two effects that give the frameless windows their look on screen.
#pragma once

#include <cstdint>

#include "host/host.h"

namespace mv {

inline constexpr std::int32_t kCornerEllipse = 11;  // width and height of each corner's ellipse
inline constexpr std::int32_t kFadeFirstLevel = 1;
inline constexpr std::int32_t kFadeStep = 3;
inline constexpr std::int32_t kFadeStepPause = 2;

// Cuts the window's outline to its current size with rounded corners. The
// region is handed to the window system, which owns it from then on.
void ApplyRoundedCorners(Host& host, ControlRef window);

// Shows the window by raising its opacity 1, 4, 7, ... while not past bound,
// making it visible at each level; then pauses settlePause ms and sets a final
// level of bound minus the first level past it, making it visible once more.
void FadeInWindow(Host& host, ControlRef window, std::int32_t bound, std::int32_t settlePause);

}  // namespace mv
