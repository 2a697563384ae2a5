/*
 * Describes the exit confirmation as a table of four records (window, OK, Cancel and close) plus
 * the handlers they bind. OK runs a fixed sequence: exit sound from memory, the host's pre-exit
 * command, a pause of kExitPause milliseconds, then EndProgram(0). Cancel and close both go
 * through one private helper, so they share the same click-then-close steps. AskToExit opens this
 * window.
 */
#include "windows/exit_confirm_window.h"

#include "assets/assets.h"
#include "effects/window_effects.h"
#include "windows/definition_parts.h"
#include "windows/identities.h"

namespace mv {

void OnExitConfirmWindowCreated(Host& host) { ApplyRoundedCorners(host, kExitConfirmWindow); }

// The window stays open until the end: the pause lets the exit sound be heard,
// and nothing after it touches the window, so a Cancel handled meanwhile is
// harmless.
void OnExitConfirmOk(Host& host) {
    // OK plays no click sound, unlike every other button here; the exit sound takes its place.
    host.PlaySoundFromMemory(assets::ExitSound);
    host.PreExitHostCommand();
    host.Pause(kExitPause);
    // The exit code is always 0 on this path.
    host.EndProgram(0);
}

namespace {

// Cancel and the close button both call this, so changing it changes both.
void CloseExitConfirm(Host& host) {
    PlayClickSound(host);
    host.CloseWindow(kExitConfirmWindow.window);
}

}  // namespace

// There are two public handlers for one behaviour because each button binds its own Handler
// object.
void OnExitConfirmCancel(Host& host) { CloseExitConfirm(host); }
void OnExitConfirmClose(Host& host) { CloseExitConfirm(host); }

namespace {

using namespace parts;

// The background is kDefaultColour, where the About and update windows use violet.
constexpr WindowSettings kWindowSettings{DialogWindowWords(kDefaultColour), assets::ExitPanelImage, Bytes{}, Bytes{},
                                         "退出Tarnwick音乐盒？", ""};
constexpr EventBinding kWindowEvents[] = {{kEventWindowCreated, &kOnExitConfirmWindowCreated}};

constexpr GraphicButtonSettings kOkSettings =
    ButtonSettings(assets::OkButtonImages.normal, assets::OkButtonImages.secondState);
constexpr EventBinding kOkEvents[] = {{kEventButtonClicked, &kOnExitConfirmOk}};
constexpr GraphicButtonSettings kCancelSettings =
    ButtonSettings(assets::CancelButtonImages.normal, assets::CancelButtonImages.secondState);
constexpr EventBinding kCancelEvents[] = {{kEventButtonClicked, &kOnExitConfirmCancel}};
constexpr GraphicButtonSettings kCloseSettings =
    ButtonSettings(assets::ExitCloseButtonImages.normal, assets::ExitCloseButtonImages.secondState);
constexpr EventBinding kCloseEvents[] = {{kEventButtonClicked, &kOnExitConfirmClose}};

// Both bottom buttons sit at top 176 with height 31 and end at 207, inside the 228-high window. OK
// spans 78 to 150 and Cancel 176 to 248, leaving a 26-pixel gap. The close button ends at 287 + 37
// = 324, one pixel short of the 325 width.
constexpr Record kRecords[] = {
    ControlRecord{.identity = kExitConfirmWindow.record, .kind = ControlKind::Window, .name = "",
                  .left = 50, .top = 50, .width = 325, .height = 228,
                  .pointer = assets::PaleArrowPointer, .flags = kVisible, .events = kWindowEvents,
                  .window = &kWindowSettings},
    ControlRecord{.identity = 0x160102b3, .kind = ControlKind::GraphicButton, .name = "图形按钮确定",
                  .left = 78, .top = 176, .width = 72, .height = 31,
                  .pointer = assets::OrangeArrowPointer, .flags = kVisible, .events = kOkEvents,
                  .button = &kOkSettings},
    ControlRecord{.identity = 0x160102b2, .kind = ControlKind::GraphicButton, .name = "图形按钮1",
                  .left = 176, .top = 176, .width = 72, .height = 31,
                  .pointer = assets::CancelBadgePointer, .flags = kVisible, .events = kCancelEvents,
                  .button = &kCancelSettings},
    ControlRecord{.identity = 0x160102af, .kind = ControlKind::GraphicButton, .name = "图形按钮关闭",
                  .left = 287, .top = 0, .width = 37, .height = 37,
                  .pointer = assets::CloseBadgePointer, .flags = kVisible, .events = kCloseEvents,
                  .button = &kCloseSettings},
};

}  // namespace

// It is looked up by kExitConfirmWindow.window through the registry.
constexpr WindowDefinition kExitConfirmWindowDefinition{kExitConfirmWindow.window, kRecords};

}  // namespace mv
