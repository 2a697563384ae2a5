// Routes an event from the host to the handler that a window definition binds
// to it, looked up by (window identity, record identity, event number).
#pragma once

#include "host/definition.h"
#include "host/host.h"

namespace mv {

// The stored event number of each event kind; MenuChosen has none.
constexpr std::int32_t StoredEventNumber(EventKind kind) {
    switch (kind) {
        case EventKind::WindowCreated: return kEventWindowCreated;
        case EventKind::WindowResized: return kEventWindowResized;
        case EventKind::TrayNotify: return kEventTrayNotify;
        case EventKind::ButtonClicked: return kEventButtonClicked;
        case EventKind::PointerMoved: return kEventPointerMoved;
        case EventKind::MouseDown: return kEventMouseDown;
        case EventKind::MenuChosen: break;
    }
    return 0;
}

// The handler bound to this event in these definitions, or nullptr.
const Handler* FindHandler(DefinitionLookup lookup, const Event& event);

// Calls the bound handler, if any, with the event's arguments. Returns the
// handler's result for PointerMoved and MouseDown handlers, otherwise 0.
std::int32_t DispatchWith(DefinitionLookup lookup, Host& host, const Event& event);

// DispatchWith over the client's four windows; the dispatcher handed to hosts.
std::int32_t Dispatch(Host& host, const Event& event);

}  // namespace mv
