/*
 * Builds the root of the tree: it chooses the light or dark theme, fades to it from the previous
 * one, resolves the locale and wraps the home view in the values its descendants inherit. The
 * state keeps both ends of the fade and its start time. Each build samples the fade at the current
 * frame time and asks for another frame until it is over.
 */
#include "toolkit/src/app/app_view.h"

#include "toolkit/src/core/app.h"
#include "toolkit/src/engine/engine.h"
#include "toolkit/src/widgets/animated_color_box.h"
#include "toolkit/src/widgets/decorated_box.h"
#include "toolkit/src/widgets/icon.h"
#include "toolkit/src/widgets/overlay.h"
#include "toolkit/src/widgets/text.h"

namespace toolkit {

// An equal locale wins over one that shares only the language, whatever their order, hence two
// passes. With an empty list, a request for "de" gives "en".
Locale resolveLocale(const Locale& requested, const std::vector<Locale>& supported) {
  if (supported.empty()) return requested.languageCode == "en" ? requested : Locale{"en"};
  for (const auto& l : supported) {
    if (l == requested) return l;
  }
  for (const auto& l : supported) {
    if (l.languageCode == requested.languageCode) return l;
  }
  return supported.front();
}

namespace {

class AppViewState final : public State<AppView> {
 public:
  ViewPtr build(BuildContext& context) override {
    const AppViewProps& p = view().props();
    const bool dark = p.themeMode == ThemeMode::dark ||
                      (p.themeMode == ThemeMode::system && context.app().engine().platformIsDark());
    const ThemeData& target = dark ? p.darkTheme : p.lightTheme;
    const std::int64_t now = context.app().frameTimeMicros();
    if (!_started) {
      // Both ends start equal, so the first build shows its theme without a fade.
      _from = _to = target;
      _started = true;
    } else if (!(target == _to)) {
      // Changing theme in mid-fade continues from the blended colours on screen. This must come
      // before _to and _start are replaced, as _current reads them.
      _from = _current(now);
      _to = target;
      _start = now;
    }
    const double t = animationProgress(_start, now, p.themeAnimationDuration);
    if (t < 1) context.requestAnimationFrame();
    ThemeData theme = _current(now);
    const Locale locale = resolveLocale(p.locale, p.supportedLocales);

    // Popups and dialogs live in the overlay, so the defaults go around it.
    ViewPtr content = Inherit<IconColor>(
        {theme.colors.onSurfaceVariant},
        DefaultTextStyle(theme.text.bodyMedium,
                         DecoratedBox({.color = theme.colors.surface}, Overlay(p.home))));
    content = Inherit<TextLocale>({locale.tag()}, std::move(content));
    content = Inherit<Locale>(locale, std::move(content));
    content = Inherit<AppTitle>({p.title}, std::move(content));
    // The theme is moved only here, since the lines above still read it.
    return Inherit<ThemeData>(std::move(theme), std::move(content));
  }

 private:
  ThemeData _current(std::int64_t now) const {
    const double t = animationProgress(_start, now, view().props().themeAnimationDuration);
    return t >= 1 ? _to : lerpTheme(_from, _to, t);
  }

  bool _started = false;
  ThemeData _from;
  ThemeData _to;
  std::int64_t _start = 0;
};

}  // namespace

std::unique_ptr<StateBase> AppView::createState() const { return std::make_unique<AppViewState>(); }

ViewPtr Application(AppViewProps props) { return make<AppView>(std::move(props)); }

}  // namespace toolkit
