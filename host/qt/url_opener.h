// Opens web addresses in the desktop's browser through xdg-open.
#pragma once

#include <QProcessEnvironment>

#include <string_view>

namespace mv {

// Starts `xdg-open ADDRESS` with exactly the given environment, found on
// that environment's PATH (where programs are looked for by default when it
// has none), with the address as its one argument, byte for byte, and no
// shell in between. The client hands over the environment it was started
// with, so the browser never inherits what the client set for itself.
// Returns at once, leaving no child to reap; true when the program could be
// started. False, with nothing started, when xdg-open is not found or when
// the address cannot travel as one argument unchanged (it holds a NUL byte or
// is not UTF-8).
bool OpenUrlInBrowser(std::string_view address, const QProcessEnvironment& environment);

}  // namespace mv
