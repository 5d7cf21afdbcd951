#pragma once

#include <functional>
#include <string>

#include "engine/src/render/framebuffer.h"
#include "engine/src/runtime/app_api.h"

namespace engine {

// What a platform gives the engine for one view: where frames go, how big the view is, and the
// system services behind the application interface. X11, Win32 and the headless backend each
// implement it. Called on the UI thread.
class ViewBackend {
 public:
  virtual ~ViewBackend() = default;

  // Shows the frame; only framebuffer.damage() changed since the last one.
  virtual void present(Framebuffer& framebuffer) = 0;
  virtual EngineViewMetrics metrics() const = 0;
  // Memory that frames of this size are best drawn into, kept until the size changes: the
  // backend then presents them from it without a copy. Null for memory of the framebuffer's own.
  virtual uint32_t* frameMemory(int /*width*/, int /*height*/) { return nullptr; }

  // False when the clipboard refused the text.
  virtual bool setClipboardText(const std::string& text) = 0;
  virtual bool prefersDark() const = 0;
  // A BCP 47 tag such as "de-DE"; empty when unknown.
  virtual std::string systemLocale() const = 0;
  // Stream 1 is standard output, 2 standard error.
  virtual void writeOutput(int stream, const std::string& text) = 0;

  // Calls `onReadable` on the UI thread whenever `fd` has data, until unwatched. False where the
  // platform's loop watches no descriptors.
  // NOLINTNEXTLINE(performance-unnecessary-value-param): the backends that watch keep it
  virtual bool watchDescriptor(int /*fd*/, std::function<void()> /*onReadable*/) { return false; }
  virtual void unwatchDescriptor(int /*fd*/) {}
};

}  // namespace engine
