#pragma once

#include <cstdint>
#include <limits>
#include <string>

namespace engine {

enum class TextAlign : uint8_t { kStart, kCenter, kEnd };

// How the characters look.
struct TextStyle {
  std::string family = "sans-serif";  // a family name, "sans-serif" (the UI font) or "monospace"
  float size = 14;                    // em size, logical pixels
  int weight = 400;                   // 400, 600, 700, 800, ...
  float lineHeight = 0;               // logical pixels; 0 takes the fonts' own line spacing
  float letterSpacing = 0;            // logical pixels added after each character
  std::string language;  // language tag ("ja", "zh-CN"): picks fonts for shared characters
};

// How the lines are laid out.
struct ParagraphStyle {
  float maxWidth = std::numeric_limits<float>::infinity();  // lines wrap at this width
  int maxLines = 0;                                         // 0: as many as the text needs
  bool ellipsis = true;  // a text cut at maxLines ends its last line with "…"
  TextAlign align = TextAlign::kStart;
};

// One laid-out line, in the paragraph's coordinates (top left at 0, 0).
struct LineMetrics {
  size_t startOffset = 0;  // UTF-8 offsets into the layout's text(), end exclusive
  size_t endOffset = 0;
  float left = 0;   // where the alignment put the line's content
  float width = 0;  // content, without trailing spaces
  float top = 0;
  float height = 0;
  float baseline = 0;
  float ascent = 0;
  float descent = 0;
  bool ellipsis = false;  // the line was cut and ends with "…"
};

}  // namespace engine
