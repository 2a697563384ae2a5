// Small window definitions of the host tests' own, each record there to show
// one thing the builder must get right.
#pragma once

#include "host/definition.h"

namespace mv::test::fixture {

// Panel: 200 x 120 at (30, 40), colour 0x00336699, OrangeArrowPointer.
//  - kButton (20, 3) 37 x 37, stored before its parent kBox;
//  - kBox (10, 10) 250 x 60: wider than the window; pink, FooterImage;
//  - kBare (150, -20) 40 x 30: a graphic button without settings, its top
//    20 rows above the window;
//  - kAbove (10, -40) 30 x 32: wholly above the window;
//  - kHidden (0, 80) 50 x 20: visible flag clear;
//  - kSuperMenu: flags 1, yet nothing shows;
//  - kUnderlay (0, 60) 200 x 60: default colour, overlapped by kBox in rows 60 to 69.
// Menu: kRoot (hidden, level 0) > "-", kFirst (handler), kSub > kInner
// (handler), kPlain (no handler).
inline constexpr ControlRef kPanel{0x52020001, 0x06020000};
inline constexpr ControlIdentity kButton = 0x16020010;
inline constexpr ControlIdentity kBox = 0x16020011;
inline constexpr ControlIdentity kBare = 0x16020012;
inline constexpr ControlIdentity kAbove = 0x16020013;
inline constexpr ControlIdentity kHidden = 0x16020014;
inline constexpr ControlIdentity kSuperMenu = 0x16020015;
inline constexpr ControlIdentity kUnderlay = 0x16020016;
inline constexpr ControlIdentity kRoot = 0x26020020;
inline constexpr ControlIdentity kSeparator = 0x26020021;
inline constexpr ControlIdentity kFirst = 0x26020022;
inline constexpr ControlIdentity kSub = 0x26020023;
inline constexpr ControlIdentity kInner = 0x26020024;
inline constexpr ControlIdentity kPlain = 0x26020025;
inline constexpr std::uint32_t kPanelColour = 0x00336699;
inline constexpr std::uint32_t kBoxColour = 0x00C080FF;

// Dialog: 120 x 80 stored at (5000, 5000), far off any screen; default
// colour; ExitPanelImage as background; one button kDialogButton (10, 10).
inline constexpr ControlRef kDialog{0x52020101, 0x06020100};
inline constexpr ControlIdentity kDialogButton = 0x16020110;

// Unshown: visible flag clear on the window itself.
inline constexpr ControlRef kUnshown{0x52020201, 0x06020200};

const WindowDefinition& Panel();
const WindowDefinition& Dialog();
const WindowDefinition& Unshown();

// Adds the three to the definitions the recording look-up finds.
void Register();

}  // namespace mv::test::fixture
