// Where the host's widgets send the events they raise. The host implements it
// and hands each event to the client's dispatcher.
#pragma once

#include <cstdint>

#include "host/host.h"

namespace mv {

class EventSink {
public:
    // Dispatches at once and returns the handler's result. For events whose
    // result matters and that come often (pointer movement, mouse press).
    virtual std::int32_t raiseNow(const Event& event) = 0;
    // Dispatches from the event loop once the current input event has been
    // handled, and only if the event's window is still open then. Handlers of
    // clicks and menu choices may pause or close their own window; running
    // them outside the widget's own event handler keeps that safe.
    virtual void raiseLater(const Event& event) = 0;

protected:
    ~EventSink() = default;
};

}  // namespace mv
