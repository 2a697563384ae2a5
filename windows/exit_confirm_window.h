// The exit confirmation: OK ends the client after starting the exit sound;
// Cancel and the close button only close the window.
#pragma once

#include "host/definition.h"

namespace mv {

inline constexpr std::int32_t kExitPause = 500;  // ms between the exit sound's start and the end

void OnExitConfirmWindowCreated(Host& host);
void OnExitConfirmOk(Host& host);
void OnExitConfirmCancel(Host& host);
void OnExitConfirmClose(Host& host);

inline constexpr Handler kOnExitConfirmWindowCreated{.name = "OnExitConfirmWindowCreated",
                                                     .plain = &OnExitConfirmWindowCreated};
inline constexpr Handler kOnExitConfirmOk{.name = "OnExitConfirmOk", .plain = &OnExitConfirmOk};
inline constexpr Handler kOnExitConfirmCancel{.name = "OnExitConfirmCancel", .plain = &OnExitConfirmCancel};
inline constexpr Handler kOnExitConfirmClose{.name = "OnExitConfirmClose", .plain = &OnExitConfirmClose};

extern const WindowDefinition kExitConfirmWindowDefinition;

}  // namespace mv
