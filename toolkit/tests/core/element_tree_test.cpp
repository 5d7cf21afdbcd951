/*
 * Exercises how a tree of views is kept up to date: what rebuilds after a provider changes, which
 * states survive, which listeners hear the change and how children are laid out after a resize. A
 * test mounts a root view in a Tester, changes a provider or the window through it, then calls
 * pump() so that the tree takes the change up. Builders that watch counterProvider choose their
 * children from its value. The small views here write what happens to them into objects owned by
 * the test, which are declared before the Tester so that they outlive it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "toolkit/src/core/app.h"
#include "toolkit/src/core/view_kinds.h"
#include "toolkit/src/state/provider_container.h"
#include "toolkit/src/widgets/flex.h"
#include "toolkit/src/widgets/text.h"
#include "toolkit/tests/harness/tester.h"

namespace toolkit {
namespace {

using testing::Tester;

class Counter : public Notifier<int> {
 public:
  void set(int v) { setState(v); }

 protected:
  // The start value of 0 matters: first builds in the tests below expect "count 0" or take the
  // branch for 0.
  int build(Ref&) override { return 0; }
};
const NotifierProvider<Counter> counterProvider("counter");
const NotifierProvider<Counter> otherProvider("other");

// A stateful view that counts its own lifetime events, to see which element survives.
struct Life {
  int inits = 0;
  int disposes = 0;
};

class Probe final : public StatefulView {
 public:
  Probe(std::string label, Life* life) : _label(std::move(label)), _life(life) {}
  const std::string& label() const { return _label; }
  Life* life() const { return _life; }
  std::unique_ptr<StateBase> createState() const override;

 private:
  std::string _label;
  // Not owned. The state writes to it through view(), even in dispose(), so it must live as long
  // as the tree.
  Life* _life;
};

class ProbeState final : public State<Probe> {
 public:
  void initState() override { ++view().life()->inits; }
  void dispose() override { ++view().life()->disposes; }
  ViewPtr build(BuildContext&) override {
    // The number counts the earlier builds of this very state: "a:2" is a state in its third
    // build, while "p:0" can only come from a new one.
    return Text(view().label() + ":" + std::to_string(_builds++));
  }

 private:
  int _builds = 0;
};

std::unique_ptr<StateBase> Probe::createState() const { return std::make_unique<ProbeState>(); }

TEST(ElementTreeTest, RebuildsWhenAWatchedProviderChangesAndOnlyThen) {
  int builds = 0;
  Tester t(make<Builder>([&](BuildContext& c) {
    ++builds;
    return Text("count " + std::to_string(c.watch(counterProvider)));
  }));
  EXPECT_EQ(builds, 1);
  EXPECT_TRUE(t.painted("count 0"));
  const int frames = t.backend().framesDrawn();

  // At rest: no frame is asked for, however long we wait.
  t.advance(std::chrono::seconds(2));
  EXPECT_EQ(t.backend().framesDrawn(), frames);

  t.container().notifier(counterProvider).set(5);
  // The change only asks for a frame; the rebuild itself is checked after pump().
  EXPECT_TRUE(t.backend().frameRequested());
  t.pump();
  EXPECT_EQ(builds, 2);
  EXPECT_TRUE(t.painted("count 5"));
  EXPECT_EQ(t.backend().framesDrawn(), frames + 1);
}

TEST(ElementTreeTest, StateSurvivesRebuildsByPositionAndFollowsItsKey) {
  Life a, b, c;
  // The order and the presence of the children follow the counter.
  Tester t(make<Builder>([&](BuildContext& ctx) {
    // 0 shows a, b, c; 1 swaps the two keyed children; anything else leaves a alone. The third
    // child has no key, so its state is matched by position.
    const int n = ctx.watch(counterProvider);
    std::vector<ViewPtr> children;
    if (n == 0) {
      children = {Keyed("a", make<Probe>("a", &a)), Keyed("b", make<Probe>("b", &b)),
                  make<Probe>("c", &c)};
    } else if (n == 1) {
      children = {Keyed("b", make<Probe>("b", &b)), Keyed("a", make<Probe>("a", &a)),
                  make<Probe>("c", &c)};
    } else {
      children = {Keyed("a", make<Probe>("a", &a))};
    }
    return Column(std::move(children));
  }));
  EXPECT_TRUE(t.painted("a:0"));

  t.container().notifier(counterProvider).set(1);  // swapped: same states, moved
  t.pump();
  // Each label ends in 1, its state's second build. Had the states stayed at their positions
  // instead of following the keys, the inits and disposes below could not tell, but a replaced
  // state would print 0 here.
  EXPECT_EQ(t.paintedTexts(), (std::vector<std::string>{"b:1", "a:1", "c:1"}));
  EXPECT_EQ(a.inits + b.inits + c.inits, 3);
  EXPECT_EQ(a.disposes + b.disposes + c.disposes, 0);

  t.container().notifier(counterProvider).set(2);  // b and c removed
  t.pump();
  EXPECT_EQ(t.paintedTexts(), (std::vector<std::string>{"a:2"}));
  EXPECT_EQ(b.disposes, 1);
  EXPECT_EQ(c.disposes, 1);
  EXPECT_EQ(a.disposes, 0);
}

TEST(ElementTreeTest, ADifferentViewTypeAtAPositionReplacesTheState) {
  Life life;
  Tester t(make<Builder>([&](BuildContext& ctx) -> ViewPtr {
    if (ctx.watch(counterProvider) == 0) return make<Probe>("p", &life);
    return Text("plain");
  }));
  t.container().notifier(counterProvider).set(1);
  t.pump();
  EXPECT_EQ(life.disposes, 1);
  // Going back to the first type does not bring the old state back: it was disposed of, so a
  // second one is initialised.
  t.container().notifier(counterProvider).set(0);
  t.pump();
  EXPECT_EQ(life.inits, 2);
  EXPECT_TRUE(t.painted("p:0"));  // a fresh state
}

struct Pick {
  int head = -1;
};

class Listening final : public StatefulView {
 public:
  explicit Listening(std::vector<std::pair<int, int>>* heard) : _heard(heard) {}
  std::vector<std::pair<int, int>>* heard() const { return _heard; }
  std::unique_ptr<StateBase> createState() const override;

 private:
  // Not owned; the vector belongs to the test and collects (previous, next) pairs.
  std::vector<std::pair<int, int>>* _heard;
};

class ListeningState final : public State<Listening> {
 public:
  ViewPtr build(BuildContext& c) override {
    // The selector divides by 10, so the callback hears only changes of the tens: 0 to 3 is
    // silent, 3 to 12 reports (0, 1). This call runs again at every build and must not add a
    // second listener, or changes would be heard twice.
    c.listenSelect(
        counterProvider, [](int v) { return v / 10; },
        [this](int previous, int next) { view().heard()->emplace_back(previous, next); });
    return Text("listening");
  }
};

std::unique_ptr<StateBase> Listening::createState() const {
  return std::make_unique<ListeningState>();
}

TEST(ElementTreeTest, ListenersHearChangesOfADerivedValueWhileShownOnly) {
  std::vector<std::pair<int, int>> heard;
  bool shown = true;
  Tester t(make<Builder>([&](BuildContext& c) -> ViewPtr {
    c.watch(counterProvider);  // rebuild at every change, so listen() runs again each time
    return shown ? make<Listening>(&heard) : Text("gone");
  }));
  auto& counter = t.container().notifier(counterProvider);
  counter.set(3);  // same tens: nothing heard
  t.pump();
  counter.set(12);
  t.pump();
  counter.set(25);
  t.pump();
  EXPECT_EQ(heard, (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}}));

  // The flag alone rebuilds nothing; the next set() does. Going from 25 to 31 moves the tens from
  // 2 to 3 and gives the third entry, while 45 comes after the listener has gone.
  shown = false;
  counter.set(31);
  t.pump();
  counter.set(45);
  t.pump();
  // The first change still reached the listener before the rebuild removed it.
  EXPECT_EQ(heard.size(), 3u);
}

TEST(ElementTreeTest, AChangeRebuildsOnlyTheElementsThatWatchIt) {
  int outer = 0, whole = 0, tens = 0, none = 0;
  Tester t(make<Builder>([&](BuildContext&) {
    ++outer;
    return Column({make<Builder>([&](BuildContext& c) {
                     ++whole;
                     return Text("count " + std::to_string(c.watch(counterProvider)));
                   }),
                   make<Builder>([&](BuildContext& c) {
                     ++tens;
                     // The element depends on the selected value, not on the counter: 12 to 15
                     // leaves the tens at 1 and must not build it again.
                     const int n = c.watchSelect(counterProvider, [](int v) { return v / 10; });
                     return Text("tens " + std::to_string(n));
                   }),
                   make<Builder>([&](BuildContext&) {
                     ++none;
                     return Text("still");
                   })});
  }));
  struct Step {
    int value;
    int whole, tens;  // builds so far
    const char* shown;
  };
  // The counts include the first build. After 3, "whole" has built twice and "tens" once; after 12
  // they stand at 3 and 2; after 15 only "whole" moves on, to 4.
  const Step steps[] = {{3, 2, 1, "tens 0"}, {12, 3, 2, "tens 1"}, {15, 4, 2, "tens 1"}};
  auto& counter = t.container().notifier(counterProvider);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.value);
    counter.set(step.value);
    t.pump();
    EXPECT_EQ(whole, step.whole);
    EXPECT_EQ(tens, step.tens);
    // The outer builder reads no provider itself. The watching is done through the inner builders'
    // own contexts, so a change must not reach their parent or the sibling that watches nothing.
    EXPECT_EQ(outer, 1);
    EXPECT_EQ(none, 1);
    EXPECT_TRUE(t.painted("count " + std::to_string(step.value)));
    EXPECT_TRUE(t.painted(step.shown));
    EXPECT_TRUE(t.painted("still"));
  }
}

// Filled by the handler set below, whose lambda captures nothing, and cleared before each case.
std::vector<std::string> treeRuleReports;

TEST(ElementTreeTest, BrokenRulesOfTheTreeAreReportedWithWhatToDo) {
  const TreeRuleHandler before =
      setTreeRuleHandler([](const std::string& m) { treeRuleReports.push_back(m); });
  struct Case {
    const char* what;
    std::function<ViewPtr(int n)> build;  // n: the counter, 0 and then 1
    const char* reported;                 // part of the message, or null for none
  };
  const std::vector<Case> cases = {
      {"keys that move",
       [](int n) {
         std::vector<ViewPtr> c{Keyed("a", Text("a")), Keyed("b", Text("b"))};
         if (n) std::swap(c[0], c[1]);
         return Column(std::move(c));
       },
       nullptr},
      {"a key twice",
       [](int n) {
         // The keys are distinct at first and clash once n is 1, so the report has to come from
         // the rebuild.
         return Column({Keyed("a", Text("a")), Keyed(n ? "a" : "b", Text("b"))});
       },
       "keys must be unique among siblings"},
      {"listeners always in the same order",
       [](int) {
         return make<Builder>([](BuildContext& c) {
           c.listenSelect(
               counterProvider, [](int v) { return v; }, [](int, int) {});
           c.listenSelect(
               otherProvider, [](int v) { return v; }, [](int, int) {});
           return Text("x");
         });
       },
       nullptr},
      {"a listener made only sometimes",
       [](int n) {
         return make<Builder>([n](BuildContext& c) {
           // When n is 1 this call is skipped and the listener on otherProvider moves up from
           // second place to first, where the previous build had one on counterProvider.
           if (n == 0)
             c.listenSelect(
                 counterProvider, [](int v) { return v; }, [](int, int) {});
           c.listenSelect(
               otherProvider, [](int v) { return v; }, [](int, int) {});
           return Text("x");
         });
       },
       "listeners are matched by the order of the listenSelect calls"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    treeRuleReports.clear();
    // Watching the counter here is what passes n to the case: it builds with 0 at once and with 1
    // after the set() below.
    Tester t(make<Builder>([&](BuildContext& ctx) { return c.build(ctx.watch(counterProvider)); }));
    t.container().notifier(counterProvider).set(1);
    t.pump();
    if (!c.reported) {
      // The message is evaluated only if the expectation fails, so front() is not called on an
      // empty vector.
      EXPECT_TRUE(treeRuleReports.empty()) << treeRuleReports.front();
    } else {
      ASSERT_EQ(treeRuleReports.size(), 1u);
      EXPECT_NE(treeRuleReports[0].find(c.reported), std::string::npos) << treeRuleReports[0];
    }
  }
  setTreeRuleHandler(before);
}

TEST(ElementTreeTest, ResizingLaysOutAgainWithTheNewConstraints) {
  Tester t(Row({Expanded(Text("left")), Text("right")}), {}, {400, 100});
  Element* right = t.findText("right");
  ASSERT_NE(right, nullptr);
  const float before = right->globalRect().x;
  t.backend().resize(600, 100);
  t.pump();
  // The fixed text keeps its width and the Expanded one takes up all of the extra 600 - 400 = 200,
  // which pushes "right" along by just that much. The element is looked up afresh after the new
  // layout.
  EXPECT_FLOAT_EQ(t.findText("right")->globalRect().x, before + 200);
}

}  // namespace
}  // namespace toolkit
