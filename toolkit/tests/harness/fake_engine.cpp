/*
 * Implements the engine's function table in memory, with state reached by casting the opaque
 * handles back to the fake's own objects. Posted tasks, timers and channel replies wait in queues
 * until `runDue` or `advanceTo` runs them, and the clock moves only in `advanceTo`. Canvas calls
 * are appended to a list of operations, from which `drawFrame` builds the current picture, either
 * as a whole or by splicing repainted groups into the previous one. Text is laid out with fixed
 * advances per character, so positions can be computed by hand.
 */
#include "toolkit/tests/harness/fake_engine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "toolkit/tests/harness/canvas_recorder.h"

namespace toolkit::testing {

namespace {

// Lives on the stack of `drawFrame` for one `onFrame` call; the `EngineCanvas*` the app gets is
// its address, so it must not be kept after the callback.
struct FakeCanvas {
  std::vector<CanvasOp>* ops;
  // Of the frame being recorded: groups of a whole frame, or the starts of replaced groups.
  std::vector<FakeEngine::Group> groups{};
  // Stack of indices into `groups`; indices stay valid when that vector grows, pointers would not.
  std::vector<std::size_t> open{};
  // Group id and the index in `ops` where its new content starts. The content runs to the next
  // entry's start, or to the end of the recording.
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
  // The lead byte gives the length: E4 B8 AD has three bytes and yields 0x4E2D. `i` moves by the
  // full length even when the text ends early, so callers loop with `<`, not `!=`.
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
  // Half-open range into the paragraph's text, without the newline or the spaces dropped at a
  // wrap.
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

// Breaks the text into lines, applies `maxLines`, cuts the last kept line if needed and then takes
// the metrics. The caller owns the result and frees it through `releaseParagraph`.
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
  // Where the next line could start if this one overflows; `npos` while the line has no break
  // point.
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
    // The check on `width` puts at least one character on each line, so a glyph wider than
    // `maxWidth` can't stall the loop. Spaces don't cause a wrap and may hang over the edge.
    if (width + a > maxWidth && width > 0 && c != ' ') {
      // At size 10 and width 30, "ab cd ef" overflows at "f" (35), so the cut falls after the
      // second space and the line is "ab cd". Without a break point the cut is right before the
      // overflowing character, which splits a long word.
      const std::size_t cut = lastBreak != std::string::npos ? lastBreak : i;
      std::size_t end = cut;
      while (end > lineStart && s[end - 1] == ' ') --end;
      // Measured again, since `width` also counts the trailing spaces and whatever followed the
      // cut.
      p->lines.push_back({lineStart, end, widthOf(s, lineStart, end, p->size)});
      lineStart = cut;
      while (lineStart < s.size() && s[lineStart] == ' ') ++lineStart;
      lastBreak = std::string::npos;
      // Goes back to the cut, so characters after it are measured again for the new line.
      i = lineStart;
      width = 0;
      continue;
    }
    width += a;
    // Whether after a space or after a character from 0x2E80 up, the break ends up at `next`,
    // behind that character.
    if (c == ' ' || c >= 0x2E80) lastBreak = c == ' ' ? next : i;
    if (c >= 0x2E80) lastBreak = next;
    i = next;
  }
  // Runs even for empty text or after a final newline, so there is at least one line; `back()` and
  // the hit test rely on that.
  p->lines.push_back({lineStart, s.size(), widthOf(s, lineStart, s.size(), p->size)});
  bool exceeded = false;
  // A `maxLines` of 0 means no limit.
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
      // Keeps room for the ellipsis: at size 10 and width 22, Latin text keeps three characters,
      // 15 plus 5 for the ellipsis, as a fourth would need 25.
      if (w + a + ellipsis > maxWidth) break;
      w += a;
      k = n;
      end = n;
    }
    if (end < last.end || exceeded) {
      // The ellipsis counts in the width alone; no character for it is added to the text.
      last.end = end;
      last.width = w + ellipsis;
      exceeded = true;
    }
  }
  // Taken after the cut, so dropped lines count in none of the metrics.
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

// At size 16 a character from 0x2E80 up is 16 wide, a space 4 and anything else 8.
float FakeEngine::advanceOf(char32_t c, float size) {
  if (c >= 0x2E80) return size;
  if (c == ' ') return size * 0.25f;
  return size * 0.5f;
}

FakeEngine::FakeEngine(double width, double height) {
  _metrics = {width, height, 1.0};
  _api.version = ENGINE_APP_API_VERSION;
  _api.size = sizeof(EngineAppApi);
  // The handle is this object's address, so the object must stay where it is while the app uses
  // the table.
  _api.engine = reinterpret_cast<EngineHandle*>(this);
  _api.setCallbacks = [](EngineHandle* h, const EngineAppCallbacks* c) {
    // The struct is copied, but its `data` pointer must stay valid until `onShutdown` has been
    // called.
    _self(h)._callbacks = *c;
  };
  _api.getMetrics = [](EngineHandle* h, EngineViewMetrics* out) { *out = _self(h)._metrics; };
  _api.nowMicros = [](EngineHandle* h) { return _self(h)._now; };
  _api.postTask = [](EngineHandle* h, void (*task)(void*), void* data) {
    _self(h)._tasks.emplace_back(task, data);
  };
  _api.startTimer = [](EngineHandle* h, std::int64_t delay, void (*fire)(void*), void* data) {
    FakeEngine& e = _self(h);
    const std::uint64_t id = e._nextTimer++;
    // A delay of zero or less is due at once, yet still waits for the next `runDue`.
    e._timers[id] = {e._now + std::max<std::int64_t>(0, delay), id, fire, data};
    return id;
  };
  _api.startPeriodicTimer = [](EngineHandle* h, std::int64_t period, void (*fire)(void*),
                               void* data) {
    FakeEngine& e = _self(h);
    const std::uint64_t id = e._nextTimer++;
    // At least one microsecond: a stored period of 0 means a one-shot timer, and the due time must
    // move on after each firing.
    period = std::max<std::int64_t>(1, period);
    e._timers[id] = {e._now + period, id, fire, data, period};
    return id;
  };
  // Ids are not reused, so cancelling a timer that has already fired does nothing.
  _api.cancelTimer = [](EngineHandle* h, std::uint64_t id) { _self(h)._timers.erase(id); };
  _api.requestFrame = [](EngineHandle* h) { _self(h)._frameRequested = true; };

  recordCanvasCalls<Recorder>(_api);
  _api.drawParagraph = [](EngineCanvas* c, const EngineParagraph* paragraph, float x, float y) {
    const auto* p = reinterpret_cast<const FakeParagraph*>(paragraph);
    CanvasOp op = rectOp("text", {x, y, x + p->metrics.width, y + p->metrics.height}, p->argb);
    for (std::size_t i = 0; i < p->lines.size(); ++i) {
      if (i) op.text += '\n';
      // Lines are joined with newlines, so a test can see where the text wrapped: "ab cd\nef".
      op.text += p->text.substr(p->lines[i].start, p->lines[i].end - p->lines[i].start);
    }
    ops(c).push_back(op);
  };

  _api.createParagraph = [](EngineHandle*, const char* text, std::size_t length,
                            const EngineTextStyle* style, float maxWidth) {
    // Hands ownership to the app.
    return reinterpret_cast<EngineParagraph*>(layout(text, length, style, maxWidth));
  };
  _api.paragraphMetrics = [](const EngineParagraph* p, EngineParagraphMetrics* out) {
    *out = reinterpret_cast<const FakeParagraph*>(p)->metrics;
  };
  _api.paragraphHitTest = [](const EngineParagraph* paragraph, float x, float y) -> std::size_t {
    const auto* p = reinterpret_cast<const FakeParagraph*>(paragraph);
    // Points above or below the text count as on the first or last line.
    const auto lineIndex = static_cast<std::size_t>(
        std::clamp(std::floor(y / p->lineHeight), 0.f, static_cast<float>(p->lines.size() - 1)));
    const Line& line = p->lines[lineIndex];
    float w = 0;
    for (std::size_t i = line.start; i < line.end;) {
      std::size_t n = i;
      const float a = advanceOf(decode(p->text, n), p->size);
      // The middle of a character decides: with an advance of 8, x = 3 gives its own byte offset
      // and x = 5 the next one's.
      if (x < w + a / 2) return i;
      w += a;
      i = n;
    }
    return line.end;
  };
  _api.paragraphSelectionBoxes = [](const EngineParagraph* paragraph, std::size_t start,
                                    std::size_t end, EngineRect* out,
                                    std::size_t capacity) -> std::size_t {
    const auto* p = reinterpret_cast<const FakeParagraph*>(paragraph);
    std::size_t n = 0;
    for (std::size_t k = 0; k < p->lines.size(); ++k) {
      const Line& l = p->lines[k];
      const std::size_t a = std::max(start, l.start), b = std::min(end, l.end);
      if (a >= b) continue;
      // Boxes beyond `capacity` are counted but not written, so the return value tells the caller
      // how large a buffer it needs. A capacity of 0 leaves `out` untouched.
      if (n < capacity) {
        const float top = p->lineHeight * static_cast<float>(k);
        out[n] = {widthOf(p->text, l.start, a, p->size), top, widthOf(p->text, l.start, b, p->size),
                  top + p->lineHeight};
      }
      ++n;
    }
    return n;
  };
  _api.releaseParagraph = [](EngineParagraph* p) { delete reinterpret_cast<FakeParagraph*>(p); };

  _api.invokeChannel = [](EngineHandle* h, const char* channel, const char* method,
                          const char* args, EngineChannelReply reply) {
    FakeEngine& e = _self(h);
    e._channelCalls.push_back({channel, method, args ? args : ""});
    auto it = e._answers.find(std::string(channel) + "/" + method);
    // Replies come later, from the run loop, as a real engine's would.
    auto answer = it != e._answers.end() ? it->second : std::make_pair(true, std::string("null"));
    // Holds a copy of the answer as it stands now, so a later `answer` doesn't change this reply.
    // The task takes ownership and frees it after the reply, hence the result string is valid only
    // during that call.
    auto* pending = new std::pair<EngineChannelReply, std::pair<bool, std::string>>(reply, answer);
    e._tasks.emplace_back(
        [](void* data) {
          std::unique_ptr<std::pair<EngineChannelReply, std::pair<bool, std::string>>> owned(
              static_cast<std::pair<EngineChannelReply, std::pair<bool, std::string>>*>(data));
          owned->first.call(owned->first.data, owned->second.first ? 1 : 0,
                            owned->second.second.c_str());
        },
        pending);
  };
  _api.setClipboardText = [](EngineHandle* h, const char* text) {
    if (_self(h)._refuseClipboard) return 0;
    _self(h)._clipboard = text;
    return 1;
  };
  _api.watchDescriptor = [](EngineHandle*, int, void (*)(void*), void*) -> std::uint64_t {
    return 0;
  };
  _api.unwatchDescriptor = [](EngineHandle*, std::uint64_t) {};
  _api.beginGroup = [](EngineCanvas* c, std::uint64_t id) {
    FakeCanvas& f = fake(c);
    // A frame that replaces groups keeps the previous frame's group list, so nothing is registered
    // here.
    if (!f.replacements.empty()) return;
    f.open.push_back(f.groups.size());
    f.groups.push_back({id, f.ops->size(), f.ops->size()});
  };
  _api.endGroup = [](EngineCanvas* c) {
    FakeCanvas& f = fake(c);
    if (!f.replacements.empty() || f.open.empty()) return;
    f.groups[f.open.back()].end = f.ops->size();
    f.open.pop_back();
  };
  _api.repaintGroup = [](EngineCanvas* c, std::uint64_t id) {
    FakeCanvas& f = fake(c);
    const bool known = std::any_of(f.lastGroups->begin(), f.lastGroups->end(),
                                   [id](const Group& g) { return g.id == id; });
    // Refuses after a resize, when something was drawn before the first replacement, or when the
    // last frame had no such group. A refusal drops the replacements accepted so far and holds for
    // the rest of the frame, so the app must then paint all of it.
    if (!f.mayReplace || (f.replacements.empty() && !f.ops->empty()) || !known) {
      if (!f.replacements.empty()) f.ops->clear();
      f.replacements.clear();
      f.mayReplace = false;
      return 0;
    }
    f.replacements.emplace_back(id, f.ops->size());
    return 1;
  };
  _api.platformBrightnessIsDark = [](EngineHandle* h) { return _self(h)._dark ? 1 : 0; };
  _api.systemLocale = [](EngineHandle* h) { return _self(h)._locale.c_str(); };
  _api.writeOutput = [](EngineHandle* h, int, const char* text) { _self(h)._output += text; };
}

FakeEngine::~FakeEngine() {
  // Null if the app never set its callbacks.
  if (_callbacks.onShutdown) _callbacks.onShutdown(_callbacks.data);
}

void FakeEngine::runDue() {
  // Runs one task or timer per turn, tasks first, so a task posted by a timer runs before the next
  // timer. The limit ends the loop when work keeps posting more work.
  for (int guard = 0; guard < 10000; ++guard) {
    if (!_tasks.empty()) {
      auto [task, data] = _tasks.front();
      // Removed before it runs, because the task may post others to the same queue.
      _tasks.pop_front();
      task(data);
      continue;
    }
    auto due = _timers.end();
    for (auto it = _timers.begin(); it != _timers.end(); ++it) {
      // The strict comparison lets the earlier started timer win a tie, as the map is walked by
      // ascending id.
      if (it->second.due <= _now && (due == _timers.end() || it->second.due < due->second.due)) {
        due = it;
      }
    }
    if (due == _timers.end()) return;
    // Copied, and rescheduled or erased before firing: the callback may cancel this very timer,
    // which would leave `due` dangling.
    const PendingTimer t = due->second;
    if (t.period > 0) {
      // Counts from the due time, not from now, so a periodic timer doesn't drift.
      due->second.due += t.period;
    } else {
      _timers.erase(due);
    }
    t.fire(t.data);
  }
}

void FakeEngine::advanceTo(std::int64_t micros) {
  runDue();
  // After runDue every remaining timer lies in the future.
  for (;;) {
    std::int64_t next = INT64_MAX;
    for (const auto& [id, t] : _timers) next = std::min(next, t.due);
    if (next > micros) break;
    // Stops at each due time, so a callback reads its own due time from the clock: going from
    // 1,000,000 to 1,020,000 with a timer at 1,005,000 fires it at 1,005,000. The maximum keeps
    // the clock from running backwards.
    _now = std::max(_now, next);
    runDue();
  }
  _now = std::max(_now, micros);
  runDue();
}

bool FakeEngine::drawFrameIfRequested() {
  if (!_frameRequested) return false;
  drawFrame();
  return true;
}

void FakeEngine::drawFrame() {
  // Cleared before the callback, so a request made while drawing stands for the next frame.
  _frameRequested = false;
  _recorded.clear();
  FakeCanvas canvas{&_recorded};
  canvas.lastGroups = &_groups;
  // `_resized` starts as true, so the first frame is a whole one too.
  canvas.mayReplace = !_resized;
  _resized = false;
  if (_callbacks.onFrame) {
    _callbacks.onFrame(_callbacks.data, reinterpret_cast<EngineCanvas*>(&canvas), &_metrics);
  }
  if (canvas.replacements.empty()) {
    _ops = _recorded;
    _groups = std::move(canvas.groups);
  } else {
    // The last frame with the replaced groups' content swapped in, as the engine keeps it.
    for (std::size_t i = 0; i < canvas.replacements.size(); ++i) {
      const auto [id, begin] = canvas.replacements[i];
      const std::size_t end =
          i + 1 < canvas.replacements.size() ? canvas.replacements[i + 1].second : _recorded.size();
      // Always found: `repaintGroup` accepted only ids from this same list, which hasn't lost an
      // entry since.
      auto g = std::find_if(_groups.begin(), _groups.end(),
                            [id = id](const Group& x) { return x.id == id; });
      // Read anew for each replacement, as earlier ones may have shifted the group, and copied
      // because the loop below changes `g`.
      const std::size_t oldBegin = g->begin;
      const std::size_t oldEnd = g->end;
      // If a group at 4 to 7 gets five operations, `delta` is 2: it becomes 4 to 9, a later one at
      // 7 to 10 moves to 9 to 12, and one around it at 2 to 8 grows to 2 to 10.
      const long delta = static_cast<long>(end - begin) - static_cast<long>(oldEnd - oldBegin);
      _ops.erase(_ops.begin() + static_cast<long>(oldBegin),
                 _ops.begin() + static_cast<long>(oldEnd));
      _ops.insert(_ops.begin() + static_cast<long>(oldBegin),
                  _recorded.begin() + static_cast<long>(begin),
                  _recorded.begin() + static_cast<long>(end));
      for (Group& other : _groups) {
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
  ++_framesDrawn;
}

void FakeEngine::send(const EngineEvent& event) {
  if (_callbacks.onEvent) _callbacks.onEvent(_callbacks.data, &event);
}

void FakeEngine::resize(double width, double height) {
  _metrics.width = width;
  _metrics.height = height;
  // Makes the next frame a whole one; the size is stored before the event goes out, so its handler
  // already reads the new metrics.
  _resized = true;
  EngineEvent e{};
  e.type = ENGINE_EVENT_METRICS;
  send(e);
}

void FakeEngine::setDark(bool dark) {
  // Stored first, since the handler may ask for the brightness during the event.
  _dark = dark;
  EngineEvent e{};
  e.type = ENGINE_EVENT_BRIGHTNESS;
  send(e);
}

void FakeEngine::answer(const std::string& channel, const std::string& method, bool ok,
                        std::string result) {
  // Replaces an earlier answer for the same pair; a method without one succeeds with "null".
  _answers[channel + "/" + method] = {ok, std::move(result)};
}

}  // namespace toolkit::testing
