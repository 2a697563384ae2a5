// A host that hands every call on to the real Qt host and watches what the
// pauses make possible: a handler still running after its window has closed.
// It notes every step that touches a closed window, and lets a test step in at
// a chosen moment (a fade level, the start of a pause) the way a user's click
// would arrive while a handler waits.
#pragma once

#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <functional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/host.h"
#include "host/qt/qt_host.h"

namespace mv::test {

class ProbeHost final : public Host {
public:
    explicit ProbeHost(QtHost& real) : real_(real) {}

    QtHost& real() { return real_; }

    // Called before the call is handed on, so a test can queue something that
    // the pause right after it will run. onOpacity names the window the handle
    // was given out for, or {0, 0} for a handle of no open window (0 above all).
    std::function<void(ControlRef window, NativeHandle handle, std::int32_t level)> onOpacity;
    std::function<void(std::int32_t milliseconds)> onPause;
    // Writes pauses, closes and the end to stderr, where a death test reads them.
    bool trace = false;

    // What went wrong so far, one line each: a closed window's widget that was
    // shown, faded or reshaped, or a handle of a closed window that a handler
    // passed on.
    const std::vector<std::string>& violations() const { return violations_; }
    // Every event dispatched through this host, in order.
    const std::vector<Event>& events() const { return events_; }
    std::size_t count(EventKind kind, ControlRef source) const;
    void noteEvent(const Event& event) { events_.push_back(event); }

    // --- core runtime -------------------------------------------------------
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

    // --- window properties ---------------------------------------------------
    std::int32_t Width(ControlRef window) override;
    std::int32_t Height(ControlRef window) override;
    void SetVisible(ControlRef window, bool visible) override;
    void SetCaption(ControlRef window, std::string_view caption) override;
    void SetWindowState(ControlRef window, std::int32_t state) override;
    void SetIcon(ControlRef window, Bytes icon) override;

    // --- support libraries ---------------------------------------------------
    WinInt SetWindowOpacity(NativeHandle window, std::int32_t level) override;
    void StepPause(std::int32_t amount) override;
    void ShowHoverTip(NativeHandle control, std::string_view text, bool option1, bool option2) override;
    bool OpenUrl(std::string_view address) override;

    // --- window-system functions --------------------------------------------
    WinInt GetWindowLongA(NativeHandle window, WinInt index) override;
    WinInt SetWindowLongA(NativeHandle window, WinInt index, WinInt value) override;
    RegionHandle CreateRoundRectRgn(WinInt left, WinInt top, WinInt right, WinInt bottom, WinInt ellipseWidth,
                                    WinInt ellipseHeight) override;
    WinInt SetWindowRgn(NativeHandle window, RegionHandle region, WinInt redraw) override;

private:
    // A closed window's widget as it was when it closed; it must stay so
    // until it is deleted.
    struct Retired {
        ControlIdentity window = 0;
        QPointer<QWidget> widget;
        qreal opacity = 1.0;
        QRegion mask;
    };

    void retire(ControlIdentity window, QWidget* widget);
    void checkRetired(const char* after);
    void checkHandle(NativeHandle handle, const char* operation);

    QtHost& real_;
    std::vector<Retired> retired_;
    // Which window each handle handed out belongs to, and the handles of
    // windows that have closed since.
    std::unordered_map<NativeHandle, ControlIdentity> owners_;
    std::set<NativeHandle> dead_;
    std::vector<std::string> violations_;
    std::vector<Event> events_;
};

}  // namespace mv::test
