#pragma once

// What the hosts' test applications share: lines on standard output, channel calls that report
// their replies, and the conversation with the window plugin that the tool's own start-up has
// (prepare, apply the tool's options, then show and focus).

#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/src/runtime/app_api.h"

namespace ostrel_test_app {

// Set by the entry before anything else runs.
inline const EngineAppApi* engineApi = nullptr;

inline constexpr const char* kClipboardText =
    "#3A7BD5 Gr\xc3\xbc\xc3\x9f"
    "e \xe2\x9c\x93";

inline void say(const std::string& line) {
  engineApi->writeOutput(engineApi->engine, 1, (line + "\n").c_str());
}

// The method's name travels as the reply's data, for the report.
inline void invoke(const char* channel, const char* method, const char* arguments,
                   void (*then)(void*, int, const char*)) {
  engineApi->invokeChannel(engineApi->engine, channel, method, arguments,
                           EngineChannelReply{then, const_cast<char*>(method)});
}

inline void report(void* method, int ok, const char* result) {
  say(std::string("reply ") + static_cast<const char*>(method) + (ok ? " ok " : " error ") +
      result);
}

inline void shown(void* method, int ok, const char* result) {
  report(method, ok, result);
  invoke("korvel/window", "focus", "{}", report);
}

inline void ready(void* method, int ok, const char* result) {
  report(method, ok, result);
  if (ok) invoke("korvel/window", "show", "{}", shown);
}

inline void initialised(void* method, int ok, const char* result) {
  report(method, ok, result);
  invoke("korvel/window", "applyOptions",
         R"({"size":{"width":1100,"height":760},"center":true,)"
         R"("minimumSize":{"width":680,"height":480},)"
         R"("backgroundArgb":0,"skipTaskbar":false,"title":"Dapplet","titleBarStyle":"normal"})",
         ready);
}

inline void askForTheWindow() { invoke("korvel/window", "prepare", "{}", initialised); }

// Reports what both test applications report alike: keys, pointer buttons, the wheel, and new
// metrics (after which it asks for a frame).
inline void sayCommonEvent(const EngineEvent& e) {
  char line[128];
  switch (e.type) {
    case ENGINE_EVENT_KEY_DOWN:
    case ENGINE_EVENT_KEY_REPEAT:
    case ENGINE_EVENT_KEY_UP: {
      const char* kind = e.type == ENGINE_EVENT_KEY_DOWN ? "down"
                         : e.type == ENGINE_EVENT_KEY_UP ? "up"
                                                         : "repeat";
      std::snprintf(line, sizeof line, "key %s 0x%X mods %u", kind, e.key, e.modifiers);
      say(line);
      break;
    }
    case ENGINE_EVENT_POINTER_DOWN:
    case ENGINE_EVENT_POINTER_UP:
      std::snprintf(line, sizeof line, "pointer %s %.1f %.1f button %u",
                    e.type == ENGINE_EVENT_POINTER_DOWN ? "down" : "up", e.x, e.y, e.button);
      say(line);
      break;
    case ENGINE_EVENT_WHEEL:
      std::snprintf(line, sizeof line, "wheel %.1f %.1f", e.scrollX, e.scrollY);
      say(line);
      break;
    case ENGINE_EVENT_METRICS: {
      EngineViewMetrics m{};
      engineApi->getMetrics(engineApi->engine, &m);
      std::snprintf(line, sizeof line, "metrics %.1f %.1f scale %.3f", m.width, m.height, m.scale);
      say(line);
      engineApi->requestFrame(engineApi->engine);
      break;
    }
    default:
      break;
  }
}

inline EnginePaint solid(std::uint32_t argb) { return EnginePaint{argb, 0, nullptr, 0, 0, 0, 0}; }

}  // namespace ostrel_test_app
