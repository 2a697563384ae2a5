#include "app/tray_toggle_state.h"

namespace mv {

std::int32_t trayToggleState = 0;

}  // namespace mv
