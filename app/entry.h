#pragma once

#include "host/host.h"

namespace mv {

// The client's whole life: build the main window (its creation handler runs to
// its end), run the event loop, and end with exit code 0 when the loop returns.
void RunClient(Host& host);

}  // namespace mv
