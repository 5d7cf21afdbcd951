#include "toolkit/src/widgets/animated_color_box.h"

#include <algorithm>

#include "toolkit/src/core/app.h"
#include "toolkit/src/core/paint.h"
#include "toolkit/src/engine/canvas.h"
#include "toolkit/src/widgets/decorated_box.h"

namespace toolkit {

double animationProgress(std::int64_t start, std::int64_t now, std::chrono::milliseconds duration) {
  const auto micros = static_cast<double>(duration.count()) * 1000.0;
  if (micros <= 0) return 1;
  return std::clamp(static_cast<double>(now - start) / micros, 0.0, 1.0);
}

namespace {

class AnimatedColorBoxElement final : public RenderElement {
 public:
  // The colour at the frame being drawn.
  Color current() const {
    return lerpColor(from_, to_, animationProgress(start_, app().frameTimeMicros(), duration()));
  }

  void paint(PaintContext& context, Point origin) override {
    paintOrigin_ = origin;
    context.canvas.beginGroup(paintGroup());
    RenderElement::paint(context, origin);
    context.canvas.endGroup();
    // Steps keep coming until the colour has arrived.
    if (animationProgress(start_, app().frameTimeMicros(), duration()) < 1) {
      requestAnimationFrame();
    }
  }
  void animationTick() override { markNeedsPaint(); }

 protected:
  void onMount() override {
    from_ = to_ = props().color;
    RenderElement::onMount();
  }
  void onUpdate(const ViewPtr& old) override {
    const auto& previous = static_cast<const AnimatedColorBoxView&>(*old).props();
    if (props().color != to_) {
      const std::int64_t now = app().frameTimeMicros();
      from_ = lerpColor(from_, to_, animationProgress(start_, now, previous.duration));
      to_ = props().color;
      start_ = now;
    }
    RenderElement::onUpdate(old);
  }

 private:
  const AnimatedColorBoxProps& props() const {
    return static_cast<const AnimatedColorBoxView&>(view()).props();
  }
  std::chrono::milliseconds duration() const { return props().duration; }

  Color from_;
  Color to_;
  std::int64_t start_ = 0;
};

BoxDecoration decorationOf(const AnimatedColorBoxProps& p, Color color) {
  return {.color = color,
          .radius = p.radius,
          .borderColor = p.borderColor,
          .borderWidth = p.borderWidth};
}

}  // namespace

std::unique_ptr<Element> AnimatedColorBoxView::createElement() const {
  return std::make_unique<AnimatedColorBoxElement>();
}

void AnimatedColorBoxView::paint(RenderElement& self, PaintContext& context, Point origin) const {
  const Color color = static_cast<const AnimatedColorBoxElement&>(self).current();
  DecoratedBoxView(decorationOf(props_, color), nullptr).paint(self, context, origin);
}

bool AnimatedColorBoxView::hitTestSelf(const RenderElement& self, Point) const {
  return static_cast<const AnimatedColorBoxElement&>(self).current().alpha() > 0;
}

ViewPtr AnimatedColorBox(AnimatedColorBoxProps props) {
  return make<AnimatedColorBoxView>(std::move(props));
}

}  // namespace toolkit
