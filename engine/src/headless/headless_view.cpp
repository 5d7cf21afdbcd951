/*
 * Records each presented frame's damage, and output text by stream: 2 is standard error, any other
 * number standard output.
 */
#include "engine/src/headless/headless_view.h"

namespace engine {

void HeadlessView::present(Framebuffer& framebuffer) {
  presentedDamage.push_back(framebuffer.takeDamage());
}

void HeadlessView::writeOutput(int stream, const std::string& text) {
  (stream == 2 ? standardError : standardOutput) += text;
}

}  // namespace engine
