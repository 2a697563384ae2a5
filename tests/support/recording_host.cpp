/*
 * Implements Host for unit tests: each operation first appends a readable log entry and then,
 * unless Fail marked its Op, updates a per-window SimulatedWindow kept in windows_. Windows are
 * built from the lookup's definitions, and building raises WindowCreated through the dispatcher.
 * Native handles are tracked both ways, in handles_ and byHandle_, so that after a close or
 * rebuild an old handle still has a name but resolves to nothing. Regions live in regions_ until a
 * window drops or replaces them, which liveRegions lets tests count.
 */
#include "tests/support/recording_host.h"

#include <cstdio>
#include <variant>

#include "assets/assets.h"

namespace mv::testing {

namespace {

// Always eight uppercase hex digits after "0x", e.g. 42 becomes "0x0000002A"; the 16-byte buffer
// holds those 10 characters and the terminator.
std::string Hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

const char* Bool(bool value) { return value ? "true" : "false"; }

// Scans the records in order and returns the first ControlRecord with that identity; a null
// definition or no match gives null.
const ControlRecord* FindControl(const WindowDefinition* definition, ControlIdentity record) {
    if (definition == nullptr) return nullptr;
    for (const Record& entry : definition->records)
        if (const auto* control = std::get_if<ControlRecord>(&entry); control && control->identity == record)
            return control;
    return nullptr;
}

}  // namespace

// Either callback may be empty; every use checks it first, so there are then no definitions and
// Raise returns 0.
RecordingHost::RecordingHost(DefinitionLookup lookup, EventDispatcher dispatch) : lookup_(lookup), dispatch_(dispatch) {}

// Four window identities get fixed names; any other is logged in hex.
std::string RecordingHost::NameOf(ControlIdentity window) {
    switch (window) {
        case 0x52010001: return "MainWindow";
        case 0x5201001e: return "AboutWindow";
        case 0x5201013e: return "ExitConfirmWindow";
        case 0x520101e0: return "UpdateWindow";
        default: return Hex(window);
    }
}

// A window's own record names just the window; a control is "Window/Name" from its record, or
// "Window/0x…" when no definition or record matches.
std::string RecordingHost::NameOf(ControlRef control) const {
    const WindowDefinition* definition = lookup_ ? lookup_(control.window) : nullptr;
    if (definition != nullptr && definition->ownRecord().identity == control.record) return NameOf(control.window);
    if (const ControlRecord* record = FindControl(definition, control.record))
        return NameOf(control.window) + "/" + std::string(record->name);
    return NameOf(control.window) + "/" + Hex(control.record);
}

// A handle still in byHandle_ but no longer the current handle of its window or control (closed,
// or rebuilt with a new one) reads "stale", so logs show calls made with outdated handles.
std::string RecordingHost::HandleName(NativeHandle handle) const {
    if (handle == 0) return "null";
    const auto found = byHandle_.find(handle);
    if (found == byHandle_.end()) return "unknown";
    const auto live = handles_.find({found->second.window, found->second.record});
    if (live == handles_.end() || live->second != handle) return "stale";
    return NameOf(found->second);
}

// Assets are recognised by address and size, not content: a copy of an asset logs its byte count,
// and an empty span that is no asset logs "none".
std::string RecordingHost::BytesName(Bytes bytes) {
    struct Named {
        Bytes bytes;
        const char* name;
    };
    const Named known[] = {{assets::ClickSound, "ClickSound"}, {assets::ExitSound, "ExitSound"},
                           {assets::StartupSound, "StartupSound"}, {assets::AppIcon, "AppIcon"},
                           {assets::StoredWindowIcon, "StoredWindowIcon"}};
    for (const Named& entry : known)
        if (entry.bytes.data() == bytes.data() && entry.bytes.size() == bytes.size()) return entry.name;
    if (bytes.empty()) return "none";
    return std::to_string(bytes.size()) + " bytes";
}

// The operation name is the text before the first '('; entries keep log order, and a name listed
// twice in ops adds each match twice.
std::vector<std::string> RecordingHost::Calls(std::initializer_list<std::string_view> ops) const {
    std::vector<std::string> result;
    for (const std::string& entry : log_) {
        const std::string_view op = std::string_view(entry).substr(0, entry.find('('));
        for (std::string_view wanted : ops)
            if (op == wanted) result.push_back(entry);
    }
    return result;
}

NativeHandle RecordingHost::HandleOf(ControlRef control) const {
    const auto found = handles_.find({control.window, control.record});
    return found == handles_.end() ? 0 : found->second;
}

// Resolves a handle only while it is current and its window open; unknown, stale or closed gives
// null, which the handle-taking calls turn into their failure value.
SimulatedWindow* RecordingHost::OpenWindowAt(NativeHandle handle) {
    const auto found = byHandle_.find(handle);
    if (found == byHandle_.end()) return nullptr;
    const ControlRef ref = found->second;
    if (HandleOf(ref) != handle) return nullptr;  // closed since: the handle is stale
    SimulatedWindow& window = windows_[ref.window];
    return window.open ? &window : nullptr;
}

// Replaces all remembered state with a fresh window but carries the build count over, so it counts
// rebuilds across close and open; the style comes from SetInitialStyle, and size, caption and icon
// come from the definition's own record when one exists.
void RecordingHost::Build(ControlIdentity id) {
    SimulatedWindow& window = windows_[id];
    const int builds = window.builds;
    window = SimulatedWindow{};
    window.open = true;
    window.builds = builds + 1;
    window.style = initialStyle_;
    if (const WindowDefinition* definition = lookup_ ? lookup_(id) : nullptr) {
        const ControlRecord& own = definition->ownRecord();
        window.width = own.width;
        window.height = own.height;
        if (own.window != nullptr) {
            window.caption = std::string(own.window->title);
            window.icon = own.window->icon;
        }
    }
}

// Returns 0 when there is no dispatcher.
std::int32_t RecordingHost::Raise(const Event& event) { return dispatch_ ? dispatch_(*this, event) : 0; }

void RecordingHost::LoadStartWindow(ControlIdentity window) {
    Record("LoadStartWindow(" + NameOf(window) + ")");
    // Here and in every operation, logging comes before the failure check, so a failing call still
    // appears in the log.
    if (fails(Op::LoadStartWindow)) return;
    Build(window);
    // WindowCreated is raised only when a definition exists, and only after the window is already
    // open.
    if (const WindowDefinition* definition = lookup_ ? lookup_(window) : nullptr)
        Raise({definition->ref(), EventKind::WindowCreated, {}});
}

void RecordingHost::RunEventLoop() { Record("RunEventLoop()"); }

void RecordingHost::EndProgram(std::int32_t exitCode) {
    Record("EndProgram(" + std::to_string(exitCode) + ")");
    // Only remembered for endedWith; nothing stops.
    exitCode_ = exitCode;
}

bool RecordingHost::OpenWindow(ControlIdentity id, std::optional<ControlIdentity> owner, bool modal) {
    Record("OpenWindow(" + NameOf(id) + ", owner=" + (owner ? NameOf(*owner) : std::string("none")) + ", " +
           Bool(modal) + ")");
    if (fails(Op::OpenWindow)) return false;
    SimulatedWindow& window = windows_[id];
    if (window.open) {  // shown, restored and raised; never built twice
        window.visible = true;
        window.state = kWindowStateNormal;
        return true;
    }
    // Handles of an earlier build of this window go stale.
    for (auto it = handles_.begin(); it != handles_.end();) it = it->first.first == id ? handles_.erase(it) : ++it;
    // Old handles are erased before rebuilding, so the new build hands out new handles and the old
    // ones report stale.
    Build(id);
    if (const WindowDefinition* definition = lookup_ ? lookup_(id) : nullptr)
        Raise({definition->ref(), EventKind::WindowCreated, {}});
    // The WindowCreated handler runs through the dispatcher and may close the window again; only a
    // window still open afterwards is made visible, and the call succeeds either way.
    if (windows_[id].open) windows_[id].visible = true;
    return true;
}

bool RecordingHost::CloseWindow(ControlIdentity id) {
    Record("CloseWindow(" + NameOf(id) + ")");
    if (fails(Op::CloseWindow)) return false;
    SimulatedWindow& window = windows_[id];
    // Closing a window that is not open fails and changes nothing.
    if (!window.open) return false;
    window.open = false;
    window.visible = false;
    // Frees the window's region so liveRegions drops; byHandle_ keeps the window's handles, which
    // is what makes HandleName call them stale.
    if (window.region != 0) regions_.erase(window.region);
    window.region = 0;
    for (auto it = handles_.begin(); it != handles_.end();) it = it->first.first == id ? handles_.erase(it) : ++it;
    return true;
}

NativeHandle RecordingHost::GetWindowHandle(ControlRef control) {
    Record("GetWindowHandle(" + NameOf(control) + ")");
    if (fails(Op::GetWindowHandle) || !windows_[control.window].open) return 0;
    const WindowDefinition* definition = lookup_ ? lookup_(control.window) : nullptr;
    const ControlRecord* record = FindControl(definition, control.record);
    // Only Window and GraphicButton records get handles; other kinds and unknown records give 0.
    if (record == nullptr || (record->kind != ControlKind::Window && record->kind != ControlKind::GraphicButton))
        return 0;
    NativeHandle& handle = handles_[{control.window, control.record}];
    // The first request allocates a handle: handles start at nextHandle_ and step by 4, e.g.
    // 0x00010004 then 0x00010008. Later calls return the same handle until the window closes or is
    // rebuilt.
    if (handle == 0) {
        handle = nextHandle_;
        nextHandle_ += 4;
        byHandle_[handle] = control;
    }
    return handle;
}

bool RecordingHost::PlaySoundFromMemory(Bytes wav) {
    Record("PlaySoundFromMemory(" + BytesName(wav) + ")");
    // Records which asset was passed; nothing is played.
    return !fails(Op::PlaySoundFromMemory);
}

void RecordingHost::Pause(std::int32_t milliseconds) { Record("Pause(" + std::to_string(milliseconds) + ")"); }

bool RecordingHost::SetTrayIcon(ControlRef window, Bytes icon, std::string_view tip) {
    Record("SetTrayIcon(" + NameOf(window) + ", " + BytesName(icon) + ", " + std::string(tip) + ")");
    return !fails(Op::SetTrayIcon);
}

bool RecordingHost::PopupMenu(ControlRef window, ControlIdentity menuItem) {
    Record("PopupMenu(" + NameOf(window) + ", " + Hex(menuItem) + ")");
    return !fails(Op::PopupMenu);
}

void RecordingHost::PreExitHostCommand() { Record("PreExitHostCommand()"); }

std::int32_t RecordingHost::Width(ControlRef window) {
    Record("Width(" + NameOf(window) + ")");
    const SimulatedWindow& state = windows_[window.window];
    // Failing, closed or never built windows read 0, and windows_[] adds an empty entry for an
    // unknown identity, as in Height.
    return fails(Op::Width) || !state.open ? 0 : state.width;
}

std::int32_t RecordingHost::Height(ControlRef window) {
    Record("Height(" + NameOf(window) + ")");
    const SimulatedWindow& state = windows_[window.window];
    return fails(Op::Height) || !state.open ? 0 : state.height;
}

void RecordingHost::SetVisible(ControlRef window, bool visible) {
    Record("SetVisible(" + NameOf(window) + ", " + Bool(visible) + ")");
    // Still logged when ignored for a closed window or a failing operation.
    if (SimulatedWindow& state = windows_[window.window]; state.open && !fails(Op::SetVisible)) state.visible = visible;
}

void RecordingHost::SetCaption(ControlRef window, std::string_view caption) {
    Record("SetCaption(" + NameOf(window) + ", " + std::string(caption) + ")");
    if (SimulatedWindow& state = windows_[window.window]; state.open && !fails(Op::SetCaption))
        state.caption = std::string(caption);
}

void RecordingHost::SetWindowState(ControlRef window, std::int32_t value) {
    Record("SetWindowState(" + NameOf(window) + ", " + std::to_string(value) + ")");
    if (SimulatedWindow& state = windows_[window.window]; state.open && !fails(Op::SetWindowState)) state.state = value;
}

void RecordingHost::SetIcon(ControlRef window, Bytes icon) {
    Record("SetIcon(" + NameOf(window) + ", " + BytesName(icon) + ")");
    if (SimulatedWindow& state = windows_[window.window]; state.open && !fails(Op::SetIcon)) state.icon = icon;
}

WinInt RecordingHost::SetWindowOpacity(NativeHandle handle, std::int32_t level) {
    Record("SetWindowOpacity(" + HandleName(handle) + ", " + std::to_string(level) + ")");
    SimulatedWindow* window = OpenWindowAt(handle);
    if (window == nullptr || fails(Op::SetWindowOpacity)) return 0;
    window->opacity = level;
    // Returns 1 on success, and 0 for a null, unknown, stale or closed handle or a failing
    // operation.
    return 1;
}

void RecordingHost::StepPause(std::int32_t amount) { Record("StepPause(" + std::to_string(amount) + ")"); }

// Only logged; it has no failure mode.
void RecordingHost::ShowHoverTip(NativeHandle control, std::string_view text, bool option1, bool option2) {
    Record("ShowHoverTip(" + HandleName(control) + ", " + std::string(text) + ", " + Bool(option1) + ", " +
           Bool(option2) + ")");
}

bool RecordingHost::OpenUrl(std::string_view address) {
    Record("OpenUrl(" + std::string(address) + ")");
    return !fails(Op::OpenUrl);
}

WinInt RecordingHost::GetWindowLongA(NativeHandle handle, WinInt index) {
    Record("GetWindowLongA(" + HandleName(handle) + ", " + std::to_string(index) + ")");
    SimulatedWindow* window = OpenWindowAt(handle);
    // Only the style index kGwlStyle is simulated; any other index reads 0.
    if (window == nullptr || index != kGwlStyle || fails(Op::GetWindowLongA)) return 0;
    return window->style;
}

WinInt RecordingHost::SetWindowLongA(NativeHandle handle, WinInt index, WinInt value) {
    Record("SetWindowLongA(" + HandleName(handle) + ", " + std::to_string(index) + ", " +
           Hex(static_cast<std::uint32_t>(value)) + ")");
    SimulatedWindow* window = OpenWindowAt(handle);
    if (window == nullptr || index != kGwlStyle || fails(Op::SetWindowLongA)) return 0;
    const WinInt previous = window->style;
    window->style = value;
    // Returns the replaced style, so the first call after a build returns the value set by
    // SetInitialStyle.
    return previous;
}

RegionHandle RecordingHost::CreateRoundRectRgn(WinInt left, WinInt top, WinInt right, WinInt bottom,
                                               WinInt ellipseWidth, WinInt ellipseHeight) {
    // The six numbers, joined as text, go into the log and into regions_, so SetWindowRgn can log
    // the shape of the region it is given.
    const std::string shape = std::to_string(left) + ", " + std::to_string(top) + ", " + std::to_string(right) + ", " +
                              std::to_string(bottom) + ", " + std::to_string(ellipseWidth) + ", " +
                              std::to_string(ellipseHeight);
    Record("CreateRoundRectRgn(" + shape + ")");
    if (fails(Op::CreateRoundRectRgn)) return 0;
    // Region ids count up from nextRegion_ and are never reused.
    const RegionHandle region = nextRegion_++;
    regions_[region] = shape;
    return region;
}

WinInt RecordingHost::SetWindowRgn(NativeHandle handle, RegionHandle region, WinInt redraw) {
    const auto shape = regions_.find(region);
    // Region 0 logs "null", and an id that is freed or was never created logs "unknown".
    Record("SetWindowRgn(" + HandleName(handle) + ", " +
           (region == 0 ? std::string("null") : shape == regions_.end() ? std::string("unknown") : "(" + shape->second + ")") +
           ", " + std::to_string(redraw) + ")");
    SimulatedWindow* window = OpenWindowAt(handle);
    if (window == nullptr || fails(Op::SetWindowRgn)) {
        regions_.erase(region);  // refused: nobody else can ever free it
        return 0;
    }
    // Replacing an outline frees the previous region. Setting the same region again keeps it, and
    // region 0 frees the old one and leaves the window with none.
    if (window->region != 0 && window->region != region) regions_.erase(window->region);
    window->region = region;
    return 1;
}

}  // namespace mv::testing
