/*
 * Has the engine lay out a text once, then answers hit tests and selection queries from that
 * layout. The engine's handle sits in a shared pointer, so copies of a paragraph share one layout,
 * while the metrics are copied by value. If creation fails, the handle is null, the metrics stay
 * zero and the queries return 0 or an empty list.
 */
#include "toolkit/src/engine/paragraph.h"

#include "toolkit/src/engine/engine.h"

namespace toolkit {

Paragraph::Paragraph(Engine& engine, const std::string& text, const TextStyle& style,
                     float maxWidth, const Options& options)
    : _api(&engine.api()) {
  EngineTextStyle s{};
  s.family = style.family.c_str();
  s.size = style.size;
  s.weight = static_cast<std::uint32_t>(style.weight);
  s.argb = style.color.argb();
  s.lineHeight = style.lineHeight;
  s.align = options.align == TextAlign::kCenter ? ENGINE_ALIGN_CENTER
            : options.align == TextAlign::kEnd  ? ENGINE_ALIGN_END
                                                : ENGINE_ALIGN_START;
  s.maxLines = static_cast<std::uint32_t>(options.maxLines);
  s.locale = options.locale.empty() ? nullptr : options.locale.c_str();
  EngineParagraph* p = _api->createParagraph(_api->engine, text.data(), text.size(), &s, maxWidth);
  // The deleter captures the table's address, not this object, because a copy may outlive it.
  const EngineAppApi* api = _api;
  _handle = std::shared_ptr<EngineParagraph>(p, [api](EngineParagraph* q) {
    // A shared pointer built with a deleter runs it even for null.
    if (q) api->releaseParagraph(q);
  });
  if (p) _api->paragraphMetrics(p, &_metrics);
}

std::size_t Paragraph::hitTest(Point p) const {
  return _handle ? _api->paragraphHitTest(_handle.get(), p.x, p.y) : 0;
}

std::vector<Rect> Paragraph::selectionBoxes(std::size_t start, std::size_t end) const {
  if (!_handle || start >= end) return {};
  std::vector<EngineRect> boxes(8);
  // The result is the full count, which may exceed the 8 slots offered: 12 boxes mean a resize to
  // 12 and a second call.
  std::size_t n = _api->paragraphSelectionBoxes(_handle.get(), start, end, boxes.data(), 8);
  if (n > boxes.size()) {
    boxes.resize(n);
    n = _api->paragraphSelectionBoxes(_handle.get(), start, end, boxes.data(), boxes.size());
  }
  std::vector<Rect> out;
  out.reserve(n);
  // Bounded by both, so a larger count from the second call cannot read past the vector.
  for (std::size_t i = 0; i < n && i < boxes.size(); ++i) {
    const EngineRect& b = boxes[i];
    // Edges back to a size: left 10 and right 35 give x 10, width 25.
    out.push_back({b.left, b.top, b.right - b.left, b.bottom - b.top});
  }
  return out;
}

}  // namespace toolkit
