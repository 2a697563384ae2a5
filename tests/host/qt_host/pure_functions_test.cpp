// The host's pure functions: the round-rectangle shape, window placement, the
// web engine's flags, the tray's action codes and the choice of platform plugin.
#include <gtest/gtest.h>

#include <QRegion>

#include <string>
#include <vector>

#include "host/qt/platform_choice.h"
#include "host/qt/round_rect_region.h"
#include "host/qt/tray_icon.h"
#include "host/qt/web_engine_setup.h"
#include "host/qt/window_placement.h"

namespace mv {
namespace {

// Renders a region as text, '#' for each pixel inside and '.' for each outside, one string per
// row, so a failed shape prints as a picture.
std::vector<std::string> Rows(const QRegion& region, int width, int height) {
    std::vector<std::string> rows;
    for (int y = 0; y < height; ++y) {
        std::string row;
        for (int x = 0; x < width; ++x) row += region.contains(QPoint(x, y)) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

// An 11 x 11 corner ellipse: the pixels whose centres lie inside a circle of
// radius 5.5 around (5.5, 5.5) in each corner. Three rows lose pixels, 3, 2
// and 1 of them; the fourth row is already straight.
TEST(RoundRectRegion, ElevenPixelCornersOnASixteenPixelSquare) {
    const std::vector<std::string> expected = {
        "...##########...",
        "..############..",
        ".##############.",
        "################",
        "################",
        "################",
        "################",
        "################",
        "################",
        "################",
        "################",
        "################",
        "################",
        ".##############.",
        "..############..",
        "...##########...",
    };
    // The arguments are left, top, right and bottom, then the ellipse's width and height. Right
    // and bottom are exclusive, so 0..16 gives 16 pixels each way.
    EXPECT_EQ(Rows(RoundRectRegion(0, 0, 16, 16, 11, 11), 16, 16), expected);
}

TEST(RoundRectRegion, CoversLeftTopButNotRightBottomEdge) {
    const QRegion region = RoundRectRegion(0, 0, 858, 641, 11, 11);
    EXPECT_EQ(region.boundingRect(), QRect(0, 0, 858, 641));
    // Column 857 and row 640 are the last ones inside; column 858 and row 641 lie outside.
    EXPECT_TRUE(region.contains(QPoint(429, 0)));
    EXPECT_TRUE(region.contains(QPoint(857, 320)));
    EXPECT_FALSE(region.contains(QPoint(858, 320)));
    EXPECT_FALSE(region.contains(QPoint(429, 641)));
    // The corners are cut the same way at every size.
    EXPECT_EQ(Rows(region, 6, 6), Rows(RoundRectRegion(0, 0, 16, 16, 11, 11), 6, 6));
}

TEST(RoundRectRegion, OffsetRectangleKeepsTheSameShape) {
    // Shifting all four edges by (5, 7) gives exactly the translated shape, so the corner cut does
    // not depend on where the rectangle sits.
    EXPECT_EQ(RoundRectRegion(5, 7, 21, 23, 11, 11), RoundRectRegion(0, 0, 16, 16, 11, 11).translated(5, 7));
}

TEST(RoundRectRegion, EllipseLargerThanTheRectangleIsCutToIt) {
    // A 6 x 6 rectangle with a huge ellipse is a disc of diameter 6.
    const std::vector<std::string> expected = {
        ".####.",
        "######",
        "######",
        "######",
        "######",
        ".####.",
    };
    // The ellipse is cut down to the rectangle's size, so 100 x 100 acts as 6 x 6. Only the corner
    // pixel of the first and last rows falls outside.
    EXPECT_EQ(Rows(RoundRectRegion(0, 0, 6, 6, 100, 100), 6, 6), expected);
}

// A degenerate input and the region it must produce; `what` labels a failure.
struct DegenerateCase {
    const char* what;
    int left, top, right, bottom, ellipseWidth, ellipseHeight;
    QRegion expected;
};

TEST(RoundRectRegion, DegenerateRequests) {
    // A zero width or height gives an empty region. An ellipse 0 or 1 pixels wide gives plain
    // square corners, even when it is 11 pixels high. Edges given right-to-left and bottom-to-top
    // are put in order first.
    const DegenerateCase cases[] = {
        {"zero width", 0, 0, 0, 10, 11, 11, QRegion()},
        {"zero height", 3, 3, 13, 3, 11, 11, QRegion()},
        {"no ellipse: square corners", 0, 0, 10, 5, 0, 0, QRegion(0, 0, 10, 5)},
        {"one-pixel ellipse: square corners", 0, 0, 10, 5, 1, 11, QRegion(0, 0, 10, 5)},
        {"reversed edges are swapped", 16, 16, 0, 0, 11, 11, RoundRectRegion(0, 0, 16, 16, 11, 11)},
    };
    for (const DegenerateCase& c : cases)
        EXPECT_EQ(RoundRectRegion(c.left, c.top, c.right, c.bottom, c.ellipseWidth, c.ellipseHeight), c.expected)
            << c.what;
}

// The stored top-left and the window's size go in; the expected top-left comes out.
struct PlacementCase {
    const char* what;
    QPoint stored;
    QSize size;
    QPoint expected;
};

TEST(PlaceInside, ClampsEachAxisIntoTheAvailableArea) {
    const QRect area(0, 0, 1280, 1024);
    // Worked case: an 858 x 641 window stored at y 500 would end at 1141, past 1024, so it moves
    // up to 1024 - 641 = 383. Its x stays at 100 because 100 + 858 = 958 fits.
    const PlacementCase cases[] = {
        {"fits as stored", {50, 50}, {325, 246}, {50, 50}},
        {"too low: moved up just enough", {100, 500}, {858, 641}, {100, 383}},
        {"past the right edge", {1200, 10}, {200, 100}, {1080, 10}},
        {"left of and above the area", {-30, -5}, {100, 100}, {0, 0}},
        {"larger than the area: top-left corner", {40, 40}, {2000, 1500}, {0, 0}},
        {"far off the screen", {5000, 5000}, {120, 80}, {1160, 944}},
    };
    // Each axis is clamped on its own. The far-off dialog lands at 1280 - 120 = 1160 and 1024 - 80
    // = 944. A window larger than the area goes to the area's top-left rather than past its left
    // or top edge.
    for (const PlacementCase& c : cases) EXPECT_EQ(PlaceInside(c.stored, c.size, area), c.expected) << c.what;
    // An area that does not start at the origin (a panel at the top).
    EXPECT_EQ(PlaceInside({10, 0}, {100, 100}, QRect(0, 30, 1280, 994)), QPoint(10, 30));
}

struct BesidePointerCase {
    const char* what;
    QPoint pointer;
    QSize size;
    QPoint expected;
};

TEST(PlaceBesidePointer, OpensRightAndBelowFlipsAtTheEdgesAndNeverCoversThePointer) {
    const QRect area(0, 30, 1280, 994);   // a panel above
    // The menu is 139 wide and 251 high.
    const QSize menu(139, 251);
    // Worked case: at the pointer (1268, 41), the space right of the pointer, 1269 + 139 = 1408,
    // passes 1280, so the menu flips to end just left of it at 1268 - 139 = 1129. Below, 42 + 251
    // fits. At (1268, 1015) it also flips up, to 1015 - 251 = 764. Otherwise it starts one pixel
    // right of and below the pointer.
    const BesidePointerCase cases[] = {
        {"room right and below", {100, 100}, menu, {101, 101}},
        {"tray at the top right: to the left", {1268, 41}, menu, {1129, 42}},
        {"tray at the bottom right: to the left and above", {1268, 1015}, menu, {1129, 764}},
        {"tray at the bottom left: above", {5, 1015}, menu, {6, 764}},
        {"exactly fits right of the pointer", {1140, 100}, menu, {1141, 101}},
        {"exactly fits left of the pointer", {1200, 100}, {1200, 100}, {0, 101}},
        {"too wide for either side: clamped, still below", {640, 100}, {1300, 100}, {0, 101}},
    };
    for (const BesidePointerCase& c : cases) {
        const QPoint place = PlaceBesidePointer(c.pointer, c.size, area);
        EXPECT_EQ(place, c.expected) << c.what;
        // Whatever the placement, the pointer's own pixel must lie outside the menu rectangle.
        EXPECT_FALSE(QRect(place, c.size).contains(c.pointer)) << c.what;
    }
}

struct FlagsCase {
    const char* user;
    const char* expected;
};

TEST(ChromiumFlags, SoftwareDrawingUnlessTheUserDecidesAboutTheGpu) {
    // The user's flags are trimmed and kept in order. --disable-gpu is appended unless they
    // already include one of the GPU-related flags listed here: --disable-gpu itself,
    // --ignore-gpu-blocklist, --use-gl or --enable-gpu-rasterization. An empty string yields the
    // default flag alone.
    const FlagsCase cases[] = {
        {"", "--disable-gpu"},
        {"--proxy-server=http://127.0.0.1:4321", "--proxy-server=http://127.0.0.1:4321 --disable-gpu"},
        {"  --lang=zh-CN  ", "--lang=zh-CN --disable-gpu"},
        {"--disable-gpu", "--disable-gpu"},
        {"--proxy-server=http://127.0.0.1:1 --ignore-gpu-blocklist",
         "--proxy-server=http://127.0.0.1:1 --ignore-gpu-blocklist"},
        {"--use-gl=egl", "--use-gl=egl"},
        {"--enable-gpu-rasterization", "--enable-gpu-rasterization"},
    };
    for (const FlagsCase& c : cases) EXPECT_EQ(ChromiumFlagsWithDefaults(c.user), QByteArray(c.expected)) << c.user;
}

// Unknown maps to 0; the tray test on the host shows that an Unknown activation raises no event.
TEST(TrayActionCode, MapsMouseActionsToTheirCodes) {
    EXPECT_EQ(TrayActionCode(QSystemTrayIcon::Trigger), 1);
    EXPECT_EQ(TrayActionCode(QSystemTrayIcon::DoubleClick), 2);
    EXPECT_EQ(TrayActionCode(QSystemTrayIcon::Context), 3);
    EXPECT_EQ(TrayActionCode(QSystemTrayIcon::MiddleClick), 4);
    EXPECT_EQ(TrayActionCode(QSystemTrayIcon::Unknown), 0);
}

// --- the platform plugin ----------------------------------------------------------

TEST(ApplicationArguments, X11InAWaylandSessionWithAnXDisplayUnlessTheUserChose) {
    // One environment and its expected outcome: whether "-platform xcb" is appended, and how often
    // the X display was tried.
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        PlatformSetting setting;   // QT_QPA_PLATFORM, WAYLAND_DISPLAY, XDG_SESSION_TYPE, DISPLAY
        bool displayConnects;
        bool askedForX11;
        int connectionTries;
    };
    // A bare program name with no options.
    const std::vector<std::string> plain = {"client"};
    // Worked cases: a Wayland session whose ":1" display connects gets "-platform xcb" appended
    // after one try. The same display failing to connect leaves the arguments unchanged, still
    // after one try. Without DISPLAY, in an X11 session, or when the user chose a platform, no
    // connection is tried at all. The user's choice can come through QT_QPA_PLATFORM or through
    // -platform or --platform on the command line, even a -platform with no name after it.
    const Case cases[] = {
        {"Wayland session with Xwayland", plain, {"", "wayland-0", "wayland", ":1"}, true, true, 1},
        {"only WAYLAND_DISPLAY says Wayland", plain, {"", "wayland-0", "", ":1"}, true, true, 1},
        {"only the session type says Wayland", plain, {"", "", "wayland", ":1"}, true, true, 1},
        {"X display named but not there", plain, {"", "wayland-0", "wayland", ":1"}, false, false, 1},
        {"Wayland only", plain, {"", "wayland-0", "wayland", ""}, true, false, 0},
        {"the user chose Wayland", plain, {"wayland", "wayland-0", "wayland", ":1"}, true, false, 0},
        {"the user chose xcb", plain, {"xcb", "wayland-0", "wayland", ":1"}, true, false, 0},
        {"the user chose on the command line", {"client", "-platform", "wayland"}, {"", "wayland-0", "", ":1"},
         true, false, 0},
        {"the same, with two dashes", {"client", "--platform", "wayland"}, {"", "wayland-0", "", ":1"}, true,
         false, 0},
        {"a -platform without a name is left to Qt", {"client", "-platform"}, {"", "wayland-0", "", ":1"}, true,
         false, 0},
        {"an X11 session: Qt's own choice is X11", plain, {"", "", "x11", ":1"}, true, false, 0},
    };
    for (const Case& c : cases) {
        int tries = 0;
        // Each call is counted, so the test can check that the display is probed once at most, and
        // not at all when the answer is already settled.
        const auto connects = [&] {
            ++tries;
            return c.displayConnects;
        };
        std::vector<std::string> expected = c.arguments;
        // When X11 is chosen, the two options go after the given arguments; otherwise the
        // arguments come back unchanged.
        if (c.askedForX11) expected.insert(expected.end(), {"-platform", "xcb"});
        EXPECT_EQ(ApplicationArguments(c.arguments, c.setting, connects), expected) << c.what;
        EXPECT_EQ(tries, c.connectionTries) << c.what;
    }
}

TEST(ApplicationArguments, LaidOutAsMainReceivesThem) {
    // argv ends with a null pointer after the last argument, as main's argv does, so argv()[3] is
    // null for three arguments.
    ArgumentVector arguments({"client", "-platform", "xcb"});
    ASSERT_EQ(arguments.argc(), 3);
    EXPECT_STREQ(arguments.argv()[0], "client");
    EXPECT_STREQ(arguments.argv()[2], "xcb");
    EXPECT_EQ(arguments.argv()[3], nullptr);
}

TEST(PlatformTraits, OpacityAndNativeChildWindowsByPlugin) {
    struct Case {
        const char* plugin;
        bool drawsOpacity;
        bool childWindowsGetThePointer;
    };
    // Among these plugins only xcb, windows and cocoa draw window opacity, and only the two
    // Wayland plugins withhold the pointer from native child windows.
    const Case cases[] = {
        {"xcb", true, true},         {"windows", true, true},       {"cocoa", true, true},
        {"wayland", false, false},   {"wayland-egl", false, false}, {"offscreen", false, true},
        {"eglfs", false, true},      {"minimal", false, true},
    };
    for (const Case& c : cases) {
        const QString plugin = QString::fromLatin1(c.plugin);
        EXPECT_EQ(PlatformDrawsWindowOpacity(plugin), c.drawsOpacity) << c.plugin;
        EXPECT_EQ(PlatformGivesChildWindowsThePointer(plugin), c.childWindowsGetThePointer) << c.plugin;
    }
}

}  // namespace
}  // namespace mv
