/*
 * Checks loading an application library and locating the pieces of a project folder.
 * AppLibrary::load() returns either the library or an error text, and entry() gives the function
 * to call. An EngineProject turns a folder into paths, is resolved against a root, and names a
 * piece that is not there.
 */
#include "engine/src/runtime/app_library.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "engine/src/runtime/engine_project.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Tests run in their build folder, where the library is built.
fs::path testLibrary() { return fs::absolute(ENGINE_TEST_APP_LIBRARY); }

TEST(AppLibraryTest, LoadsTheLibraryAndCallsItsEntry) {
  auto loaded = AppLibrary::load(testLibrary(), "");
  ASSERT_TRUE(std::holds_alternative<std::unique_ptr<AppLibrary>>(loaded))
      << std::get<std::string>(loaded);
  auto& library = std::get<std::unique_ptr<AppLibrary>>(loaded);
  // The bytes c3 a9 are one UTF-8 character, so the arguments include text beyond ASCII.
  const char* argv[] = {"h\xc3\xa9llo", "b c"};
  EXPECT_EQ(library->entry()(nullptr, 2, argv), 206);
}

TEST(AppLibraryTest, ReportsAMissingLibraryOrEntry) {
  auto missing = AppLibrary::load(testLibrary().parent_path() / "absent.so", "");
  ASSERT_TRUE(std::holds_alternative<std::string>(missing));
  EXPECT_NE(std::get<std::string>(missing).find("absent.so"), std::string::npos);

  auto noEntry = AppLibrary::load(testLibrary(), "no_such_entry");
  ASSERT_TRUE(std::holds_alternative<std::string>(noEntry));
  EXPECT_NE(std::get<std::string>(noEntry).find("no_such_entry"), std::string::npos);
}

TEST(EngineProjectTest, NamesThePiecesBelowTheFolderAndWhatIsMissing) {
  std::random_device random;
  // The random suffix keeps runs at the same time out of each other's folder.
  const fs::path root = fs::temp_directory_path() / ("engine-project-" + std::to_string(random()));
  fs::create_directories(root / "data");
  const EngineProject project = EngineProject::fromFolder("data").resolvedAgainst(root);
  EXPECT_EQ(project.appLibraryPath, root / "data" / "app.so");
  EXPECT_EQ(project.engineDataPath, root / "data" / "engine.dat");
  EXPECT_EQ(project.assetsPath, root / "data" / "assets");
  EXPECT_TRUE(project.entryPoint.empty());

  // The temporary stream closes at the end of the statement, so the file is complete before the
  // next check.
  auto touch = [](const fs::path& p) { std::ofstream(p) << "x"; };
  // Pieces are reported one at a time, in the order library, engine data, assets; creating one
  // brings up the next.
  EXPECT_NE(project.missingPiece()->find("app.so"), std::string::npos);
  touch(root / "data" / "app.so");
  EXPECT_NE(project.missingPiece()->find("engine.dat"), std::string::npos);
  touch(root / "data" / "engine.dat");
  EXPECT_NE(project.missingPiece()->find("assets"), std::string::npos);
  fs::create_directory(root / "data" / "assets");
  EXPECT_FALSE(project.missingPiece());
  fs::remove_all(root);
}

}  // namespace
}  // namespace engine
