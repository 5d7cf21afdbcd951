/*
 * Works out which device pixels change between two display lists, or when one group of ops inside
 * a list is replaced. Both jobs walk the ops in order with a stack of frames, so a drawing op's
 * bounds can be mapped to device pixels and cut to the clip in force. The comparison sends its
 * rectangles through the merge, which returns a short list of disjoint ones, and falls back to the
 * full viewport when the lists cannot be matched op by op. The group replacement appends its
 * rectangles unmerged to the caller's list.
 */
#include "engine/src/render/damage.h"

#include <algorithm>

#include "engine/src/render/op_bounds.h"

namespace engine {

namespace {

constexpr size_t kMaxRects = 8;

// The transform maps list coordinates to device pixels; the clip is already in device pixels. The
// clip is only a bounding box: a rounded clip counts with its whole rectangle.
struct Frame {
  Transform transform;
  IRect clip;
};

// Follows the structural ops (saves, transforms, clips); false for a drawing op.
bool follow(const DisplayOp& o, std::vector<Frame>& stack) {
  Frame& top = stack.back();
  if (std::holds_alternative<op::Save>(o) || std::holds_alternative<op::SaveLayer>(o)) {
    // The push may reallocate the stack and leave `top` dangling, so nothing may use `top` after
    // this.
    stack.push_back(top);
  } else if (std::holds_alternative<op::Restore>(o)) {
    // The bottom frame stays even when restores outnumber saves, so stack.back() is valid
    // throughout.
    if (stack.size() > 1) stack.pop_back();
  } else if (auto* t = std::get_if<op::Translate>(&o)) {
    top.transform = top.transform.translated(t->dx, t->dy);
  } else if (auto* s = std::get_if<op::Scale>(&o)) {
    top.transform = top.transform.scaled(s->sx, s->sy);
  } else if (auto* c = std::get_if<op::ClipRect>(&o)) {
    top.clip = top.clip.intersected(deviceBounds(c->rect, top.transform));
  } else if (auto* rc = std::get_if<op::ClipRoundedRect>(&o)) {
    top.clip = top.clip.intersected(deviceBounds(rc->rect.rect, top.transform));
  } else {
    return false;
  }
  return true;
}

// The area the drawing ops of `ops` cover, drawn from `start`.
void addBounds(std::span<const DisplayOp> ops, const Frame& start, std::vector<IRect>& out) {
  std::vector<Frame> stack{start};
  for (const DisplayOp& o : ops) {
    if (follow(o, stack)) continue;
    if (auto b = deviceBounds(o, stack.back().transform)) {
      out.push_back(b->intersected(stack.back().clip));
    }
  }
}

// Two 10x10 squares in a row with a gap of 10 have a union of 300 pixels, which equals 200 * 3 /
// 2, so they join; with a gap of 11 the union is 310 and they stay apart.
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
          // The scan restarts after a join because the grown `cur` may now reach rectangles
          // already passed over. Each join shortens `out`, so the loop ends.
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
  std::vector<Frame> stack{{Transform{}, viewport}};
  std::vector<IRect> damage;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].index() != b[i].index()) return full;
    std::optional<IRect> boundsA = deviceBounds(a[i], stack.back().transform);
    if (boundsA) {
      if (!(a[i] == b[i])) {
        // Equal variant indexes mean the same op type, so this has a value whenever boundsA does.
        std::optional<IRect> boundsB = deviceBounds(b[i], stack.back().transform);
        damage.push_back(boundsA->intersected(stack.back().clip));
        damage.push_back(boundsB->intersected(stack.back().clip));
      }
      continue;
    }
    // A changed state op would affect everything drawn after it, and the shared stack would no
    // longer fit both lists.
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

bool replaceGroup(DisplayList& list, uint64_t id, std::span<const DisplayOp> ops,
                  const IRect& viewport, std::vector<IRect>& damage) {
  auto& groups = list.mutableGroups();
  const auto found =
      std::find_if(groups.begin(), groups.end(), [id](const auto& g) { return g.id == id; });
  if (found == groups.end()) return false;
  // A copy, because the old begin and end are still needed while the entries in `groups` are
  // erased and shifted below.
  const DisplayList::Group group = *found;
  auto& all = list.mutableOps();
  // Where the group starts: the transform and clip that its content is drawn under.
  std::vector<Frame> stack{{Transform{}, viewport}};
  for (size_t i = 0; i < group.begin; ++i) follow(all[i], stack);
  const auto first = all.begin() + static_cast<long>(group.begin);
  const auto last = all.begin() + static_cast<long>(group.end);
  // The old content must be measured before the erase, while the span still points at it.
  addBounds(std::span<const DisplayOp>(first, last), stack.back(), damage);
  addBounds(ops, stack.back(), damage);

  const auto at = all.erase(first, last);
  all.insert(at, ops.begin(), ops.end());
  // If a group at [4, 10) gets 2 ops, delta is -4: a later group [12, 15) moves to [8, 11), and an
  // enclosing [2, 20) becomes [2, 16).
  const long delta = static_cast<long>(ops.size()) - static_cast<long>(group.end - group.begin);
  auto shift = [delta](size_t& index) {
    index = static_cast<size_t>(static_cast<long>(index) + delta);
  };
  std::erase_if(groups, [&](const DisplayList::Group& g) {
    return g.id != id && g.begin >= group.begin && g.end <= group.end;
  });
  for (auto& g : groups) {
    if (g.id == id) {
      g.end = group.begin + ops.size();
    } else if (g.begin >= group.end) {
      shift(g.begin);
      shift(g.end);
    } else if (g.end >= group.end) {
      shift(g.end);  // encloses the group
    }
  }
  return true;
}

}  // namespace engine
