// The command-menu entries that act on the client's windows. Each plays the
// click sound, then makes exactly one host call.
#pragma once

#include "host/definition.h"

namespace mv {

void ShowMainWindow(Host& host);
void ShowUpdateWindow(Host& host);
void ShowAboutWindow(Host& host);
void MinimizeToTray(Host& host);
void AskToExit(Host& host);

inline constexpr Handler kShowMainWindow{.name = "ShowMainWindow", .plain = &ShowMainWindow};
inline constexpr Handler kShowUpdateWindow{.name = "ShowUpdateWindow", .plain = &ShowUpdateWindow};
inline constexpr Handler kShowAboutWindow{.name = "ShowAboutWindow", .plain = &ShowAboutWindow};
inline constexpr Handler kMinimizeToTray{.name = "MinimizeToTray", .plain = &MinimizeToTray};
inline constexpr Handler kAskToExit{.name = "AskToExit", .plain = &AskToExit};

}  // namespace mv
