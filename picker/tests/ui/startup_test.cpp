/*
 * Runs the real bootstrap against a fake engine and checks how start-up copes when window requests
 * succeed, fail or are turned down. The fixture writes a settings file into a temporary folder and
 * points the data directory variable at it. A test first scripts any special channel answers, then
 * calls start(), and then compares the order of window requests and whether a first frame is
 * drawn. Answers have to be scripted before start(), which already delivers them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/src/app/bootstrap.h"
#include "core/tests/temp_folder.h"
#include "picker/main.h"
#include "plugins/window/window_options.h"
#include "toolkit/src/app/app_lifetime.h"
#include "toolkit/src/engine/engine.h"
#include "toolkit/tests/harness/fake_engine.h"

namespace dapplet {
namespace {

// The environment belongs to the whole process, so TearDown overwrites the value for the tests
// that follow.
void setDataDir(const std::string& value) {
#ifdef _WIN32
  _putenv_s("KORVEL_DATA_DIR", value.c_str());
#else
  setenv("KORVEL_DATA_DIR", value.c_str(), 1);
#endif
}

// The real start-up on the fake engine, with a settings folder of its own.
class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An ofstream does not create missing folders, so this comes first. The temporary stream
    // closes at the end of its statement, which leaves the file complete before start-up.
    std::filesystem::create_directories(data.path() / "dapplet");
    std::ofstream(data / "dapplet/settings.json")
        << R"({"locale": "de", "themeMode": "dark", "pick.history": "[\"#1A2B3C\"]"})";
    setDataDir(data.str());
  }
  void TearDown() override { setDataDir(""); }

  // Start-up, with the channel answers delivered as the run loop would.
  toolkit::Completion start() {
    toolkit::Completion started = korvel::KorvelBootstrap::run(
        *lifetime, kDappletSpec,
        [](toolkit::BuildContext&) { return toolkit::make<DappletHome>(); });
    // Start-up waits on channel answers, so the result is handed back only after they have been
    // delivered and isDone() can be checked.
    fake->runDue();
    return started;
  }
  std::vector<std::string> windowRequests() const {
    std::vector<std::string> methods;
    for (const auto& call : fake->channelCalls()) {
      if (call.channel == plugins::kWindowChannel) methods.push_back(call.method);
    }
    return methods;
  }
  bool painted(const std::string& text) const {
    // Looks at the last drawn frame only and compares whole strings, so a frame must be drawn
    // first and a partial text does not match.
    for (const auto& op : fake->lastFrame()) {
      if (op.kind == "text" && op.text == text) return true;
    }
    return false;
  }

  // The order of these members matters: the engine is built from the fake's api and the lifetime
  // from the engine. The folder stands first and is therefore destroyed last.
  korvel::testing::TempFolder data;
  std::unique_ptr<toolkit::testing::FakeEngine> fake =
      std::make_unique<toolkit::testing::FakeEngine>(1100, 760);
  std::unique_ptr<toolkit::Engine> engine = std::make_unique<toolkit::Engine>(fake->api());
  std::unique_ptr<toolkit::AppLifetime> lifetime = std::make_unique<toolkit::AppLifetime>(*engine);

 public:
  ~StartupTest() override {
    fake.reset();  // shuts the application down while its engine binding still exists
  }
};

TEST_F(StartupTest, SetsUpTheWindowThenRunsTheFrameWithTheStoredSettingsOnTheFirstFrame) {
  const toolkit::Completion started = start();
  ASSERT_TRUE(started.isDone());
  EXPECT_FALSE(started.failed());
  EXPECT_EQ(windowRequests(), (std::vector<std::string>{"prepare", "claimSingleInstance",
                                                        "applyOptions", "show", "focus"}));
  // These indexes count calls on all channels, not just the window's, so they hold only while the
  // claim and the options are the second and third calls overall.
  EXPECT_EQ(fake->channelCalls()[1].arguments, R"({"id":"dapplet"})");
  const auto options = plugins::WindowOptions::fromJson(fake->channelCalls()[2].arguments);
  ASSERT_TRUE(options);
  EXPECT_EQ(options->title, "Dapplet");
  EXPECT_EQ(options->size, (plugins::WindowSize{1100, 760}));
  EXPECT_EQ(options->minimumSize, (plugins::WindowSize{680, 480}));
  EXPECT_TRUE(options->center);
  EXPECT_EQ(options->backgroundArgb, 0u);
  EXPECT_EQ(options->skipTaskbar, false);
  EXPECT_EQ(options->titleBarStyle, "normal");
  EXPECT_FALSE(options->keepAbove);

  ASSERT_TRUE(fake->drawFrameIfRequested());
  EXPECT_TRUE(painted("Dapplet"));
  EXPECT_TRUE(painted("Aufgenommene Farben"))
      << "the stored language is in force on the first frame";
  EXPECT_TRUE(fake->clipboard().empty()) << "the stored history is not copied";
}

TEST_F(StartupTest, WithoutTheWindowPluginTheFrameStillStartsWithTheStoredSettings) {
  fake->answer(plugins::kWindowChannel, "prepare", false,
               "No implementation found for korvel/window");
  const toolkit::Completion started = start();
  ASSERT_TRUE(started.isDone());
  EXPECT_FALSE(started.failed());
  // A failed "prepare" ends the window requests, but not the start-up.
  EXPECT_EQ(windowRequests(), std::vector<std::string>{"prepare"});
  ASSERT_TRUE(fake->drawFrameIfRequested());
  EXPECT_TRUE(painted("v0.1.0"));
  EXPECT_TRUE(painted("Aufgenommene Farben")) << "German, as stored";
}

TEST_F(StartupTest, AFailedOptionRequestSkipsTheReadyCallbackOnly) {
  fake->answer(plugins::kWindowChannel, "applyOptions", false, "no screen");
  EXPECT_FALSE(start().failed());
  // "show" and "focus" are missing because they belong to the callback that runs once the options
  // are applied.
  EXPECT_EQ(windowRequests(),
            (std::vector<std::string>{"prepare", "claimSingleInstance", "applyOptions"}));
  EXPECT_TRUE(fake->drawFrameIfRequested());
}

TEST_F(StartupTest, WhenAnotherCopyRunsTheFrameNeverStarts) {
  // The call itself succeeds (true) and its answer is the JSON value false: the claim was denied.
  // The next test makes the call fail instead, and start-up then goes on as if the claim had been
  // granted.
  fake->answer(plugins::kWindowChannel, "claimSingleInstance", true, "false");
  const toolkit::Completion started = start();
  ASSERT_TRUE(started.isDone());
  EXPECT_FALSE(started.failed());
  EXPECT_EQ(windowRequests(), (std::vector<std::string>{"prepare", "claimSingleInstance"}));
  EXPECT_FALSE(fake->drawFrameIfRequested()) << "no frame: the window is closed unseen";
}

TEST_F(StartupTest, AClaimThePluginCannotAnswerStillStarts) {
  fake->answer(plugins::kWindowChannel, "claimSingleInstance", false, "unknown method");
  EXPECT_FALSE(start().failed());
  EXPECT_EQ(windowRequests(), (std::vector<std::string>{"prepare", "claimSingleInstance",
                                                        "applyOptions", "show", "focus"}));
  EXPECT_TRUE(fake->drawFrameIfRequested());
}

}  // namespace
}  // namespace dapplet
