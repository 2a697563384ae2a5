#include "host/qt/platform_choice.h"

#include <xcb/xcb.h>

#include <array>
#include <cstdlib>
#include <utility>

namespace mv {

namespace {

// Qt reads "-platform NAME" and "--platform NAME" from the arguments. One
// without a name is left to Qt as well: another after it would become its name.
bool NamesAPlatform(const std::vector<std::string>& arguments) {
    for (std::size_t i = 1; i < arguments.size(); ++i)
        if (arguments[i] == "-platform" || arguments[i] == "--platform") return true;
    return false;
}

// Qt prefers its Wayland plugin when either of these says Wayland.
bool QtWouldChooseWayland(const PlatformSetting& setting) {
    return !setting.waylandDisplay.empty() || setting.sessionType == "wayland";
}

std::string_view Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string_view(value) : std::string_view();
}

// A display that is named but gone (an Xwayland that has ended, a stale
// DISPLAY) would end the client in Qt's X11 plugin; Wayland is better then.
bool XDisplayConnects() {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool connects = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return connects;
}

// Plugins that draw a window at the opacity set on it.
constexpr std::array<QStringView, 3> kOpacityPlatforms = {u"xcb", u"windows", u"cocoa"};

}  // namespace

std::vector<std::string> ApplicationArguments(const std::vector<std::string>& arguments,
                                              const PlatformSetting& setting,
                                              const std::function<bool()>& xDisplayConnects) {
    std::vector<std::string> result = arguments;
    if (!setting.qpaPlatform.empty() || NamesAPlatform(arguments)) return result;
    if (!QtWouldChooseWayland(setting) || setting.xDisplay.empty()) return result;
    if (!xDisplayConnects || !xDisplayConnects()) return result;
    result.insert(result.end(), {"-platform", "xcb"});
    return result;
}

std::vector<std::string> ApplicationArgumentsForThisProcess(int argc, char** argv) {
    std::vector<std::string> arguments;
    for (int i = 0; i < argc && argv[i] != nullptr; ++i) arguments.emplace_back(argv[i]);
    if (arguments.empty()) arguments.emplace_back("velmora-client");
    const PlatformSetting setting{Variable("QT_QPA_PLATFORM"), Variable("WAYLAND_DISPLAY"),
                                  Variable("XDG_SESSION_TYPE"), Variable("DISPLAY")};
    return ApplicationArguments(arguments, setting, &XDisplayConnects);
}

ArgumentVector::ArgumentVector(std::vector<std::string> arguments) : arguments_(std::move(arguments)) {
    for (std::string& argument : arguments_) pointers_.push_back(argument.data());
    pointers_.push_back(nullptr);
    argc_ = static_cast<int>(arguments_.size());
}

bool PlatformDrawsWindowOpacity(QStringView platformName) {
    for (QStringView name : kOpacityPlatforms)
        if (platformName == name) return true;
    return false;
}

bool PlatformGivesChildWindowsThePointer(QStringView platformName) {
    // "wayland", "wayland-egl", "wayland-brcm", ...
    return !platformName.startsWith(u"wayland");
}

}  // namespace mv
