#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace korvel {
namespace {

namespace fs = std::filesystem;

// The engine unloads app.so at exit; an address opened just before may still be with xdg-open
// (which can wait as long as the browser it started runs). Each round loads the library, opens
// an address through it, and unloads it while the opener waits; the helper threads finish after
// the last unloading. In a child process, so that a crash shows as its death, not the test's.
TEST(OpenUrlUnloadTest, OpenersStillWaitingWhenTheLibraryIsUnloadedFinishSafely) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Loaded and unloaded with nothing opened, the library is really gone: an unloading here
  // unmaps it, as the engine's does.
  void* library = dlopen(KORVEL_OPENER_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_TRUE(library) << dlerror();
  dlclose(library);
  ASSERT_FALSE(dlopen(KORVEL_OPENER_LIBRARY, RTLD_NOW | RTLD_NOLOAD));

  const fs::path dir =
      fs::temp_directory_path() / ("korvel-open-unload-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  constexpr int kRounds = 20;
  const auto run = [&] {
    ::setenv("PATH", (std::string(KORVEL_FAKE_BIN_DIR) + ":" + std::getenv("PATH")).c_str(), 1);
    ::setenv("FAKE_XDG_OPEN_DELAY", "0.3", 1);
    for (int round = 0; round < kRounds; ++round) {
      ::setenv("FAKE_XDG_OPEN_RECORD", (dir / std::to_string(round)).c_str(), 1);
      void* loaded = dlopen(KORVEL_OPENER_LIBRARY, RTLD_NOW | RTLD_LOCAL);
      if (!loaded) std::_Exit(2);
      const auto open = reinterpret_cast<void (*)(const char*)>(dlsym(loaded, "openFromLibrary"));
      if (!open) std::_Exit(3);
      open(("https://korvel.example/" + std::to_string(round)).c_str());
      dlclose(loaded);
    }
    // Every opener has been started; each ends 0.3 s after its record, and its helper thread
    // then wakes up inside the library.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fs::exists(dir / std::to_string(kRounds - 1)) &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    std::_Exit(fs::exists(dir / std::to_string(kRounds - 1)) ? 0 : 4);
  };
  EXPECT_EXIT(run(), testing::ExitedWithCode(0), "");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace korvel
