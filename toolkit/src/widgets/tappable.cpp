#include "toolkit/src/widgets/tappable.h"

#include "toolkit/src/core/paint.h"
#include "toolkit/src/core/pointer_listener.h"
#include "toolkit/src/theme/theme_data.h"
#include "toolkit/src/widgets/decorated_box.h"

namespace toolkit {

Color Interaction::overlay(Color content) const {
  if (!enabled) return Color();
  double opacity = 0;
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
    if (!enabled) pressed_ = false;
    Interaction state{enabled, hovered_, pressed_, enabled && focus_->hasFocus()};

    PointerHandlers h;
    h.onEnter = [this] { setState([this] { hovered_ = true; }); };
    h.onExit = [this] { setState([this] { hovered_ = false; }); };
    h.onDown = [this](const PointerEvent& e, Point) {
      if (e.button != 1 || !view().props().onTap) return false;
      setState([this] { pressed_ = true; });
      pressedAction_ = view().props().onTap;
      return true;
    };
    h.onUp = [this](const PointerEvent&, Point, bool inside) {
      setState([this] { pressed_ = false; });
      // The handler may remove this control; copy it first.
      auto tap = view().props().onTap;
      if (tap && view().props().actionOfThePress && pressedAction_) tap = pressedAction_;
      pressedAction_ = nullptr;
      if (inside && tap) tap();
    };
    FocusProps f;
    f.node = focus_;
    f.canFocus = enabled && p.focusable;
    f.onKey = [this](const KeyEvent& e) {
      auto tap = view().props().onTap;
      if (!tap || !isActivation(e)) return KeyResult::kIgnored;
      if (e.isDown()) tap();
      return KeyResult::kHandled;
    };
    f.child = p.builder(state);
    return PointerListener(std::move(h), Focus(std::move(f)));
  }

 private:
  std::shared_ptr<FocusNode> focus_ = std::make_shared<FocusNode>();
  bool hovered_ = false;
  bool pressed_ = false;
  std::function<void()> pressedAction_;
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
