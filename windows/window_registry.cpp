/*
 * Holds pointers to the four window definitions in one static array and finds a definition by
 * window identity with a linear scan. The scan returns the first match, or nullptr if none has
 * that identity.
 */
#include "windows/window_registry.h"

#include "windows/about_window.h"
#include "windows/exit_confirm_window.h"
#include "windows/main_window.h"
#include "windows/update_window.h"

namespace mv {

const std::array<const WindowDefinition*, 4>& AllWindowDefinitions() {
    static constexpr std::array<const WindowDefinition*, 4> kAll{
        &kMainWindowDefinition, &kAboutWindowDefinition, &kExitConfirmWindowDefinition, &kUpdateWindowDefinition};
    return kAll;
}

const WindowDefinition* FindWindowDefinition(ControlIdentity window) {
    for (const WindowDefinition* definition : AllWindowDefinitions())
        if (definition->window == window) return definition;
    return nullptr;
}

}  // namespace mv
