/*
 * Exercises a backend that draws into memory and keeps time on a clock the test moves by hand.
 * Tasks run when advance() carries the clock past their due time, input passed to send() arrives
 * at the installed handler, and pumpFrame() calls the frame handler when a frame is due. The
 * result is read back as pixels, as damage rectangles or as a PNG. Tests that need a running
 * backend build their own through makeBackend(), so clock, queue and pixels do not carry over.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "engine/src/base/file.h"
#include "engine/src/headless/headless_backend.h"
#include "engine/src/image/png.h"

namespace engine {
namespace {

using namespace std::chrono_literals;

// ASSERT_TRUE needs a function returning void, so a failed start is recorded here with its error
// text and the null pointer still goes back to the caller.
std::unique_ptr<HeadlessBackend> makeBackend(Size size = {100, 60}, float scale = 1) {
  std::string error;
  auto backend = HeadlessBackend::create({size, scale, "", Color::rgb(255, 255, 255)}, &error);
  EXPECT_TRUE(backend) << error;
  return backend;
}

TEST(HeadlessBackend, DoesNotStartWithoutEngineData) {
  std::string error;
  auto backend =
      HeadlessBackend::create({{10, 10}, 1, executableDirectory() + "/missing.dat", {}}, &error);
  EXPECT_FALSE(backend);
  EXPECT_NE(error.find("missing.dat"), std::string::npos);
}

TEST(HeadlessBackend, TimersRunInOrderAtTheirOwnTime) {
  auto backend = makeBackend();
  TaskQueue& tasks = backend->tasks();
  std::vector<std::pair<std::string, long long>> ran;
  auto record = [&](std::string name) {
    // The name is copied because the parameter is gone by the time the task runs. The list and the
    // backend are held by reference and must outlive the queued tasks.
    return [&ran, &backend, name] {
      ran.emplace_back(
          name,
          std::chrono::duration_cast<std::chrono::milliseconds>(backend->clock().now()).count());
    };
  };
  // Posted out of due order, so the order in which they run must come from the delays.
  tasks.post(record("late"), 100ms);
  tasks.post(record("soon"), 50ms);
  TaskQueue::Id cancelled = tasks.post(record("cancelled"), 20ms);
  tasks.post([&] {
    record("now")();
    tasks.post(record("chained"), 0ms);  // posted by a task, due at once
  });
  EXPECT_TRUE(tasks.cancel(cancelled));
  // The id is no longer pending after the first cancel, so a second one reports false.
  EXPECT_FALSE(tasks.cancel(cancelled));
  backend->advance(60ms);
  // Each task sees the clock at its own due time: "soon" reads 50 although the advance goes on to
  // 60. "late" stays queued until the next 40 ms bring the clock to 100.
  EXPECT_EQ(ran, (std::vector<std::pair<std::string, long long>>{
                     {"now", 0}, {"chained", 0}, {"soon", 50}}));
  EXPECT_EQ(backend->clock().now(), 60ms);
  backend->advance(40ms);
  EXPECT_EQ(ran.back(), (std::pair<std::string, long long>{"late", 100}));
  EXPECT_TRUE(tasks.empty());
}

TEST(HeadlessBackend, InjectedInputReachesTheHandlerInOrder) {
  auto backend = makeBackend();
  std::vector<InputEvent> seen;
  backend->setInputHandler([&](const InputEvent& e) { seen.push_back(e); });
  PointerEvent down{PointerEvent::Kind::kDown, {10, 20}, PointerButton::kPrimary, {}, {}};
  KeyEvent space{KeyEvent::Kind::kDown, Key::kSpace, " ", {}};
  KeyEvent repeat{KeyEvent::Kind::kRepeat, Key::kSpace, " ", {}};
  backend->send(down);
  backend->send(space);
  backend->send(repeat);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(std::get<PointerEvent>(seen[0]), down);
  EXPECT_EQ(std::get<KeyEvent>(seen[1]), space);
  EXPECT_EQ(std::get<KeyEvent>(seen[2]).kind, KeyEvent::Kind::kRepeat);
}

TEST(HeadlessBackend, FramesRepaintOnlyWhatChanged) {
  auto backend = makeBackend({100, 60}, 2);
  Color swatch = Color::rgb(255, 0, 0);
  backend->setFrameHandler([&](DisplayList& list) {
    list.fillRect({0, 0, 100, 60}, Paint::solid(Color::rgb(240, 240, 240)));
    list.fillRoundedRect({{10, 10, 30, 30}, CornerRadii::all(4)}, Paint::solid(swatch));
    list.fillRect({60, 10, 90, 50}, Paint::solid(Color::rgb(0, 0, 255)));
  });
  EXPECT_TRUE(backend->pumpFrame());
  EXPECT_FALSE(backend->pumpFrame());  // nothing requested: a resting app draws nothing
  EXPECT_EQ(backend->framesDrawn(), 1);
  ASSERT_EQ(backend->framebuffer().width(), 200);
  // Device pixel (40, 40) is logical (20, 20), inside the swatch that spans 10 to 30. Pixels read
  // as alpha, red, green, blue from the top byte down.
  EXPECT_EQ(backend->framebuffer().pixel(40, 40), 0xFFFF0000u);  // scaled by 2
  ASSERT_EQ(backend->lastDamage().size(), 1u);
  EXPECT_EQ(backend->lastDamage()[0], backend->framebuffer().bounds());

  swatch = Color::rgb(0, 128, 0);
  // The handler reads swatch by reference, but changing the variable does not ask for a frame;
  // without this request pumpFrame() would return false again.
  backend->requestFrame();
  EXPECT_TRUE(backend->pumpFrame());
  EXPECT_EQ(backend->framebuffer().pixel(40, 40), 0xFF008000u);
  ASSERT_EQ(backend->lastDamage().size(), 1u);
  IRect d = backend->lastDamage()[0];
  EXPECT_TRUE(d.contains({20, 20, 60, 60}));
  // The swatch is 40 device pixels a side, from 20 to 60. The bound leaves room for two extra
  // pixels on each side, far less than the whole frame.
  EXPECT_LE(d.area(), 44 * 44);

  backend->resize({50, 50}, 1);
  // No requestFrame() here: a resize alone makes a frame due, and all of it counts as damage.
  EXPECT_TRUE(backend->pumpFrame());
  EXPECT_EQ(backend->lastDamage()[0], (IRect{0, 0, 50, 50}));
}

TEST(HeadlessBackend, SavesFramesAsPng) {
  auto backend = makeBackend({7, 5}, 1);
  DisplayList list;
  list.fillRect({0, 0, 3.5f, 5}, Paint::solid(Color::rgba(10, 200, 30, 128)));
  backend->drawFrame(list);
  std::string path = executableDirectory() + "/headless-test-frame.png";
  ASSERT_TRUE(backend->savePng(path));
  std::optional<Image> back = readPng(path);
  // Removed before the assertion, so a failed read leaves no file behind.
  std::remove(path.c_str());
  ASSERT_TRUE(back);
  Image expected = imageOf(backend->framebuffer());
  EXPECT_EQ(back->width, 7);
  EXPECT_EQ(back->height, 5);
  EXPECT_EQ(back->pixels, expected.pixels);
  EXPECT_FALSE(backend->savePng(executableDirectory() + "/no-such-folder/frame.png"));
  EXPECT_FALSE(readPng(executableDirectory() + "/data/engine.dat"));
}

}  // namespace
}  // namespace engine
