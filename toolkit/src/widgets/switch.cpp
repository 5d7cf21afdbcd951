/*
 * Draws a two-state switch and reports the opposite value when tapped. Switch wraps a painter in
 * Tappable, whose builder receives the current interaction state and makes a new painter from it.
 * The value isn't stored as state here: the caller has to pass the new one in after onChanged for
 * the thumb to move.
 */
#include "toolkit/src/widgets/switch.h"

#include "toolkit/src/engine/canvas.h"
#include "toolkit/src/theme/theme_data.h"
#include "toolkit/src/widgets/tappable.h"

namespace toolkit {

namespace {

class SwitchPainter final : public RenderView {
 public:
  SwitchPainter(bool value, Interaction state) : _value(value), _state(state) {}

  Size layout(RenderElement&, const Constraints& c) const override { return c.constrain({52, 32}); }

  void paint(RenderElement& self, PaintContext& context, Point origin) const override {
    const ThemeData& theme = themeOf(self);
    const ColorScheme& cs = theme.colors;
    // Centres the track vertically when the constraints force another height: in a box 48 tall it
    // starts 8 down.
    const Rect track{origin.x, origin.y + (self.size().height - 32) / 2, 52, 32};
    Color trackFill = _value ? cs.primary : cs.surfaceContainerHighest;
    Color thumb = _value ? cs.onPrimary : cs.outline;
    Color outline = cs.outline;
    if (!_state.enabled) {
      trackFill =
          _value ? cs.onSurface.withOpacity(0.12) : cs.surfaceContainerHighest.withOpacity(0.12);
      thumb = _value ? cs.surface : cs.onSurface.withOpacity(0.38);
      outline = cs.onSurface.withOpacity(0.12);
    }
    Canvas& canvas = context.canvas;
    canvas.fillRoundedRect(track, Radii::all(16), Paint::solid(trackFill));
    if (!_value) canvas.border(track, Radii::all(16), 2, Paint::solid(outline));
    // The thumb's centre stays 16 from the track's end: with the track at x 0 that is 16 when off
    // and 36 when on.
    const float cx = _value ? track.right() - 16 : track.x + 16;
    const float cy = track.y + 16;
    // The state layer: a 40 circle around the thumb in the thumb's own role colour.
    const Color layer = _state.overlay(_value ? cs.primary : cs.onSurface);
    if (layer.alpha() > 0) canvas.fillOval({cx - 20, cy - 20, 40, 40}, Paint::solid(layer));
    // Pressed is tested first, so a held thumb is 28 across whether the switch is on or off.
    const float d = _state.pressed ? 28.f : _value ? 24.f : 16.f;
    canvas.fillOval({cx - d / 2, cy - d / 2, d, d}, Paint::solid(thumb));
    if (_state.focused) {
      // The ring lies 3 outside the track, so its radius is 16 + 3 = 19 to keep the curves
      // parallel.
      canvas.border(track.inflate(3), Radii::all(19), 2, Paint::solid(cs.secondary));
    }
  }

 private:
  bool _value;
  Interaction _state;
};

}  // namespace

ViewPtr Switch(const SwitchProps& props) {
  std::function<void()> onTap;
  // Left empty without onChanged, which Tappable takes as disabled. The props are captured by
  // value because the tap comes after this call has returned.
  if (props.onChanged) onTap = [props] { props.onChanged(!props.value); };
  const bool value = props.value;
  return Tappable(
      {.onTap = std::move(onTap),
       .builder = [value](const Interaction& s) { return make<SwitchPainter>(value, s); },
       .focusable = props.focusable});
}

}  // namespace toolkit
