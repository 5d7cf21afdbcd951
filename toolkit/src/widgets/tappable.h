#pragma once

#include <functional>
#include <memory>

#include "toolkit/src/color/color.h"
#include "toolkit/src/core/focus.h"
#include "toolkit/src/core/view_kinds.h"

namespace toolkit {

// What a clickable area looks like right now.
struct Interaction {
  bool enabled = true;
  bool hovered = false;
  bool pressed = false;
  bool focused = false;

  // The design system's state layer: `content` at the opacity of the strongest state.
  Color overlay(Color content) const;
};

struct TappableProps {
  // Unset: disabled. Called on a left click released over the area, or Enter / Space while it
  // has the keyboard focus.
  std::function<void()> onTap{};
  std::function<ViewPtr(const Interaction&)> builder{};
  // Whether Tab stops here. A click never moves focus.
  bool focusable = true;
  // A click runs the action the control had when the press began: what the person pressed, even
  // if a rebuild during the press gave this place of the tree another action (the content moved
  // under a still pointer).
  bool actionOfThePress = false;
};

// The behaviour shared by every clickable control: hover and press tracking, activation by
// mouse and keyboard, and a focus node.
class TappableView final : public StatefulView {
 public:
  explicit TappableView(TappableProps props) : _props(std::move(props)) {}
  const TappableProps& props() const { return _props; }
  std::unique_ptr<StateBase> createState() const override;

 private:
  TappableProps _props;
};

ViewPtr Tappable(TappableProps props);

// A box painted with a colour and the state layer, clipped to its rounded shape, with a focus
// ring while it has the keyboard focus.
ViewPtr StateLayerBox(const BuildContext& context, const Interaction& state, Color fill,
                      Color content, float radius, ViewPtr child);

}  // namespace toolkit
