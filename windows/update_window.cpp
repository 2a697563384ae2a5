/*
 * Describes the online-update window as a header strip holding the close button, a footer, and a
 * browser pane that opens at web::kUpdatePaneStart. Creation fades the window in and only then
 * rounds its corners. The close button plays the click and closes the window by identity.
 * ShowUpdateWindow and the menu's 更新升级 open it.
 */
#include "windows/update_window.h"

#include "assets/assets.h"
#include "effects/window_effects.h"
#include "tray/web_addresses.h"
#include "windows/definition_parts.h"
#include "windows/identities.h"

namespace mv {

// Square corners for the whole fade and settle pause; rounded only at the end.
void OnUpdateWindowCreated(Host& host) {
    FadeInWindow(host, kUpdateWindow, 255, 1000);
    ApplyRoundedCorners(host, kUpdateWindow);
}

// This is the only handler besides creation; the header has no mouse binding, unlike the main
// window's banner.
void OnUpdateCloseClick(Host& host) {
    PlayClickSound(host);
    host.CloseWindow(kUpdateWindow.window);
}

namespace {

using namespace parts;

// Every Bytes field is empty, so the skin comes only from the header and footer picture boxes.
constexpr WindowSettings kWindowSettings{DialogWindowWords(kViolet), Bytes{}, Bytes{}, Bytes{}, "在线更新升级", ""};
constexpr EventBinding kWindowEvents[] = {{kEventWindowCreated, &kOnUpdateWindowCreated}};

// The footer uses the same image as the main window's footer, but with kDefaultColour instead of
// pink.
constexpr PictureBoxSettings kFooterSettings = PictureBox(kDefaultColour, assets::FooterImage);
constexpr PictureBoxSettings kHeaderSettings = PictureBox(kDefaultColour, assets::UpdateHeaderImage);
constexpr GraphicButtonSettings kCloseSettings =
    ButtonSettings(assets::UpdateCloseButtonImages.normal, assets::UpdateCloseButtonImages.secondState);
constexpr EventBinding kCloseEvents[] = {{kEventButtonClicked, &kOnUpdateCloseClick}};
constexpr BrowserSettings kPaneSettings = Browser(web::kUpdatePaneStart);

constexpr ControlIdentity kHeader = 0x1601032b;
constexpr ControlIdentity kCloseButton = 0x1601032e;
// The close button is the header's only child, matching that button's parent field.
constexpr ControlIdentity kHeaderChildren[] = {kCloseButton};

// The strips stack without overlap: header 0 to 40, pane 40 + 199 = 239, footer 239 + 32 = 271,
// the window height. The pane is 587 wide, 21 past the 566 window; header and footer are 568. The
// close button ends at 529 + 37 = 566, on the right edge.
constexpr Record kRecords[] = {
    ControlRecord{.identity = kUpdateWindow.record, .kind = ControlKind::Window, .name = "",
                  .left = 50, .top = 50, .width = 566, .height = 271,
                  .pointer = assets::PaleArrowPointer, .flags = kVisible, .events = kWindowEvents,
                  .window = &kWindowSettings},
    ControlRecord{.identity = 0x16010331, .kind = ControlKind::PictureBox, .name = "图片框2",
                  .left = 0, .top = 239, .width = 568, .height = 32,
                  .pointer = assets::PaleArrowPointer, .flags = kVisible, .pictureBox = &kFooterSettings},
    // Stored before its parent, the header strip.
    ControlRecord{.identity = kCloseButton, .kind = ControlKind::GraphicButton, .name = "图形按钮关闭",
                  .left = 529, .top = 1, .width = 37, .height = 37, .parent = kHeader,
                  .pointer = assets::CloseBadgePointer, .flags = kVisible, .events = kCloseEvents,
                  .button = &kCloseSettings},
    ControlRecord{.identity = kHeader, .kind = ControlKind::PictureBox, .name = "图片框1",
                  .left = 0, .top = 0, .width = 568, .height = 40, .children = kHeaderChildren,
                  .pointer = assets::PaleArrowPointer, .flags = kVisible, .pictureBox = &kHeaderSettings},
    ControlRecord{.identity = 0x16010324, .kind = ControlKind::HtmlBrowser, .name = "在线更新升级",
                  .left = 0, .top = 40, .width = 587, .height = 199,
                  .pointer = assets::OrangeArrowPointer, .flags = kBrowserFlags, .browser = &kPaneSettings},
};

}  // namespace

// It is looked up by kUpdateWindow.window through the registry.
constexpr WindowDefinition kUpdateWindowDefinition{kUpdateWindow.window, kRecords};

}  // namespace mv
