/*
 * Connects an application, reached through a table of C functions, with the engine's drawing,
 * text, timers, channels and window backend. The constructor fills the table, start loads the
 * engine's data and the application's library, and the entry gets the table and registers
 * callbacks through it. Frame requests are gathered into one posted task, which lets the
 * application record a display list, repaints what differs from the last frame and presents the
 * result. The last frame's list and the framebuffer are kept between frames and must describe the
 * same picture.
 */
#include "engine/src/core/engine_core.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/src/core/layout_text_services.h"
#include "engine/src/render/damage.h"
#include "engine/src/runtime/path_text.h"

// The opaque handles of the application interface, as the engine sees them.
struct EngineCanvas {
  // Both pointers are borrowed. The canvas and its list live on the stack of _drawFrame, so the
  // application may use them only during its onFrame call.
  engine::DisplayList* list;
  const engine::EngineCore* engine;
  // Where a frame that replaces groups starts each one's content in `list`; empty for a whole
  // frame. `mayReplace` holds until something is recorded outside a replacement.
  std::vector<std::pair<uint64_t, size_t>> replacements{};
  // The number of operations the engine itself recorded before handing over the canvas; a list
  // still of this length means the application has drawn nothing yet.
  size_t startOps = 0;
  bool mayReplace = false;
};
// Made by createParagraph and owned by the application, which gives it back through
// releaseParagraph.
struct EngineParagraph {
  std::unique_ptr<engine::Paragraph> impl;
};

namespace engine {

namespace {

// The handle is the engine's own address, put into the table by the constructor, so the cast only
// undoes that one.
EngineCore& self(EngineHandle* handle) { return *reinterpret_cast<EngineCore*>(handle); }

Rect toRect(const EngineRect& r) { return {r.left, r.top, r.right, r.bottom}; }

// The radii go clockwise from the top left corner.
RoundedRect toRoundedRect(const EngineRoundedRect& r) {
  return {toRect(r.rect), {r.topLeft, r.topRight, r.bottomRight, r.bottomLeft}};
}

// With stops the paint is a linear gradient and the plain colour is ignored; without them it is
// that colour.
Paint toPaint(const EnginePaint& p) {
  if (p.stopCount == 0 || !p.stops) return Paint::solid(Color::fromArgb(p.argb));
  std::vector<GradientStop> stops;
  stops.reserve(p.stopCount);
  for (uint32_t i = 0; i < p.stopCount; ++i) {
    stops.push_back({p.stops[i].offset, Color::fromArgb(p.stops[i].argb)});
  }
  return Paint::linear({p.startX, p.startY}, {p.endX, p.endY}, std::move(stops));
}

// Points are pairs of floats, used up in the order of the verbs: point 2 is floats 4 and 5. When
// they run out, the path ends with the last verb that was complete. A move and a quad with only
// two points give just the move, since the quad needs points 1 and 2.
Path toPath(const EnginePath& p) {
  Path path;
  size_t next = 0;
  // Reads the next point, or nothing when the application gave too few for its verbs.
  auto point = [&](Point& out) {
    if (next >= p.pointCount) return false;
    out = {p.points[2 * next], p.points[2 * next + 1]};
    ++next;
    return true;
  };
  for (size_t i = 0; i < p.verbCount; ++i) {
    Point a, b, c;
    switch (p.verbs[i]) {
      case ENGINE_PATH_MOVE:
        if (!point(a)) return path;
        path.moveTo(a);
        break;
      case ENGINE_PATH_LINE:
        if (!point(a)) return path;
        path.lineTo(a);
        break;
      case ENGINE_PATH_QUAD:
        // The tests run from left to right, and each one that succeeds moves on by a point; their
        // order gives a, then b.
        if (!point(a) || !point(b)) return path;
        path.quadTo(a, b);
        break;
      case ENGINE_PATH_CUBIC:
        if (!point(a) || !point(b) || !point(c)) return path;
        path.cubicTo(a, b, c);
        break;
      case ENGINE_PATH_CLOSE:
        path.close();
        break;
      // How many points an unknown verb takes cannot be told, so nothing after it could be read
      // rightly.
      default:
        return path;
    }
  }
  path.setFillRule(p.fillRule == ENGINE_FILL_EVENODD ? FillRule::kEvenOdd : FillRule::kNonZero);
  return path;
}

}  // namespace

// The C entry points of the application interface.
struct AppApiThunks {
  // The struct is copied, so the application need not keep it. Null takes all callbacks away.
  static void setCallbacks(EngineHandle* e, const EngineAppCallbacks* callbacks) {
    EngineCore& engine = self(e);
    engine._callbacks = callbacks ? *callbacks : EngineAppCallbacks{};
    // A frame held back until the application could draw goes out now.
    if (engine._callbacks.onFrame && engine._frameRequested) engine._requestFrame();
  }
  static void getMetrics(EngineHandle* e, EngineViewMetrics* out) {
    *out = self(e)._backend.metrics();
  }
  static int64_t nowMicros(EngineHandle* e) { return self(e)._clock.nowMicros(); }
  // The task keeps only the two pointers, so what `data` points to must live until it has run. No
  // id comes back: unlike a timer, a posted task cannot be cancelled through the table.
  static void postTask(EngineHandle* e, void (*task)(void*), void* data) {
    self(e)._tasks.post([task, data] { task(data); });
  }
  static uint64_t startTimer(EngineHandle* e, int64_t delayMicros, void (*fire)(void*),
                             void* data) {
    return self(e)._tasks.startTimer(delayMicros, [fire, data] { fire(data); });
  }
  static uint64_t startPeriodicTimer(EngineHandle* e, int64_t periodMicros, void (*fire)(void*),
                                     void* data) {
    return self(e)._tasks.startPeriodicTimer(periodMicros, [fire, data] { fire(data); });
  }
  static void cancelTimer(EngineHandle* e, uint64_t timer) { self(e)._tasks.cancelTimer(timer); }
  static void requestFrame(EngineHandle* e) { self(e)._requestFrame(); }

  static void save(EngineCanvas* c) { c->list->save(); }
  static void saveLayer(EngineCanvas* c, float opacity) { c->list->saveLayer(opacity); }
  static void restore(EngineCanvas* c) { c->list->restore(); }
  static void translate(EngineCanvas* c, float dx, float dy) { c->list->translate(dx, dy); }
  static void scale(EngineCanvas* c, float sx, float sy) { c->list->scale(sx, sy); }
  static void clipRect(EngineCanvas* c, const EngineRect* r) { c->list->clipRect(toRect(*r)); }
  static void clipRoundedRect(EngineCanvas* c, const EngineRoundedRect* r) {
    c->list->clipRoundedRect(toRoundedRect(*r));
  }
  static void fillRect(EngineCanvas* c, const EngineRect* r, const EnginePaint* p) {
    c->list->fillRect(toRect(*r), toPaint(*p));
  }
  static void fillRoundedRect(EngineCanvas* c, const EngineRoundedRect* r, const EnginePaint* p) {
    c->list->fillRoundedRect(toRoundedRect(*r), toPaint(*p));
  }
  static void fillOval(EngineCanvas* c, const EngineRect* r, const EnginePaint* p) {
    c->list->fillOval(toRect(*r), toPaint(*p));
  }
  static void fillPath(EngineCanvas* c, const EnginePath* path, const EnginePaint* p) {
    c->list->fillPath(toPath(*path), toPaint(*p));
  }
  static void border(EngineCanvas* c, const EngineRoundedRect* r, float width,
                     const EnginePaint* p) {
    c->list->border(toRoundedRect(*r), width, toPaint(*p));
  }
  static void drawParagraph(EngineCanvas* c, const EngineParagraph* paragraph, float x, float y) {
    if (paragraph && paragraph->impl) paragraph->impl->paint(*c->list, {x, y});
  }
  // Inside a replacement the group's own range is the replacement: nested marks are dropped.
  static void beginGroup(EngineCanvas* c, uint64_t id) {
    if (c->replacements.empty()) c->list->beginGroup(id);
  }
  static void endGroup(EngineCanvas* c) {
    if (c->replacements.empty()) c->list->endGroup();
  }
  // Asks to redraw only group `id` of the last frame. On 1 the operations that follow, up to the
  // next call or the end of the frame, become its new content. On 0 the application must draw the
  // whole frame, including groups it had already replaced in this one.
  static int repaintGroup(EngineCanvas* c, uint64_t id) {
    // The first replacement must come before any other drawing. Later ones need no such test, as
    // whatever was recorded since belongs to the replacement before.
    const bool fresh = c->replacements.empty() && c->list->ops().size() == c->startOps;
    const auto& groups = c->engine->lastFrame().groups();
    const bool known = std::any_of(groups.begin(), groups.end(),
                                   [id](const DisplayList::Group& g) { return g.id == id; });
    if (!c->mayReplace || !(fresh || !c->replacements.empty()) || !known) {
      // Back to a whole frame: whatever was recorded as replacements goes.
      if (!c->replacements.empty()) {
        c->replacements.clear();
        // Cuts the list back to the engine's own scaling, so the whole frame starts as if nothing
        // had been drawn.
        c->list->mutableOps().resize(c->startOps);
      }
      // A refusal holds for the rest of the frame, even for a group that is known.
      c->mayReplace = false;
      return 0;
    }
    // Notes where the new content will begin in the list; _drawFrame takes the next entry's start
    // as its end.
    c->replacements.emplace_back(id, c->list->ops().size());
    return 1;
  }

  // Null text is laid out as empty, whatever `length` says. The result is null when there are no
  // text services yet or the layout gives nothing.
  static EngineParagraph* createParagraph(EngineHandle* e, const char* text, size_t length,
                                          const EngineTextStyle* style, float maxWidth) {
    auto& engine = self(e);
    if (!engine._text) return nullptr;
    auto impl = engine._text->layout(std::string_view(text ? text : "", text ? length : 0), *style,
                                     maxWidth);
    if (!impl) return nullptr;
    return new EngineParagraph{std::move(impl)};
  }
  static void paragraphMetrics(const EngineParagraph* p, EngineParagraphMetrics* out) {
    *out = p && p->impl ? p->impl->metrics() : EngineParagraphMetrics{};
  }
  static size_t paragraphHitTest(const EngineParagraph* p, float x, float y) {
    return p && p->impl ? p->impl->hitTest(x, y) : 0;
  }
  // Writes at most `capacity` boxes but returns how many there are: for three boxes and room for
  // two, two are written and 3 is returned, so the caller can ask again with more room.
  static size_t paragraphSelectionBoxes(const EngineParagraph* p, size_t start, size_t end,
                                        EngineRect* out, size_t capacity) {
    if (!p || !p->impl) return 0;
    const std::vector<Rect> boxes = p->impl->selectionBoxes(start, end);
    for (size_t i = 0; i < boxes.size() && i < capacity; ++i) {
      out[i] = {boxes[i].left, boxes[i].top, boxes[i].right, boxes[i].bottom};
    }
    return boxes.size();
  }
  static void releaseParagraph(EngineParagraph* p) { delete p; }

  static void invokeChannel(EngineHandle* e, const char* channel, const char* method,
                            const char* arguments, EngineChannelReply reply) {
    // Routed from the loop, not from inside the call: the host registers its plugins right after
    // the application's entry returns, and requests made in the entry must still find them.
    EngineCore& engine = self(e);
    // The names and arguments are copied, because the caller's strings may be gone when the task
    // runs. Missing arguments become the text "null".
    engine._tasks.post([&engine, name = std::string(channel ? channel : ""),
                        call = std::string(method ? method : ""),
                        args = std::string(arguments ? arguments : "null"), reply] {
      engine._channels.invoke(name, call, args, [reply](const ChannelRegistry::Result& result) {
        // The text belongs to the result, so the application has to copy it during the reply if it
        // needs it later.
        if (reply.call) reply.call(reply.data, result.ok ? 1 : 0, result.value.c_str());
      });
    });
  }
  static int setClipboardText(EngineHandle* e, const char* text) {
    return self(e)._backend.setClipboardText(text ? text : "") ? 1 : 0;
  }
  static int platformBrightnessIsDark(EngineHandle* e) {
    return self(e)._backend.prefersDark() ? 1 : 0;
  }
  static const char* systemLocale(EngineHandle* e) {
    auto& engine = self(e);
    // Kept in a member because the returned pointer must outlive this call. It holds until the
    // next call replaces the text.
    engine._localeText = engine._backend.systemLocale();
    return engine._localeText.c_str();
  }
  static void writeOutput(EngineHandle* e, int stream, const char* text) {
    self(e)._backend.writeOutput(stream, text ? text : "");
  }
  static uint64_t watchDescriptor(EngineHandle* e, int fd, void (*onReadable)(void*), void* data) {
    auto& engine = self(e);
    // One watch for each descriptor: since the id is made from the number, two watches on one
    // descriptor could not be told apart.
    if (fd < 0 || !onReadable || engine._watches.count(fd)) return 0;
    if (!engine._backend.watchDescriptor(fd, [onReadable, data] { onReadable(data); })) return 0;
    // Noted only once the backend has accepted it, so the destructor takes back no watch that was
    // never made. Descriptor 0 gets id 1, descriptor 7 id 8.
    engine._watches.insert(fd);
    // The descriptor itself names the watch; 0 stays free to mean "not watched".
    return static_cast<uint64_t>(fd) + 1;
  }
  static void unwatchDescriptor(EngineHandle* e, uint64_t watch) {
    auto& engine = self(e);
    if (watch == 0) return;
    const int fd = static_cast<int>(watch - 1);
    // erase reports whether the watch was there, so ending one twice reaches the backend only
    // once.
    if (engine._watches.erase(fd)) engine._backend.unwatchDescriptor(fd);
  }
};

// The clock and the backend are held by reference and must outlive the engine. `text` may be null,
// and start then makes the services from the engine's data.
EngineCore::EngineCore(const Clock& clock, ViewBackend& backend, std::unique_ptr<TextServices> text)
    : _clock(clock), _backend(backend), _text(std::move(text)), _tasks(clock) {
  _api.version = ENGINE_APP_API_VERSION;
  _api.size = sizeof(EngineAppApi);
  // The table holds this object's address, so the engine must stay where it was built while the
  // application uses it.
  _api.engine = reinterpret_cast<EngineHandle*>(this);
  _api.setCallbacks = AppApiThunks::setCallbacks;
  _api.getMetrics = AppApiThunks::getMetrics;
  _api.nowMicros = AppApiThunks::nowMicros;
  _api.postTask = AppApiThunks::postTask;
  _api.startTimer = AppApiThunks::startTimer;
  _api.cancelTimer = AppApiThunks::cancelTimer;
  _api.startPeriodicTimer = AppApiThunks::startPeriodicTimer;
  _api.requestFrame = AppApiThunks::requestFrame;
  _api.save = AppApiThunks::save;
  _api.saveLayer = AppApiThunks::saveLayer;
  _api.restore = AppApiThunks::restore;
  _api.translate = AppApiThunks::translate;
  _api.scale = AppApiThunks::scale;
  _api.clipRect = AppApiThunks::clipRect;
  _api.clipRoundedRect = AppApiThunks::clipRoundedRect;
  _api.fillRect = AppApiThunks::fillRect;
  _api.fillRoundedRect = AppApiThunks::fillRoundedRect;
  _api.fillOval = AppApiThunks::fillOval;
  _api.fillPath = AppApiThunks::fillPath;
  _api.border = AppApiThunks::border;
  _api.drawParagraph = AppApiThunks::drawParagraph;
  _api.createParagraph = AppApiThunks::createParagraph;
  _api.paragraphMetrics = AppApiThunks::paragraphMetrics;
  _api.paragraphHitTest = AppApiThunks::paragraphHitTest;
  _api.paragraphSelectionBoxes = AppApiThunks::paragraphSelectionBoxes;
  _api.releaseParagraph = AppApiThunks::releaseParagraph;
  _api.invokeChannel = AppApiThunks::invokeChannel;
  _api.setClipboardText = AppApiThunks::setClipboardText;
  _api.platformBrightnessIsDark = AppApiThunks::platformBrightnessIsDark;
  _api.systemLocale = AppApiThunks::systemLocale;
  _api.writeOutput = AppApiThunks::writeOutput;
  _api.watchDescriptor = AppApiThunks::watchDescriptor;
  _api.unwatchDescriptor = AppApiThunks::unwatchDescriptor;
  _api.beginGroup = AppApiThunks::beginGroup;
  _api.endGroup = AppApiThunks::endGroup;
  _api.repaintGroup = AppApiThunks::repaintGroup;
}

EngineCore::~EngineCore() {
  // The application lets go of its paragraphs and timers while the engine still serves it.
  if (_callbacks.onShutdown) _callbacks.onShutdown(_callbacks.data);
  // From here on no event or frame can enter the application, which has already shut down.
  _callbacks = {};
  // Watches the application forgot would call into a library about to be unloaded.
  for (const int fd : _watches) _backend.unwatchDescriptor(fd);
  _watches.clear();
  // Comes last, because the shutdown callback and the watch callbacks above are code inside this
  // library.
  _library.reset();
}

// Goes from the cheapest check to running the application's code, and stops at the first failure
// with its reason in `error`, which may be null.
bool EngineCore::start(const EngineProject& project, std::string* error) {
  if (auto missing = project.missingPiece()) {
    if (error) *error = "missing " + *missing;
    return false;
  }
  // The engine's own data (its font fallbacks) must be readable, or the engine does not start.
  std::string dataError;
  auto data = EngineData::load(pathText(project.engineDataPath), &dataError);
  if (!data) {
    if (error) *error = "cannot read " + pathText(project.engineDataPath) + ": " + dataError;
    return false;
  }
  // Text services given to the constructor stay in use; the data file must be readable even then.
  if (!_text) _text = std::make_unique<LayoutTextServices>(std::move(*data));
  auto loaded = AppLibrary::load(project.appLibraryPath, project.entryPoint);
  if (auto* message = std::get_if<std::string>(&loaded)) {
    if (error) *error = *message;
    return false;
  }
  // Held before the entry runs: callbacks and tasks the entry leaves behind point into the
  // library, even when it then reports a failure.
  _library = std::move(std::get<std::unique_ptr<AppLibrary>>(loaded));
  return startWith(_library->entry(), project.entryArguments, error);
}

bool EngineCore::startWith(EngineAppEntry entry, const std::vector<std::string>& arguments,
                           std::string* error) {
  // The strings are kept in a member, so they stay valid after the entry returns. The pointer
  // array is local and does not: the application must copy it if it wants it later. It has no
  // closing null, so the count is the only bound.
  _arguments = arguments;
  std::vector<const char*> argv;
  argv.reserve(_arguments.size());
  for (const auto& a : _arguments) argv.push_back(a.c_str());
  const int status = entry(&_api, static_cast<int>(argv.size()), argv.data());
  if (status != 0) {
    if (error) *error = "the application did not start (" + std::to_string(status) + ")";
    return false;
  }
  return true;
}

// New metrics call for a full repaint. It is only requested here, so the application hears of the
// change before it is asked to draw.
void EngineCore::dispatch(const EngineEvent& event) {
  if (event.type == ENGINE_EVENT_METRICS) forceRedraw();
  if (_callbacks.onEvent) _callbacks.onEvent(_callbacks.data, &event);
}

// However many requests come in before the task runs, they lead to one frame. The two flags
// differ: a request can outlast its task when the application cannot draw yet, and setCallbacks
// then posts a new one.
void EngineCore::_requestFrame() {
  _frameRequested = true;
  if (_frameTaskPosted) return;
  _frameTaskPosted = true;
  _tasks.post([this] {
    // Cleared before drawing, so a request made while the frame is drawn posts a task of its own.
    _frameTaskPosted = false;
    drawFrameIfRequested();
  });
}

void EngineCore::forceRedraw() {
  _forceFullRepaint = true;
  _requestFrame();
}

// Called once, after the next frame is presented, unlike the hook of setPresentedHook, which runs
// after every frame.
void EngineCore::setNextFrameCallback(std::function<void()> callback) {
  _nextFrameCallback = std::move(callback);
}

// The services reload first, so that paragraphs the application lays out anew on the event already
// use the new fonts.
void EngineCore::reloadFonts() {
  if (_text) _text->reloadFonts();
  EngineEvent event{};
  event.type = ENGINE_EVENT_FONTS;
  dispatch(event);
  forceRedraw();
}

void EngineCore::setPresentedHook(std::function<void()> hook) { _presentedHook = std::move(hook); }

void EngineCore::drawFrameIfRequested() {
  // Nothing is presented before the application can draw: such a frame would be an empty one,
  // and the window would be shown with it. The request stays until the application is there.
  if (_frameRequested && _callbacks.onFrame) _drawFrame();
}

void EngineCore::_drawFrame() {
  // Cleared before onFrame, so an animation can ask for its next frame from inside the callback.
  _frameRequested = false;
  const EngineViewMetrics metrics = _backend.metrics();
  // Rounded to the nearest device pixel: 101 logical pixels at scale 1.5 are 151.5 and give 152.
  // Negative sizes become 0.
  const int width = std::max(0, static_cast<int>(std::lround(metrics.width * metrics.scale)));
  const int height = std::max(0, static_cast<int>(std::lround(metrics.height * metrics.scale)));
  if (width != _framebuffer.width() || height != _framebuffer.height()) {
    _framebuffer.resize(width, height, _backend.frameMemory(width, height));
    // The resized buffer no longer holds the last frame, so there is nothing a partial repaint
    // could build on.
    _forceFullRepaint = true;
  }

  DisplayList list;
  // The application draws in logical pixels; the list starts scaled to device pixels.
  list.scale(static_cast<float>(metrics.scale), static_cast<float>(metrics.scale));
  EngineCanvas canvas{&list, this};
  canvas.startOps = list.ops().size();
  // A replacement repaints only its own area, which is not enough when every pixel has to be
  // drawn.
  canvas.mayReplace = !_forceFullRepaint;
  if (_callbacks.onFrame) _callbacks.onFrame(_callbacks.data, &canvas, &metrics);

  const Color background{0, 0, 0, 0};
  if (!canvas.replacements.empty()) {
    // Only groups changed: the rest of the last frame stays, and so do its pixels.
    std::vector<IRect> damage;
    const auto& ops = list.ops();
    for (size_t i = 0; i < canvas.replacements.size(); ++i) {
      const size_t begin = canvas.replacements[i].second;
      // Replacements lie one after another in the list. With starts at 1 and 5 and nine operations
      // in all, the first is 1 to 4 and the second 5 to 8.
      const size_t end =
          i + 1 < canvas.replacements.size() ? canvas.replacements[i + 1].second : ops.size();
      // Edits the last frame in place and gathers the areas to repaint, so the rendering below
      // takes _lastFrame and not `list`, which holds only the new pieces.
      replaceGroup(_lastFrame, canvas.replacements[i].first,
                   std::span<const DisplayOp>(ops.data() + begin, end - begin),
                   _framebuffer.bounds(), damage);
    }
    damage = mergeDamage(damage);
    if (!damage.empty()) _renderer.render(_lastFrame, _framebuffer, background, damage);
  } else if (_forceFullRepaint) {
    _renderer.render(list, _framebuffer, background);
    _forceFullRepaint = false;
  } else {
    const std::vector<IRect> damage = computeDamage(_lastFrame, list, _framebuffer.bounds());
    // Without damage the pixels are already right and painting is skipped, but the frame is still
    // presented and counted.
    if (!damage.empty()) _renderer.render(list, _framebuffer, background, damage);
  }
  // After replacements _lastFrame is already up to date; moving `list` in would lose all the
  // groups that were not redrawn. The next frame's damage and repaintGroup's search both rely on
  // this list.
  if (canvas.replacements.empty()) _lastFrame = std::move(list);
  _backend.present(_framebuffer);
  ++_framesDrawn;
  if (_presentedHook) _presentedHook();
  // Emptied before the call, so the callback can set a new one for the frame after without it
  // being wiped.
  if (_nextFrameCallback) std::exchange(_nextFrameCallback, nullptr)();
}

}  // namespace engine
