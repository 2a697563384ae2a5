/*
 * Routes a host event to the handler bound to it. FindHandler asks the lookup for the source
 * window's definition and walks its records in stored order to the first one whose identity
 * matches the event's record. A menu item answers only MenuChosen, with its own handler. A control
 * answers only the kinds it can raise, through the binding stored under the kind's event number.
 * DispatchWith calls whichever of the handler's three forms is set, and Dispatch fixes the lookup
 * to the window registry.
 */
#include "app/dispatch.h"

#include <variant>

#include "windows/window_registry.h"

namespace mv {

namespace {

// Window events are raised by a window's own record, clicks by graphic buttons;
// the other kinds by any control. Checking the kind keeps event number 0 of a
// window (created) apart from event number 0 of a button (clicked).
bool KindRaises(ControlKind kind, EventKind event) {
    switch (event) {
        case EventKind::WindowCreated:
        case EventKind::WindowResized:
        case EventKind::TrayNotify: return kind == ControlKind::Window;
        case EventKind::ButtonClicked: return kind == ControlKind::GraphicButton;
        case EventKind::PointerMoved:
        case EventKind::MouseDown: return kind != ControlKind::Window;
        // Menu items are answered before this check is reached, so a control record never raises
        // MenuChosen.
        case EventKind::MenuChosen: return false;
    }
    // Reached only for a value outside the listed enumerators.
    return false;
}

}  // namespace

const Handler* FindHandler(DefinitionLookup lookup, const Event& event) {
    // A null lookup, or an unknown window, gives no handler.
    const WindowDefinition* definition = lookup ? lookup(event.source.window) : nullptr;
    if (definition == nullptr) return nullptr;
    // The first record with the source's identity decides; a later record with the same identity
    // is never reached.
    for (const Record& record : definition->records) {
        if (const auto* item = std::get_if<MenuItemRecord>(&record)) {
            // Any other kind aimed at a menu item gives nullptr.
            if (item->identity == event.source.record)
                return event.kind == EventKind::MenuChosen ? item->handler : nullptr;
            continue;
        }
        // Only the ControlRecord alternative is left once menu items have been skipped.
        const auto& control = std::get<ControlRecord>(record);
        if (control.identity != event.source.record) continue;
        // A window's own record binding event 0 asked for ButtonClicked stops here instead of
        // returning its creation handler.
        if (!KindRaises(control.kind, event.kind)) return nullptr;
        // MouseDown gives -1 and PointerMoved gives -6.
        const std::int32_t number = StoredEventNumber(event.kind);
        // The first binding with that number wins.
        for (const EventBinding& binding : control.events)
            if (binding.event == number) return binding.handler;
        return nullptr;
    }
    return nullptr;
}

std::int32_t DispatchWith(DefinitionLookup lookup, Host& host, const Event& event) {
    const Handler* handler = FindHandler(lookup, event);
    if (handler == nullptr) return 0;
    // Only mouse handlers pass a result back to the host.
    if (handler->mouse) return handler->mouse(host, event.args[0], event.args[1], event.args[2]);
    // args[0] is the tray action code, for example 2 for a left double-click.
    if (handler->tray) {
        handler->tray(host, event.args[0]);
        return 0;
    }
    // If none of the three is set, nothing is called and 0 is returned.
    if (handler->plain) handler->plain(host);
    return 0;
}

// The signature matches EventDispatcher so that hosts can be given it.
std::int32_t Dispatch(Host& host, const Event& event) { return DispatchWith(&FindWindowDefinition, host, event); }

}  // namespace mv
