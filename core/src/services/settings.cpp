#include "core/src/services/settings.h"

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/src/platform/environment.h"
#include "core/src/services/file_ops.h"
#include "toolkit/src/async/worker_thread.h"

namespace korvel {

using nlohmann::ordered_json;

namespace {

// Settings are a flat object of a few keys; anything nested deeper than this is a damaged file,
// and refusing it keeps the recursive encoder away from a stack overflow.
constexpr int kMaxDepth = 256;

// The parser's messages quote the bytes it stopped at: control codes and broken UTF-8 become
// "?", so that the line stays one readable line of text.
std::string printable(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    size_t length = c < 0x80           ? 1
                    : (c >> 5) == 0x6  ? 2
                    : (c >> 4) == 0xE  ? 3
                    : (c >> 3) == 0x1E ? 4
                                       : 0;
    if (length > 1 && i + length <= text.size()) {
      for (size_t k = 1; k < length; ++k) {
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) length = 0;
      }
    } else if (length > 1) {
      length = 0;
    }
    if (length == 0 || (length == 1 && (c < 0x20 || c == 0x7F))) {
      out += '?';
      ++i;
    } else {
      out.append(text, i, length);
      i += length;
    }
  }
  return out;
}

void say(const std::string& line) {
  std::fprintf(stderr, "settings: %s\n", printable(line).c_str());
  std::fflush(stderr);
}

// An ordered object with an index beside it: the ordered map alone looks keys up one by one,
// which makes a file of n keys cost n * n / 2 comparisons to load.
struct IndexedObject {
  ordered_json object = ordered_json::object();
  std::unordered_map<std::string, size_t> index;

  const ordered_json* find(const std::string& key) const {
    const auto at = index.find(key);
    if (at == index.end()) return nullptr;
    return &(object.get_ref<const ordered_json::object_t&>().begin() +
             static_cast<std::ptrdiff_t>(at->second))
                ->second;
  }

  void set(std::string key, ordered_json value) {
    auto& members = object.get_ref<ordered_json::object_t&>();
    auto [at, added] = index.try_emplace(key, members.size());
    if (added) {
      members.emplace_back(std::move(key), std::move(value));
    } else {
      // By position: the map's own operator[] would look the key up again, one by one.
      (members.begin() + static_cast<std::ptrdiff_t>(at->second))->second = std::move(value);
    }
  }
};

// Builds the document from the parser's events without the ordered map's lookups. An object's
// members gather in a vector of movable pairs first (the map's pairs have constant keys, which
// every growth of the map would copy) and move into the map once, when the object closes.
class Builder {
 public:
  using number_integer_t = ordered_json::number_integer_t;
  using number_unsigned_t = ordered_json::number_unsigned_t;
  using number_float_t = ordered_json::number_float_t;
  using string_t = ordered_json::string_t;
  using binary_t = ordered_json::binary_t;

  bool null() { return _add(nullptr); }
  bool boolean(bool value) { return _add(value); }
  bool number_integer(number_integer_t value) { return _add(value); }
  bool number_unsigned(number_unsigned_t value) { return _add(value); }
  bool number_float(number_float_t value, const string_t&) { return _add(value); }
  bool string(string_t& value) { return _add(std::move(value)); }
  bool binary(binary_t& value) { return _add(ordered_json::binary(std::move(value))); }
  bool start_object(std::size_t) { return _open(true); }
  bool start_array(std::size_t) { return _open(false); }
  bool key(string_t& key) {
    _stack.back().key = std::move(key);
    return true;
  }
  bool end_object() { return _close(); }
  bool end_array() { return _close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    throw std::runtime_error(e.what());
  }

  IndexedObject result() {
    if (!_root.object.is_object()) throw std::runtime_error("settings are not a JSON object");
    return std::move(_root);
  }

 private:
  struct Open {
    bool isObject = true;
    std::vector<std::pair<std::string, ordered_json>> members;
    std::unordered_map<std::string, size_t> index;
    ordered_json::array_t elements;
    std::string key;
  };

  bool _open(bool isObject) {
    if (_stack.size() >= kMaxDepth) throw std::runtime_error("settings nested too deeply");
    _stack.emplace_back();
    _stack.back().isObject = isObject;
    return true;
  }

  bool _close() {
    Open done = std::move(_stack.back());
    _stack.pop_back();
    IndexedObject value;
    if (done.isObject) {
      auto& members = value.object.get_ref<ordered_json::object_t&>();
      members.reserve(done.members.size());
      for (auto& member : done.members) {
        members.emplace_back(std::move(member.first), std::move(member.second));
      }
      value.index = std::move(done.index);
    } else {
      value.object = std::move(done.elements);
    }
    if (_stack.empty()) {
      _root = std::move(value);
      return true;
    }
    return _add(std::move(value.object));
  }

  bool _add(ordered_json value) {
    if (_stack.empty()) {
      _root.object = std::move(value);
      return true;
    }
    Open& parent = _stack.back();
    if (!parent.isObject) {
      parent.elements.push_back(std::move(value));
      return true;
    }
    auto [at, added] = parent.index.try_emplace(parent.key, parent.members.size());
    if (added) {
      parent.members.emplace_back(std::move(parent.key), std::move(value));
    } else {
      parent.members[at->second].second = std::move(value);
    }
    return true;
  }

  std::vector<Open> _stack;
  IndexedObject _root{ordered_json(), {}};
};

}  // namespace

// What the write jobs share. The document and the set-aside state belong to the job in progress
// (on `io`), or to the destructor once the worker is idle; the UI thread hands changes over
// through `pending`. Held by shared pointer so that an outcome arriving after the store is gone
// finds nothing to do.
struct JsonSettingsService::Queue {
  std::shared_ptr<toolkit::TaskRunner> ui;
  std::shared_ptr<toolkit::TaskRunner> io;
  std::string file;
  bool followLinks = true;

  // UI thread.
  std::deque<toolkit::Promise<>> waiting;
  bool running = false;

  // The file as loaded: read by the UI thread, copied by the first write job.
  std::shared_ptr<const IndexedObject> loaded;
  // The job in progress.
  IndexedObject document;
  bool copiedLoaded = false;
  bool setAside = false;

  std::mutex mutex;
  std::vector<std::pair<std::string, std::string>> pending;  // guarded by mutex
  std::condition_variable finished;
  bool ioBusy = false;  // guarded by mutex

  std::optional<std::string> write();
};

JsonSettingsService::JsonSettingsService(const std::string& folder,
                                         std::shared_ptr<toolkit::TaskRunner> ui,
                                         std::shared_ptr<toolkit::TaskRunner> io)
    : JsonSettingsService(folder, std::move(ui), std::move(io), Options{}) {}

JsonSettingsService::JsonSettingsService(const std::string& folder,
                                         std::shared_ptr<toolkit::TaskRunner> ui,
                                         std::shared_ptr<toolkit::TaskRunner> io, Options options)
    : _memoryOnly(std::move(options.memoryOnly)),
      _followLinks(options.followLinks),
      _queue(std::make_shared<Queue>()) {
  if (!io) {
    _ownIo = std::make_shared<toolkit::WorkerThread>();
    io = _ownIo;
  }
  _queue->ui = std::move(ui);
  _queue->io = std::move(io);
  _queue->followLinks = _followLinks;
  if (_memoryOnly) {
    _file = folder + platform::pathSeparator() + "settings.json";
    say(*_memoryOnly + "; settings are kept in memory for this run");
    return;
  }
  _join(folder);
  _loadSync();
}

JsonSettingsService::~JsonSettingsService() {
  {
    std::unique_lock lock(_queue->mutex);
    _queue->finished.wait(lock, [this] { return !_queue->ioBusy; });
  }
  // The job in progress has finished, but its outcome may never be handed back: write what is
  // still queued here, once, with the values as they are now.
  if (!_queue->waiting.empty()) {
    _queue->waiting.clear();
    _queue->write();
  }
  _queue->ui.reset();
  // The worker may still hold the queue for a moment after its last job; the worker itself must
  // not go with it, or it would be joining itself. It is joined here, on this thread.
  _queue->io.reset();
  _ownIo.reset();
}

void JsonSettingsService::_join(const std::string& folder) {
  // A folder that cannot be made is not fatal: the store then works in memory and every write
  // reports why it failed.
  file_ops::createDirectories(folder);
  _file = folder + platform::pathSeparator() + "settings.json";
  _queue->file = _file;
}

void JsonSettingsService::_loadSync() {
  file_ops::ReadResult read =
      file_ops::readFile(_file, {.limit = kMaxFileSize, .followLinks = _followLinks});
  switch (read.status) {
    case file_ops::ReadStatus::kMissing:
      return;
    case file_ops::ReadStatus::kUnavailable:
      _loadError = read.error;
      _memoryOnly = read.error;
      say(read.error + "; the file is left as it is and settings are kept in memory for this run");
      return;
    case file_ops::ReadStatus::kTooLarge:
      _loadError = read.error;
      break;
    case file_ops::ReadStatus::kOk:
      try {
        Builder builder;
        ordered_json::sax_parse(read.bytes, &builder);
        _queue->loaded = std::make_shared<const IndexedObject>(builder.result());
        return;
      } catch (const std::exception& e) {
        _loadError = e.what();
      }
      break;
  }
  _queue->setAside = true;
  say("cannot load " + _file + " (" + *_loadError +
      "); starting with empty settings, the file is set aside at the first change");
}

std::optional<std::string> JsonSettingsService::getString(const std::string& key) const {
  return _get(key);
}

toolkit::Completion JsonSettingsService::setString(const std::string& key,
                                                   const std::string& value) {
  return _set(key, value);
}

std::optional<std::string> JsonSettingsService::_get(const std::string& key) const {
  if (const auto it = _strings.find(key); it != _strings.end()) return it->second;
  if (!_queue->loaded) return std::nullopt;
  const ordered_json* value = _queue->loaded->find(key);
  if (!value || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

toolkit::Completion JsonSettingsService::_set(const std::string& key, const std::string& value) {
  _strings[key] = value;
  if (_memoryOnly) {
    return toolkit::Completion::failure("not written: " + *_memoryOnly);
  }
  {
    std::lock_guard lock(_queue->mutex);
    _queue->pending.emplace_back(key, value);
  }
  toolkit::Promise<> promise;
  _queue->waiting.push_back(promise);
  if (!_queue->running) _startNext(_queue);
  return promise.future();
}

void JsonSettingsService::_startNext(const std::shared_ptr<Queue>& queue) {
  if (queue->waiting.empty()) {
    queue->running = false;
    return;
  }
  queue->running = true;
  toolkit::Promise<> promise = queue->waiting.front();
  queue->waiting.pop_front();
  {
    std::lock_guard lock(queue->mutex);
    queue->ioBusy = true;
  }
  std::weak_ptr<Queue> weak = queue;
  queue->io->post([promise, weak, ui = queue->ui]() mutable {
    std::optional<std::string> error;
    if (auto q = weak.lock()) {
      error = q->write();
      std::lock_guard lock(q->mutex);
      q->ioBusy = false;
      q->finished.notify_all();
    }
    if (!ui) return;
    ui->post([promise = std::move(promise), error = std::move(error), weak]() mutable {
      if (error) {
        promise.fail(*error);
      } else {
        promise.succeed();
      }
      if (auto q = weak.lock()) _startNext(q);
    });
  });
}

// One write job: takes every change handed over so far, so a job that waited carries them all.
std::optional<std::string> JsonSettingsService::Queue::write() {
  std::vector<std::pair<std::string, std::string>> changes;
  {
    std::lock_guard lock(mutex);
    changes.swap(pending);
  }
  if (!copiedLoaded) {
    // Here rather than at the load: a large file's copy costs the UI thread nothing.
    if (loaded) document = *loaded;
    copiedLoaded = true;
  }
  for (auto& [key, value] : changes) document.set(std::move(key), std::move(value));
  const std::string text = encode(document.object);

  // Through a link to its target, with the temporary file beside the target: the link stays.
  const std::string target = followLinks ? file_ops::resolveLinks(file) : file;
  const std::string temporary = target + ".tmp";
  file_ops::Result written = file_ops::writeFileDurably(temporary, text);
  if (!written.ok) return written.error;

  if (setAside && file_ops::exists(target)) {
    // Keep what could not be loaded (a hand edit with one stray comma still holds the user's
    // history) under a name of its own: an earlier damaged file is never replaced.
    file_ops::Result moved = file_ops::Result::failure("no free name");
    std::string kept;
    for (int n = 0; n < 1000 && !moved.ok; ++n) {
      kept = target + (n == 0 ? ".bad" : ".bad." + std::to_string(n));
      moved = file_ops::moveWithoutReplacing(target, kept);
      if (!moved.ok && !moved.alreadyExists) break;
    }
    if (!moved.ok) {
      file_ops::removeFile(temporary);
      return "cannot keep the damaged settings file: " + moved.error;
    }
    say("the settings file that could not be loaded is kept as " + kept);
  }
  setAside = false;

  file_ops::Result renamed = file_ops::replaceFile(temporary, target);
  if (renamed.ok) return std::nullopt;
  file_ops::Result copied = file_ops::copyFile(temporary, target);
  if (!copied.ok) return copied.error;
  file_ops::Result removed = file_ops::removeFile(temporary);
  if (!removed.ok) return removed.error;
  return std::nullopt;
}

std::string JsonSettingsService::encode(const ordered_json& values) {
  return values.dump(2, ' ', false, ordered_json::error_handler_t::replace);
}

ordered_json JsonSettingsService::decode(const std::string& text) {
  Builder builder;
  ordered_json::sax_parse(text, &builder);
  return builder.result().object;
}

}  // namespace korvel
