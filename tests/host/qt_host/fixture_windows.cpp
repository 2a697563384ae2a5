/*
 * Declares three constant window definitions for the Qt host tests and adds them to the shared
 * definition list: a panel with nested controls and a menu, a small dialog with one button, and a
 * window with no visible flag and no controls. Every record, setting and binding is constexpr with
 * static storage, so the pointers pushed into Definitions() stay valid for the whole program.
 * Panel(), Dialog() and Unshown() give out those same objects. Register() adds each one by
 * address, and only if it is not already listed, so a fixture can call it before every test.
 */
#include "tests/host/qt_host/fixture_windows.h"

#include <algorithm>

#include "assets/assets.h"
#include "tests/host/qt_host/host_test_support.h"

namespace mv::test::fixture {

namespace {

// One handler that does nothing, shared by the click binding and by both menu items that have a
// handler.
void DoNothing(Host&) {}
constexpr Handler kAnyHandler{"AnyHandler", &DoNothing};
// Binds the button-clicked event to that handler; kButton and kDialogButton both use it.
constexpr EventBinding kClickBinding[] = {{kEventButtonClicked, &kAnyHandler}};

constexpr WindowSettings kPanelSettings{{6, 0, 1, kPanelColour}, Bytes{}, assets::AppIcon, Bytes{}, "面板", ""};
constexpr GraphicButtonSettings kButtonSettings{
    {1, 0, 0, kDefaultColour},
    {assets::MinimizeButtonImages.normal, assets::MinimizeButtonImages.secondState, Bytes{}, Bytes{}}};
// The same picture-box setup twice, one with the footer image and one with no image; the plain one
// is for the underlay.
constexpr PictureBoxSettings kBoxSettings{{2, 0, kBoxColour, 0, 1}, assets::FooterImage, {0, 0}};
constexpr PictureBoxSettings kPlainBoxSettings{{2, 0, kDefaultColour, 0, 1}, Bytes{}, {0, 0}};
// kBox lists kButton as its child, matching kButton's .parent = kBox, so the 37 x 37 button at
// (20, 3) sits inside the 250 x 60 box.
constexpr ControlIdentity kBoxChildren[] = {kButton};

// The window's own record comes first, and the button is listed before its parent box. kHidden has
// flags 0, so it is the only control here without kFlagVisible. The menu items nest by level: root
// is level 0 and hidden, sub (level 1) holds inner (level 2). The underlay starts at top 60 with
// height 60, which reaches the panel's height of 120.
constexpr Record kPanelRecords[] = {
    ControlRecord{.identity = kPanel.record, .kind = ControlKind::Window, .left = 30, .top = 40, .width = 200,
                  .height = 120, .pointer = assets::OrangeArrowPointer, .flags = kFlagVisible,
                  .window = &kPanelSettings},
    ControlRecord{.identity = kButton, .kind = ControlKind::GraphicButton, .name = "button", .left = 20, .top = 3,
                  .width = 37, .height = 37, .parent = kBox, .pointer = assets::CloseBadgePointer,
                  .flags = kFlagVisible, .events = kClickBinding, .button = &kButtonSettings},
    ControlRecord{.identity = kBox, .kind = ControlKind::PictureBox, .name = "box", .left = 10, .top = 10,
                  .width = 250, .height = 60, .children = kBoxChildren, .pointer = assets::PaleArrowPointer,
                  .flags = kFlagVisible, .pictureBox = &kBoxSettings},
    ControlRecord{.identity = kBare, .kind = ControlKind::GraphicButton, .name = "bare", .left = 150, .top = -20,
                  .width = 40, .height = 30, .flags = kFlagVisible},
    ControlRecord{.identity = kAbove, .kind = ControlKind::GraphicButton, .name = "above", .left = 10, .top = -40,
                  .width = 30, .height = 32, .flags = kFlagVisible, .button = &kButtonSettings},
    ControlRecord{.identity = kHidden, .kind = ControlKind::PictureBox, .name = "hidden", .left = 0, .top = 80,
                  .width = 50, .height = 20, .flags = 0, .pictureBox = &kBoxSettings},
    ControlRecord{.identity = kSuperMenu, .kind = ControlKind::SuperMenu, .name = "super", .left = 100,
                  .top = 80, .width = 24, .height = 32, .flags = kFlagVisible},
    MenuItemRecord{.identity = kRoot, .level = 0, .flags = kMenuFlagHidden, .caption = "root"},
    MenuItemRecord{.identity = kSeparator, .level = 1, .caption = "-"},
    MenuItemRecord{.identity = kFirst, .level = 1, .caption = "first", .handler = &kAnyHandler},
    MenuItemRecord{.identity = kSub, .level = 1, .caption = "sub"},
    MenuItemRecord{.identity = kInner, .level = 2, .caption = "inner", .handler = &kAnyHandler},
    MenuItemRecord{.identity = kPlain, .level = 1, .caption = "plain"},
    ControlRecord{.identity = kUnderlay, .kind = ControlKind::PictureBox, .name = "underlay", .left = 0,
                  .top = 60, .width = 200, .height = 60, .flags = kFlagVisible, .pictureBox = &kPlainBoxSettings},
};
// Ties the panel records to kPanel.window.
constexpr WindowDefinition kPanelDefinition{kPanel.window, kPanelRecords};

constexpr WindowSettings kDialogSettings{{6, 0, 1, kDefaultColour}, assets::ExitPanelImage, Bytes{}, Bytes{},
                                         "对话", ""};
// Opens at 5000, 5000 and has one button that raises the same click binding as the panel's button.
constexpr Record kDialogRecords[] = {
    ControlRecord{.identity = kDialog.record, .kind = ControlKind::Window, .left = 5000, .top = 5000,
                  .width = 120, .height = 80, .flags = kFlagVisible, .window = &kDialogSettings},
    ControlRecord{.identity = kDialogButton, .kind = ControlKind::GraphicButton, .name = "ok", .left = 10,
                  .top = 10, .width = 37, .height = 37, .flags = kFlagVisible, .events = kClickBinding,
                  .button = &kButtonSettings},
};
constexpr WindowDefinition kDialogDefinition{kDialog.window, kDialogRecords};

constexpr WindowSettings kUnshownSettings{{6, 0, 1, kDefaultColour}, Bytes{}, Bytes{}, Bytes{}, "", ""};
// Has only the window record, with flags 0, so nothing is marked visible.
constexpr Record kUnshownRecords[] = {
    ControlRecord{.identity = kUnshown.record, .kind = ControlKind::Window, .left = 0, .top = 0, .width = 50,
                  .height = 40, .flags = 0, .window = &kUnshownSettings},
};
constexpr WindowDefinition kUnshownDefinition{kUnshown.window, kUnshownRecords};

}  // namespace

// Each accessor returns the static constant itself, so every call yields the same address, which
// is what Register compares.
const WindowDefinition& Panel() { return kPanelDefinition; }
const WindowDefinition& Dialog() { return kDialogDefinition; }
const WindowDefinition& Unshown() { return kUnshownDefinition; }

// The lookup compares pointers, so a second call finds all three and adds nothing. For example,
// ControlEvents::SetUp calls this before each test without the list growing.
void Register() {
    for (const WindowDefinition* definition : {&Panel(), &Dialog(), &Unshown()})
        if (std::find(Definitions().begin(), Definitions().end(), definition) == Definitions().end())
            Definitions().push_back(definition);
}

}  // namespace mv::test::fixture
