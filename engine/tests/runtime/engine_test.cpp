/*
 * Runs small applications against a headless engine through the C interface and checks what comes
 * out: pixels, presented damage, callbacks and channel replies. An entry function receives the API
 * table, may register callbacks and ask for a frame, and its return value decides whether the
 * start succeeds. After that the tests move time, input and size by hand and read the framebuffer.
 * The text tests need the engine's data file, the others pass null for the text services.
 */
#include "engine/src/core/engine_core.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/src/core/layout_text_services.h"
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

  // The entry receives no data pointer, so it finds its object here. A test must set this before
  // the start.
  static TestApp* current;

  static void onEvent(void* data, const EngineEvent* e) {
    auto* app = static_cast<TestApp*>(data);
    app->events.push_back(e->type);
    // A move is the one event that asks for a frame; the others are only recorded and so cause no
    // drawing.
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
    // Each timer runs once, so the tick starts its successor itself. The entry starts the first,
    // runs one and two start the next, and the third stops the chain.
    if (++app->timerFires < 3) app->api->startTimer(app->api->engine, 80'000, tick, app);
  }
  static void answered(void* data, int ok, const char* result) {
    static_cast<TestApp*>(data)->channelAnswer = std::string(ok ? "ok " : "error ") + result;
  }

  static int entry(const EngineAppApi* api, int argc, const char* const* argv) {
    TestApp* app = current;
    app->api = api;
    // A non-zero return refuses the start. This comes before any callback, timer or call is set
    // up, so a refused start leaves nothing of this object registered.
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

// An application whose start-up is not done when its entry returns: it sets its frame callback
// later, as the real start-up does once the window requests are answered.
struct LateApp {
  // Kept from the entry so that the test can set the callbacks after the entry has returned.
  static inline const EngineAppApi* api = nullptr;
  static int entry(const EngineAppApi* a, int, const char* const*) {
    api = a;
    // Asks for a frame while there is no frame callback yet; the engine has to hold it back.
    a->requestFrame(a->engine);
    return 0;
  }
  static void onFrame(void*, EngineCanvas* canvas, const EngineViewMetrics* m) {
    const EngineRect all{0, 0, static_cast<float>(m->width), static_cast<float>(m->height)};
    EnginePaint green{0xFF00FF00, 0, nullptr, 0, 0, 0, 0};
    api->fillRect(canvas, &all, &green);
  }
};

TEST(EngineTest, PresentsNothingAndShowsNothingBeforeTheApplicationCanDraw) {
  HeadlessEngine headless(40, 30, 1, nullptr);
  int shown = 0;
  headless.engine().setNextFrameCallback([&] { ++shown; });
  ASSERT_TRUE(headless.start(LateApp::entry));
  // Even a forced redraw must present nothing here, and must not use up the next-frame callback.
  headless.engine().forceRedraw();
  headless.pump();
  EXPECT_TRUE(headless.view().presentedDamage.empty()) << "an empty frame was presented";
  EXPECT_EQ(shown, 0) << "the window would be shown without the application's frame";

  const EngineAppCallbacks callbacks{nullptr, nullptr, LateApp::onFrame, nullptr};
  LateApp::api->setCallbacks(LateApp::api->engine, &callbacks);
  // No new request is made after the callbacks are set, so the frame has to come without the
  // application asking again.
  headless.pump();
  ASSERT_EQ(headless.view().presentedDamage.size(), 1u) << "the held-back frame goes out";
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(headless.framebuffer().pixel(20, 15), 0xFF00FF00u);
  LateApp::api->setCallbacks(LateApp::api->engine, nullptr);
}

TEST(EngineTest, RunsAnApplicationThroughItsInterface) {
  TestApp app;
  TestApp::current = &app;
  {
    // The inner scope destroys the engine before the shutdown flag is checked, while the
    // application object, declared outside, is still alive for the engine's last callback.
    HeadlessEngine headless(100, 50, 2, nullptr);
    headless.engine().channels().setHandler(
        "window",
        [](const std::string& method, const std::string&, const ChannelRegistry::Reply& reply) {
          reply(ChannelRegistry::Result::success("\"" + method + "\""));
        });
    bool shown = false;
    headless.engine().setNextFrameCallback([&] { shown = true; });
    // No pump follows before the checks, so the start itself has to bring the first frame and the
    // channel's answer.
    ASSERT_TRUE(headless.start(TestApp::entry, {"x y"}));

    EXPECT_TRUE(shown) << "the first frame calls the next-frame callback";
    EXPECT_EQ(app.frames, 1);
    EXPECT_EQ(app.channelAnswer, "ok \"show\"");
    const Framebuffer& fb = headless.framebuffer();
    ASSERT_EQ(fb.width(), 200);  // logical 100 at scale 2
    // At scale 2 pixel (30, 30) is logical (15, 15), inside the square from 10 to 20. Pixel (100,
    // 60) is logical (50, 30), on the background.
    EXPECT_EQ(fb.pixel(30, 30), 0xFFFF0000u);
    EXPECT_EQ(fb.pixel(100, 60), 0xFFFFFFFFu);

    // A resting application draws nothing.
    headless.advance(1'000'000);
    // All three timer runs fall within this second, and none of them asks for a frame.
    EXPECT_EQ(app.frames, 1);
    EXPECT_EQ(app.timerFires, 3);

    // A small change repaints a small area.
    EngineEvent move{};
    move.type = ENGINE_EVENT_POINTER_MOVE;
    move.x = 50;
    headless.inject(move);
    EXPECT_EQ(app.frames, 2);
    // The old place has to turn white again, so the damage must cover where the square was as well
    // as where it is now.
    EXPECT_EQ(fb.pixel(30, 30), 0xFFFFFFFFu);
    // The square now spans logical 50 to 60, which is pixels 100 to 120.
    EXPECT_EQ(fb.pixel(110, 30), 0xFFFF0000u);
    const auto& damage = headless.view().presentedDamage.back();
    long long area = 0;
    for (const auto& r : damage) area += r.area();
    EXPECT_GT(area, 0);
    // The old and the new square take 20 by 20 pixels each, 800 together. One rectangle around
    // both would take 100 by 20, so 2,000. Either stays under the limit of 5,000, while a full
    // repaint of 20,000 does not.
    EXPECT_LT(area, 200 * 100 / 4);

    headless.resize(60, 40, 1);
    // A resize draws a frame although the application did not request one.
    EXPECT_EQ(app.frames, 3);
    EXPECT_EQ(fb.width(), 60);
  }
  EXPECT_TRUE(app.shutdown);
}

TEST(EngineTest, AnEntryThatRefusesFailsTheStart) {
  TestApp app;
  TestApp::current = &app;
  HeadlessEngine headless(10, 10, 1, nullptr);
  // There is one argument, as the entry wants, but its text differs, so the entry returns 7.
  EXPECT_FALSE(headless.start(TestApp::entry, {"wrong"}));
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

std::unique_ptr<TextServices> realText() {
  std::string error;
  // The path is relative, so these tests must run in the directory that holds the data folder.
  auto data = EngineData::load("data/engine.dat", &error);
  EXPECT_TRUE(data) << error;
  return std::make_unique<LayoutTextServices>(std::move(*data));
}

TEST(EngineTextTest, ParagraphsThroughTheInterfaceMeasureWrapAndDraw) {
  HeadlessEngine headless(200, 100, 1, realText());
  const EngineAppApi& api = headless.engine().api();
  EngineTextStyle style{};
  style.family = "sans-serif";
  style.size = 20;
  style.weight = 400;
  style.argb = 0xFF000000;
  const std::string text = "Pick a colour";

  // The width of -1 sets no limit, so the paragraph keeps its natural width on one line.
  EngineParagraph* oneLine = api.createParagraph(api.engine, text.data(), text.size(), &style, -1);
  ASSERT_NE(oneLine, nullptr);
  EngineParagraphMetrics m{};
  api.paragraphMetrics(oneLine, &m);
  EXPECT_EQ(m.lineCount, 1u);
  EXPECT_GT(m.width, 60);
  EXPECT_NEAR(m.maxIntrinsicWidth, m.width, 0.5);
  EXPECT_LT(m.minIntrinsicWidth, m.maxIntrinsicWidth);  // "colour" alone is narrower
  EXPECT_GT(m.height, 20);
  // The end of the text is nearest to a point far right.
  EXPECT_EQ(api.paragraphHitTest(oneLine, 1000, 10), text.size());
  EXPECT_EQ(api.paragraphHitTest(oneLine, -5, 10), 0u);
  EngineRect boxes[4];
  // Bytes 0 to 4 are "Pick". The last argument is the room in the array and the result is the
  // number of boxes, one here because the range stays on one line.
  EXPECT_EQ(api.paragraphSelectionBoxes(oneLine, 0, 4, boxes, 4), 1u);
  EXPECT_GT(boxes[0].right, boxes[0].left);

  // The box is only as wide as the text's narrowest possible width, which was just shown to be
  // less than the whole line, so the text has to wrap.
  EngineParagraph* wrapped =
      api.createParagraph(api.engine, text.data(), text.size(), &style, m.minIntrinsicWidth);
  api.paragraphMetrics(wrapped, &m);
  EXPECT_GE(m.lineCount, 2u);

  // Unwrapped, the text is wider than 60, so at a width of 50 it needs a second line, which this
  // limit forbids.
  style.maxLines = 1;
  EngineParagraph* cut = api.createParagraph(api.engine, text.data(), text.size(), &style, 50);
  api.paragraphMetrics(cut, &m);
  EXPECT_EQ(m.lineCount, 1u);
  EXPECT_EQ(m.exceededMaxLines, 1u);

  // Drawn black on white, the text darkens pixels inside its box and nowhere else.
  struct Drawer {
    const EngineAppApi* api;
    EngineParagraph* paragraph;
    static void frame(void* data, EngineCanvas* canvas, const EngineViewMetrics*) {
      auto* d = static_cast<Drawer*>(data);
      EngineRect all{0, 0, 200, 100};
      EnginePaint white{0xFFFFFFFF, 0, nullptr, 0, 0, 0, 0};
      d->api->fillRect(canvas, &all, &white);
      d->api->drawParagraph(canvas, d->paragraph, 10, 10);
    }
  } drawer{&api, oneLine};
  EngineAppCallbacks callbacks{&drawer, nullptr, Drawer::frame, nullptr};
  api.setCallbacks(api.engine, &callbacks);
  api.requestFrame(api.engine);
  headless.pump();
  const Framebuffer& fb = headless.framebuffer();
  int dark = 0;
  int strayDark = 0;
  for (int y = 0; y < fb.height(); ++y) {
    for (int x = 0; x < fb.width(); ++x) {
      // The text is black on white, so the lowest colour byte is enough to tell dark from light;
      // 128 divides the blended edges of the letters.
      const bool isDark = (fb.pixel(x, y) & 0xFF) < 128;
      // The box begins at the point where the paragraph is drawn, (10, 10), and is 160 wide and 35
      // high.
      const bool inside = x >= 10 && x < 10 + 160 && y >= 10 && y < 45;
      (inside ? dark : strayDark) += isDark ? 1 : 0;
    }
  }
  EXPECT_GT(dark, 100);
  EXPECT_EQ(strayDark, 0);
  // The drawer is declared after the engine and so is destroyed before it. Without this the engine
  // would keep a pointer to a dead object during its own teardown.
  api.setCallbacks(api.engine, nullptr);
  for (auto* p : {oneLine, wrapped, cut}) api.releaseParagraph(p);
}

// By streams: the MinGW runtime's filesystem copy takes any two files for the same one.
void copyFile(const std::filesystem::path& from, const std::filesystem::path& to) {
  // Both streams are binary, since text mode on Windows would change bytes that look like line
  // ends and spoil a library or data file.
  std::ifstream in(from, std::ios::binary);
  std::ofstream out(to, std::ios::binary | std::ios::trunc);
  out << in.rdbuf();
}

TEST(EngineTextTest, AnEngineWithoutReadableDataDoesNotStart) {
  namespace fs = std::filesystem;
  const fs::path root = fs::absolute("engine-start-test");
  // Clears what an interrupted earlier run may have left behind.
  fs::remove_all(root);
  fs::create_directories(root / "data" / "assets");
  copyFile(ENGINE_TEST_APP_LIBRARY, root / "data" / "app.so");
  { std::ofstream(root / "data" / "engine.dat") << "not engine data\n"; }

  HeadlessView view(10, 10, 1);
  FakeClock clock;
  EngineCore engine(clock, view, nullptr);
  std::string error;
  EXPECT_FALSE(engine.start(EngineProject::fromFolder(root / "data"), &error));
  // The library is in place, so the data file is the only broken part, and the message has to name
  // it.
  EXPECT_NE(error.find("engine.dat"), std::string::npos) << error;

  copyFile("data/engine.dat", root / "data" / "engine.dat");
  {
    // A fresh engine starts on the same folder once the data is good. The scope ends it before the
    // folder is removed.
    EngineCore second(clock, view, nullptr);
    // The test library's entry answers its argument count (0) times 100 plus 0: it starts.
    EXPECT_TRUE(second.start(EngineProject::fromFolder(root / "data"), &error)) << error;
  }
  // Only now is the library unloaded, so that Windows lets the folder go.
  std::error_code ignored;
  // With an error code the removal does not throw, so a folder that cannot be deleted does not
  // fail the test.
  fs::remove_all(root, ignored);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// The host registers its plugins only after the application's entry has returned.
TEST(EngineChannelTest, ACallMadeInTheEntryReachesAPluginRegisteredAfterIt) {
  // Static, because the callbacks are plain function pointers and their lambdas can capture
  // nothing.
  static std::string answer;
  // Needed when the test is repeated in one process, where the static keeps its last value.
  answer.clear();
  HeadlessEngine headless(10, 10, 1, nullptr);
  auto entry = [](const EngineAppApi* api, int, const char* const*) {
    api->invokeChannel(api->engine, "late", "ping", "{}",
                       EngineChannelReply{[](void*, int ok, const char* result) {
                                            answer = std::string(ok ? "ok " : "error ") + result;
                                          },
                                          nullptr});
    // Returning 1 makes the start fail, so an answer that came too early shows up in the assertion
    // on the start.
    return answer.empty() ? 0 : 1;  // the reply must not come back inside the call
  };
  std::string error;
  ASSERT_TRUE(headless.engine().startWith(entry, {}, &error)) << error;
  headless.engine().channels().setHandler(
      "late", [](const std::string&, const std::string&, const ChannelRegistry::Reply& reply) {
        reply(ChannelRegistry::Result::success("\"pong\""));
      });
  headless.pump();
  // A call refused for want of a handler while the entry ran would read "error" here.
  EXPECT_EQ(answer, "ok \"pong\"");
}

}  // namespace
}  // namespace engine
