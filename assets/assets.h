// The client's built-in files, each the complete byte image of one file.
// Program constants (ClickSound, ExitSound, AppIcon) are handed to the host by
// handlers; everything else travels inside the window definitions.
#pragma once

#include "assets/embedded_assets.h"
#include "host/host.h"

namespace mv::assets {

// A graphic button's two pictures.
struct ButtonImages {
    Bytes normal;
    Bytes secondState;
};

inline constexpr Bytes ClickSound{mv_asset_ClickSound};
inline constexpr Bytes ExitSound{mv_asset_ExitSound};
inline constexpr Bytes StartupSound{mv_asset_StartupSound};

inline constexpr Bytes AppIcon{mv_asset_AppIcon};
inline constexpr Bytes StoredWindowIcon{mv_asset_StoredWindowIcon};

inline constexpr Bytes PaleArrowPointer{mv_asset_PaleArrowPointer};
inline constexpr Bytes OrangeArrowPointer{mv_asset_OrangeArrowPointer};
inline constexpr Bytes CloseBadgePointer{mv_asset_CloseBadgePointer};
inline constexpr Bytes MinimizeBadgePointer{mv_asset_MinimizeBadgePointer};
inline constexpr Bytes CancelBadgePointer{mv_asset_CancelBadgePointer};

inline constexpr Bytes TitleBannerImage{mv_asset_TitleBannerImage};
inline constexpr Bytes FooterImage{mv_asset_FooterImage};
inline constexpr Bytes AboutPanelImage{mv_asset_AboutPanelImage};
inline constexpr Bytes ExitPanelImage{mv_asset_ExitPanelImage};
inline constexpr Bytes UpdateHeaderImage{mv_asset_UpdateHeaderImage};

inline constexpr ButtonImages MinimizeButtonImages{mv_asset_MinimizeButtonImages_normal,
                                                   mv_asset_MinimizeButtonImages_second};
inline constexpr ButtonImages MainCloseButtonImages{mv_asset_MainCloseButtonImages_normal,
                                                    mv_asset_MainCloseButtonImages_second};
inline constexpr ButtonImages AboutCloseButtonImages{mv_asset_AboutCloseButtonImages_normal,
                                                     mv_asset_AboutCloseButtonImages_second};
inline constexpr ButtonImages ExitCloseButtonImages{mv_asset_ExitCloseButtonImages_normal,
                                                    mv_asset_ExitCloseButtonImages_second};
inline constexpr ButtonImages UpdateCloseButtonImages{mv_asset_UpdateCloseButtonImages_normal,
                                                      mv_asset_UpdateCloseButtonImages_second};
inline constexpr ButtonImages OkButtonImages{mv_asset_OkButtonImages_normal, mv_asset_OkButtonImages_second};
inline constexpr ButtonImages CancelButtonImages{mv_asset_CancelButtonImages_normal,
                                                 mv_asset_CancelButtonImages_second};

}  // namespace mv::assets

namespace mv {
// Starts ClickSound; the first step of every user command and of start-up.
void PlayClickSound(Host& host);
}  // namespace mv
