// What every test of the Qt host shares: a dispatcher that records each event
// (and can act on it, as a handler would), a definition look-up over the
// definitions a test registers, and waiting for a condition while the event
// loop runs.
#pragma once

#include <gtest/gtest.h>

#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "host/definition.h"
#include "host/qt/qt_host.h"

namespace mv::test {

struct EventLog {
    std::vector<Event> events;
    // Runs inside the dispatch of every event, like a bound handler.
    std::function<void(Host&, const Event&)> onEvent;

    std::size_t count(EventKind kind, ControlRef source) const;
    std::size_t count(EventKind kind) const;
};

EventLog& Log();
std::int32_t RecordingDispatch(Host& host, const Event& event);

// The definitions RecordingLookup finds; tests add their own.
std::vector<const WindowDefinition*>& Definitions();
const WindowDefinition* RecordingLookup(ControlIdentity window);

// The opacity the host keeps for one of its windows. The offscreen platform
// draws none, so the host does not pass it on there.
qreal OpacityLevel(const QWidget* window);

// Processes events until the condition holds or the bound runs out; returns
// whether it holds.
bool WaitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds bound = std::chrono::milliseconds(20000));

// A host over the registered definitions with a fresh event log; every window
// still open is closed when the test ends.
class QtHostTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    QtHost& host() { return *host_; }

    QWidget* window(ControlIdentity id) const { return host_->WindowWidget(id); }
    QWidget* control(ControlIdentity window, ControlIdentity record) const {
        return host_->ControlWidgetOf({window, record});
    }

private:
    std::unique_ptr<QtHost> host_;
};

}  // namespace mv::test
