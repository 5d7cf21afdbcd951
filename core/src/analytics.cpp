/*
 * Builds the links to the maker's site and cuts the host name out of an address, by text work
 * alone. korvelTrackedUrl copies its address as it stands but passes each tracking value through
 * korvelFormEncode, so an "&" or "=" inside a value cannot start a parameter of its own.
 */
#include "core/src/analytics.h"

namespace korvel {

std::string korvelFeedbackUrl(std::string_view website, KorvelLocale locale) {
  while (!website.empty() && website.back() == '/') website.remove_suffix(1);
  std::string url(website);
  const std::string_view code = korvelLocaleName(locale);
  if (locale != KorvelLocale::en && !code.empty()) url.append("/").append(code);
  url.append("/feedback/");
  return url;
}

std::string korvelTrackedUrl(std::string_view url, std::string_view medium, std::string_view id,
                             std::string_view version) {
  std::string out(url);
  out.append(url.find('?') == std::string_view::npos ? "?" : "&");
  out.append("utm_source=").append(korvelFormEncode(id));
  out.append("&utm_medium=").append(korvelFormEncode(medium));
  out.append("&utm_campaign=").append(korvelFormEncode("v" + std::string(version)));
  return out;
}

std::string korvelFormEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // Unsigned, so that a byte from 0x80 up gives a table index of 8 to 15 and not a negative one:
    // "é", bytes C3 A9, becomes "%C3%A9".
    const auto byte = static_cast<unsigned char>(c);
    const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                            (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' ||
                            byte == '_' || byte == '~';
    if (unreserved) {
      out.push_back(c);
    } else if (byte == ' ') {
      out.push_back('+');
    } else {
      out.push_back('%');
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 0x0F]);
    }
  }
  return out;
}

std::string_view korvelSiteHost(std::string_view url) {
  if (const auto scheme = url.find("://"); scheme != std::string_view::npos) {
    url.remove_prefix(scheme + 3);
  }
  // Cut before the searches below, so that an "@" or ":" in the path or query is not taken for
  // user information or a port.
  url = url.substr(0, url.find_first_of("/?#"));
  if (const auto at = url.rfind('@'); at != std::string_view::npos) url.remove_prefix(at + 1);
  // A bracketed IPv6 literal keeps its colons; otherwise a colon starts the port.
  if (!url.empty() && url.front() == '[') {
    const auto close = url.find(']');
    return close == std::string_view::npos ? url : url.substr(0, close + 1);
  }
  return url.substr(0, url.find(':'));
}

}  // namespace korvel
