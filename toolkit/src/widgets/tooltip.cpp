/*
 * Shows a message in the overlay after the pointer has stayed over the child for a while. Entering
 * starts a one-shot timer, and the timer inserts an overlay entry. Leaving, pressing, scrolling
 * and disposal share one hide method, which undoes whichever of the two stages was reached.
 */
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
    h.onEnter = [this] { _schedule(); };
    h.onExit = [this] { _hide(); };
    h.onDownObserve = [this](const PointerEvent&, Point) { _hide(); };
    h.onWheel = [this](const PointerEvent&) {
      _hide();
      return false;
    };
    return PointerListener(std::move(h), view().props().child);
  }

  // The timer's callback holds a plain pointer to this state, so a pending one has to be cancelled
  // before the state goes.
  void dispose() override { _hide(); }

 private:
  void _schedule() {
    // Entering again while the bubble is waiting or showing neither restarts the delay nor adds a
    // second entry.
    if (_entry || _timer.isActive()) return;
    _timer = Timer::once(context().app().engine(), kTooltipDelay, [this] { _show(); });
  }

  void _show() {
    OverlayState* overlay = overlayOf(context());
    // Nothing is inserted in these cases, so _entry stays null and _hide has nothing to remove.
    if (!overlay || view().props().message.empty()) return;
    // Measured once, when the bubble appears; it doesn't follow the child if that moves later.
    const Rect anchor = context().globalRect();
    std::weak_ptr<StateBase> weak = weakSelf();
    // The overlay may build this entry after the state has gone, hence the weak reference. The
    // message is read on each build, so a changed text is picked up.
    _entry = overlay->insert([weak, anchor](BuildContext& c) -> ViewPtr {
      auto self = std::static_pointer_cast<TooltipState>(weak.lock());
      if (!self) return nullptr;
      // The bubble ignores the pointer so that it can't take the hover from the child and so hide
      // itself.
      return IgnorePointer(
          Anchored(anchor, Placement::kBelowCentered, 4, TooltipBubble(c, self->_message())));
    });
  }

  void _hide() {
    _timer.cancel();
    if (_entry) {
      _entry->remove();
      _entry.reset();
    }
  }

  const std::string& _message() const { return view().props().message; }

  Timer _timer;
  std::shared_ptr<OverlayEntry> _entry;
};

}  // namespace

std::unique_ptr<StateBase> TooltipView::createState() const {
  return std::make_unique<TooltipState>();
}

ViewPtr Tooltip(std::string message, ViewPtr child) {
  return make<TooltipView>(TooltipProps{std::move(message), std::move(child)});
}

// The bubble is at least 24 tall, so a short message doesn't make it too flat; longer text can
// grow past that.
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
