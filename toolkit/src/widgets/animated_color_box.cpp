#include "toolkit/src/widgets/animated_color_box.h"

#include <algorithm>

#include "toolkit/src/core/app.h"
#include "toolkit/src/core/paint.h"
#include "toolkit/src/widgets/decorated_box.h"

namespace toolkit {

double animationProgress(std::int64_t start, std::int64_t now, std::chrono::milliseconds duration) {
  const auto micros = static_cast<double>(duration.count()) * 1000.0;
  if (micros <= 0) return 1;
  return std::clamp(static_cast<double>(now - start) / micros, 0.0, 1.0);
}

namespace {

class AnimatedColorBoxState final : public State<AnimatedColorBoxView> {
 public:
  void initState() override { from_ = to_ = view().props().color; }

  ViewPtr build(BuildContext& context) override {
    const auto& p = view().props();
    const std::int64_t now = context.app().frameTimeMicros();
    if (p.color != to_) {
      from_ = current(now);
      to_ = p.color;
      start_ = now;
    }
    const double t = animationProgress(start_, now, p.duration);
    // Keep frames coming until the colour has arrived.
    if (t < 1) context.requestAnimationFrame();
    return DecoratedBox({.color = current(now),
                         .radius = p.radius,
                         .borderColor = p.borderColor,
                         .borderWidth = p.borderWidth},
                        p.child);
  }

 private:
  Color current(std::int64_t now) const {
    return lerpColor(from_, to_, animationProgress(start_, now, view().props().duration));
  }

  Color from_;
  Color to_;
  std::int64_t start_ = 0;
};

}  // namespace

std::unique_ptr<StateBase> AnimatedColorBoxView::createState() const {
  return std::make_unique<AnimatedColorBoxState>();
}

ViewPtr AnimatedColorBox(AnimatedColorBoxProps props) {
  return make<AnimatedColorBoxView>(std::move(props));
}

}  // namespace toolkit
