#pragma once

#include <string>
#include <vector>

#include "engine/src/core/view_backend.h"

namespace engine {

// A view with no window: frames stay in memory, services are plain fields that tests set and
// read.
class HeadlessView final : public ViewBackend {
 public:
  HeadlessView(double width, double height, double scale) : _metrics{width, height, scale} {}

  void present(Framebuffer& framebuffer) override;
  EngineViewMetrics metrics() const override { return _metrics; }
  bool setClipboardText(const std::string& text) override {
    if (refuseClipboard) return false;
    clipboard = text;
    return true;
  }
  bool prefersDark() const override { return dark; }
  std::string systemLocale() const override { return locale; }
  void writeOutput(int stream, const std::string& text) override;

  void setMetrics(double width, double height, double scale) { _metrics = {width, height, scale}; }

  std::string clipboard;
  // Tests of a clipboard that will not take the text.
  bool refuseClipboard = false;
  bool dark = false;
  std::string locale = "en-US";
  std::string standardOutput;
  std::string standardError;
  // The damage of every frame presented, in order.
  std::vector<std::vector<IRect>> presentedDamage;

 private:
  EngineViewMetrics _metrics;
};

}  // namespace engine
