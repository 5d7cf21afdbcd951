#pragma once

#include <memory>
#include <string>

#include "engine/src/core/text_services.h"
#include "engine/src/data/engine_data.h"
#include "engine/src/text/font_collection.h"

namespace engine {

// The application interface's text, served by the engine's own paragraph layout over the
// system's fonts (or a given font list, for tests).
class LayoutTextServices final : public TextServices {
 public:
  explicit LayoutTextServices(EngineData data);
  LayoutTextServices(EngineData data, std::unique_ptr<FontSource> fonts);
  // Reads engine.dat; without it the engine must not start, so this fails with the reason.
  static std::unique_ptr<LayoutTextServices> load(const std::string& engineDataPath,
                                                  std::string* error);

  std::unique_ptr<Paragraph> layout(std::string_view utf8, const EngineTextStyle& style,
                                    float maxWidth) override;
  void reloadFonts() override;

  FontCollection& fonts() { return *_fonts; }

 private:
  EngineData _data;
  bool _systemFonts;
  std::unique_ptr<FontCollection> _fonts;
};

}  // namespace engine
