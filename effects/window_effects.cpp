#include "effects/window_effects.h"

#include "effects/integer_argument.h"

namespace mv {

void ApplyRoundedCorners(Host& host, ControlRef window) {
    const NativeHandle handle = host.GetWindowHandle(window);
    const std::int32_t width = host.Width(window);
    const std::int32_t height = host.Height(window);
    const RegionHandle region = host.CreateRoundRectRgn(0, 0, width, height, kCornerEllipse, kCornerEllipse);
    host.SetWindowRgn(handle, region, 1);
}

void FadeInWindow(Host& host, ControlRef window, std::int32_t bound, std::int32_t settlePause) {
    // The counter is 32-bit in meaning; it is held wider so that a bound near
    // the largest 32-bit value cannot overflow it and loop for ever.
    std::int64_t counter = kFadeFirstLevel;
    for (; counter <= bound; counter += kFadeStep) {
        const NativeHandle handle = host.GetWindowHandle(window);
        host.SetWindowOpacity(handle, static_cast<std::int32_t>(counter));
        host.SetVisible(window, true);
        host.StepPause(kFadeStepPause);
    }
    host.Pause(settlePause);
    const NativeHandle handle = host.GetWindowHandle(window);
    host.SetWindowOpacity(handle, IntegerArgument(static_cast<double>(bound) - static_cast<double>(counter)));
    host.SetVisible(window, true);
}

}  // namespace mv
