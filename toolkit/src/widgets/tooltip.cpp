#include "toolkit/src/widgets/tooltip.h"

#include "toolkit/src/core/app.h"
#include "toolkit/src/core/pointer_listener.h"
#include "toolkit/src/engine/timer.h"
#include "toolkit/src/theme/theme_data.h"
#include "toolkit/src/widgets/decorated_box.h"
#include "toolkit/src/widgets/overlay.h"
#include "toolkit/src/widgets/padding.h"
#include "toolkit/src/widgets/sized_box.h"
#include "toolkit/src/widgets/text.h"

namespace toolkit {

namespace {

class TooltipState final : public State<TooltipView> {
 public:
  ViewPtr build(BuildContext&) override {
    PointerHandlers h;
    // In the hit path over its whole area, so that hover is seen even over empty parts.
    h.opaque = true;
    h.onEnter = [this] { schedule(); };
    h.onExit = [this] { hide(); };
    h.onDownObserve = [this](const PointerEvent&, Point) { hide(); };
    h.onWheel = [this](const PointerEvent&) {
      hide();
      return false;
    };
    return PointerListener(std::move(h), view().props().child);
  }

  void dispose() override { hide(); }

 private:
  void schedule() {
    if (entry_ || timer_.isActive()) return;
    timer_ = Timer::once(context().app().engine(), kTooltipDelay, [this] { show(); });
  }

  void show() {
    OverlayState* overlay = overlayOf(context());
    if (!overlay || view().props().message.empty()) return;
    const Rect anchor = context().globalRect();
    std::weak_ptr<StateBase> weak = weakSelf();
    entry_ = overlay->insert([weak, anchor](BuildContext& c) -> ViewPtr {
      auto self = std::static_pointer_cast<TooltipState>(weak.lock());
      if (!self) return nullptr;
      return IgnorePointer(
          Anchored(anchor, Placement::kBelowCentered, 4, TooltipBubble(c, self->message())));
    });
  }

  void hide() {
    timer_.cancel();
    if (entry_) {
      entry_->remove();
      entry_.reset();
    }
  }

  const std::string& message() const { return view().props().message; }

  Timer timer_;
  std::shared_ptr<OverlayEntry> entry_;
};

}  // namespace

std::unique_ptr<StateBase> TooltipView::createState() const {
  return std::make_unique<TooltipState>();
}

ViewPtr Tooltip(std::string message, ViewPtr child) {
  return make<TooltipView>(TooltipProps{std::move(message), std::move(child)});
}

ViewPtr TooltipBubble(const BuildContext& context, const std::string& message) {
  const ThemeData& theme = themeOf(context);
  return DecoratedBox(
      {.color = theme.colors.inverseSurface, .radius = 4},
      ConstrainedBox(
          {0, kInfinity, 24, kInfinity},
          Padding(EdgeInsets::symmetric(8, 4),
                  Text(message, theme.text.bodySmall.withColor(theme.colors.inverseOnSurface)))));
}

}  // namespace toolkit
