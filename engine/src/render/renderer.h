#pragma once

#include <span>

#include "engine/src/render/coverage_cache.h"
#include "engine/src/render/coverage_rasterizer.h"
#include "engine/src/render/display_list.h"
#include "engine/src/render/framebuffer.h"

namespace engine {

// Replays display lists into a framebuffer: anti-aliased, source-over, premultiplied. The same
// list gives the same pixels on every target.
class Renderer {
 public:
  // Clears the whole framebuffer to `background` and paints the list.
  void render(const DisplayList& list, Framebuffer& target, Color background);
  // Repaints only the damaged rectangles (device pixels) and records them as the framebuffer's
  // damage; pixels outside keep what the previous frame left there.
  void render(const DisplayList& list, Framebuffer& target, Color background,
              std::span<const IRect> damage);

 private:
  void _paint(const DisplayList& list, Framebuffer& target, const IRect& clip, size_t firstVisible);

  CoverageRasterizer _rasterizer;
  CoverageCache _coverage;
};

}  // namespace engine
