// Opens web addresses in the desktop's browser through xdg-open.
#pragma once

#include <string_view>

namespace mv {

// Starts `xdg-open ADDRESS` from PATH, with the address as its one argument,
// byte for byte, and no shell in between. Returns at once, leaving no child
// to reap; true when the program could be started. False, with nothing
// started, when xdg-open is not on PATH or when the address cannot travel as
// one argument unchanged (it holds a NUL byte or is not UTF-8).
bool OpenUrlInBrowser(std::string_view address);

}  // namespace mv
