// The application library that the host's Windows end-to-end tests install as data\app.so. It
// fills the view with one known colour, reports on standard output what reaches it (arguments as
// hexadecimal bytes, so no console code page can bend them), and talks to both plugins the way
// the tool's start-up does.
//
// Environment: OSTREL_TEST_FIRST_FRAME_DELAY_MS holds the first frame back (and leaves showing
// the window to the engine's first frame); OSTREL_TEST_NO_WINDOW_REQUESTS=1 leaves the window
// as the host made it. Keys: Space puts a text on the clipboard.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/src/runtime/app_api.h"
#include "host/tests/test_app_talk.h"

#define EXPORT __declspec(dllexport)

namespace {

using namespace ostrel_test_app;

// The colour the end-to-end tests look for on the screen.
constexpr uint32_t kFill = 0xFF3A7BD5;

struct App {
  int frames = 0;
  int firstFrameDelayMs = 0;
  bool windowRequests = true;
};

App app;

std::string hex(const char* text) {
  std::string out;
  char byte[4];
  for (const char* p = text; *p; ++p) {
    std::snprintf(byte, sizeof byte, "%02x", static_cast<unsigned char>(*p));
    out += byte;
  }
  return out.empty() ? "-" : out;
}

// Start-up talks to the plugins from the run loop's first task, once the host has registered them.
void startUp(void*) {
  invoke("korvel/screen_info", "getDisplays", "null", report);
  if (app.windowRequests) askForTheWindow();
}

void onFrame(void*, EngineCanvas* canvas, const EngineViewMetrics* m) {
  if (app.frames == 0 && app.firstFrameDelayMs > 0) {
    say("first frame held back");
    std::this_thread::sleep_for(std::chrono::milliseconds(app.firstFrameDelayMs));
  }
  ++app.frames;
  char line[96];
  std::snprintf(line, sizeof line, "frame %d %.1f %.1f scale %.3f", app.frames, m->width, m->height,
                m->scale);
  say(line);
  const auto* api = engineApi;
  const float w = static_cast<float>(m->width), h = static_cast<float>(m->height);
  EngineRect all{0, 0, w, h};
  EnginePaint fill = solid(kFill);
  api->fillRect(canvas, &all, &fill);
  EngineRoundedRect card{{24, 24, 224, 124}, 16, 16, 16, 16};
  EnginePaint white = solid(0xFFFFFFFF);
  api->fillRoundedRect(canvas, &card, &white);
}

void onEvent(void*, const EngineEvent* e) {
  const auto* api = engineApi;
  sayCommonEvent(*e);
  switch (e->type) {
    case ENGINE_EVENT_KEY_DOWN:
      if (e->key == ENGINE_KEY_SPACE) {
        api->setClipboardText(api->engine, kClipboardText);
        say("clipboard set");
      }
      break;
    case ENGINE_EVENT_TEXT:
      say(std::string("text ") + hex(e->text));
      break;
    case ENGINE_EVENT_FOCUS_IN:
      say("focus in");
      break;
    case ENGINE_EVENT_BRIGHTNESS:
      say(api->platformBrightnessIsDark(api->engine) ? "brightness dark" : "brightness light");
      break;
    default:
      break;
  }
}

void onShutdown(void*) { say("shutdown"); }

}  // namespace

extern "C" EXPORT int engine_app_main(const EngineAppApi* api, int argc, const char* const* argv) {
  engineApi = api;
  if (const char* delay = std::getenv("OSTREL_TEST_FIRST_FRAME_DELAY_MS")) {
    app.firstFrameDelayMs = std::atoi(delay);
  }
  const char* noRequests = std::getenv("OSTREL_TEST_NO_WINDOW_REQUESTS");
  // With the first frame held back, the engine's first frame alone shows the window.
  app.windowRequests = !(noRequests && *noRequests == '1') && app.firstFrameDelayMs == 0;
  say("args " + std::to_string(argc));
  for (int i = 0; i < argc; ++i) say("arg " + std::to_string(i) + " " + hex(argv[i]));
  say(std::string("dark ") + (api->platformBrightnessIsDark(api->engine) ? "1" : "0"));
  EngineAppCallbacks callbacks{};
  callbacks.onEvent = onEvent;
  callbacks.onFrame = onFrame;
  callbacks.onShutdown = onShutdown;
  api->setCallbacks(api->engine, &callbacks);
  api->postTask(api->engine, startUp, nullptr);
  api->requestFrame(api->engine);
  return 0;
}
