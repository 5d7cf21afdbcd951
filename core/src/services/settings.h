#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "toolkit/src/async/future.h"
#include "toolkit/src/async/task_runner.h"

namespace korvel {

// The tool's persistent settings: text values under text keys.
class SettingsService {
 public:
  virtual ~SettingsService() = default;

  // The value under `key` if it is a text; nothing if absent or of another kind.
  virtual std::optional<std::string> getString(const std::string& key) const = 0;

  // Stores `value` at once (getString sees it) and queues a write of all settings. The completion
  // reports the write's outcome to a caller that waits for it; callers may ignore it.
  virtual toolkit::Completion setString(const std::string& key, const std::string& value) = 0;
};

// Settings kept in "settings.json" in one folder: loaded once at construction, rewritten whole
// through "settings.json.tmp" on every change, one write after another in call order.
//
// Threads: everything but the file work runs on the UI thread. Each write job's file work runs on
// `io`; its outcome comes back through `ui`, where the next queued job then encodes the settings
// as they are at that moment and starts.
//
// A file that exists but cannot be loaded is kept as "settings.json.bad" before the first write
// replaces it. A folder that cannot be made or used leaves the store working in memory, with
// every write reporting its failure.
class JsonSettingsService final : public SettingsService {
 public:
  // `io` defaults to a worker thread of the store's own.
  JsonSettingsService(const std::string& folder, std::shared_ptr<toolkit::TaskRunner> ui,
                      std::shared_ptr<toolkit::TaskRunner> io = nullptr);
  // Waits for the write in progress and performs the ones still queued, so that nothing stored
  // is lost at exit. Their completions are not delivered.
  ~JsonSettingsService() override;
  JsonSettingsService(const JsonSettingsService&) = delete;
  JsonSettingsService& operator=(const JsonSettingsService&) = delete;

  std::optional<std::string> getString(const std::string& key) const override;
  toolkit::Completion setString(const std::string& key, const std::string& value) override;

  const std::string& file() const { return file_; }
  // Why the file could not be loaded at construction, if it could not.
  const std::optional<std::string>& loadError() const { return loadError_; }

  // The settings as written to the file: two-space indentation, no final line break.
  static std::string encode(const nlohmann::ordered_json& values);

 private:
  struct Queue;
  struct Job {
    std::string file;
    std::string text;
    bool keepDamagedFile;
  };

  void _join(const std::string& folder);
  void _loadSync();
  std::optional<std::string> _get(const std::string& key) const;
  toolkit::Completion _set(const std::string& key, const std::string& value);
  static void startNext(const std::shared_ptr<Queue>& queue);
  static std::optional<std::string> runJob(const Job& job);

  std::string file_;
  std::optional<std::string> loadError_;
  std::shared_ptr<Queue> queue_;
  std::shared_ptr<toolkit::TaskRunner> ownIo_;
};

}  // namespace korvel
