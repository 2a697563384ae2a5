/*
 * Backs the shared helpers with two function-local statics: the event log that RecordingDispatch
 * appends to, and the definition list that RecordingLookup scans. QtHostTest::SetUp empties the
 * log and then builds a QtHost wired to these two functions, so every event the host dispatches
 * during a test lands in Log(). TearDown drops the onEvent hook before destroying the host, so
 * events raised while the host shuts down are only recorded, not acted on. WaitUntil runs a real
 * event loop, so queued work finishes while a test waits.
 */
#include "tests/host/qt_host/host_test_support.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>

#include "host/qt/top_level_window.h"

namespace mv::test {

qreal OpacityLevel(const QWidget* window) {
    const auto* built = qobject_cast<const TopLevelWindow*>(window);
    // Any widget that is not a TopLevelWindow, null included, yields -1.0, which no real opacity
    // level takes.
    return built != nullptr ? built->opacityLevel() : -1.0;
}

std::size_t EventLog::count(EventKind kind, ControlRef source) const {
    return static_cast<std::size_t>(std::count_if(events.begin(), events.end(), [&](const Event& event) {
        return event.kind == kind && event.source == source;
    }));
}

std::size_t EventLog::count(EventKind kind) const {
    return static_cast<std::size_t>(
        std::count_if(events.begin(), events.end(), [&](const Event& event) { return event.kind == kind; }));
}

EventLog& Log() {
    static EventLog log;
    return log;
}

std::int32_t RecordingDispatch(Host& host, const Event& event) {
    Log().events.push_back(event);
    // The hook runs after the event is stored, so a hook that reads the log sees the current event
    // already counted.
    if (Log().onEvent) Log().onEvent(host, event);
    return 0;
}

std::vector<const WindowDefinition*>& Definitions() {
    static std::vector<const WindowDefinition*> definitions;
    return definitions;
}

const WindowDefinition* RecordingLookup(ControlIdentity window) {
    for (const WindowDefinition* definition : Definitions())
        if (definition->window == window) return definition;
    return nullptr;
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds bound) {
    // Checked before any loop is built, so a condition that already holds returns without
    // processing events.
    if (condition()) return true;
    // A running event loop, not processEvents: deletions queued with
    // deleteLater happen only inside one.
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition()) loop.quit();
    });
    // The condition is polled every 2 ms. The single shot ends the loop at the bound even if the
    // condition never holds, and the final check reports the state at that moment.
    poll.start(2);
    QTimer::singleShot(bound, &loop, &QEventLoop::quit);
    loop.exec();
    return condition();
}

void QtHostTest::SetUp() {
    // Assignment discards both the events and the onEvent hook left by the previous test.
    // Definitions() is not cleared, so definitions registered earlier stay findable.
    Log() = EventLog{};
    int argc = 0;
    host_ = std::make_unique<QtHost>(argc, nullptr, &RecordingLookup, &RecordingDispatch);
}

void QtHostTest::TearDown() {
    Log().onEvent = nullptr;
    host_.reset();
}

}  // namespace mv::test
