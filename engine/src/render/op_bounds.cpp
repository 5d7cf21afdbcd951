/*
 * Maps local bounds to device pixels, rounded outward with one more pixel on each side, and picks
 * out drawing ops by whether a localBounds overload exists for them.
 */
#include "engine/src/render/op_bounds.h"

namespace engine {

IRect deviceBounds(const Rect& local, const Transform& t) {
  Rect d = t.map(local);
  if (!(d.right >= d.left) || !(d.bottom >= d.top)) return {};  // NaN
  constexpr float kLimit = 1 << 24;
  // Clamping keeps huge or infinite coordinates within int range for the casts in roundedOut().
  d = {std::clamp(d.left, -kLimit, kLimit), std::clamp(d.top, -kLimit, kLimit),
       std::clamp(d.right, -kLimit, kLimit), std::clamp(d.bottom, -kLimit, kLimit)};
  IRect i = d.roundedOut();
  return {i.left - 1, i.top - 1, i.right + 1, i.bottom + 1};
}

std::optional<IRect> deviceBounds(const DisplayOp& op, const Transform& t) {
  return std::visit(
      [&t](const auto& o) -> std::optional<IRect> {
        if constexpr (requires { localBounds(o); }) {
          return deviceBounds(localBounds(o), t);
        } else {
          return std::nullopt;
        }
      },
      op);
}

}  // namespace engine
