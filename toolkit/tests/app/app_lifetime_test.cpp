/*
 * Checks the order in which an app is taken down, and that a resize reaches it through a fake
 * engine. Each test builds a Running, which keeps an object, runs a small tree that watches a
 * provider, and draws a first frame. The tree, the provider and the kept object each add a word to
 * a shared list when they go, so the list has to outlive the Running.
 */
#include "toolkit/src/app/app_lifetime.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "toolkit/src/core/view_kinds.h"
#include "toolkit/src/engine/engine.h"
#include "toolkit/src/state/provider.h"
#include "toolkit/src/widgets/text.h"
#include "toolkit/tests/harness/fake_engine.h"

namespace toolkit {
namespace {

using Order = std::vector<std::string>;

// A screen that says when it goes, on a provider that says when it is disposed.
class Screen final : public StatefulView {
 public:
  explicit Screen(Order& order) : _order(order) {}
  std::unique_ptr<StateBase> createState() const override;
  Order& _order;
};

class ScreenState final : public State<Screen> {
 public:
  void dispose() override { view()._order.push_back("tree"); }
  ViewPtr build(BuildContext&) override { return Text("screen"); }
};

std::unique_ptr<StateBase> Screen::createState() const { return std::make_unique<ScreenState>(); }

struct Running {
  explicit Running(Order& order)
      : provider("value", [&order](Ref& ref) {
          ref.onDispose([&order] { order.push_back("providers"); });
          return 1;
        }) {
    // The custom deleter records the moment the last reference is dropped, which is when the
    // lifetime lets go of the object.
    lifetime->keep(std::shared_ptr<int>(new int(0), [&order](int* kept) {
      order.push_back("kept");
      delete kept;
    }));
    lifetime->run(make<Builder>([this, &order](BuildContext& context) {
      // The watch brings the provider into use; its dispose callback is registered only when its
      // create function runs.
      context.watch(provider);
      return make<Screen>(order);
    }));
    fake->drawFrameIfRequested();
  }

  // Declaration order matters: the engine is built from the fake's api and the lifetime from the
  // engine. Destruction runs in reverse, so by default the lifetime goes first.
  Provider<int> provider;
  std::unique_ptr<testing::FakeEngine> fake = std::make_unique<testing::FakeEngine>(400, 300);
  std::unique_ptr<Engine> engine = std::make_unique<Engine>(fake->api());
  std::unique_ptr<AppLifetime> lifetime = std::make_unique<AppLifetime>(*engine);
};

// Whoever ends first, the engine (the program) or the lifetime (a test), everything goes in the
// same order, once.
TEST(AppLifetimeTest, TakesTheTreeThenTheProvidersThenWhatItKeptDownOnce) {
  for (const bool engineFirst : {true, false}) {
    Order order;
    {
      // The inner scope ends before the list is compared, so anything taken down a second time by
      // the destructors would show up as an extra word.
      Running running(order);
      ASSERT_FALSE(running.fake->lastFrame().empty()) << "the first frame was drawn";
      EXPECT_TRUE(order.empty());
      if (engineFirst) {
        running.fake.reset();  // the engine's shutdown
        EXPECT_FALSE(running.lifetime->running());
      } else {
        running.lifetime.reset();
        // The engine's callbacks were taken back: its shutdown reaches nothing.
        running.fake.reset();
      }
    }
    EXPECT_EQ(order, (Order{"tree", "providers", "kept"})) << "engine first: " << engineFirst;
  }
}

TEST(AppLifetimeTest, FramesAndInputReachTheTreeThroughTheEnginesCallbacks) {
  Order order;
  Running running(order);
  // Differs from the 400 x 300 the fake starts with, so the checks below can't pass on the initial
  // size.
  running.fake->resize(200, 100);
  running.fake->drawFrame();
  EXPECT_EQ(running.lifetime->app().viewSize().width, 200);
  EXPECT_EQ(running.lifetime->app().viewSize().height, 100);
  // The constructor of Running has already called run, and a second call on the same lifetime has
  // to throw.
  EXPECT_THROW(running.lifetime->run(Text("again")), std::logic_error);
}

}  // namespace
}  // namespace toolkit
