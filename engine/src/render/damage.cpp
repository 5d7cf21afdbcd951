#include "engine/src/render/damage.h"

#include <algorithm>

#include "engine/src/render/op_bounds.h"

namespace engine {

namespace {

constexpr size_t kMaxRects = 8;

bool worthJoining(const IRect& a, const IRect& b) {
  IRect u = a.united(b);
  return a.intersects(b) || u.area() <= (a.area() + b.area()) * 3 / 2;
}

}  // namespace

std::vector<IRect> mergeDamage(std::span<const IRect> rects) {
  std::vector<IRect> out;
  for (const IRect& r : rects) {
    if (r.isEmpty()) continue;
    IRect cur = r;
    // Joining can make the union reach others, so keep going until nothing joins.
    bool joined = true;
    while (joined) {
      joined = false;
      for (size_t i = 0; i < out.size(); ++i) {
        if (worthJoining(out[i], cur)) {
          cur = cur.united(out[i]);
          out.erase(out.begin() + static_cast<long>(i));
          joined = true;
          break;
        }
      }
    }
    out.push_back(cur);
  }
  if (out.size() > kMaxRects) {
    IRect all;
    for (const IRect& r : out) all = all.united(r);
    out.assign(1, all);
  }
  return out;
}

std::vector<IRect> computeDamage(const DisplayList& before, const DisplayList& after,
                                 const IRect& viewport) {
  const auto& a = before.ops();
  const auto& b = after.ops();
  std::vector<IRect> full{viewport};
  if (a.size() != b.size()) return full;
  // Both lists have the same structure while they are walked, so one transform and one clip
  // bound serve for both.
  struct Frame {
    Transform transform;
    IRect clip;
  };
  std::vector<Frame> stack{{Transform{}, viewport}};
  std::vector<IRect> damage;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].index() != b[i].index()) return full;
    std::optional<IRect> boundsA = deviceBounds(a[i], stack.back().transform);
    if (boundsA) {
      if (!(a[i] == b[i])) {
        std::optional<IRect> boundsB = deviceBounds(b[i], stack.back().transform);
        damage.push_back(boundsA->intersected(stack.back().clip));
        damage.push_back(boundsB->intersected(stack.back().clip));
      }
      continue;
    }
    if (!(a[i] == b[i])) return full;
    Frame& top = stack.back();
    if (std::holds_alternative<op::Save>(a[i]) || std::holds_alternative<op::SaveLayer>(a[i])) {
      stack.push_back(top);
    } else if (std::holds_alternative<op::Restore>(a[i])) {
      if (stack.size() > 1) stack.pop_back();
    } else if (auto* t = std::get_if<op::Translate>(&a[i])) {
      top.transform = top.transform.translated(t->dx, t->dy);
    } else if (auto* s = std::get_if<op::Scale>(&a[i])) {
      top.transform = top.transform.scaled(s->sx, s->sy);
    } else if (auto* c = std::get_if<op::ClipRect>(&a[i])) {
      top.clip = top.clip.intersected(deviceBounds(c->rect, top.transform));
    } else if (auto* rc = std::get_if<op::ClipRoundedRect>(&a[i])) {
      top.clip = top.clip.intersected(deviceBounds(rc->rect.rect, top.transform));
    }
  }
  return mergeDamage(damage);
}

}  // namespace engine
