// Builds a window's widgets from its constant definition: the frameless
// top-level window, every control in stored order inside its parent, and the
// menu tree. The handles of the window and of its graphic buttons go into the
// host's handle table.
#pragma once

#include <memory>

#include "host/definition.h"
#include "host/qt/built_window.h"
#include "host/qt/event_sink.h"
#include "host/qt/handle_table.h"

class QWidget;

namespace mv {

// owner: the window this one belongs to (it stays above it, and with modal
// true the owner takes no input while this one is open); nullptr for none.
std::unique_ptr<BuiltWindow> BuildWindow(const WindowDefinition& definition, EventSink& sink, HandleTable& handles,
                                         QWidget* owner, bool modal);

}  // namespace mv
