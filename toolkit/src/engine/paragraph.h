#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/src/runtime/app_api.h"
#include "toolkit/src/core/geometry.h"
#include "toolkit/src/core/text_style.h"

namespace toolkit {

class Engine;

// A laid-out paragraph owned by the toolkit: released when the last copy goes.
class Paragraph {
 public:
  struct Options {
    TextAlign align = TextAlign::kStart;
    int maxLines = 0;
    std::string locale;
  };

  Paragraph() = default;
  Paragraph(Engine& engine, const std::string& text, const TextStyle& style, float maxWidth,
            const Options& options);

  bool valid() const { return _handle != nullptr; }
  const EngineParagraphMetrics& metrics() const { return _metrics; }
  // The byte offset nearest to a point in the paragraph's own coordinates.
  std::size_t hitTest(Point p) const;
  std::vector<Rect> selectionBoxes(std::size_t start, std::size_t end) const;
  const EngineParagraph* handle() const { return _handle.get(); }

 private:
  const EngineAppApi* _api = nullptr;
  std::shared_ptr<EngineParagraph> _handle{};
  EngineParagraphMetrics _metrics{};
};

}  // namespace toolkit
