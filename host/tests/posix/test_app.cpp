// The application library that the host's end-to-end tests load as data/app.so: it draws a few
// shapes (and text when the engine has it), reports what reaches it on standard output, and talks
// to both plugins the way the tool's start-up does.
//
// Keys: Space puts a text on the clipboard; "t" turns always-on-top on and off.
// OSTREL_TEST_APP_SLOW_START_MS=N: the entry takes N ms and the plugins are left alone, so that
// the window is seen hidden before the first frame and shown by the host alone.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/src/runtime/app_api.h"
#include "host/tests/test_app_talk.h"

#define EXPORT __attribute__((visibility("default")))

namespace {

using namespace ostrel_test_app;

struct App {
  bool onTop = false;
  bool dark = false;
  EngineParagraph* label = nullptr;
  EngineParagraph* scripts = nullptr;
  int frames = 0;
};

App app;

// Start-up talks to the plugins from the run loop's first task, once the host has registered them.
void startUp(void*) {
  invoke("korvel/screen_info", "getDisplays", "null", report);
  askForTheWindow();
}

EngineParagraph* paragraph(const char* text, float size, uint32_t weight) {
  EngineTextStyle style{};
  style.family = "sans-serif";
  style.size = size;
  style.weight = weight;
  style.argb = app.dark ? 0xFFF0F0F0 : 0xFF202020;
  return engineApi->createParagraph(engineApi->engine, text, std::char_traits<char>::length(text),
                                    &style, 1000);
}

void layoutLabel() {
  if (app.label) engineApi->releaseParagraph(app.label);
  if (app.scripts) engineApi->releaseParagraph(app.scripts);
  app.scripts = paragraph(
      "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82 \xc2\xb7 "
      "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e \xc2\xb7 "
      "\xed\x95\x9c\xea\xb5\xad\xec\x96\xb4 \xc2\xb7 \xc4\x9e\xc3\xbc\xc5\x9f",
      20, 400);
  app.label = paragraph(
      "ostrel \xe2\x80\x94 Gr\xc3\xbc\xc3\x9f"
      "e",
      28, 700);
}

void onFrame(void*, EngineCanvas* canvas, const EngineViewMetrics* m) {
  const auto* api = engineApi;
  say("frame " + std::to_string(++app.frames));
  const float w = static_cast<float>(m->width), h = static_cast<float>(m->height);
  EngineRect all{0, 0, w, h};
  EnginePaint background = solid(app.dark ? 0xFF1E1E24 : 0xFFF4F1F8);
  api->fillRect(canvas, &all, &background);

  // A gradient band across the top.
  EngineGradientStop stops[] = {{0, 0xFF3A7BD5}, {1, 0xFF00D2A8}};
  EnginePaint gradient{0, 2, stops, 0, 0, w, 0};
  EngineRect band{0, 0, w, 96};
  api->fillRect(canvas, &band, &gradient);

  // A rounded card with a border, an oval and a triangle on it.
  EngineRoundedRect card{{40, 140, 440, 420}, 24, 24, 24, 24};
  EnginePaint cardPaint = solid(app.dark ? 0xFF2C2C34 : 0xFFFFFFFF);
  api->fillRoundedRect(canvas, &card, &cardPaint);
  EnginePaint edge = solid(0xFF3A7BD5);
  api->border(canvas, &card, 3, &edge);
  EngineRect oval{80, 180, 240, 340};
  EnginePaint coral = solid(0xFFFF6F61);
  api->fillOval(canvas, &oval, &coral);
  const uint8_t verbs[] = {ENGINE_PATH_MOVE, ENGINE_PATH_LINE, ENGINE_PATH_LINE, ENGINE_PATH_CLOSE};
  const float points[] = {340, 180, 410, 340, 270, 340};
  EnginePath triangle{verbs, 4, points, 3, ENGINE_FILL_NONZERO};
  EnginePaint amber = solid(0xFFFFB300);
  api->fillPath(canvas, &triangle, &amber);

  // Always-on-top indicator: a filled dot when on.
  EngineRect dot{w - 60, 120, w - 30, 150};
  EnginePaint dotPaint = solid(app.onTop ? 0xFF2E7D32 : 0x402E7D32);
  api->fillOval(canvas, &dot, &dotPaint);

  if (app.label) api->drawParagraph(canvas, app.label, 40, 30);
  if (app.scripts) api->drawParagraph(canvas, app.scripts, 40, 450);
}

void toggled(void* method, int ok, const char* result) {
  report(method, ok, result);
  engineApi->requestFrame(engineApi->engine);
}

void onEvent(void*, const EngineEvent* e) {
  const auto* api = engineApi;
  sayCommonEvent(*e);
  switch (e->type) {
    case ENGINE_EVENT_KEY_DOWN:
      if (e->key == ENGINE_KEY_SPACE) {
        api->setClipboardText(api->engine, kClipboardText);
        say("clipboard set");
      } else if (e->key == 't') {
        app.onTop = !app.onTop;
        invoke("korvel/window", "setKeepAbove",
               app.onTop ? R"({"value":true})" : R"({"value":false})", toggled);
      }
      break;
    case ENGINE_EVENT_TEXT:
      say(std::string("text ") + e->text);
      break;
    case ENGINE_EVENT_POINTER_ENTER:
      say("pointer enter");
      break;
    case ENGINE_EVENT_POINTER_LEAVE:
      say("pointer leave");
      break;
    case ENGINE_EVENT_FOCUS_IN:
      say("focus in");
      break;
    case ENGINE_EVENT_FOCUS_OUT:
      say("focus out");
      break;
    case ENGINE_EVENT_BRIGHTNESS:
      app.dark = api->platformBrightnessIsDark(api->engine) != 0;
      say(app.dark ? "brightness dark" : "brightness light");
      layoutLabel();
      api->requestFrame(api->engine);
      break;
    default:
      break;
  }
}

void onShutdown(void*) {
  if (app.label) engineApi->releaseParagraph(app.label);
  if (app.scripts) engineApi->releaseParagraph(app.scripts);
  app.label = app.scripts = nullptr;
  say("shutdown");
}

}  // namespace

extern "C" EXPORT int engine_app_main(const EngineAppApi* api, int argc, const char* const* argv) {
  if (api->version != ENGINE_APP_API_VERSION) return 1;
  engineApi = api;
  say("arguments " + std::to_string(argc));
  for (int i = 0; i < argc; ++i) say("argument " + std::to_string(i) + " [" + argv[i] + "]");
  app.dark = api->platformBrightnessIsDark(api->engine) != 0;
  say(app.dark ? "brightness dark" : "brightness light");
  EngineViewMetrics m{};
  api->getMetrics(api->engine, &m);
  char line[96];
  std::snprintf(line, sizeof line, "view %.1f %.1f scale %.3f", m.width, m.height, m.scale);
  say(line);
  EngineAppCallbacks callbacks{nullptr, onEvent, onFrame, onShutdown};
  api->setCallbacks(api->engine, &callbacks);
  layoutLabel();
  say(app.label ? "text available" : "text not available");
  if (const char* slow = std::getenv("OSTREL_TEST_APP_SLOW_START_MS")) {
    usleep(static_cast<useconds_t>(std::atoi(slow)) * 1000);
    say("started slowly");
  } else {
    api->postTask(api->engine, startUp, nullptr);
  }
  api->requestFrame(api->engine);
  return 0;
}
