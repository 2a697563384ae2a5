/*
 * Each web command plays the click sound and then asks the host to open one fixed address; the
 * seven public functions differ only in which web_addresses.h constant they hand to the shared
 * helper.
 */
#include "tray/web_links.h"

#include <string_view>

#include "assets/assets.h"
#include "tray/web_addresses.h"

namespace mv {

namespace {

void OpenWebLink(Host& host, std::string_view address) {
    PlayClickSound(host);
    host.OpenUrl(address);
}

}  // namespace

void OpenHomePage(Host& host) { OpenWebLink(host, web::kHomePage); }
void OpenForumPage(Host& host) { OpenWebLink(host, web::kForumPage); }
void OpenFeedbackPage(Host& host) { OpenWebLink(host, web::kFeedbackPage); }
void OpenTencentWeiboPage(Host& host) { OpenWebLink(host, web::kTencentWeiboPage); }
void OpenSinaWeiboPage(Host& host) { OpenWebLink(host, web::kSinaWeiboPage); }
void OpenContactLink(Host& host) { OpenWebLink(host, web::kContactLink); }
void OpenDownloadPage(Host& host) { OpenWebLink(host, web::kDownloadPage); }

}  // namespace mv
