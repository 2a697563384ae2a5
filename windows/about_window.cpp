/*
 * Describes the About panel as a constant table of two records, the window and its close button,
 * plus the two handlers those records bind. Creating the window only rounds its outline. The close
 * button's click plays the click sound and closes the window by the same identity that
 * ShowAboutWindow opens.
 */
#include "windows/about_window.h"

#include "assets/assets.h"
#include "effects/window_effects.h"
#include "windows/definition_parts.h"
#include "windows/identities.h"

namespace mv {

// Appears at full opacity: no fade, only the rounded outline.
void OnAboutWindowCreated(Host& host) { ApplyRoundedCorners(host, kAboutWindow); }

void OnAboutCloseClick(Host& host) {
    PlayClickSound(host);
    host.CloseWindow(kAboutWindow.window);
}

namespace {

using namespace parts;

// The picture is the only image. The icon and sound fields are left empty, where the main window's
// settings fill them with a stored icon and the start-up sound.
constexpr WindowSettings kWindowSettings{DialogWindowWords(kViolet), assets::AboutPanelImage, Bytes{}, Bytes{},
                                         "关于Tarnwick音乐盒", ""};
constexpr EventBinding kWindowEvents[] = {{kEventWindowCreated, &kOnAboutWindowCreated}};

constexpr GraphicButtonSettings kCloseSettings =
    ButtonSettings(assets::AboutCloseButtonImages.normal, assets::AboutCloseButtonImages.secondState);
constexpr EventBinding kCloseEvents[] = {{kEventButtonClicked, &kOnAboutCloseClick}};

// The window record comes first and sets the panel to 325 by 246. The close button starts at left
// 288 and is 37 wide, so it ends at 325, flush with the right edge.
constexpr Record kRecords[] = {
    ControlRecord{.identity = kAboutWindow.record, .kind = ControlKind::Window, .name = "",
                  .left = 50, .top = 50, .width = 325, .height = 246,
                  .pointer = assets::PaleArrowPointer, .flags = kVisible, .events = kWindowEvents,
                  .window = &kWindowSettings},
    // Top -2: its two top rows lie above the window.
    ControlRecord{.identity = 0x160102fd, .kind = ControlKind::GraphicButton, .name = "图形按钮关闭",
                  .left = 288, .top = -2, .width = 37, .height = 37,
                  .pointer = assets::CloseBadgePointer, .flags = kVisible, .events = kCloseEvents,
                  .button = &kCloseSettings},
};

}  // namespace

// It is paired with kAboutWindow.window so that FindWindowDefinition can return it for that
// identity.
constexpr WindowDefinition kAboutWindowDefinition{kAboutWindow.window, kRecords};

}  // namespace mv
