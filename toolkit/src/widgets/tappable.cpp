/*
 * Turns pointer and key events into taps and tells a control's builder how the control should
 * look. The state tracks hover and press, reads focus from its node, and passes them to the
 * builder as an Interaction, which gives a colour through overlay or StateLayerBox. An unset onTap
 * means disabled; the handlers look it up in the current view when the event arrives, not when
 * they were made.
 */
#include "toolkit/src/widgets/tappable.h"

#include "toolkit/src/core/paint.h"
#include "toolkit/src/core/pointer_listener.h"
#include "toolkit/src/theme/theme_data.h"
#include "toolkit/src/widgets/decorated_box.h"

namespace toolkit {

Color Interaction::overlay(Color content) const {
  if (!enabled) return Color();
  double opacity = 0;
  // Only one state counts, tested in this order: a control both hovered and pressed gets the
  // pressed opacity, not a sum.
  if (pressed) {
    opacity = state_layer::kPressed;
  } else if (focused) {
    opacity = state_layer::kFocus;
  } else if (hovered) {
    opacity = state_layer::kHover;
  }
  return opacity > 0 ? content.withOpacity(opacity) : Color();
}

namespace {

bool isActivation(const KeyEvent& e) { return e.key == keys::kEnter || e.key == keys::kSpace; }

class TappableState final : public State<TappableView> {
 public:
  ViewPtr build(BuildContext&) override {
    const TappableProps& p = view().props();
    const bool enabled = static_cast<bool>(p.onTap);
    // A control disabled in the middle of a press must not come back looking pressed when it is
    // enabled again.
    if (!enabled) _pressed = false;
    Interaction state{enabled, _hovered, _pressed, enabled && _focus->hasFocus()};

    PointerHandlers h;
    h.onEnter = [this] { setState([this] { _hovered = true; }); };
    h.onExit = [this] { setState([this] { _hovered = false; }); };
    h.onDown = [this](const PointerEvent& e, Point) {
      if (e.button != 1 || !view().props().onTap) return false;
      setState([this] { _pressed = true; });
      _pressedAction = view().props().onTap;
      return true;
    };
    h.onUp = [this](const PointerEvent&, Point, bool inside) {
      setState([this] { _pressed = false; });
      // The handler may remove this control; copy it first.
      auto tap = view().props().onTap;
      // If a rebuild swapped action A for B during the press, A still runs when actionOfThePress
      // is set. If the control has no action by now, nothing runs.
      if (tap && view().props().actionOfThePress && _pressedAction) tap = _pressedAction;
      // Cleared before the call, since this state may be gone once the handler returns.
      _pressedAction = nullptr;
      if (inside && tap) tap();
    };
    FocusProps f;
    f.node = _focus;
    f.canFocus = enabled && p.focusable;
    f.onKey = [this](const KeyEvent& e) {
      auto tap = view().props().onTap;
      if (!tap || !isActivation(e)) return KeyResult::kIgnored;
      // The release of the key is reported as handled too, but doesn't tap.
      if (e.isDown()) tap();
      return KeyResult::kHandled;
    };
    f.child = p.builder(state);
    return PointerListener(std::move(h), Focus(std::move(f)));
  }

 private:
  std::shared_ptr<FocusNode> _focus = std::make_shared<FocusNode>();
  bool _hovered = false;
  bool _pressed = false;
  std::function<void()> _pressedAction;
};

}  // namespace

std::unique_ptr<StateBase> TappableView::createState() const {
  return std::make_unique<TappableState>();
}

ViewPtr Tappable(TappableProps props) { return make<TappableView>(std::move(props)); }

ViewPtr StateLayerBox(const BuildContext& context, const Interaction& state, Color fill,
                      Color content, float radius, ViewPtr child) {
  const Color layer = state.overlay(content);
  Color painted = fill;
  // A fully transparent fill has nothing to blend with, so the layer is painted as it is.
  if (layer.alpha() > 0) painted = fill.alpha() > 0 ? alphaBlend(layer, fill) : layer;
  BoxDecoration d;
  d.color = painted;
  d.radius = radius;
  if (state.focused) {
    d.borderColor = themeOf(context).colors.secondary;
    d.borderWidth = 2;
  }
  return DecoratedBox(d, std::move(child));
}

}  // namespace toolkit
