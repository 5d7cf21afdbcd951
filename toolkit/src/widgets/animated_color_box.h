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
// `duration` whenever the colour changes.
class AnimatedColorBoxView final : public StatefulView {
 public:
  explicit AnimatedColorBoxView(AnimatedColorBoxProps props) : props_(std::move(props)) {}
  const AnimatedColorBoxProps& props() const { return props_; }
  std::unique_ptr<StateBase> createState() const override;

 private:
  AnimatedColorBoxProps props_;
};

ViewPtr AnimatedColorBox(AnimatedColorBoxProps props);

// Linear progress of an animation started at `start` (engine micros), 0 to 1.
double animationProgress(std::int64_t start, std::int64_t now, std::chrono::milliseconds duration);

}  // namespace toolkit
