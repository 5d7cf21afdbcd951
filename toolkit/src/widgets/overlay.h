#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "toolkit/src/color/color.h"
#include "toolkit/src/core/focus.h"
#include "toolkit/src/core/view_kinds.h"

namespace toolkit {

class OverlayState;

// A layer above the application's content: a tooltip, a menu, a dialog. Its builder runs at
// every rebuild, in the overlay's context (so it sees the theme and texts in force).
class OverlayEntry {
 public:
  void remove();
  bool isShown() const { return _host != nullptr; }

 private:
  friend class OverlayState;
  std::function<ViewPtr(BuildContext&)> _builder;
  bool _modal = false;
  std::uint64_t _id = 0;
  OverlayState* _host = nullptr;
  std::weak_ptr<FocusNode> _previousFocus{};
};

class OverlayView final : public StatefulView {
 public:
  explicit OverlayView(ViewPtr child) : _child(std::move(child)) {}
  const ViewPtr& child() const { return _child; }
  std::unique_ptr<StateBase> createState() const override;

 private:
  ViewPtr _child{};
};

class OverlayState final : public State<OverlayView> {
 public:
  // A modal entry confines keys and Tab to itself; when it goes, focus returns to where it was.
  std::shared_ptr<OverlayEntry> insert(std::function<ViewPtr(BuildContext&)> builder,
                                       bool modal = false,
                                       std::shared_ptr<FocusNode> previousFocus = nullptr);
  void remove(OverlayEntry& entry);
  std::size_t entryCount() const { return _entries.size(); }

  ViewPtr build(BuildContext& context) override;
  void dispose() override;

 private:
  std::vector<std::shared_ptr<OverlayEntry>> _entries{};
  std::uint64_t _nextId = 1;
};

inline ViewPtr Overlay(ViewPtr child) { return make<OverlayView>(std::move(child)); }
OverlayState* overlayOf(const BuildContext& context);

// Where a popup goes relative to the rectangle it belongs to.
enum class Placement : std::uint8_t {
  kBelowCentered,  // tooltips: centred under the anchor, above it when there is no room below
  kBelowEnd,       // menus: under the anchor, right edges lined up, above when no room
  kAt,             // context menus: top-left corner at the anchor's origin
};

// Places its child next to `anchor` (in overlay coordinates), kept `margin` inside the overlay.
// Takes no pointer events itself: only the child does.
ViewPtr Anchored(Rect anchor, Placement placement, float gap, ViewPtr child, float margin = 8);

// A full-size area that takes every press (and so blocks what lies below), optionally dimmed.
ViewPtr Barrier(Color color, std::function<void()> onTap);

}  // namespace toolkit
