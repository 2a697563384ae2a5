// The command-menu entries that open one of the publisher's addresses in the
// system's web browser: the click sound, then the address, nothing else.
#pragma once

#include "host/definition.h"

namespace mv {

void OpenHomePage(Host& host);
void OpenForumPage(Host& host);
void OpenFeedbackPage(Host& host);
void OpenTencentWeiboPage(Host& host);
void OpenSinaWeiboPage(Host& host);
void OpenContactLink(Host& host);
void OpenDownloadPage(Host& host);

inline constexpr Handler kOpenHomePage{.name = "OpenHomePage", .plain = &OpenHomePage};
inline constexpr Handler kOpenForumPage{.name = "OpenForumPage", .plain = &OpenForumPage};
inline constexpr Handler kOpenFeedbackPage{.name = "OpenFeedbackPage", .plain = &OpenFeedbackPage};
inline constexpr Handler kOpenTencentWeiboPage{.name = "OpenTencentWeiboPage", .plain = &OpenTencentWeiboPage};
inline constexpr Handler kOpenSinaWeiboPage{.name = "OpenSinaWeiboPage", .plain = &OpenSinaWeiboPage};
inline constexpr Handler kOpenContactLink{.name = "OpenContactLink", .plain = &OpenContactLink};
inline constexpr Handler kOpenDownloadPage{.name = "OpenDownloadPage", .plain = &OpenDownloadPage};

}  // namespace mv
