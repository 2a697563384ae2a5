// Dispatch by identity, over a small table shaped like the real one: the same
// control name in two windows, unbound records, menu items without handlers.
#include <gtest/gtest.h>

#include "app/dispatch.h"
#include "app/entry.h"
#include "tests/support/recording_host.h"

namespace mv {
namespace {

// Exercises DispatchWith over two small hand-built windows reached through Lookup, so routing is
// tested apart from the real definitions. Each handler appends a line to the global calls, which
// each table case clears first and compares afterwards; an empty expectation means no handler ran.
// Both windows hold a button with the same name, so correct results show that dispatch keys on
// window and record identity, not name. RunClient is checked separately against the host's log.
std::vector<std::string> calls;
void Note(const char* what) { calls.emplace_back(what); }

void FirstCreated(Host&) { Note("FirstCreated"); }
void FirstClose(Host&) { Note("FirstClose"); }
void SecondClose(Host&) { Note("SecondClose"); }
// Tray and mouse handlers write their arguments into the line, so the cases can check the event's
// arguments arrive in order.
void Tray(Host&, std::int32_t code) { calls.push_back("Tray " + std::to_string(code)); }
// Returns 0, the same value DispatchWith must return in every case.
std::int32_t Hover(Host&, std::int32_t a, std::int32_t b, std::int32_t c) {
    calls.push_back("Hover " + std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c));
    return 0;
}
void Chosen(Host&) { Note("Chosen"); }

constexpr Handler kFirstCreated{.name = "FirstCreated", .plain = &FirstCreated};
constexpr Handler kFirstClose{.name = "FirstClose", .plain = &FirstClose};
constexpr Handler kSecondClose{.name = "SecondClose", .plain = &SecondClose};
constexpr Handler kTray{.name = "Tray", .tray = &Tray};
constexpr Handler kHover{.name = "Hover", .mouse = &Hover};
constexpr Handler kChosen{.name = "Chosen", .plain = &Chosen};

// The first window's own record binds created and tray, its close button binds click and pointer;
// the second window's same-named button binds click only.
constexpr EventBinding kFirstWindowEvents[] = {{kEventWindowCreated, &kFirstCreated}, {kEventTrayNotify, &kTray}};
constexpr EventBinding kFirstCloseEvents[] = {{kEventButtonClicked, &kFirstClose}, {kEventPointerMoved, &kHover}};
constexpr EventBinding kSecondCloseEvents[] = {{kEventButtonClicked, &kSecondClose}};

// The root is flagged hidden and, like the separator, has no handler, so only "go" can run.
constexpr Record kFirst[] = {
    ControlRecord{.identity = 0x06010100, .kind = ControlKind::Window, .events = kFirstWindowEvents},
    ControlRecord{.identity = 0x16010102, .kind = ControlKind::GraphicButton, .name = "图形按钮关闭",
                  .events = kFirstCloseEvents},
    ControlRecord{.identity = 0x16010103, .kind = ControlKind::GraphicButton, .name = "图形按钮1"},
    MenuItemRecord{.identity = 0x26010104, .level = 0, .flags = kMenuFlagHidden, .caption = "root"},
    MenuItemRecord{.identity = 0x26010105, .level = 1, .caption = "-"},
    MenuItemRecord{.identity = 0x26010106, .level = 1, .caption = "go", .handler = &kChosen},
};
constexpr Record kSecond[] = {
    ControlRecord{.identity = 0x06010200, .kind = ControlKind::Window},
    ControlRecord{.identity = 0x16010202, .kind = ControlKind::GraphicButton, .name = "图形按钮关闭",
                  .events = kSecondCloseEvents},
};
// The numbers follow the real layout: window sequence 0x0101 with its own record 0x0100 one below,
// and likewise 0x0201 and 0x0200.
constexpr WindowDefinition kFirstWindow{0x52010101, kFirst};
constexpr WindowDefinition kSecondWindow{0x52010201, kSecond};

// Any other identity gives null, which the unknownWindow case relies on.
const WindowDefinition* Lookup(ControlIdentity window) {
    if (window == kFirstWindow.window) return &kFirstWindow;
    if (window == kSecondWindow.window) return &kSecondWindow;
    return nullptr;
}

struct DispatchCase {
    const char* label;
    Event event;
    std::vector<std::string> expected;
};

class DispatchTest : public ::testing::TestWithParam<DispatchCase> {};

// The host gets only Lookup; DispatchWith is called directly so its result can be checked.
TEST_P(DispatchTest, CallsOnlyTheHandlerBoundToThatIdentity) {
    calls.clear();
    testing::RecordingHost host(&Lookup);
    EXPECT_EQ(DispatchWith(&Lookup, host, GetParam().event), 0);
    EXPECT_EQ(calls, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DispatchTest,
    ::testing::Values(
        DispatchCase{"created", {{0x52010101, 0x06010100}, EventKind::WindowCreated, {}}, {"FirstCreated"}},
        DispatchCase{"sameNameFirstWindow", {{0x52010101, 0x16010102}, EventKind::ButtonClicked, {}}, {"FirstClose"}},
        DispatchCase{"sameNameSecondWindow", {{0x52010201, 0x16010202}, EventKind::ButtonClicked, {}}, {"SecondClose"}},
        DispatchCase{"trayCodePassed", {{0x52010101, 0x06010100}, EventKind::TrayNotify, {3, 0, 0}}, {"Tray 3"}},
        DispatchCase{"pointerArgsPassed", {{0x52010101, 0x16010102}, EventKind::PointerMoved, {4, 5, 6}}, {"Hover 4,5,6"}},
        DispatchCase{"menuItemWithHandler", {{0x52010101, 0x26010106}, EventKind::MenuChosen, {}}, {"Chosen"}},
        DispatchCase{"separatorRunsNothing", {{0x52010101, 0x26010105}, EventKind::MenuChosen, {}}, {}},
        DispatchCase{"rootRunsNothing", {{0x52010101, 0x26010104}, EventKind::MenuChosen, {}}, {}},
        DispatchCase{"unboundButton", {{0x52010101, 0x16010103}, EventKind::ButtonClicked, {}}, {}},
        DispatchCase{"unboundWindowEvent", {{0x52010201, 0x06010200}, EventKind::WindowCreated, {}}, {}},
        // Event number 0 is "created" on a window and "clicked" on a button:
        // a created event from a button record must not run the click handler.
        DispatchCase{"kindKeepsNumbersApart", {{0x52010101, 0x16010102}, EventKind::WindowCreated, {}}, {}},
        DispatchCase{"recordOfAnotherWindow", {{0x52010201, 0x16010102}, EventKind::ButtonClicked, {}}, {}},
        DispatchCase{"unknownWindow", {{0x52019999, 0x16010102}, EventKind::ButtonClicked, {}}, {}}),
    [](const auto& info) { return std::string(info.param.label); });

// With no lookup function, RunClient must only load the main window, run the loop and end with
// zero, in that order.
TEST(Entry, LoadsTheMainWindowRunsTheLoopAndEndsWithZero) {
    testing::RecordingHost host(nullptr);
    RunClient(host);
    EXPECT_EQ(host.log(), (std::vector<std::string>{"LoadStartWindow(MainWindow)", "RunEventLoop()", "EndProgram(0)"}));
    EXPECT_EQ(host.endedWith(), 0);
}

}  // namespace
}  // namespace mv
