// The client's four window definitions, found by window identity.
#pragma once

#include <array>

#include "host/definition.h"

namespace mv {

// MainWindow, AboutWindow, ExitConfirmWindow, UpdateWindow.
const std::array<const WindowDefinition*, 4>& AllWindowDefinitions();

// The definition with this window identity, or nullptr.
const WindowDefinition* FindWindowDefinition(ControlIdentity window);

}  // namespace mv
