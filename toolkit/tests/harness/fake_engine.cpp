#include "toolkit/tests/harness/fake_engine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "toolkit/tests/harness/canvas_recorder.h"

namespace toolkit::testing {

namespace {

struct FakeCanvas {
  std::vector<CanvasOp>* ops;
  // Of the frame being recorded: groups of a whole frame, or the starts of replaced groups.
  std::vector<FakeEngine::Group> groups{};
  std::vector<std::size_t> open{};
  std::vector<std::pair<std::uint64_t, std::size_t>> replacements{};
  const std::vector<FakeEngine::Group>* lastGroups{};
  bool mayReplace = false;
};

FakeCanvas& fake(EngineCanvas* c) { return *reinterpret_cast<FakeCanvas*>(c); }

std::vector<CanvasOp>& ops(EngineCanvas* c) { return *reinterpret_cast<FakeCanvas*>(c)->ops; }

// The fake draws nothing: the recorded calls are its frame.
struct Recorder {
  static void record(EngineCanvas* c, CanvasOp op) { ops(c).push_back(std::move(op)); }
  static const EngineAppApi* next() { return nullptr; }
};

// Decodes one UTF-8 code point at `i`, advancing it.
char32_t decode(const std::string& s, std::size_t& i) {
  const auto b = static_cast<unsigned char>(s[i]);
  int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
  char32_t c = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
  for (int k = 1; k < n && i + static_cast<std::size_t>(k) < s.size(); ++k) {
    c = (c << 6) | (static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) & 0x3F);
  }
  i += static_cast<std::size_t>(n);
  return c;
}

struct Line {
  std::size_t start, end;  // bytes
  float width;
};

struct FakeParagraph {
  std::string text;
  float size;
  float lineHeight;
  std::uint32_t argb;
  std::vector<Line> lines;
  EngineParagraphMetrics metrics{};
};

float widthOf(const std::string& s, std::size_t from, std::size_t to, float size) {
  float w = 0;
  for (std::size_t i = from; i < to;) w += FakeEngine::advanceOf(decode(s, i), size);
  return w;
}

FakeParagraph* layout(const char* text, std::size_t length, const EngineTextStyle* style,
                      float maxWidth) {
  auto* p = new FakeParagraph;
  p->text.assign(text, length);
  p->size = style->size;
  p->lineHeight = style->size * (style->lineHeight > 0 ? style->lineHeight : 1.25f);
  p->argb = style->argb;
  const std::string& s = p->text;
  // Greedy breaking at spaces (and anywhere in CJK runs); a word wider than the line stands
  // alone on it.
  std::size_t lineStart = 0;
  std::size_t i = 0;
  std::size_t lastBreak = std::string::npos;
  float width = 0;
  while (i < s.size()) {
    if (s[i] == '\n') {
      p->lines.push_back({lineStart, i, widthOf(s, lineStart, i, p->size)});
      ++i;
      lineStart = i;
      lastBreak = std::string::npos;
      width = 0;
      continue;
    }
    std::size_t next = i;
    const char32_t c = decode(s, next);
    const float a = FakeEngine::advanceOf(c, p->size);
    if (width + a > maxWidth && width > 0 && c != ' ') {
      const std::size_t cut = lastBreak != std::string::npos ? lastBreak : i;
      std::size_t end = cut;
      while (end > lineStart && s[end - 1] == ' ') --end;
      p->lines.push_back({lineStart, end, widthOf(s, lineStart, end, p->size)});
      lineStart = cut;
      while (lineStart < s.size() && s[lineStart] == ' ') ++lineStart;
      lastBreak = std::string::npos;
      i = lineStart;
      width = 0;
      continue;
    }
    width += a;
    if (c == ' ' || c >= 0x2E80) lastBreak = c == ' ' ? next : i;
    if (c >= 0x2E80) lastBreak = next;
    i = next;
  }
  p->lines.push_back({lineStart, s.size(), widthOf(s, lineStart, s.size(), p->size)});
  bool exceeded = false;
  if (style->maxLines > 0 && p->lines.size() > style->maxLines) {
    p->lines.resize(style->maxLines);
    exceeded = true;
  }
  if (exceeded || (style->maxLines > 0 && maxWidth < p->lines.back().width)) {
    // The kept last line is cut to fit with an ellipsis one size/2 wide.
    Line& last = p->lines.back();
    const float ellipsis = p->size / 2;
    std::size_t end = last.start;
    float w = 0;
    for (std::size_t k = last.start; k < last.end;) {
      std::size_t n = k;
      const float a = FakeEngine::advanceOf(decode(s, n), p->size);
      if (w + a + ellipsis > maxWidth) break;
      w += a;
      k = n;
      end = n;
    }
    if (end < last.end || exceeded) {
      last.end = end;
      last.width = w + ellipsis;
      exceeded = true;
    }
  }
  auto& m = p->metrics;
  for (const Line& l : p->lines) m.width = std::max(m.width, l.width);
  m.height = p->lineHeight * static_cast<float>(p->lines.size());
  m.maxIntrinsicWidth = 0;
  for (const Line& l : p->lines) m.maxIntrinsicWidth += l.width;
  m.minIntrinsicWidth = m.width;
  m.firstBaseline = p->lineHeight * 0.8f;
  m.lineCount = static_cast<std::uint32_t>(p->lines.size());
  m.exceededMaxLines = exceeded ? 1 : 0;
  return p;
}

}  // namespace

float FakeEngine::advanceOf(char32_t c, float size) {
  if (c >= 0x2E80) return size;
  if (c == ' ') return size * 0.25f;
  return size * 0.5f;
}

FakeEngine::FakeEngine(double width, double height) {
  metrics_ = {width, height, 1.0};
  api_.version = ENGINE_APP_API_VERSION;
  api_.size = sizeof(EngineAppApi);
  api_.engine = reinterpret_cast<EngineHandle*>(this);
  api_.setCallbacks = [](EngineHandle* h, const EngineAppCallbacks* c) { self(h).callbacks_ = *c; };
  api_.getMetrics = [](EngineHandle* h, EngineViewMetrics* out) { *out = self(h).metrics_; };
  api_.nowMicros = [](EngineHandle* h) { return self(h).now_; };
  api_.postTask = [](EngineHandle* h, void (*task)(void*), void* data) {
    self(h).tasks_.emplace_back(task, data);
  };
  api_.startTimer = [](EngineHandle* h, std::int64_t delay, void (*fire)(void*), void* data) {
    FakeEngine& e = self(h);
    const std::uint64_t id = e.nextTimer_++;
    e.timers_[id] = {e.now_ + std::max<std::int64_t>(0, delay), id, fire, data};
    return id;
  };
  api_.cancelTimer = [](EngineHandle* h, std::uint64_t id) { self(h).timers_.erase(id); };
  api_.requestFrame = [](EngineHandle* h) { self(h).frameRequested_ = true; };

  recordCanvasCalls<Recorder>(api_);
  api_.drawParagraph = [](EngineCanvas* c, const EngineParagraph* paragraph, float x, float y) {
    const auto* p = reinterpret_cast<const FakeParagraph*>(paragraph);
    CanvasOp op = rectOp("text", {x, y, x + p->metrics.width, y + p->metrics.height}, p->argb);
    for (std::size_t i = 0; i < p->lines.size(); ++i) {
      if (i) op.text += '\n';
      op.text += p->text.substr(p->lines[i].start, p->lines[i].end - p->lines[i].start);
    }
    ops(c).push_back(op);
  };

  api_.createParagraph = [](EngineHandle*, const char* text, std::size_t length,
                            const EngineTextStyle* style, float maxWidth) {
    return reinterpret_cast<EngineParagraph*>(layout(text, length, style, maxWidth));
  };
  api_.paragraphMetrics = [](const EngineParagraph* p, EngineParagraphMetrics* out) {
    *out = reinterpret_cast<const FakeParagraph*>(p)->metrics;
  };
  api_.paragraphHitTest = [](const EngineParagraph* paragraph, float x, float y) -> std::size_t {
    const auto* p = reinterpret_cast<const FakeParagraph*>(paragraph);
    const auto lineIndex = static_cast<std::size_t>(
        std::clamp(std::floor(y / p->lineHeight), 0.f, static_cast<float>(p->lines.size() - 1)));
    const Line& line = p->lines[lineIndex];
    float w = 0;
    for (std::size_t i = line.start; i < line.end;) {
      std::size_t n = i;
      const float a = advanceOf(decode(p->text, n), p->size);
      if (x < w + a / 2) return i;
      w += a;
      i = n;
    }
    return line.end;
  };
  api_.paragraphSelectionBoxes = [](const EngineParagraph* paragraph, std::size_t start,
                                    std::size_t end, EngineRect* out,
                                    std::size_t capacity) -> std::size_t {
    const auto* p = reinterpret_cast<const FakeParagraph*>(paragraph);
    std::size_t n = 0;
    for (std::size_t k = 0; k < p->lines.size(); ++k) {
      const Line& l = p->lines[k];
      const std::size_t a = std::max(start, l.start), b = std::min(end, l.end);
      if (a >= b) continue;
      if (n < capacity) {
        const float top = p->lineHeight * static_cast<float>(k);
        out[n] = {widthOf(p->text, l.start, a, p->size), top, widthOf(p->text, l.start, b, p->size),
                  top + p->lineHeight};
      }
      ++n;
    }
    return n;
  };
  api_.releaseParagraph = [](EngineParagraph* p) { delete reinterpret_cast<FakeParagraph*>(p); };

  api_.invokeChannel = [](EngineHandle* h, const char* channel, const char* method,
                          const char* args, EngineChannelReply reply) {
    FakeEngine& e = self(h);
    e.channelCalls_.push_back({channel, method, args ? args : ""});
    auto it = e.answers_.find(std::string(channel) + "/" + method);
    // Replies come later, from the run loop, as a real engine's would.
    auto answer = it != e.answers_.end() ? it->second : std::make_pair(true, std::string("null"));
    auto* pending = new std::pair<EngineChannelReply, std::pair<bool, std::string>>(reply, answer);
    e.tasks_.emplace_back(
        [](void* data) {
          std::unique_ptr<std::pair<EngineChannelReply, std::pair<bool, std::string>>> owned(
              static_cast<std::pair<EngineChannelReply, std::pair<bool, std::string>>*>(data));
          owned->first.call(owned->first.data, owned->second.first ? 1 : 0,
                            owned->second.second.c_str());
        },
        pending);
  };
  api_.setClipboardText = [](EngineHandle* h, const char* text) {
    if (self(h).refuseClipboard_) return 0;
    self(h).clipboard_ = text;
    return 1;
  };
  api_.watchDescriptor = [](EngineHandle*, int, void (*)(void*), void*) -> std::uint64_t {
    return 0;
  };
  api_.unwatchDescriptor = [](EngineHandle*, std::uint64_t) {};
  api_.beginGroup = [](EngineCanvas* c, std::uint64_t id) {
    FakeCanvas& f = fake(c);
    if (!f.replacements.empty()) return;
    f.open.push_back(f.groups.size());
    f.groups.push_back({id, f.ops->size(), f.ops->size()});
  };
  api_.endGroup = [](EngineCanvas* c) {
    FakeCanvas& f = fake(c);
    if (!f.replacements.empty() || f.open.empty()) return;
    f.groups[f.open.back()].end = f.ops->size();
    f.open.pop_back();
  };
  api_.repaintGroup = [](EngineCanvas* c, std::uint64_t id) {
    FakeCanvas& f = fake(c);
    const bool known = std::any_of(f.lastGroups->begin(), f.lastGroups->end(),
                                   [id](const Group& g) { return g.id == id; });
    if (!f.mayReplace || (f.replacements.empty() && !f.ops->empty()) || !known) {
      if (!f.replacements.empty()) f.ops->clear();
      f.replacements.clear();
      f.mayReplace = false;
      return 0;
    }
    f.replacements.emplace_back(id, f.ops->size());
    return 1;
  };
  api_.platformBrightnessIsDark = [](EngineHandle* h) { return self(h).dark_ ? 1 : 0; };
  api_.systemLocale = [](EngineHandle* h) { return self(h).locale_.c_str(); };
  api_.writeOutput = [](EngineHandle* h, int, const char* text) { self(h).output_ += text; };
}

FakeEngine::~FakeEngine() {
  if (callbacks_.onShutdown) callbacks_.onShutdown(callbacks_.data);
}

void FakeEngine::runDue() {
  for (int guard = 0; guard < 10000; ++guard) {
    if (!tasks_.empty()) {
      auto [task, data] = tasks_.front();
      tasks_.pop_front();
      task(data);
      continue;
    }
    auto due = timers_.end();
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
      if (it->second.due <= now_ && (due == timers_.end() || it->second.due < due->second.due)) {
        due = it;
      }
    }
    if (due == timers_.end()) return;
    const PendingTimer t = due->second;
    timers_.erase(due);
    t.fire(t.data);
  }
}

void FakeEngine::advanceTo(std::int64_t micros) {
  runDue();
  // After runDue every remaining timer lies in the future.
  for (;;) {
    std::int64_t next = INT64_MAX;
    for (const auto& [id, t] : timers_) next = std::min(next, t.due);
    if (next > micros) break;
    now_ = std::max(now_, next);
    runDue();
  }
  now_ = std::max(now_, micros);
  runDue();
}

bool FakeEngine::drawFrameIfRequested() {
  if (!frameRequested_) return false;
  drawFrame();
  return true;
}

void FakeEngine::drawFrame() {
  frameRequested_ = false;
  recorded_.clear();
  FakeCanvas canvas{&recorded_};
  canvas.lastGroups = &groups_;
  canvas.mayReplace = !resized_;
  resized_ = false;
  if (callbacks_.onFrame) {
    callbacks_.onFrame(callbacks_.data, reinterpret_cast<EngineCanvas*>(&canvas), &metrics_);
  }
  if (canvas.replacements.empty()) {
    ops_ = recorded_;
    groups_ = std::move(canvas.groups);
  } else {
    // The last frame with the replaced groups' content swapped in, as the engine keeps it.
    for (std::size_t i = 0; i < canvas.replacements.size(); ++i) {
      const auto [id, begin] = canvas.replacements[i];
      const std::size_t end =
          i + 1 < canvas.replacements.size() ? canvas.replacements[i + 1].second : recorded_.size();
      auto g = std::find_if(groups_.begin(), groups_.end(),
                            [id = id](const Group& x) { return x.id == id; });
      const std::size_t oldBegin = g->begin;
      const std::size_t oldEnd = g->end;
      const long delta = static_cast<long>(end - begin) - static_cast<long>(oldEnd - oldBegin);
      ops_.erase(ops_.begin() + static_cast<long>(oldBegin),
                 ops_.begin() + static_cast<long>(oldEnd));
      ops_.insert(ops_.begin() + static_cast<long>(oldBegin),
                  recorded_.begin() + static_cast<long>(begin),
                  recorded_.begin() + static_cast<long>(end));
      for (Group& other : groups_) {
        if (other.id == id) {
          other.end = oldBegin + (end - begin);
        } else if (other.begin >= oldEnd) {
          other.begin = static_cast<std::size_t>(static_cast<long>(other.begin) + delta);
          other.end = static_cast<std::size_t>(static_cast<long>(other.end) + delta);
        } else if (other.end >= oldEnd) {
          other.end = static_cast<std::size_t>(static_cast<long>(other.end) + delta);
        }
      }
    }
  }
  ++framesDrawn_;
}

void FakeEngine::send(const EngineEvent& event) {
  if (callbacks_.onEvent) callbacks_.onEvent(callbacks_.data, &event);
}

void FakeEngine::resize(double width, double height) {
  metrics_.width = width;
  metrics_.height = height;
  resized_ = true;
  EngineEvent e{};
  e.type = ENGINE_EVENT_METRICS;
  send(e);
}

void FakeEngine::setDark(bool dark) {
  dark_ = dark;
  EngineEvent e{};
  e.type = ENGINE_EVENT_BRIGHTNESS;
  send(e);
}

void FakeEngine::answer(const std::string& channel, const std::string& method, bool ok,
                        std::string result) {
  answers_[channel + "/" + method] = {ok, std::move(result)};
}

}  // namespace toolkit::testing
