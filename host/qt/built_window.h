// Everything the host keeps for one open window: the widget tree built from
// its definition, its menus, its handle and the few facts the host tracks
// about it between calls.
#pragma once

#include <QPointer>

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "host/definition.h"
#include "host/qt/browser_pane.h"
#include "host/qt/menu_tree.h"
#include "host/qt/top_level_window.h"

namespace mv {

struct BuiltWindow {
    const WindowDefinition* definition = nullptr;
    // Tells this opening of the window apart from any later one, so work
    // queued for a window that has since closed finds nothing.
    std::uint64_t serial = 0;
    std::optional<ControlIdentity> owner;

    QPointer<TopLevelWindow> widget;
    std::unordered_map<ControlIdentity, QPointer<QWidget>> controls;
    std::unordered_map<ControlIdentity, NativeHandle> buttonHandles;
    std::vector<QPointer<BrowserPane>> panes;
    MenuTree menus;
    NativeHandle handle = 0;

    bool createdRaised = false;   // WindowCreated has been dispatched
    bool inCreation = false;      // its WindowCreated handler is running
    bool visibilityChosen = false;  // that handler showed or hid the window itself
    bool iconified = false;       // iconified by the host itself, with no window manager to do it
};

}  // namespace mv
