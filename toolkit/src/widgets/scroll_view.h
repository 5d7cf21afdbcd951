#pragma once

#include <functional>

#include "toolkit/src/core/geometry.h"
#include "toolkit/src/core/view_kinds.h"

namespace toolkit {

struct ScrollViewProps {
  ViewPtr child{};
  EdgeInsets padding{};
  // Logical pixels per wheel unit the engine reports.
  float wheelStep = 1;
};

// Told of the offset of the scroll views below whenever it changes (a page's header bar uses it
// to show that content lies underneath).
struct ScrollObserver {
  std::function<void(float offset)> onOffset;
};

// A vertically scrolling area: the child is as tall as it likes; the wheel and the scroll bar
// (dragged or clicked) move it.
class ScrollViewView final : public StatefulView {
 public:
  explicit ScrollViewView(ScrollViewProps props) : _props(std::move(props)) {}
  const ScrollViewProps& props() const { return _props; }
  std::unique_ptr<StateBase> createState() const override;

 private:
  ScrollViewProps _props;
};

ViewPtr ScrollView(ScrollViewProps props);

}  // namespace toolkit
