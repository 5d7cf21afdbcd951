#include "engine/src/core/engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/src/headless/headless_engine.h"

namespace engine {
namespace {

// A small application on the C interface: a background, a square that moves with the pointer,
// a timer that counts, a channel call at start.
struct TestApp {
  const EngineAppApi* api = nullptr;
  float squareX = 10;
  int timerFires = 0;
  int frames = 0;
  std::vector<uint32_t> events;
  std::string channelAnswer;
  bool shutdown = false;

  static TestApp* current;

  static void onEvent(void* data, const EngineEvent* e) {
    auto* app = static_cast<TestApp*>(data);
    app->events.push_back(e->type);
    if (e->type == ENGINE_EVENT_POINTER_MOVE) {
      app->squareX = static_cast<float>(e->x);
      app->api->requestFrame(app->api->engine);
    }
  }
  static void onFrame(void* data, EngineCanvas* canvas, const EngineViewMetrics* m) {
    auto* app = static_cast<TestApp*>(data);
    ++app->frames;
    const EngineRect all{0, 0, static_cast<float>(m->width), static_cast<float>(m->height)};
    EnginePaint white{0xFFFFFFFF, 0, nullptr, 0, 0, 0, 0};
    app->api->fillRect(canvas, &all, &white);
    const EngineRect square{app->squareX, 10, app->squareX + 10, 20};
    EnginePaint red{0xFFFF0000, 0, nullptr, 0, 0, 0, 0};
    app->api->fillRect(canvas, &square, &red);
  }
  static void onShutdown(void* data) { static_cast<TestApp*>(data)->shutdown = true; }
  static void tick(void* data) {
    auto* app = static_cast<TestApp*>(data);
    if (++app->timerFires < 3) app->api->startTimer(app->api->engine, 80'000, tick, app);
  }
  static void answered(void* data, int ok, const char* result) {
    static_cast<TestApp*>(data)->channelAnswer = std::string(ok ? "ok " : "error ") + result;
  }

  static int entry(const EngineAppApi* api, int argc, const char* const* argv) {
    TestApp* app = current;
    app->api = api;
    if (argc != 1 || std::string(argv[0]) != "x y") return 7;
    EngineAppCallbacks callbacks{app, onEvent, onFrame, onShutdown};
    api->setCallbacks(api->engine, &callbacks);
    api->startTimer(api->engine, 80'000, tick, app);
    api->invokeChannel(api->engine, "window", "show", "{}", EngineChannelReply{answered, app});
    api->requestFrame(api->engine);
    return 0;
  }
};
TestApp* TestApp::current = nullptr;

TEST(EngineTest, RunsAnApplicationThroughItsInterface) {
  TestApp app;
  TestApp::current = &app;
  {
    HeadlessEngine headless(100, 50, 2, nullptr);
    headless.engine().channels().setHandler(
        "window", [](const std::string& method, const std::string&, ChannelRegistry::Reply reply) {
          reply(ChannelRegistry::Result::success("\"" + method + "\""));
        });
    bool shown = false;
    headless.engine().setNextFrameCallback([&] { shown = true; });
    ASSERT_TRUE(headless.start(TestApp::entry, {"x y"}));

    EXPECT_TRUE(shown) << "the first frame calls the next-frame callback";
    EXPECT_EQ(app.frames, 1);
    EXPECT_EQ(app.channelAnswer, "ok \"show\"");
    const Framebuffer& fb = headless.framebuffer();
    ASSERT_EQ(fb.width(), 200);  // logical 100 at scale 2
    EXPECT_EQ(fb.pixel(30, 30), 0xFFFF0000u);
    EXPECT_EQ(fb.pixel(100, 60), 0xFFFFFFFFu);

    // A resting application draws nothing.
    headless.advance(1'000'000);
    EXPECT_EQ(app.frames, 1);
    EXPECT_EQ(app.timerFires, 3);

    // A small change repaints a small area.
    EngineEvent move{};
    move.type = ENGINE_EVENT_POINTER_MOVE;
    move.x = 50;
    headless.inject(move);
    EXPECT_EQ(app.frames, 2);
    EXPECT_EQ(fb.pixel(30, 30), 0xFFFFFFFFu);
    EXPECT_EQ(fb.pixel(110, 30), 0xFFFF0000u);
    const auto& damage = headless.view().presentedDamage.back();
    long long area = 0;
    for (const auto& r : damage) area += r.area();
    EXPECT_GT(area, 0);
    EXPECT_LT(area, 200 * 100 / 4);

    headless.resize(60, 40, 1);
    EXPECT_EQ(app.frames, 3);
    EXPECT_EQ(fb.width(), 60);
  }
  EXPECT_TRUE(app.shutdown);
}

TEST(EngineTest, AnEntryThatRefusesFailsTheStart) {
  TestApp app;
  TestApp::current = &app;
  HeadlessEngine headless(10, 10, 1, nullptr);
  EXPECT_FALSE(headless.start(TestApp::entry, {"wrong"}));
}

}  // namespace
}  // namespace engine
