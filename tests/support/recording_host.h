// A host for unit tests: logs every call with its arguments in a readable
// form, keeps the state a real host would keep for each window, and can be
// told to make any operation fail the way the platform fails.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/definition.h"
#include "host/host.h"

namespace mv::testing {

enum class Op {
    LoadStartWindow, RunEventLoop, EndProgram, OpenWindow, CloseWindow, GetWindowHandle, PlaySoundFromMemory,
    Pause, SetTrayIcon, PopupMenu, PreExitHostCommand, Width, Height, SetVisible, SetCaption, SetWindowState,
    SetIcon, SetWindowOpacity, StepPause, ShowHoverTip, OpenUrl, GetWindowLongA, SetWindowLongA,
    CreateRoundRectRgn, SetWindowRgn,
};

// What the recording host remembers of one built window.
struct SimulatedWindow {
    bool open = false;
    std::int32_t width = 0, height = 0;
    bool visible = false;
    std::int32_t state = kWindowStateNormal;
    std::int32_t opacity = 255;
    std::string caption;
    Bytes icon;
    WinInt style = 0;
    RegionHandle region = 0;         // the outline the window owns, 0 = none
    std::int32_t builds = 0;         // how often it was built
};

class RecordingHost final : public Host {
public:
    // lookup: definitions to build windows from (sizes, captions, icons).
    // dispatch: when set, built windows raise WindowCreated through it, and
    // TrayIcon/menu events can be raised with Raise().
    explicit RecordingHost(DefinitionLookup lookup, EventDispatcher dispatch = nullptr);

    // Makes an operation fail as the platform does: a null handle, a zero
    // size, a null region, a false result, a style read of 0.
    void Fail(Op op) { failing_.insert(op); }
    // The style word GetWindowLongA returns for a newly built window.
    void SetInitialStyle(WinInt style) { initialStyle_ = style; }

    // Builds a window as the host would, without logging or raising events,
    // so a test starts from an open window.
    void Build(ControlIdentity window);
    // Raises an event through the dispatcher, as a real host would.
    std::int32_t Raise(const Event& event);

    const std::vector<std::string>& log() const { return log_; }
    void ClearLog() { log_.clear(); }
    // The log entries whose operation name is one of these.
    std::vector<std::string> Calls(std::initializer_list<std::string_view> ops) const;

    const SimulatedWindow& window(ControlIdentity id) { return windows_[id]; }
    NativeHandle HandleOf(ControlRef control) const;
    std::size_t liveRegions() const { return regions_.size(); }
    std::optional<std::int32_t> endedWith() const { return exitCode_; }

    // Host
    void LoadStartWindow(ControlIdentity window) override;
    void RunEventLoop() override;
    void EndProgram(std::int32_t exitCode) override;
    bool OpenWindow(ControlIdentity window, std::optional<ControlIdentity> owner, bool modal) override;
    bool CloseWindow(ControlIdentity window) override;
    NativeHandle GetWindowHandle(ControlRef control) override;
    bool PlaySoundFromMemory(Bytes wav) override;
    void Pause(std::int32_t milliseconds) override;
    bool SetTrayIcon(ControlRef window, Bytes icon, std::string_view tip) override;
    bool PopupMenu(ControlRef window, ControlIdentity menuItem) override;
    void PreExitHostCommand() override;
    std::int32_t Width(ControlRef window) override;
    std::int32_t Height(ControlRef window) override;
    void SetVisible(ControlRef window, bool visible) override;
    void SetCaption(ControlRef window, std::string_view caption) override;
    void SetWindowState(ControlRef window, std::int32_t state) override;
    void SetIcon(ControlRef window, Bytes icon) override;
    WinInt SetWindowOpacity(NativeHandle window, std::int32_t level) override;
    void StepPause(std::int32_t amount) override;
    void ShowHoverTip(NativeHandle control, std::string_view text, bool option1, bool option2) override;
    bool OpenUrl(std::string_view address) override;
    WinInt GetWindowLongA(NativeHandle window, WinInt index) override;
    WinInt SetWindowLongA(NativeHandle window, WinInt index, WinInt value) override;
    RegionHandle CreateRoundRectRgn(WinInt left, WinInt top, WinInt right, WinInt bottom, WinInt ellipseWidth,
                                    WinInt ellipseHeight) override;
    WinInt SetWindowRgn(NativeHandle window, RegionHandle region, WinInt redraw) override;

    // Readable names used in the log.
    static std::string NameOf(ControlIdentity window);
    std::string NameOf(ControlRef control) const;
    std::string HandleName(NativeHandle handle) const;
    static std::string BytesName(Bytes bytes);

private:
    bool fails(Op op) const { return failing_.count(op) != 0; }
    void Record(std::string entry) { log_.push_back(std::move(entry)); }
    SimulatedWindow* OpenWindowAt(NativeHandle handle);

    DefinitionLookup lookup_;
    EventDispatcher dispatch_;
    std::set<Op> failing_;
    WinInt initialStyle_ = static_cast<WinInt>(0x96000000u);
    std::vector<std::string> log_;
    std::map<ControlIdentity, SimulatedWindow> windows_;
    // Handles are handed out once per built window or control and never reused.
    std::map<std::pair<ControlIdentity, ControlIdentity>, NativeHandle> handles_;
    std::map<NativeHandle, ControlRef> byHandle_;
    NativeHandle nextHandle_ = 0x00010004;
    std::map<RegionHandle, std::string> regions_;
    RegionHandle nextRegion_ = 0x0A000001;
    std::optional<std::int32_t> exitCode_;
};

}  // namespace mv::testing
