/*
 * Builds an app on one of two test engines and drives it step by step. Input becomes an engine
 * event followed by a pump, which runs due work and draws a requested frame; time passes only when
 * the backend's clock is moved. Finders search the live element tree, while the painted-text
 * queries read the calls recorded for the last frame, so the two can differ. Backend, engine and
 * app depend on each other in that order and are torn down in reverse.
 */
#include "toolkit/tests/harness/tester.h"

#include <algorithm>
#include <cstdlib>

#include "toolkit/src/widgets/selectable_text.h"
#include "toolkit/src/widgets/text.h"
#include "toolkit/src/widgets/tooltip.h"
#include "toolkit/tests/harness/fake_engine.h"
#include "toolkit/tests/harness/headless_backend.h"

namespace toolkit::testing {

namespace {
// Frame spacing in the clock's microseconds, 16 ms.
constexpr std::int64_t kFrameMicros = 16'000;

// Visits a parent before its children, which gives the tree order that the single-result finders
// rely on when they take the first match.
void collect(Element& e, const std::function<bool(const Element&)>& match,
             std::vector<Element*>& out) {
  if (match(e)) out.push_back(&e);
  e.visitChildren([&](Element& c) { collect(c, match, out); });
}
}  // namespace

bool onHeadlessEngine() {
  const char* which = std::getenv("DAPPLET_TEST_ENGINE");
  // An unset variable, or any value other than this exact word, selects the fake engine.
  return which && std::string(which) == "headless";
}

namespace {
std::unique_ptr<TestBackend> makeBackend(Size size) {
  if (onHeadlessEngine()) return std::make_unique<HeadlessBackend>(size.width, size.height);
  return std::make_unique<FakeEngine>(size.width, size.height);
}
}  // namespace

// Each member is built from the one before it, so their declaration order in the class matters.
// The closing pump lets a test inspect elements and the first frame straight after construction.
Tester::Tester(ViewPtr root, std::vector<Override> overrides, Size size)
    : _backend(makeBackend(size)),
      _engine(std::make_unique<Engine>(_backend->api())),
      _lifetime(std::make_unique<AppLifetime>(*_engine)) {
  _lifetime->run(std::move(root), std::move(overrides));
  pump();
}

Tester::~Tester() {
  // The app refers to the engine, and the engine to the backend's interface, so the users go
  // first. The backend follows when the members are destroyed.
  _lifetime.reset();
  _engine.reset();
}

bool Tester::pump() {
  // Due work runs before drawing because it may ask for the frame.
  _backend->runDue();
  bool drew = _backend->drawFrameIfRequested();
  if (!drew && app().frameWaitsForStep()) {
    // A change made while an animation runs is drawn with the animation's next step.
    _backend->advanceTo(app().nextStepMicros());
    drew = _backend->drawFrameIfRequested();
  }
  // Picks up work that the drawing posted or that fell due when the clock moved. A frame requested
  // here waits for the next pump.
  _backend->runDue();
  return drew;
}

// Returns the number of 16 ms steps taken after the opening pump, whose own frame is not counted.
// A result equal to `maxFrames` can mean that the app never settled.
int Tester::pumpAndSettle(int maxFrames) {
  int frames = 0;
  pump();
  while ((_backend->frameRequested() || app().frameWaitsForStep()) && frames < maxFrames) {
    _backend->advanceTo(_backend->now() + kFrameMicros);
    _backend->drawFrameIfRequested();
    ++frames;
  }
  return frames;
}

void Tester::advance(std::chrono::milliseconds duration) {
  // Fixed before the first pump, which may itself move the clock to an animation step; that time
  // then counts towards the duration.
  const std::int64_t end = _backend->now() + duration.count() * 1000;
  pump();
  while (_backend->now() < end) {
    // The last step is cut to end on time: if the opening pump leaves the clock alone, 100 ms is
    // six steps of 16 ms and one of 4 ms.
    _backend->advanceTo(std::min(end, _backend->now() + kFrameMicros));
    _backend->drawFrameIfRequested();
  }
  pump();
}

std::vector<Element*> Tester::findAll(const std::function<bool(const Element&)>& match) const {
  std::vector<Element*> out;
  if (Element* root = _lifetime->app().root()) collect(*root, match, out);
  return out;
}

// With several matches the first in tree order is returned, and with none null, so check the
// result before tapping it.
Element* Tester::findText(const std::string& text) const {
  auto found = findAll([&](const Element& e) {
    if (auto* t = dynamic_cast<const TextView*>(&e.view())) return t->props().text == text;
    if (auto* s = dynamic_cast<const SelectableTextView*>(&e.view())) return s->text() == text;
    return false;
  });
  return found.empty() ? nullptr : found.front();
}

Element* Tester::findTooltip(const std::string& message) const {
  auto found = findAll([&](const Element& e) {
    auto* t = dynamic_cast<const TooltipView*>(&e.view());
    return t && t->props().message == message;
  });
  return found.empty() ? nullptr : found.front();
}

Element* Tester::findKey(const std::string& key) const {
  auto found = findAll([&](const Element& e) { return e.view().key() == key; });
  return found.empty() ? nullptr : found.front();
}

std::vector<std::string> Tester::paintedTexts() const {
  std::vector<std::string> out;
  for (const auto& op : _backend->lastFrame()) {
    if (op.kind == "text") out.push_back(op.text);
  }
  return out;
}

// Compares whole paragraphs: a painted "n=10" does not count as "n=".
bool Tester::painted(const std::string& text) const {
  const auto all = paintedTexts();
  return std::find(all.begin(), all.end(), text) != all.end();
}

// Does not pump, unlike `_sendKey`, so a caller can send several events before the app runs.
// Fields not set here stay zero.
void Tester::_sendPointer(std::uint32_t type, Point p, int button, float scrollY) {
  EngineEvent e{};
  e.type = type;
  e.x = p.x;
  e.y = p.y;
  e.button = static_cast<std::uint32_t>(button);
  e.scrollY = scrollY;
  _backend->send(e);
}

void Tester::_sendKey(std::uint32_t type, std::uint32_t key, std::uint32_t modifiers) {
  EngineEvent e{};
  e.type = type;
  e.key = key;
  e.modifiers = modifiers;
  _backend->send(e);
  pump();
}

// The centre is read once, before any event, and the element is not touched again, so the tap may
// rebuild or remove it.
void Tester::tap(Element* element, int button) { tapAt(element->globalRect().center(), button); }

void Tester::tapAt(Point p, int button) {
  // The pointer arrives before it presses, so hover handling has run by the time the button goes
  // down.
  pointerMove(p);
  pointerDown(p, button);
  pointerUp(p, button);
}

void Tester::pointerDown(Point p, int button) {
  _sendPointer(ENGINE_EVENT_POINTER_DOWN, p, button);
  pump();
}

void Tester::pointerMove(Point p) {
  _sendPointer(ENGINE_EVENT_POINTER_MOVE, p);
  pump();
}

void Tester::pointerUp(Point p, int button) {
  _sendPointer(ENGINE_EVENT_POINTER_UP, p, button);
  pump();
}

void Tester::hover(Element* element) { hoverAt(element->globalRect().center()); }

void Tester::hoverAt(Point p) { pointerMove(p); }

void Tester::leave() {
  _sendPointer(ENGINE_EVENT_POINTER_LEAVE, {});
  pump();
}

void Tester::scroll(Point at, float dy) {
  // The move puts the pointer over the target before the wheel turns; both events share one pump.
  _sendPointer(ENGINE_EVENT_POINTER_MOVE, at);
  _sendPointer(ENGINE_EVENT_WHEEL, at, 0, dy);
  pump();
}

void Tester::keyDown(std::uint32_t key, std::uint32_t modifiers) {
  _sendKey(ENGINE_EVENT_KEY_DOWN, key, modifiers);
}

void Tester::keyRepeat(std::uint32_t key, std::uint32_t modifiers) {
  _sendKey(ENGINE_EVENT_KEY_REPEAT, key, modifiers);
}

void Tester::keyUp(std::uint32_t key, std::uint32_t modifiers) {
  _sendKey(ENGINE_EVENT_KEY_UP, key, modifiers);
}

void Tester::pressKey(std::uint32_t key, std::uint32_t modifiers) {
  // Each half pumps, so work and a frame caused by the press are handled before the release
  // arrives.
  keyDown(key, modifiers);
  keyUp(key, modifiers);
}

}  // namespace toolkit::testing
