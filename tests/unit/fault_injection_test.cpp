// Every handler, with each host operation in turn failing the way the platform
// fails (null handle, zero size, null region, false results, a style read of
// 0): the handler still makes all its calls, in the same order, and adds no
// call of its own (it reports nothing and retries nothing).
#include <gtest/gtest.h>

#include <variant>

#include "app/dispatch.h"
#include "app/tray_toggle_state.h"
#include "tests/support/recording_host.h"
#include "windows/identities.h"
#include "windows/window_registry.h"

namespace mv {
namespace {

using testing::Op;
using testing::RecordingHost;

struct BoundEvent {
    std::string handler;
    Event event;
};

EventKind KindOf(ControlKind kind, std::int32_t number) {
    if (kind == ControlKind::Window) {
        if (number == kEventWindowResized) return EventKind::WindowResized;
        if (number == kEventTrayNotify) return EventKind::TrayNotify;
        return EventKind::WindowCreated;
    }
    if (number == kEventPointerMoved) return EventKind::PointerMoved;
    if (number == kEventMouseDown) return EventKind::MouseDown;
    return EventKind::ButtonClicked;
}

// One event for every binding of the four definitions; the tray handler gets
// both codes it acts on.
std::vector<BoundEvent> EveryBoundEvent() {
    std::vector<BoundEvent> events;
    for (const WindowDefinition* definition : AllWindowDefinitions())
        for (const Record& record : definition->records) {
            if (const auto* item = std::get_if<MenuItemRecord>(&record)) {
                if (item->handler)
                    events.push_back({std::string(item->handler->name),
                                      {{definition->window, item->identity}, EventKind::MenuChosen, {}}});
                continue;
            }
            const auto& control = std::get<ControlRecord>(record);
            for (const EventBinding& binding : control.events) {
                const EventKind kind = KindOf(control.kind, binding.event);
                const ControlRef source{definition->window, control.identity};
                if (kind == EventKind::TrayNotify) {
                    events.push_back({"OnTrayEvent 2", {source, kind, {kTrayLeftDoubleClick, 0, 0}}});
                    events.push_back({"OnTrayEvent 3", {source, kind, {kTrayRightClick, 0, 0}}});
                } else {
                    events.push_back({std::string(binding.handler->name), {source, kind, {10, 20, 0}}});
                }
            }
        }
    return events;
}

// The operation names of a log, without their arguments.
std::vector<std::string> Operations(const RecordingHost& host) {
    std::vector<std::string> names;
    for (const std::string& entry : host.log()) names.push_back(entry.substr(0, entry.find('(')));
    return names;
}

std::vector<std::string> RunHandler(const BoundEvent& bound, std::optional<Op> failing) {
    RecordingHost host(&FindWindowDefinition, &Dispatch);
    for (const WindowDefinition* definition : AllWindowDefinitions()) host.Build(definition->window);
    if (failing) host.Fail(*failing);
    trayToggleState = 0;
    host.Raise(bound.event);
    return Operations(host);
}

TEST(FaultInjection, EveryHandlerRunsAllItsStepsWhateverFails) {
    const Op failures[] = {Op::GetWindowHandle, Op::Width, Op::Height, Op::CreateRoundRectRgn, Op::SetWindowRgn,
                           Op::PlaySoundFromMemory, Op::SetTrayIcon, Op::OpenUrl, Op::OpenWindow, Op::CloseWindow,
                           Op::GetWindowLongA, Op::SetWindowLongA, Op::SetWindowOpacity, Op::PopupMenu,
                           Op::SetVisible, Op::SetCaption, Op::SetIcon, Op::SetWindowState};
    const auto events = EveryBoundEvent();
    ASSERT_EQ(events.size(), 29u) << "28 handlers, the tray handler with two codes";
    for (const BoundEvent& bound : events) {
        const std::vector<std::string> healthy = RunHandler(bound, std::nullopt);
        ASSERT_FALSE(healthy.empty() && bound.handler != "OnTopPictureMouseDown") << bound.handler;
        for (Op op : failures)
            EXPECT_EQ(RunHandler(bound, op), healthy) << bound.handler << " with operation " << static_cast<int>(op)
                                               << " failing";
    }
}

}  // namespace
}  // namespace mv
