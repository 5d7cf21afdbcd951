#pragma once

#include <string>
#include <string_view>

#include "core/src/app/app_providers.h"
#include "core/src/app/korvel_locale.h"
#include "toolkit/src/core/view_kinds.h"

namespace korvel {

// A language's own name for itself ("Deutsch", "日本語"); the code when there is none.
std::string_view languageDisplayName(KorvelLocale locale);

// The maker's page frame around a tool's screen: a header with the mark, the tool's name and
// version, the theme, language and more-menu buttons; the content; the footer. Rebuilt when
// the record, the theme mode, the language or the shell texts change.
class KorvelShellView final : public toolkit::ComposedView {
 public:
  explicit KorvelShellView(toolkit::ViewPtr content) : _content(std::move(content)) {}
  toolkit::ViewPtr build(toolkit::BuildContext& context) const override;

 private:
  toolkit::ViewPtr _content;
};

toolkit::ViewPtr KorvelShell(toolkit::ViewPtr content);

// The footer strip: "<company> — <tagline> · <feedback label>" after a mail icon; the whole
// strip opens `url`, and its tooltip shows that address in full.
struct FooterBarProps {
  AppSpec spec;
  std::string tagline;
  std::string feedbackLabel;
  std::string url;
};
toolkit::ViewPtr FooterBar(FooterBarProps props);

// The footer's height in logical pixels.
inline constexpr float kFooterHeight = 30;

}  // namespace korvel
