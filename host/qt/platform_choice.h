// Which of Qt's platform plugins the client runs on, and what each one can do.
//
// In a Wayland session Qt picks its Wayland plugin by itself, and there the
// client loses what only X11 gives a window: the rounded outline, the opacity
// levels of a fade, its own placement and the notification area. When the
// session also offers an X display (Xwayland), the client asks Qt for the X11
// plugin instead, through the application's arguments: the environment stays
// as the user gave it, for the programs the client starts. A platform the user
// chose (QT_QPA_PLATFORM or -platform) is left alone.
#pragma once

#include <QStringView>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace mv {

// The facts the choice rests on, as the process finds them.
struct PlatformSetting {
    std::string_view qpaPlatform;     // QT_QPA_PLATFORM ("" when unset)
    std::string_view waylandDisplay;  // WAYLAND_DISPLAY
    std::string_view sessionType;     // XDG_SESSION_TYPE
    std::string_view xDisplay;        // DISPLAY
};

// The arguments to make the QApplication with: `arguments` as given, followed
// by "-platform xcb" when Qt would otherwise run on Wayland and an X display
// is there. `xDisplayConnects` is asked only then; it says whether the
// display really takes a connection.
std::vector<std::string> ApplicationArguments(const std::vector<std::string>& arguments,
                                              const PlatformSetting& setting,
                                              const std::function<bool()>& xDisplayConnects);

// The same, from the process's own environment, with libxcb trying $DISPLAY.
std::vector<std::string> ApplicationArgumentsForThisProcess(int argc, char** argv);

// Arguments laid out as main's argc and argv. The QApplication refers to both
// for as long as it lives (and may drop the arguments it has read).
class ArgumentVector {
public:
    explicit ArgumentVector(std::vector<std::string> arguments);
    ArgumentVector(const ArgumentVector&) = delete;
    ArgumentVector& operator=(const ArgumentVector&) = delete;
    int& argc() { return argc_; }
    char** argv() { return pointers_.data(); }

private:
    std::vector<std::string> arguments_;
    std::vector<char*> pointers_;   // one per argument, then a null pointer
    int argc_ = 0;
};

// Whether windows on this platform plugin are drawn at the opacity a program
// sets; elsewhere Qt only complains at every call.
bool PlatformDrawsWindowOpacity(QStringView platformName);

// Whether a child widget can have a native window of its own that gets the
// pointer as its parent would. Wayland makes such a child a subsurface, whose
// pointer focus, pointer image and hover follow rules of its own; a plain
// child widget gets all of it through its top-level window.
bool PlatformGivesChildWindowsThePointer(QStringView platformName);

}  // namespace mv
