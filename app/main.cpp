/*
 * Builds the Qt host with the window registry and the dispatcher, then hands it to RunClient.
 */
#include "app/dispatch.h"
#include "app/entry.h"
#include "host/qt/qt_host.h"
#include "windows/window_registry.h"

int main(int argc, char** argv) {
    mv::QtHost host(argc, argv, &mv::FindWindowDefinition, &mv::Dispatch);
    mv::RunClient(host);
    // Host requires EndProgram to end the process, so this line is not reached.
    return 0;
}
