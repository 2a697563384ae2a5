#include "windows/title_bar_buttons.h"

#include "assets/assets.h"
#include "tray/window_commands.h"
#include "windows/identities.h"

namespace mv {

namespace {

// Runs at every pointer movement over the button: two host calls, nothing
// kept. The tip belongs to the button's own native window.
std::int32_t ShowButtonTip(Host& host, ControlRef button, std::string_view text) {
    const NativeHandle handle = host.GetWindowHandle(button);
    host.ShowHoverTip(handle, text, true, false);
    return 0;
}

}  // namespace

// The same steps as the menu's 最小化托盘 and 退出系统.
void OnMinimizeButtonClick(Host& host) { MinimizeToTray(host); }
void OnCloseButtonClick(Host& host) { AskToExit(host); }

std::int32_t OnMinimizeButtonHover(Host& host, std::int32_t, std::int32_t, std::int32_t) {
    return ShowButtonTip(host, kMinimizeButton, kMinimizeTip);
}

std::int32_t OnCloseButtonHover(Host& host, std::int32_t, std::int32_t, std::int32_t) {
    return ShowButtonTip(host, kMainCloseButton, kCloseTip);
}

}  // namespace mv
