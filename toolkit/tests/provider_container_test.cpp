/*
 * Checks the state container with a counter that starts at 10 and two values derived from it. The
 * provider definitions are shared by the tests, but each test makes its own containers, so state
 * changed in one does not reach another. The tests follow a value through its life: lazy creation,
 * caching, change notices, overrides, failed creation and disposal.
 */
#include "toolkit/src/state/provider_container.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace toolkit {
namespace {

// A notifier whose `builds` counts how often its starting state is built, apart from later changes
// of state.
class Counter : public Notifier<int> {
 public:
  void increment() { setState(state() + 1); }
  void set(int v) { setState(v); }
  int builds = 0;

 protected:
  int build(Ref&) override {
    ++builds;
    return 10;
  }
};

const NotifierProvider<Counter> counterProvider("counter");

// Shared by all containers in the program, so a test that checks it must reset it first.
int createdCount = 0;
const Provider<std::string> labelProvider("label", [](Ref& ref) {
  ++createdCount;
  // Watching, rather than just reading once, ties the label to the counter, so that a new count
  // makes it stale.
  return "n=" + std::to_string(ref.watch(counterProvider));
});

// Gives 0 for 10 and 14 but 1 for 11 and 13, so the counter can change while this value does not.
const Provider<int> parityProvider("parity",
                                   [](Ref& ref) { return ref.watch(counterProvider) % 2; });

TEST(ProviderContainerTest, CreatesLazilyOnceAndRecomputesDerivedValues) {
  ProviderContainer container;
  createdCount = 0;
  EXPECT_EQ(createdCount, 0);
  EXPECT_EQ(container.read(labelProvider), "n=10");
  // The second read must come from the kept value, which the count of 1 below confirms.
  EXPECT_EQ(container.read(labelProvider), "n=10");
  EXPECT_EQ(createdCount, 1);

  container.notifier(counterProvider).increment();
  EXPECT_EQ(container.read(counterProvider), 11);
  EXPECT_EQ(container.read(labelProvider), "n=11");
  EXPECT_EQ(createdCount, 2);
  // Changing the state does not build the notifier again; only the label was recomputed.
  EXPECT_EQ(container.notifier(counterProvider).builds, 1);
}

TEST(ProviderContainerTest, ListenersHearPreviousAndNextButNotTheStartingValue) {
  ProviderContainer container;
  std::vector<std::pair<int, int>> heard;
  auto sub = container.listen(counterProvider,
                              [&](int prev, int next) { heard.emplace_back(prev, next); });
  // Listening does not report the value 10 that it starts from.
  EXPECT_TRUE(heard.empty());
  container.notifier(counterProvider).increment();
  container.notifier(counterProvider).set(11);  // same value: a notifier's new state still counts
  EXPECT_EQ(heard, (std::vector<std::pair<int, int>>{{10, 11}, {11, 11}}));

  sub.cancel();
  container.notifier(counterProvider).increment();
  // The step from 11 to 12 comes after the cancel, so the list keeps its two entries.
  EXPECT_EQ(heard.size(), 2u);
}

TEST(ProviderContainerTest, DerivedValuesNotifyOnlyWhenTheyChange) {
  ProviderContainer container;
  std::vector<std::pair<int, int>> parity;
  auto a = container.listen(parityProvider, [&](int p, int n) { parity.emplace_back(p, n); });
  std::vector<std::pair<bool, bool>> big;
  // The listener hears about the selected bool, not about the number behind it.
  auto b = container.listenSelect(
      counterProvider, [](int v) { return v >= 13; },
      [&](bool p, bool n) { big.emplace_back(p, n); });
  auto& counter = container.notifier(counterProvider);
  counter.increment();  // 11
  counter.set(13);      // parity stays odd
  counter.set(14);
  // The counter runs 10, 11, 13, 14, so parity runs 0, 1, 1, 0 and changes twice.
  EXPECT_EQ(parity, (std::vector<std::pair<int, int>>{{0, 1}, {1, 0}}));
  // For the same values the test against 13 runs false, false, true, true: one change.
  EXPECT_EQ(big, (std::vector<std::pair<bool, bool>>{{false, true}}));
}

TEST(ProviderContainerTest, OverridesReplaceTheDefinitionForOneContainer) {
  const Provider<std::string> unset(
      "unset", [](Ref&) -> std::string { throw std::logic_error("unset must be overridden"); });
  ProviderContainer plain;
  EXPECT_THROW(plain.read(unset), std::logic_error);

  // Covers both kinds of override: a fixed value, which keeps the throwing function from running,
  // and a factory for the notifier, whose own build still supplies the 10.
  ProviderContainer wired({unset.overrideWithValue("wired"), counterProvider.overrideWith([] {
                             auto c = std::make_unique<Counter>();
                             return c;
                           })});
  EXPECT_EQ(wired.read(unset), "wired");
  EXPECT_EQ(wired.read(counterProvider), 10);
}

TEST(ProviderContainerTest, AFailedCreationRaisesTheSameErrorOnEveryRead) {
  int attempts = 0;
  const Provider<int> broken("broken", [&](Ref&) -> int {
    ++attempts;
    throw std::runtime_error("library missing");
  });
  ProviderContainer container;
  for (int i = 0; i < 3; ++i) {
    try {
      container.read(broken);
      // Reached only if the read did not throw; FAIL then leaves the test.
      FAIL() << "no error";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "library missing");
    }
  }
  // Three reads ran the function once, so the later two must have raised a kept error.
  EXPECT_EQ(attempts, 1);
}

TEST(ProviderContainerTest, DisposeRunsCallbacksNewestFirst) {
  std::vector<std::string> order;
  const Provider<int> first("first", [&](Ref& ref) {
    ref.onDispose([&] { order.push_back("first"); });
    return 1;
  });
  const Provider<int> second("second", [&](Ref& ref) {
    ref.onDispose([&] { order.push_back("second"); });
    // The callback above is registered before this line creates `first`, so registration order is
    // "second", "first".
    return ref.watch(first) + 1;
  });
  {
    ProviderContainer container;
    EXPECT_EQ(container.read(second), 2);
    EXPECT_TRUE(order.empty());
    container.dispose();
    // The dependent is disposed before the value it watched. This is not the reverse of the order
    // in which the callbacks were registered.
    EXPECT_EQ(order, (std::vector<std::string>{"second", "first"}));
    container.dispose();  // nothing left to run
  }
  // Leaving the block destroyed the container, and that must not run the callbacks again.
  EXPECT_EQ(order.size(), 2u);
}

TEST(ProviderContainerTest, SubscriptionsMayOutliveTheirContainer) {
  // Declared outside the block so that it is still there once the container has been destroyed.
  Subscription sub;
  {
    ProviderContainer container;
    sub = container.listen(counterProvider, [](int, int) {});
  }
  // The test passes if cancelling now does no harm; there is no value to compare.
  sub.cancel();
  SUCCEED();
}

}  // namespace
}  // namespace toolkit
