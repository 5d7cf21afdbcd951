#pragma once

#include <memory>
#include <string>

#include "engine/src/core/text_services.h"
#include "engine/src/data/engine_data.h"
#include "engine/src/text/font_collection.h"

namespace engine {

// The engine's text services: paragraphs laid out with the system's fonts and the engine data's
// fallback lists.
class FontTextServices final : public TextServices {
 public:
  explicit FontTextServices(EngineData data);
  // Reads engine.dat; without it the engine must not start, so this fails with the reason.
  static std::unique_ptr<FontTextServices> load(const std::string& engineDataPath,
                                                std::string* error);

  std::unique_ptr<Paragraph> layout(std::string_view utf8, const EngineTextStyle& style,
                                    float maxWidth) override;
  // Paragraphs already made keep the fonts they have.
  void reloadFonts() override;

  FontCollection& fonts() { return *fonts_; }

 private:
  EngineData data_;
  std::unique_ptr<FontCollection> fonts_;
};

}  // namespace engine
