/*
 * Stands between the client's handlers and the real QtHost, forwarding every call and recording
 * where a closed window is touched. CloseWindow notes each window that disappears, marks the
 * handles given out for it as dead and keeps a snapshot of its widget. After each call that can
 * run the event loop, checkRetired compares the still-living closed widgets with their snapshots.
 * Calls that take a native handle are checked against the dead ones. onPause and onOpacity let a
 * test act at a chosen moment, and trace writes calls to standard error.
 */
#include "tests/host/probe_host.h"

#include <algorithm>
#include <cstdio>

#include "host/qt/top_level_window.h"
#include "windows/window_registry.h"

namespace mv::test {

namespace {

// The level the host keeps for the window (the offscreen platform draws none).
qreal OpacityOf(const QWidget* widget) {
    // A widget that is not a TopLevelWindow reads as -1, so its snapshot and later readings still
    // compare equal.
    const auto* built = qobject_cast<const TopLevelWindow*>(widget);
    return built != nullptr ? built->opacityLevel() : -1.0;
}

// A value of 0x5201013e prints as "0x5201013e", 10 characters plus the terminator, well within the
// buffer.
std::string Hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", value);
    return text;
}

}  // namespace

// Matches on both kind and source, so a test can tell one build of a window (WindowCreated counted
// 1) from two.
std::size_t ProbeHost::count(EventKind kind, ControlRef source) const {
    return static_cast<std::size_t>(std::count_if(events_.begin(), events_.end(), [&](const Event& event) {
        return event.kind == kind && event.source == source;
    }));
}

// Every handle recorded for the window becomes dead even when no widget is left to snapshot.
void ProbeHost::retire(ControlIdentity window, QWidget* widget) {
    for (auto& [handle, owner] : owners_)
        if (owner == window) dead_.insert(handle);
    if (widget != nullptr) retired_.push_back({window, widget, OpacityOf(widget), widget->mask()});
}

// A retired widget that Qt has deleted is skipped and then dropped from the list, so only widgets
// still awaiting deletion are checked again. The name in `after` tells which call let the change
// happen.
void ProbeHost::checkRetired(const char* after) {
    for (const Retired& old : retired_) {
        if (old.widget.isNull()) continue;
        const std::string what = "closed window " + Hex(old.window) + " after " + after + ": ";
        if (old.widget->isVisible()) violations_.push_back(what + "shown again");
        if (OpacityOf(old.widget) != old.opacity) violations_.push_back(what + "opacity changed");
        if (old.widget->mask() != old.mask) violations_.push_back(what + "outline changed");
    }
    std::erase_if(retired_, [](const Retired& old) { return old.widget.isNull(); });
}

// dead_ never holds 0, because GetWindowHandle records only nonzero handles.
void ProbeHost::checkHandle(NativeHandle handle, const char* operation) {
    if (dead_.count(handle) != 0)
        violations_.push_back(std::string(operation) + " got handle " + Hex(handle) + " of a closed window");
}

// --- core runtime -------------------------------------------------------------

void ProbeHost::LoadStartWindow(ControlIdentity window) {
    real_.LoadStartWindow(window);
    // Starting the client runs fades and pauses, so a click handled meanwhile can touch a closed
    // window.
    checkRetired("LoadStartWindow");
}

void ProbeHost::RunEventLoop() {
    real_.RunEventLoop();
    checkRetired("RunEventLoop");
}

void ProbeHost::EndProgram(std::int32_t exitCode) {
    // The checks and the trace come first, so the trace line carries the final count of
    // violations.
    checkRetired("the last step before EndProgram");
    if (trace) {
        std::string open;
        // The windows are listed in registry order; the exit tests match this exact text.
        for (const WindowDefinition* definition : AllWindowDefinitions())
            if (real_.WindowWidget(definition->window) != nullptr) open += " " + Hex(definition->window);
        std::fprintf(stderr, "EndProgram(%d); open windows:%s; violations: %zu\n", exitCode, open.c_str(),
                     violations_.size());
        for (const std::string& violation : violations_) std::fprintf(stderr, "  %s\n", violation.c_str());
    }
    real_.EndProgram(exitCode);
}

bool ProbeHost::OpenWindow(ControlIdentity window, std::optional<ControlIdentity> owner, bool modal) {
    const bool opened = real_.OpenWindow(window, owner, modal);
    checkRetired("OpenWindow");
    return opened;
}

bool ProbeHost::CloseWindow(ControlIdentity window) {
    // Windows owned by this one close with it.
    std::vector<std::pair<ControlIdentity, QWidget*>> before;
    // Closing a window also closes the windows it owns, so every open window is noted first and
    // each one that has gone afterwards is retired with its own widget.
    for (const WindowDefinition* definition : AllWindowDefinitions())
        if (QWidget* widget = real_.WindowWidget(definition->window)) before.emplace_back(definition->window, widget);
    if (trace) std::fprintf(stderr, "CloseWindow(%s)\n", Hex(window).c_str());
    const bool closed = real_.CloseWindow(window);
    for (auto [id, widget] : before)
        if (real_.WindowWidget(id) == nullptr) retire(id, widget);
    checkRetired("CloseWindow");
    return closed;
}

NativeHandle ProbeHost::GetWindowHandle(ControlRef control) {
    const NativeHandle handle = real_.GetWindowHandle(control);
    if (handle != 0) {
        // The owner is kept so that SetWindowOpacity can name the window behind a handle.
        owners_[handle] = control.window;
        // A handle given out anew for a window that was closed and opened
        // again belongs to the new window.
        dead_.erase(handle);
    }
    return handle;
}

bool ProbeHost::PlaySoundFromMemory(Bytes wav) { return real_.PlaySoundFromMemory(wav); }

void ProbeHost::Pause(std::int32_t milliseconds) {
    // The hook runs before the real pause, so a timer it starts fires inside that pause.
    if (onPause) onPause(milliseconds);
    if (trace) std::fprintf(stderr, "Pause(%d) begins\n", milliseconds);
    real_.Pause(milliseconds);
    if (trace) std::fprintf(stderr, "Pause(%d) ends\n", milliseconds);
    checkRetired("Pause");
}

bool ProbeHost::SetTrayIcon(ControlRef window, Bytes icon, std::string_view tip) {
    return real_.SetTrayIcon(window, icon, tip);
}

bool ProbeHost::PopupMenu(ControlRef window, ControlIdentity menuItem) { return real_.PopupMenu(window, menuItem); }

void ProbeHost::PreExitHostCommand() { real_.PreExitHostCommand(); }

// --- window properties ----------------------------------------------------------

std::int32_t ProbeHost::Width(ControlRef window) { return real_.Width(window); }

std::int32_t ProbeHost::Height(ControlRef window) { return real_.Height(window); }

void ProbeHost::SetVisible(ControlRef window, bool visible) {
    real_.SetVisible(window, visible);
    checkRetired("SetVisible");
}

void ProbeHost::SetCaption(ControlRef window, std::string_view caption) { real_.SetCaption(window, caption); }

void ProbeHost::SetWindowState(ControlRef window, std::int32_t state) {
    real_.SetWindowState(window, state);
    checkRetired("SetWindowState");
}

void ProbeHost::SetIcon(ControlRef window, Bytes icon) { real_.SetIcon(window, icon); }

// --- support libraries ------------------------------------------------------------

WinInt ProbeHost::SetWindowOpacity(NativeHandle window, std::int32_t level) {
    checkHandle(window, "SetWindowOpacity");
    if (onOpacity) {
        ControlRef ref{};
        const auto owner = owners_.find(window);
        // ref stays empty for handle 0, an unknown handle or a dead one, so a hook that waits for
        // a particular window never fires for a closed one.
        if (window != 0 && owner != owners_.end() && dead_.count(window) == 0)
            if (const WindowDefinition* definition = FindWindowDefinition(owner->second)) ref = definition->ref();
        onOpacity(ref, window, level);
    }
    // The real call is still made with a dead handle; the violation has already been recorded.
    const WinInt result = real_.SetWindowOpacity(window, level);
    checkRetired("SetWindowOpacity");
    return result;
}

void ProbeHost::StepPause(std::int32_t amount) {
    real_.StepPause(amount);
    checkRetired("StepPause");
}

void ProbeHost::ShowHoverTip(NativeHandle control, std::string_view text, bool option1, bool option2) {
    checkHandle(control, "ShowHoverTip");
    real_.ShowHoverTip(control, text, option1, option2);
}

bool ProbeHost::OpenUrl(std::string_view address) { return real_.OpenUrl(address); }

// --- window-system functions --------------------------------------------------------

WinInt ProbeHost::GetWindowLongA(NativeHandle window, WinInt index) {
    checkHandle(window, "GetWindowLongA");
    return real_.GetWindowLongA(window, index);
}

WinInt ProbeHost::SetWindowLongA(NativeHandle window, WinInt index, WinInt value) {
    checkHandle(window, "SetWindowLongA");
    return real_.SetWindowLongA(window, index, value);
}

RegionHandle ProbeHost::CreateRoundRectRgn(WinInt left, WinInt top, WinInt right, WinInt bottom,
                                           WinInt ellipseWidth, WinInt ellipseHeight) {
    return real_.CreateRoundRectRgn(left, top, right, bottom, ellipseWidth, ellipseHeight);
}

WinInt ProbeHost::SetWindowRgn(NativeHandle window, RegionHandle region, WinInt redraw) {
    checkHandle(window, "SetWindowRgn");
    // Setting a region can repaint, so closed windows are checked again afterwards.
    const WinInt result = real_.SetWindowRgn(window, region, redraw);
    checkRetired("SetWindowRgn");
    return result;
}

}  // namespace mv::test
