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
constexpr std::int64_t kFrameMicros = 16'000;

void collect(Element& e, const std::function<bool(const Element&)>& match,
             std::vector<Element*>& out) {
  if (match(e)) out.push_back(&e);
  e.visitChildren([&](Element& c) { collect(c, match, out); });
}
}  // namespace

bool onHeadlessEngine() {
  const char* which = std::getenv("DAPPLET_TEST_ENGINE");
  return which && std::string(which) == "headless";
}

namespace {
std::unique_ptr<TestBackend> makeBackend(Size size) {
  if (onHeadlessEngine()) return std::make_unique<HeadlessBackend>(size.width, size.height);
  return std::make_unique<FakeEngine>(size.width, size.height);
}
}  // namespace

Tester::Tester(ViewPtr root, std::vector<Override> overrides, Size size)
    : backend_(makeBackend(size)),
      engine_(std::make_unique<Engine>(backend_->api())),
      lifetime_(std::make_unique<AppLifetime>(*engine_)) {
  lifetime_->run(std::move(root), std::move(overrides));
  pump();
}

Tester::~Tester() {
  lifetime_.reset();
  engine_.reset();
}

bool Tester::pump() {
  backend_->runDue();
  const bool drew = backend_->drawFrameIfRequested();
  backend_->runDue();
  return drew;
}

int Tester::pumpAndSettle(int maxFrames) {
  int frames = 0;
  pump();
  while (backend_->frameRequested() && frames < maxFrames) {
    backend_->advanceTo(backend_->now() + kFrameMicros);
    backend_->drawFrameIfRequested();
    ++frames;
  }
  return frames;
}

void Tester::advance(std::chrono::milliseconds duration) {
  const std::int64_t end = backend_->now() + duration.count() * 1000;
  pump();
  while (backend_->now() < end) {
    backend_->advanceTo(std::min(end, backend_->now() + kFrameMicros));
    backend_->drawFrameIfRequested();
  }
  pump();
}

std::vector<Element*> Tester::findAll(const std::function<bool(const Element&)>& match) const {
  std::vector<Element*> out;
  if (Element* root = lifetime_->app().root()) collect(*root, match, out);
  return out;
}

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
  for (const auto& op : backend_->lastFrame()) {
    if (op.kind == "text") out.push_back(op.text);
  }
  return out;
}

bool Tester::painted(const std::string& text) const {
  const auto all = paintedTexts();
  return std::find(all.begin(), all.end(), text) != all.end();
}

void Tester::sendPointer(std::uint32_t type, Point p, int button, float scrollY) {
  EngineEvent e{};
  e.type = type;
  e.x = p.x;
  e.y = p.y;
  e.button = static_cast<std::uint32_t>(button);
  e.scrollY = scrollY;
  backend_->send(e);
}

void Tester::sendKey(std::uint32_t type, std::uint32_t key, std::uint32_t modifiers) {
  EngineEvent e{};
  e.type = type;
  e.key = key;
  e.modifiers = modifiers;
  backend_->send(e);
  pump();
}

void Tester::tap(Element* element, int button) { tapAt(element->globalRect().center(), button); }

void Tester::tapAt(Point p, int button) {
  pointerMove(p);
  pointerDown(p, button);
  pointerUp(p, button);
}

void Tester::pointerDown(Point p, int button) {
  sendPointer(ENGINE_EVENT_POINTER_DOWN, p, button);
  pump();
}

void Tester::pointerMove(Point p) {
  sendPointer(ENGINE_EVENT_POINTER_MOVE, p);
  pump();
}

void Tester::pointerUp(Point p, int button) {
  sendPointer(ENGINE_EVENT_POINTER_UP, p, button);
  pump();
}

void Tester::hover(Element* element) { hoverAt(element->globalRect().center()); }

void Tester::hoverAt(Point p) { pointerMove(p); }

void Tester::leave() {
  sendPointer(ENGINE_EVENT_POINTER_LEAVE, {});
  pump();
}

void Tester::scroll(Point at, float dy) {
  sendPointer(ENGINE_EVENT_POINTER_MOVE, at);
  sendPointer(ENGINE_EVENT_WHEEL, at, 0, dy);
  pump();
}

void Tester::keyDown(std::uint32_t key, std::uint32_t modifiers) {
  sendKey(ENGINE_EVENT_KEY_DOWN, key, modifiers);
}

void Tester::keyRepeat(std::uint32_t key, std::uint32_t modifiers) {
  sendKey(ENGINE_EVENT_KEY_REPEAT, key, modifiers);
}

void Tester::keyUp(std::uint32_t key, std::uint32_t modifiers) {
  sendKey(ENGINE_EVENT_KEY_UP, key, modifiers);
}

void Tester::pressKey(std::uint32_t key, std::uint32_t modifiers) {
  keyDown(key, modifiers);
  keyUp(key, modifiers);
}

}  // namespace toolkit::testing
