#pragma once

#include <string>
#include <string_view>

#include "core/src/app/korvel_locale.h"

namespace korvel {

// The maker's feedback page in `locale`, under `website` with its trailing slashes removed:
// website + "/feedback/" for English, website + "/<code>/feedback/" for the others.
std::string korvelFeedbackUrl(std::string_view website, KorvelLocale locale);

// `url` with the tracking query appended, telling the maker's site which tool (`id`), which place
// in the frame (`medium`: "footer" or "about") and which version ("v" + `version`) sent the
// visitor. Joined with "&" when `url` already has a "?", otherwise with "?".
std::string korvelTrackedUrl(std::string_view url, std::string_view medium, std::string_view id,
                             std::string_view version);

// `text` encoded as a form query component: its UTF-8 bytes, unreserved ASCII as is, a space as
// "+", every other byte as "%XX".
std::string korvelFormEncode(std::string_view text);

// The host name of an absolute address: "korvel.example" for "https://korvel.example/x/".
// Drops any user information and port.
std::string_view korvelSiteHost(std::string_view url);

}  // namespace korvel
