#include "tray/tray_events.h"

#include "app/tray_toggle_state.h"
#include "windows/identities.h"

namespace mv {

void OnTrayEvent(Host& host, std::int32_t actionCode) {
    if (actionCode == kTrayRightClick) {
        host.PopupMenu(kMainWindow, kCommandMenuRoot);
    } else if (actionCode == kTrayLeftDoubleClick) {
        // The state starts at 0 while the window is already shown, so the
        // first double click after start-up changes nothing visible.
        if (trayToggleState == 0) {
            host.SetVisible(kMainWindow, true);
            trayToggleState = 1;
        } else {
            host.SetVisible(kMainWindow, false);
            trayToggleState = 0;
        }
    }
}

}  // namespace mv
