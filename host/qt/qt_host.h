// The client's host on Qt 6: it builds windows from their definitions, runs
// the event loop, hands every event to the client's dispatcher and provides
// the runtime operations, the support-library operations and the four
// window-system functions over Qt.
//
// When things happen:
// - WindowCreated is dispatched synchronously at the end of building, inside
//   LoadStartWindow or OpenWindow. A window whose creation handler has not
//   shown or hidden it is shown right after the handler returns.
// - PointerMoved and control event -1 are dispatched synchronously from the
//   control's mouse handler. Clicks, menu choices, tray actions and size
//   changes are dispatched from the event loop right after the input event,
//   and only if their window is still open then.
// - A close request from the desktop on the start window, SIGTERM and SIGINT
//   end the event loop (and every pause), also while a loop the host did not
//   start runs inside it (a page's dialog, a menu). On any other window a
//   close request closes it as CloseWindow does.
#pragma once

#include <QObject>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "host/definition.h"
#include "host/host.h"
#include "host/qt/built_window.h"
#include "host/qt/event_sink.h"
#include "host/qt/handle_table.h"
#include "host/qt/region_table.h"

class QApplication;
class QEventLoop;
class QMenu;
class QSystemTrayIcon;
class QWebEngineProfile;
class QWidget;
class QWindow;

namespace mv {

class ArgumentVector;
class HoverTips;
class MenuLauncher;
class SoundPlayer;
class TerminationSignals;
class TrayIcon;
namespace x11 {
class CloseRequestFilter;
}

class QtHost final : public Host, private EventSink {
public:
    // Makes the QApplication unless one exists already (tests make their own).
    QtHost(int& argc, char** argv, DefinitionLookup lookup, EventDispatcher dispatch);
    ~QtHost() override;
    QtHost(const QtHost&) = delete;
    QtHost& operator=(const QtHost&) = delete;

    // --- core runtime -------------------------------------------------------
    void LoadStartWindow(ControlIdentity window) override;
    void RunEventLoop() override;
    [[noreturn]] void EndProgram(std::int32_t exitCode) override;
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

    // --- for tests of the host -------------------------------------------------
    QWidget* WindowWidget(ControlIdentity window) const;
    QWidget* ControlWidgetOf(ControlRef control) const;
    QMenu* MenuBelow(ControlRef menuItem) const;
    std::size_t LiveHandleCount() const { return handles_.liveCount(); }
    std::size_t RegionCount() const { return regions_.count(); }
    // Whether the window is iconified by the host itself (no window manager).
    bool IconifiedByHost(ControlIdentity window) const;
    // The profile every browser pane uses; nullptr until a pane has started.
    QWebEngineProfile* BrowserProfile() const { return profile_.get(); }
    // The toolkit's notification-area icon; nullptr before SetTrayIcon, after
    // the end, and on panels that show our status-notifier item instead.
    QSystemTrayIcon* NotificationIcon() const;
    // A close request on the start window, SIGTERM or SIGINT has come.
    bool EndRequested() const { return endRequested_; }

private:
    std::int32_t raiseNow(const Event& event) override;
    void raiseLater(const Event& event) override;

    BuiltWindow* find(ControlIdentity window) const;
    BuiltWindow* find(ControlIdentity window, std::uint64_t serial) const;
    // The open window that ref names as a whole (its own record); nullptr
    // otherwise.
    BuiltWindow* findWindowRef(ControlRef ref) const;
    void build(const WindowDefinition& definition, std::optional<ControlIdentity> owner, bool modal);
    void connectWindow(BuiltWindow& built);
    void raiseCreated(ControlIdentity window, std::uint64_t serial);
    void startBrowserPanes(ControlIdentity window, std::uint64_t serial);
    void bringBack(BuiltWindow& built);
    void onCloseRequest(ControlIdentity window, std::uint64_t serial);
    bool onDesktopDeleteRequest(std::uint32_t xWindow);
    void requestEnd();
    void retire(BuiltWindow& built);
    // Whether a window has left the screen: hidden, no longer exposed, or
    // iconified by the host.
    bool leftTheScreen(const QWindow* window) const;
    // Runs an event loop for this long (for ever when negative) unless the
    // end is requested; the end makes it return.
    void runLoop(std::int32_t milliseconds);
    // Runs this loop as one of the host's own (a page's dialog waits in one)
    // until it quits or the end is requested.
    void runLoop(QEventLoop& loop);

    // What the application is made with; it outlives the application.
    std::unique_ptr<ArgumentVector> arguments_;
    std::unique_ptr<QApplication> ownedApplication_;
    DefinitionLookup lookup_;
    EventDispatcher dispatch_;
    // The context of every queued dispatch; deleting it first in the
    // destructor drops whatever is still queued.
    std::unique_ptr<QObject> queue_;

    HandleTable handles_;
    RegionTable regions_;
    std::unordered_map<ControlIdentity, std::unique_ptr<BuiltWindow>> open_;
    // Widgets and menus of closed windows that await deletion from the event
    // loop; the destructor deletes whatever is still there.
    std::vector<QPointer<QObject>> closing_;
    // The event loops the host runs now, innermost last: the main loop,
    // pauses and the waits of pages' dialogs, each with the thread's loop
    // level while it runs.
    struct RunningLoop {
        QEventLoop* loop;
        int level;
    };
    std::vector<RunningLoop> loops_;
    std::optional<ControlIdentity> startWindow_;
    std::uint64_t nextSerial_ = 1;
    bool endRequested_ = false;

    std::unique_ptr<QWebEngineProfile> profile_;
    std::unique_ptr<TrayIcon> tray_;
    std::unique_ptr<SoundPlayer> sound_;
    std::unique_ptr<HoverTips> tips_;
    std::unique_ptr<MenuLauncher> menuLauncher_;
    std::unique_ptr<TerminationSignals> signals_;
    std::unique_ptr<x11::CloseRequestFilter> closeFilter_;
};

}  // namespace mv
