// An EventSink that records what the host's tray objects raise, in order.
#pragma once

#include <cstdint>
#include <vector>

#include "host/qt/event_sink.h"

namespace mv::test {

class RecordingSink final : public EventSink {
public:
    std::int32_t raiseNow(const Event& event) override {
        now.push_back(event);
        return 0;
    }
    void raiseLater(const Event& event) override { later.push_back(event); }

    std::vector<Event> now;
    std::vector<Event> later;
};

}  // namespace mv::test
