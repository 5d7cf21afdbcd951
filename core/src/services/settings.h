#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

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
// Threads: getString and setString run on the UI thread; they read the file as loaded (never
// changed after the load) and a table of the values stored since. The document that is written,
// every key in its order, belongs to the write jobs: each job takes the changes made so far and
// encodes and writes on `io`, so a large file never holds up the UI thread. Each job's outcome
// comes back through `ui`, where the next queued job then starts.
//
// A file that is damaged or larger than kMaxFileSize is set aside under a free name
// ("settings.json.bad", "settings.json.bad.1", ...) before the first write replaces it. A file
// that cannot be read now (no permission, held by another program, not a regular file) is left
// alone: the store then keeps its values in memory for this run. Both say so on standard error.
// A folder that cannot be made or used leaves the store working in memory, with every write
// reporting its failure. A "settings.json" that is a symbolic link is written through to its
// target, so the link stays.
class JsonSettingsService final : public SettingsService {
 public:
  static constexpr size_t kMaxFileSize = size_t{16} << 20;

  struct Options {
    // False in a folder where another user might have planted a link (the temporary-folder
    // fallback): links are then neither read nor written through.
    bool followLinks = true;
    // Set when the folder must not be used at all: the store keeps its values in memory.
    std::optional<std::string> memoryOnly;
  };

  // `io` defaults to a worker thread of the store's own.
  JsonSettingsService(const std::string& folder, std::shared_ptr<toolkit::TaskRunner> ui,
                      std::shared_ptr<toolkit::TaskRunner> io = nullptr);
  JsonSettingsService(const std::string& folder, std::shared_ptr<toolkit::TaskRunner> ui,
                      std::shared_ptr<toolkit::TaskRunner> io, Options options);
  // Waits for the write in progress and performs the ones still queued, so that nothing stored
  // is lost at exit. Their completions are not delivered.
  ~JsonSettingsService() override;
  JsonSettingsService(const JsonSettingsService&) = delete;
  JsonSettingsService& operator=(const JsonSettingsService&) = delete;

  std::optional<std::string> getString(const std::string& key) const override;
  toolkit::Completion setString(const std::string& key, const std::string& value) override;

  const std::string& file() const { return _file; }
  // Why the file could not be loaded at construction, if it could not.
  const std::optional<std::string>& loadError() const { return _loadError; }
  // Why nothing is written to the file in this run, if so.
  const std::optional<std::string>& memoryOnly() const { return _memoryOnly; }

  // The settings as written to the file: two-space indentation, no final line break.
  static std::string encode(const nlohmann::ordered_json& values);

  // Decodes a settings file's text in time linear in its length. A key given twice keeps its
  // first place and its last value. Throws std::exception on anything but a JSON object.
  static nlohmann::ordered_json decode(const std::string& text);

 private:
  struct Queue;

  void _join(const std::string& folder);
  void _loadSync();
  std::optional<std::string> _get(const std::string& key) const;
  toolkit::Completion _set(const std::string& key, const std::string& value);
  static void _startNext(const std::shared_ptr<Queue>& queue);

  std::string _file;
  std::optional<std::string> _loadError;
  std::optional<std::string> _memoryOnly;
  bool _followLinks = true;
  // Text values stored in this run; the rest are read from the file as it was loaded.
  std::unordered_map<std::string, std::string> _strings;
  std::shared_ptr<Queue> _queue;
  std::shared_ptr<toolkit::TaskRunner> _ownIo;
};

}  // namespace korvel
