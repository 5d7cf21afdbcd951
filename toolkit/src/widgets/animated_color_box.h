#pragma once

#include <chrono>

#include "toolkit/src/color/color.h"
#include "toolkit/src/core/view_kinds.h"

namespace toolkit {

struct AnimatedColorBoxProps {
  Color color{};
  std::chrono::milliseconds duration{200};
  float radius = 0;
  Color borderColor{};
  float borderWidth = 0;
  ViewPtr child{};
};

// A decorated box whose fill moves linearly from the colour it shows to a new one over
// `duration` whenever the colour changes. Each step of the move only repaints the box, as a
// retained group: nothing is rebuilt or laid out, and nothing else is drawn.
class AnimatedColorBoxView final : public RenderView {
 public:
  explicit AnimatedColorBoxView(AnimatedColorBoxProps props)
      : RenderView(props.child ? std::vector<ViewPtr>{props.child} : std::vector<ViewPtr>{}),
        _props(std::move(props)) {}
  const AnimatedColorBoxProps& props() const { return _props; }
  std::unique_ptr<Element> createElement() const override;
  void paint(RenderElement& self, PaintContext& context, Point origin) const override;
  bool hitTestSelf(const RenderElement& self, Point local) const override;

 private:
  AnimatedColorBoxProps _props;
};

ViewPtr AnimatedColorBox(AnimatedColorBoxProps props);

// Linear progress of an animation started at `start` (engine micros), 0 to 1.
double animationProgress(std::int64_t start, std::int64_t now, std::chrono::milliseconds duration);

}  // namespace toolkit
