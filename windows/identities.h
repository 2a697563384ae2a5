// The fixed identities by which handlers name the client's windows and the
// controls they act on. Names recur across windows; identities never do.
#pragma once

#include "host/host.h"

namespace mv {

inline constexpr ControlRef kMainWindow{0x52010001, 0x06010000};
inline constexpr ControlRef kAboutWindow{0x5201001e, 0x0601001d};
inline constexpr ControlRef kExitConfirmWindow{0x5201013e, 0x0601013d};
inline constexpr ControlRef kUpdateWindow{0x520101e0, 0x060101df};

// Controls of MainWindow that handlers name.
inline constexpr ControlRef kMinimizeButton{kMainWindow.window, 0x1601028f};   // 主窗口最小化按钮
inline constexpr ControlRef kMainCloseButton{kMainWindow.window, 0x1601028e};  // 图形按钮关闭
// The hidden root of the command menu, 鼠标菜单.
inline constexpr ControlIdentity kCommandMenuRoot = 0x26010006;

}  // namespace mv
