#include "picker/src/di.h"

#include <exception>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/src/app/app_providers.h"
#include "picker/src/logic/screen_probe.h"
#include "toolkit/src/state/provider_container.h"

namespace dapplet {

namespace {

const std::string kHistoryKey = "pick.history";

}  // namespace

PickerState PickerState::copyWith(Changes changes) const {
  PickerState next;
  next._preview = changes.preview ? changes.preview : _preview;
  if (changes.history) {
    next._history = std::move(*changes.history);
  } else {
    next._history = _history;
  }
  next._error = changes.error ? changes.error : _error;
  next._clickWasDown = changes.clickWasDown.value_or(_clickWasDown);
  return next;
}

PickerState PickerController::build(toolkit::Ref& ref) {
  const auto settings = ref.watch(korvel::settingsServiceProvider);
  return PickerState(std::nullopt, _decodeHistory(settings->getString(kHistoryKey)), std::nullopt,
                     false);
}

void PickerController::refreshPreview() {
  try {
    const auto probe = ref().read(screenProbeProvider);
    _probeMade = true;
    const auto position = probe->cursorPos();
    // No position: the sample did not happen; not even the button state is taken. Colours the
    // desktop picked still come in: where there is no position, they are the only picks.
    if (!position) {
      if (_takePresses(*probe)) {
        _pressSinceSample = true;
        _onPress();
      }
      return;
    }
    const auto color = probe->colorAt(position->x, position->y);
    const bool down = probe->leftButtonDown();
    // Presses the probe read along with this sample happened before it: they are picked as the
    // events' own (soon), not by this sample.
    if (_takePresses(*probe)) {
      _pressSinceSample = true;
      _onPress();
    }

    // A press is used up at its first sample, whether or not that sample read a colour; one the
    // events already picked is not picked again.
    const bool pressed = down && !state().clickWasDown();
    if (pressed && color && !_pressSinceSample) _addToHistory(*color);
    _pressSinceSample = false;

    if (color && (state().preview() != color || down != state().clickWasDown())) {
      // A colour read without the desktop's leave (from the XWayland window under the pointer)
      // leaves the notice, and its way to ask again, in place.
      const bool leaveMissing = probe->access().problem != ScreenAccess::Problem::kNone;
      setState(
          state().copyWith({.preview = color,
                            .error = leaveMissing ? std::nullopt : std::optional<std::string>(""),
                            .clickWasDown = down}));
    } else if (down != state().clickWasDown()) {
      setState(state().copyWith({.clickWasDown = down}));
    }
  } catch (const std::exception& e) {
    setState(state().copyWith({.error = e.what()}));
  } catch (...) {
    setState(state().copyWith({.error = "unknown error while sampling the screen"}));
  }
}

bool PickerController::watchPresses(const ProbeLoop& loop, std::function<void()> onPress) {
  if (_watchingPresses) return true;
  if (onPress) _onPress = std::move(onPress);
  try {
    const auto probe = ref().read(screenProbeProvider);
    _watchingPresses = probe->watchPresses(loop, [this] { _onPress(); });
  } catch (const std::exception&) {
    // The sampling reports a probe that cannot be made; here it only means no events.
    _watchingPresses = false;
  }
  return _watchingPresses;
}

void PickerController::watchShortcut(const ProbeLoop& loop, const std::string& description) {
  if (std::exchange(_watchingShortcut, true)) return;
  try {
    ref().read(screenProbeProvider)->watchShortcut(loop, description, [this] { pickPreview(); });
  } catch (const std::exception&) {
    // The sampling reports a probe that cannot be made; here it only means no shortcut.
  }
}

void PickerController::pickPresses() {
  try {
    // Presses no sample has seen yet: the next sample must not pick them again.
    if (_takePresses(*ref().read(screenProbeProvider))) _pressSinceSample = true;
  } catch (const std::exception& e) {
    setState(state().copyWith({.error = e.what()}));
  }
  // A press whose colour could not be read is used up without a pick, as a sample's would be.
  for (const ScreenPress& press : std::exchange(_pendingPresses, {})) {
    if (!press.color) continue;
    // No sample shows what the desktop's picker picked: the preview holds it until one does.
    if (press.byDesktop) setState(state().copyWith({.preview = press.color}));
    _addToHistory(*press.color);
  }
}

ScreenAccess PickerController::screenAccess() {
  if (!_probeMade) return {};
  return ref().read(screenProbeProvider)->access();
}

void PickerController::askAgain() {
  if (_probeMade) ref().read(screenProbeProvider)->askAgain();
}

bool PickerController::_takePresses(ScreenProbe& probe) {
  std::vector<ScreenPress> presses = probe.takePresses();
  for (ScreenPress& press : presses) _pendingPresses.push_back(press);
  return !presses.empty();
}

void PickerController::pickPreview() {
  if (_probeMade) {
    try {
      if (ref().read(screenProbeProvider)->pickWithDesktop()) return;
    } catch (const std::exception&) {
      // A probe that cannot be made has no picker either; the samples report it.
    }
  }
  if (const auto preview = state().preview()) _addToHistory(*preview);
}

void PickerController::clearHistory() {
  setState(state().copyWith({.history = std::vector<PickedColor>{}}));
  _saveHistory();
}

void PickerController::_addToHistory(const PickedColor& color) {
  std::vector<PickedColor> history{color};
  for (const PickedColor& entry : state().history()) {
    if (history.size() == kHistoryCap) break;
    if (entry != color) history.push_back(entry);
  }
  setState(state().copyWith({.history = std::move(history)}));
  _saveHistory();
}

void PickerController::_saveHistory() {
  // The write runs in the background; its outcome is the store's business.
  ref()
      .read(korvel::settingsServiceProvider)
      ->setString(kHistoryKey, _encodeHistory(state().history()));
}

std::vector<PickedColor> PickerController::_decodeHistory(const std::optional<std::string>& text) {
  std::vector<PickedColor> history;
  if (!text || text->empty()) return history;
  const auto parsed = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
  if (!parsed.is_array()) return history;
  for (const auto& element : parsed) {
    if (!element.is_string()) continue;
    if (auto color = parseHex(element.get_ref<const std::string&>())) history.push_back(*color);
  }
  return history;
}

std::string PickerController::_encodeHistory(const std::vector<PickedColor>& history) {
  auto list = nlohmann::json::array();
  for (const PickedColor& color : history) list.push_back(color.hex());
  return list.dump();
}

const toolkit::NotifierProvider<PickerController> pickerProvider("pickerProvider");

}  // namespace dapplet
