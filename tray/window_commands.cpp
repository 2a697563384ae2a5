#include "tray/window_commands.h"

#include "assets/assets.h"
#include "windows/identities.h"

namespace mv {

void ShowMainWindow(Host& host) {
    PlayClickSound(host);
    host.OpenWindow(kMainWindow.window, std::nullopt, true);
}

void ShowUpdateWindow(Host& host) {
    PlayClickSound(host);
    host.OpenWindow(kUpdateWindow.window, kMainWindow.window, true);
}

void ShowAboutWindow(Host& host) {
    PlayClickSound(host);
    host.OpenWindow(kAboutWindow.window, kMainWindow.window, true);
}

// Minimising neither hides the window nor touches trayToggleState.
void MinimizeToTray(Host& host) {
    PlayClickSound(host);
    host.SetWindowState(kMainWindow, kWindowStateMinimised);
}

// Only asks: the program ends from the exit confirmation's OK button.
void AskToExit(Host& host) {
    PlayClickSound(host);
    host.OpenWindow(kExitConfirmWindow.window, kMainWindow.window, true);
}

}  // namespace mv
