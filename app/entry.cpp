/*
 * Runs the client's whole life against a host, ending with exit code 0.
 */
#include "app/entry.h"

#include "windows/identities.h"

namespace mv {

void RunClient(Host& host) {
    host.LoadStartWindow(kMainWindow.window);
    host.RunEventLoop();
    host.EndProgram(0);
}

}  // namespace mv
