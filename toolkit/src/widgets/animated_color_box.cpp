/*
 * Moves a box's fill from one colour to another while it is being painted. The element keeps both
 * end colours and the start time, and the view's paint and hit test ask it for the blend at the
 * current frame time. Each paint requests another frame while progress is below 1, and the tick
 * marks the element for painting again, so the loop ends by itself once the colour has arrived.
 */
#include "toolkit/src/widgets/animated_color_box.h"

#include <algorithm>

#include "toolkit/src/core/app.h"
#include "toolkit/src/core/paint.h"
#include "toolkit/src/engine/canvas.h"
#include "toolkit/src/widgets/decorated_box.h"

namespace toolkit {

double animationProgress(std::int64_t start, std::int64_t now, std::chrono::milliseconds duration) {
  const auto micros = static_cast<double>(duration.count()) * 1000.0;
  // A duration of zero counts as finished, so the new colour shows at once and nothing is divided
  // by zero.
  if (micros <= 0) return 1;
  // 50,000 micros into a 200 ms move gives 50000 / 200000 = 0.25.
  return std::clamp(static_cast<double>(now - start) / micros, 0.0, 1.0);
}

namespace {

class AnimatedColorBoxElement final : public RenderElement {
 public:
  // The colour at the frame being drawn.
  Color current() const {
    return lerpColor(_from, _to, animationProgress(_start, app().frameTimeMicros(), _duration()));
  }

  void paint(PaintContext& context, Point origin) override {
    _paintOrigin = origin;
    context.canvas.beginGroup(paintGroup());
    RenderElement::paint(context, origin);
    context.canvas.endGroup();
    // Steps keep coming until the colour has arrived.
    if (animationProgress(_start, app().frameTimeMicros(), _duration()) < 1) {
      requestAnimationFrame();
    }
  }
  void animationTick() override { markNeedsPaint(); }

 protected:
  void onMount() override {
    // With both ends equal the first colour shows at rest, whatever progress the zero start time
    // gives.
    _from = _to = _props().color;
    RenderElement::onMount();
  }
  void onUpdate(const ViewPtr& old) override {
    const auto& previous = static_cast<const AnimatedColorBoxView&>(*old).props();
    // Compares with the target, not the colour on show, so an update that keeps the target lets a
    // running move go on.
    if (_props().color != _to) {
      const std::int64_t now = app().frameTimeMicros();
      // Restarts from the colour reached so far, measured with the old duration. This has to come
      // before `_to` and `_start` are overwritten.
      _from = lerpColor(_from, _to, animationProgress(_start, now, previous.duration));
      _to = _props().color;
      _start = now;
    }
    RenderElement::onUpdate(old);
  }

 private:
  const AnimatedColorBoxProps& _props() const {
    return static_cast<const AnimatedColorBoxView&>(view()).props();
  }
  std::chrono::milliseconds _duration() const { return _props().duration; }

  Color _from;
  Color _to;
  std::int64_t _start = 0;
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
  // The temporary view lends only its painting; the children drawn are those of `self`.
  DecoratedBoxView(decorationOf(_props, color), nullptr).paint(self, context, origin);
}

bool AnimatedColorBoxView::hitTestSelf(const RenderElement& self, Point) const {
  // Follows the blended colour, so a box fading in from transparent takes the pointer once its
  // alpha is above zero.
  return static_cast<const AnimatedColorBoxElement&>(self).current().alpha() > 0;
}

ViewPtr AnimatedColorBox(AnimatedColorBoxProps props) {
  return make<AnimatedColorBoxView>(std::move(props));
}

}  // namespace toolkit
