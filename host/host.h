// The one interface between the client and everything outside it: the window
// toolkit's runtime, its support libraries and the four window-system functions
// the client calls by name. The client's own code sees nothing else, so the same
// handlers run against the Qt host, the recording host of the tests, and any
// other platform host.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace mv {

// A complete file image (WAV, ICO, CUR, JPEG) built into the executable.
using Bytes = std::span<const std::uint8_t>;

// The fixed 32-bit identity of a window, a window's own record, a control or a
// menu item. Top byte: 0x52 window, 0x06 own record, 0x16 control, 0x26 menu item.
using ControlIdentity = std::uint32_t;

// A built window is named by (window identity, own-record identity); a control
// or menu item by (window identity, record identity). Never by name.
struct ControlRef {
    ControlIdentity window = 0;
    ControlIdentity record = 0;
    friend constexpr bool operator==(ControlRef, ControlRef) = default;
};

// Window-system value types, 32 bits wide as on the platform the client was
// first written for. A handle of 0 is the null handle.
using NativeHandle = std::uint32_t;   // a window's native handle
using RegionHandle = std::uint32_t;   // a region made by CreateRoundRectRgn
using WinInt = std::int32_t;          // int, LONG and BOOL arguments and results

inline constexpr WinInt kGwlStyle = -16;

// Window states for the WindowState property.
inline constexpr std::int32_t kWindowStateNormal = 0;
inline constexpr std::int32_t kWindowStateMaximised = 1;
inline constexpr std::int32_t kWindowStateMinimised = 2;

// Events a built window raises, with the number each is stored under in a
// record's event list (menu items store no number).
enum class EventKind : std::uint8_t {
    WindowCreated,   // window, 0
    WindowResized,   // window, 4
    TrayNotify,      // window, 9; args[0] is the action code
    ButtonClicked,   // graphic button, 0
    PointerMoved,    // any control, -6; three integers
    MouseDown,       // any control, -1 ("control event -1"); three integers
    MenuChosen,      // menu item, no number
};

inline constexpr std::int32_t kEventWindowCreated = 0;
inline constexpr std::int32_t kEventWindowResized = 4;
inline constexpr std::int32_t kEventTrayNotify = 9;
inline constexpr std::int32_t kEventButtonClicked = 0;
inline constexpr std::int32_t kEventPointerMoved = -6;
inline constexpr std::int32_t kEventMouseDown = -1;

// Tray action codes as the hosts number them.
inline constexpr std::int32_t kTrayLeftClick = 1;
inline constexpr std::int32_t kTrayLeftDoubleClick = 2;
inline constexpr std::int32_t kTrayRightClick = 3;
inline constexpr std::int32_t kTrayMiddleClick = 4;

struct Event {
    ControlRef source;                  // the window's own record, a control or a menu item
    EventKind kind = EventKind::WindowCreated;
    std::array<std::int32_t, 3> args{}; // TrayNotify: args[0]; PointerMoved / MouseDown: all three
};

class Host;

// How a host hands an event to the client: the client looks the handler up by
// the source's identities and calls it. The result is the handler's 32-bit
// result (PointerMoved, MouseDown), otherwise 0.
using EventDispatcher = std::int32_t (*)(Host& host, const Event& event);

class Host {
public:
    virtual ~Host() = default;

    // --- core runtime -------------------------------------------------------
    // Builds the start window from its definition and raises its WindowCreated.
    virtual void LoadStartWindow(ControlIdentity window) = 0;
    // Runs the event loop; returns when it ends (close request, SIGTERM/SIGINT).
    virtual void RunEventLoop() = 0;
    // Ends the process with this code; nothing of the client's follows it.
    virtual void EndProgram(std::int32_t exitCode) = 0;
    // Builds and shows a window, raising WindowCreated; an open window is only
    // shown, restored and raised. With modal true it is modal to its owner.
    virtual bool OpenWindow(ControlIdentity window, std::optional<ControlIdentity> owner, bool modal) = 0;
    // Destroys a built window with its controls and menu.
    virtual bool CloseWindow(ControlIdentity window) = 0;
    // The native handle of a window (its own record) or of a graphic button;
    // 0 when there is none. Never reused within a run.
    virtual NativeHandle GetWindowHandle(ControlRef control) = 0;
    // Starts a complete WAV file and returns at once.
    virtual bool PlaySoundFromMemory(Bytes wav) = 0;
    // Waits this many milliseconds while other events go on being handled.
    virtual void Pause(std::int32_t milliseconds) = 0;
    // Places an icon with a tip in the notification area; its mouse actions
    // reach the window as TrayNotify.
    virtual bool SetTrayIcon(ControlRef window, Bytes icon, std::string_view tip) = 0;
    // Pops up the items below a menu item at the pointer.
    virtual bool PopupMenu(ControlRef window, ControlIdentity menuItem) = 0;
    // The one argument-less operation of the exit sequence, before its pause.
    virtual void PreExitHostCommand() = 0;

    // --- window properties ---------------------------------------------------
    virtual std::int32_t Width(ControlRef window) = 0;
    virtual std::int32_t Height(ControlRef window) = 0;
    virtual void SetVisible(ControlRef window, bool visible) = 0;
    virtual void SetCaption(ControlRef window, std::string_view caption) = 0;
    virtual void SetWindowState(ControlRef window, std::int32_t state) = 0;
    virtual void SetIcon(ControlRef window, Bytes icon) = 0;

    // --- support libraries ---------------------------------------------------
    // Draws a top-level window at the low 8 bits of level (255 opaque).
    virtual WinInt SetWindowOpacity(NativeHandle window, std::int32_t level) = 0;
    // A short pause that paces fades; events go on being handled.
    virtual void StepPause(std::int32_t amount) = 0;
    // Shows text as a tip for the control while the pointer is over it.
    virtual void ShowHoverTip(NativeHandle control, std::string_view text, bool option1, bool option2) = 0;
    // Opens an address in the system's web browser.
    virtual bool OpenUrl(std::string_view address) = 0;

    // --- window-system functions --------------------------------------------
    virtual WinInt GetWindowLongA(NativeHandle window, WinInt index) = 0;
    virtual WinInt SetWindowLongA(NativeHandle window, WinInt index, WinInt value) = 0;
    virtual RegionHandle CreateRoundRectRgn(WinInt left, WinInt top, WinInt right, WinInt bottom,
                                            WinInt ellipseWidth, WinInt ellipseHeight) = 0;
    virtual WinInt SetWindowRgn(NativeHandle window, RegionHandle region, WinInt redraw) = 0;
};

}  // namespace mv
