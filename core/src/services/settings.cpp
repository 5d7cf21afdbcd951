#include "core/src/services/settings.h"

#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <utility>

#include "core/src/platform/environment.h"
#include "core/src/services/file_ops.h"
#include "toolkit/src/async/worker_thread.h"

namespace korvel {

using nlohmann::ordered_json;

namespace {

// Settings are a flat object of a few keys; anything nested deeper than this is a damaged file,
// and refusing it keeps the recursive encoder away from a stack overflow.
constexpr int kMaxDepth = 256;

struct TooDeep : std::runtime_error {
  TooDeep() : std::runtime_error("settings nested too deeply") {}
};

std::string withExtension(const std::string& file, const std::string& extension) {
  const size_t dot = file.rfind('.');
  const size_t separator = file.find_last_of("\\/");
  if (dot == std::string::npos || (separator != std::string::npos && dot < separator)) {
    return file + extension;
  }
  return file.substr(0, dot) + extension;
}

}  // namespace

// What the write jobs share: the values, the queue of waiting jobs, and the job in progress.
// Held by shared pointer so that an outcome arriving after the store is gone finds nothing to do.
struct JsonSettingsService::Queue {
  std::shared_ptr<toolkit::TaskRunner> ui;
  std::shared_ptr<toolkit::TaskRunner> io;
  std::string file;
  ordered_json values = ordered_json::object();
  bool keepDamagedFile = false;
  std::deque<toolkit::Promise<>> waiting;
  bool running = false;

  // For the destructor, which waits for the job in progress on another thread.
  std::mutex mutex;
  std::condition_variable finished;
  bool ioBusy = false;
};

JsonSettingsService::JsonSettingsService(const std::string& folder,
                                         std::shared_ptr<toolkit::TaskRunner> ui,
                                         std::shared_ptr<toolkit::TaskRunner> io)
    : queue_(std::make_shared<Queue>()) {
  if (!io) {
    ownIo_ = std::make_shared<toolkit::WorkerThread>();
    io = ownIo_;
  }
  queue_->ui = std::move(ui);
  queue_->io = std::move(io);
  _join(folder);
  _loadSync();
}

JsonSettingsService::~JsonSettingsService() {
  {
    std::unique_lock lock(queue_->mutex);
    queue_->finished.wait(lock, [this] { return !queue_->ioBusy; });
  }
  // The job in progress has finished, but its outcome may never be handed back: write what is
  // still queued here, once, with the values as they are now.
  if (!queue_->waiting.empty()) {
    queue_->waiting.clear();
    runJob({queue_->file, encode(queue_->values), queue_->keepDamagedFile});
  }
  queue_->ui.reset();
}

void JsonSettingsService::_join(const std::string& folder) {
  // A folder that cannot be made is not fatal: the store then works in memory and every write
  // reports why it failed.
  file_ops::createDirectories(folder);
  file_ = folder + platform::pathSeparator() + "settings.json";
  queue_->file = file_;
}

void JsonSettingsService::_loadSync() {
  file_ops::ReadResult read = file_ops::readFile(file_);
  if (read.status == file_ops::ReadStatus::kMissing) return;
  try {
    if (read.status == file_ops::ReadStatus::kFailed) throw std::runtime_error(read.error);
    ordered_json parsed =
        ordered_json::parse(read.bytes, [](int depth, ordered_json::parse_event_t, ordered_json&) {
          if (depth > kMaxDepth) throw TooDeep();
          return true;
        });
    if (!parsed.is_object()) throw std::runtime_error("settings are not a JSON object");
    queue_->values = std::move(parsed);
  } catch (const std::exception& e) {
    queue_->values = ordered_json::object();
    loadError_ = e.what();
    queue_->keepDamagedFile = true;
  }
}

std::optional<std::string> JsonSettingsService::getString(const std::string& key) const {
  return _get(key);
}

toolkit::Completion JsonSettingsService::setString(const std::string& key,
                                                   const std::string& value) {
  return _set(key, value);
}

std::optional<std::string> JsonSettingsService::_get(const std::string& key) const {
  const auto it = queue_->values.find(key);
  if (it == queue_->values.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

toolkit::Completion JsonSettingsService::_set(const std::string& key, const std::string& value) {
  // operator[] keeps an existing key in its place and appends a new one.
  queue_->values[key] = value;
  toolkit::Promise<> promise;
  queue_->waiting.push_back(promise);
  if (!queue_->running) startNext(queue_);
  return promise.future();
}

void JsonSettingsService::startNext(const std::shared_ptr<Queue>& queue) {
  if (queue->waiting.empty()) {
    queue->running = false;
    return;
  }
  queue->running = true;
  toolkit::Promise<> promise = queue->waiting.front();
  queue->waiting.pop_front();
  // The settings are encoded when the job starts, after its predecessor finished, so a job that
  // waited carries every change made meanwhile.
  Job job{queue->file, encode(queue->values), queue->keepDamagedFile};
  {
    std::lock_guard lock(queue->mutex);
    queue->ioBusy = true;
  }
  std::weak_ptr<Queue> weak = queue;
  queue->io->post([job = std::move(job), promise, weak, ui = queue->ui]() mutable {
    std::optional<std::string> error = runJob(job);
    if (auto q = weak.lock()) {
      std::lock_guard lock(q->mutex);
      q->ioBusy = false;
      q->finished.notify_all();
    }
    if (!ui) return;
    ui->post([promise = std::move(promise), error = std::move(error), weak,
              kept = job.keepDamagedFile]() mutable {
      auto q = weak.lock();
      if (q && kept && !error) q->keepDamagedFile = false;
      if (error) {
        promise.fail(*error);
      } else {
        promise.succeed();
      }
      if (q) startNext(q);
    });
  });
}

std::optional<std::string> JsonSettingsService::runJob(const Job& job) {
  const std::string temporary = withExtension(job.file, ".json.tmp");
  file_ops::Result written = file_ops::writeFileDurably(temporary, job.text);
  if (!written.ok) return written.error;

  if (job.keepDamagedFile && file_ops::exists(job.file)) {
    // Keep what could not be loaded (a hand edit with one stray comma still holds the user's
    // history) before the new text replaces it. An unreadable file is moved aside instead.
    const std::string damaged = job.file + ".bad";
    if (!file_ops::copyFile(job.file, damaged).ok) {
      file_ops::Result moved = file_ops::replaceFile(job.file, damaged);
      if (!moved.ok) return "cannot keep the damaged settings file: " + moved.error;
    }
  }

  file_ops::Result renamed = file_ops::replaceFile(temporary, job.file);
  if (renamed.ok) return std::nullopt;
  file_ops::Result copied = file_ops::copyFile(temporary, job.file);
  if (!copied.ok) return copied.error;
  file_ops::Result removed = file_ops::removeFile(temporary);
  if (!removed.ok) return removed.error;
  return std::nullopt;
}

std::string JsonSettingsService::encode(const ordered_json& values) {
  return values.dump(2, ' ', false, ordered_json::error_handler_t::replace);
}

}  // namespace korvel
