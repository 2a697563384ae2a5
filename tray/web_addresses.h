// Every address the web commands open, joined at compile time from the build
// settings. A bare host has no closing "/".
#pragma once

#include <string_view>

#include "tray/build_settings.h"

namespace mv::web {

inline constexpr std::string_view kHomePage = "http://" MV_MAIN_HOST;
inline constexpr std::string_view kForumPage = "http://" MV_FORUM_HOST;
inline constexpr std::string_view kFeedbackPage = "http://" MV_FORUM_HOST "/Pellixthread-331-1-1.html";
inline constexpr std::string_view kTencentWeiboPage = "http://" MV_MAIN_HOST "/Brasko/weibo/qq.asp";
inline constexpr std::string_view kSinaWeiboPage = "http://" MV_MAIN_HOST "/Brasko/weibo/sina.asp";
inline constexpr std::string_view kContactLink =
    "http://" MV_MESSAGING_HOST "/msgrd?v=3&uin=" MV_CONTACT_ACCOUNT "&site=qq&menu=yes";
inline constexpr std::string_view kDownloadPage = "http://" MV_DOWNLOAD_HOST;

// Start addresses of the two browser panes.
inline constexpr std::string_view kMainPaneStart = "http://" MV_MAIN_HOST "/Brasko/ship.asp";
inline constexpr std::string_view kUpdatePaneStart = "http://" MV_MAIN_HOST "/Brasko/gengxin/updade1.2.html";

}  // namespace mv::web
