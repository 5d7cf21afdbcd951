#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/src/render/display_list.h"
#include "engine/src/runtime/app_api.h"

namespace engine {

// Laid-out text, as the application interface exposes it. Coordinates are logical pixels with
// the origin at the paragraph's top left.
class Paragraph {
 public:
  virtual ~Paragraph() = default;
  virtual EngineParagraphMetrics metrics() const = 0;
  // The byte offset in the text nearest to the point.
  virtual size_t hitTest(float x, float y) const = 0;
  // Boxes covering the bytes [start, end).
  virtual std::vector<Rect> selectionBoxes(size_t start, size_t end) const = 0;
  // Records the glyphs with the paragraph's top left at `origin`.
  virtual void paint(DisplayList& list, Point origin) const = 0;
};

// The engine's text stack as the application interface needs it.
class TextServices {
 public:
  virtual ~TextServices() = default;
  virtual std::unique_ptr<Paragraph> layout(std::string_view utf8, const EngineTextStyle& style,
                                            float maxWidth) = 0;
  // Fonts were added or removed on the system.
  virtual void reloadFonts() = 0;
};

}  // namespace engine
