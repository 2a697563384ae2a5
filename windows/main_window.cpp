/*
 * Describes the start-up window: its creation and resize handlers and one record table. The table
 * holds the window, a banner with minimise and close buttons, a footer, a button with no settings,
 * a super menu, the command menu and the browser pane. On creation the handler plays the click,
 * sets caption, tray icon and icon, zeroes trayToggleState, adds kStyleAddition to the window
 * style, fades the window in and rounds its corners. Tray notifications go to OnTrayEvent, and the
 * menu items call the handlers in window_commands and web_links.
 */
#include "windows/main_window.h"

#include "app/tray_toggle_state.h"
#include "assets/assets.h"
#include "effects/integer_argument.h"
#include "effects/window_effects.h"
#include "tray/tray_events.h"
#include "tray/web_addresses.h"
#include "tray/web_links.h"
#include "tray/window_commands.h"
#include "windows/definition_parts.h"
#include "windows/identities.h"
#include "windows/title_bar_buttons.h"

namespace mv {

void OnMainWindowCreated(Host& host) {
    PlayClickSound(host);
    host.SetCaption(kMainWindow, kProductName);
    host.SetTrayIcon(kMainWindow, assets::AppIcon, kTrayTip);
    host.SetIcon(kMainWindow, assets::AppIcon);
    // The shared toggle state is zeroed on every creation of this window.
    trayToggleState = 0;

    // Two separate handle requests: the style is read through the second and
    // written through the first. An addition, not a bitwise OR.
    const NativeHandle first = host.GetWindowHandle(kMainWindow);
    const NativeHandle second = host.GetWindowHandle(kMainWindow);
    const WinInt style = host.GetWindowLongA(second, kGwlStyle);
    // For example, a style of 0x00C70000 becomes 0x00CF0000. A style of 0x00CF0000 already has
    // 0x80000 set, so the sum is 0x00D70000: that bit clears and 0x100000 is set by the carry.
    host.SetWindowLongA(first, kGwlStyle, IntegerArgument(static_cast<double>(style) + kStyleAddition));

    // As in the update window, the corners are rounded only after FadeInWindow returns; the
    // arguments here are 250 and 10 instead of 255 and 1000.
    FadeInWindow(host, kMainWindow, 250, 10);
    ApplyRoundedCorners(host, kMainWindow);
}

// A resize redoes only the corner rounding; caption, icons, style and fade stay as set at
// creation.
void OnMainWindowResized(Host& host) { ApplyRoundedCorners(host, kMainWindow); }

// The banner's only binding; it moves nothing.
std::int32_t OnTopPictureMouseDown(Host&, std::int32_t, std::int32_t, std::int32_t) { return 0; }

namespace {

using namespace parts;

// The words are written out instead of using DialogWindowWords because words 5, 6, 9 and 10 are 1,
// 1, 2 and 1 here. There is no picture; the icon and start-up sound fields are filled.
constexpr WindowSettings kWindowSettings{
    {6, 0, 1, kViolet, 0, 1, 1, 1, 1, 2, 1, 1, 0, 0, 1, 1, 0, 0, 0, 0},
    Bytes{}, assets::StoredWindowIcon, assets::StartupSound, "", ""};
// Tray notifications arrive as events of this window, so OnTrayEvent is bound here and not to any
// control.
constexpr EventBinding kWindowEvents[] = {
    {kEventWindowCreated, &kOnMainWindowCreated},
    {kEventWindowResized, &kOnMainWindowResized},
    {kEventTrayNotify, &kOnTrayEvent},
};

constexpr GraphicButtonSettings kMinimizeSettings =
    ButtonSettings(assets::MinimizeButtonImages.normal, assets::MinimizeButtonImages.secondState);
// The hover handler runs on every pointer movement; the click does the same as the menu's 最小化托盘.
constexpr EventBinding kMinimizeEvents[] = {
    {kEventButtonClicked, &kOnMinimizeButtonClick},
    {kEventPointerMoved, &kOnMinimizeButtonHover},
};

constexpr GraphicButtonSettings kCloseSettings =
    ButtonSettings(assets::MainCloseButtonImages.normal, assets::MainCloseButtonImages.secondState);
constexpr EventBinding kCloseEvents[] = {
    {kEventButtonClicked, &kOnCloseButtonClick},
    {kEventPointerMoved, &kOnCloseButtonHover},
};

constexpr PictureBoxSettings kFooterSettings = PictureBox(kPink, assets::FooterImage);
constexpr PictureBoxSettings kBannerSettings = PictureBox(kPink, assets::TitleBannerImage);
// These must agree with the parent field of both button records, which name kBanner.
constexpr ControlIdentity kBannerChildren[] = {kMinimizeButton.record, kMainCloseButton.record};
constexpr EventBinding kBannerEvents[] = {{kEventMouseDown, &kOnTopPictureMouseDown}};

// The pane opens at web::kMainPaneStart; both browser panes use the same Browser settings apart
// from the start address.
constexpr BrowserSettings kPaneSettings = Browser(web::kMainPaneStart);

// This is named ahead of the table because the two button records before the banner's own record
// refer to it as parent.
constexpr ControlIdentity kBanner = 0x1601024b;

// The window is 858 by 641. The footer ends at 611 + 30 = 641, and the 866-wide banner and footer
// run 8 past the right edge. The minimise button ends at 816, where close begins. The pane starts
// at top 70, overlapping the banner's last row, and ends at 614, three rows into the footer. The
// super menu has flags 0, so it lacks kVisible. Menu items nest by level: 软件升级 has no handler and
// holds the two level-2 items after it.
constexpr Record kRecords[] = {
    ControlRecord{.identity = kMainWindow.record, .kind = ControlKind::Window, .name = "",
                  .left = 100, .top = 500, .width = 858, .height = 641,
                  .pointer = assets::OrangeArrowPointer, .flags = kVisible, .events = kWindowEvents,
                  .window = &kWindowSettings},
    ControlRecord{.identity = kMinimizeButton.record, .kind = ControlKind::GraphicButton, .name = "主窗口最小化按钮",
                  .left = 779, .top = 2, .width = 37, .height = 37, .parent = kBanner,
                  .pointer = assets::MinimizeBadgePointer, .flags = kVisible, .events = kMinimizeEvents,
                  .button = &kMinimizeSettings},
    ControlRecord{.identity = kMainCloseButton.record, .kind = ControlKind::GraphicButton, .name = "图形按钮关闭",
                  .left = 816, .top = 5, .width = 37, .height = 37, .parent = kBanner,
                  .pointer = assets::CloseBadgePointer, .flags = kVisible, .events = kCloseEvents,
                  .button = &kCloseSettings},
    ControlRecord{.identity = 0x1601024e, .kind = ControlKind::PictureBox, .name = "图片框2",
                  .left = 0, .top = 611, .width = 866, .height = 30,
                  .pointer = assets::PaleArrowPointer, .flags = kVisible, .pictureBox = &kFooterSettings},
    ControlRecord{.identity = kBanner, .kind = ControlKind::PictureBox, .name = "主窗口顶部图片框",
                  .left = 0, .top = 0, .width = 866, .height = 71, .children = kBannerChildren,
                  .pointer = assets::PaleArrowPointer, .flags = kVisible, .events = kBannerEvents,
                  .pictureBox = &kBannerSettings},
    // Stored with no kind settings at all: it shows no picture, and it lies
    // wholly above the window.
    ControlRecord{.identity = 0x160101a2, .kind = ControlKind::GraphicButton, .name = "图形按钮1",
                  .left = 824, .top = -40, .width = 80, .height = 32, .flags = kVisible},
    ControlRecord{.identity = 0x1601000b, .kind = ControlKind::SuperMenu, .name = "超级菜单1",
                  .left = 824, .top = 72, .width = 24, .height = 32, .flags = 0},
    // The command menu, in menu order; the hidden root puts nothing in a menu bar.
    MenuItemRecord{.identity = kCommandMenuRoot, .level = 0, .flags = kMenuFlagHidden, .caption = "鼠标菜单"},
    MenuItemRecord{.identity = 0x26010007, .level = 1, .caption = "-"},
    MenuItemRecord{.identity = 0x26010511, .level = 1, .caption = "打开主窗口", .handler = &kShowMainWindow},
    MenuItemRecord{.identity = 0x26010059, .level = 1, .caption = "官方网站", .handler = &kOpenHomePage},
    MenuItemRecord{.identity = 0x2601005a, .level = 1, .caption = "Tarnwick论坛", .handler = &kOpenForumPage},
    MenuItemRecord{.identity = 0x26010061, .level = 1, .caption = "反馈建议", .handler = &kOpenFeedbackPage},
    MenuItemRecord{.identity = 0x26010221, .level = 1, .caption = "官方腾讯微博", .handler = &kOpenTencentWeiboPage},
    MenuItemRecord{.identity = 0x26010222, .level = 1, .caption = "官方新浪微博", .handler = &kOpenSinaWeiboPage},
    MenuItemRecord{.identity = 0x26010223, .level = 1, .caption = "联系Tarnwick网", .handler = &kOpenContactLink},
    MenuItemRecord{.identity = 0x2601005b, .level = 1, .caption = "软件升级"},
    MenuItemRecord{.identity = 0x26010205, .level = 2, .caption = "更新升级", .handler = &kShowUpdateWindow},
    MenuItemRecord{.identity = 0x26010200, .level = 2, .caption = "官方下载", .handler = &kOpenDownloadPage},
    MenuItemRecord{.identity = 0x26010009, .level = 1, .caption = "关于我们", .handler = &kShowAboutWindow},
    MenuItemRecord{.identity = 0x2601050d, .level = 1, .caption = "最小化托盘", .handler = &kMinimizeToTray},
    MenuItemRecord{.identity = 0x2601000a, .level = 1, .caption = "退出系统", .handler = &kAskToExit},
    ControlRecord{.identity = 0x16010005, .kind = ControlKind::HtmlBrowser, .name = "超文本浏览框1",
                  .left = -2, .top = 70, .width = 862, .height = 544,
                  .pointer = assets::PaleArrowPointer, .flags = kBrowserFlags, .browser = &kPaneSettings},
};

}  // namespace

// It is registered under kMainWindow.window, the identity that ShowMainWindow opens.
constexpr WindowDefinition kMainWindowDefinition{kMainWindow.window, kRecords};

}  // namespace mv
