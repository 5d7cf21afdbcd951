#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "picker/src/logic/models.h"
#include "picker/src/logic/screen_probe.h"
#include "toolkit/src/state/provider.h"

namespace dapplet {

// The picker's state. Immutable: every change makes a new state through copyWith(), and every new
// state counts as a change to those who watch it (there is no equality).
class PickerState {
 public:
  // The fields copyWith() replaces; an absent one keeps its value. None can be set back to
  // nothing: the error is cleared with the empty text.
  struct Changes {
    std::optional<PickedColor> preview = std::nullopt;
    std::optional<std::vector<PickedColor>> history = std::nullopt;
    std::optional<std::string> error = std::nullopt;
    std::optional<bool> clickWasDown = std::nullopt;
  };

  PickerState() = default;
  PickerState(std::optional<PickedColor> preview, std::vector<PickedColor> history,
              std::optional<std::string> error, bool clickWasDown)
      : _preview(preview),
        _history(std::move(history)),
        _error(std::move(error)),
        _clickWasDown(clickWasDown) {}

  PickerState copyWith(Changes changes) const;

  // The colour read by the latest sample that read one.
  const std::optional<PickedColor>& preview() const { return _preview; }
  // Picked colours, newest first.
  const std::vector<PickedColor>& history() const { return _history; }
  // A failure to show when it is a non-empty text.
  const std::optional<std::string>& error() const { return _error; }
  // Whether the left button was down at the latest sample that read a pointer position.
  bool clickWasDown() const { return _clickWasDown; }

 private:
  std::optional<PickedColor> _preview;
  std::vector<PickedColor> _history;
  std::optional<std::string> _error;
  bool _clickWasDown = false;
};

// The tool's logic: samples the desktop on every tick of the screen's timer, turns each press of
// the primary button anywhere on the screen into one pick, and keeps the history of picks in the
// settings under "pick.history".
//
// Presses reach it two ways. Where the probe sees them as events, each event is a pick of the
// colour read at that press, however short the press; the samples then only follow the button.
// Where it does not (or a press slipped past it), a sample that sees the button go down picks.
// The probe delivers a press before any sample can see its button down, so a press seen both
// ways is picked once: a sample picks only when no event arrived since the previous sample.
class PickerController final : public toolkit::Notifier<PickerState> {
 public:
  static constexpr std::size_t kHistoryCap = 24;

  // One sample: preview, button state and error; a pick on a press. Never raises: a failure
  // becomes the state's error text.
  void refreshPreview();
  // Picks the current preview, if there is one; where no preview follows the pointer, asks the
  // desktop's own picker instead, whose colour comes as a press.
  void pickPreview();
  // Empties the history and stores the empty history.
  void clearHistory();
  // Asks the probe to report presses as they happen, through `loop`; false when it cannot (the
  // samples then stand in) or the probe cannot be made. Once is enough. `onPress` is told of new
  // presses and is to call pickPresses(), now or soon; by default it is pickPresses() itself.
  bool watchPresses(const ProbeLoop& loop, std::function<void()> onPress = {});
  // Registers the desktop's shortcut (where it keeps them) that picks as pickPreview() does,
  // described to the person by `description`. Once is enough.
  void watchShortcut(const ProbeLoop& loop, const std::string& description);
  // Picks the presses the probe has seen since the last time.
  void pickPresses();
  // How the desktop's leave to read the screen stands; nothing to say before the first sample.
  ScreenAccess screenAccess();
  // Asks the desktop again for its leave, after a refusal or a lost session.
  void askAgain();

  // The stored history text read back, in stored order; what is no colour is skipped.
  static std::vector<PickedColor> _decodeHistory(const std::optional<std::string>& text);
  // The stored form: a compact JSON array of hex notations, newest first.
  static std::string _encodeHistory(const std::vector<PickedColor>& history);

 protected:
  PickerState build(toolkit::Ref& ref) override;

 private:
  void _addToHistory(const PickedColor& color);
  void _saveHistory();
  // Takes what the probe's events saw into _pendingPresses; true when there was a press.
  bool _takePresses(ScreenProbe& probe);

  bool _watchingPresses = false;
  bool _watchingShortcut = false;
  // Whether a sample has made the probe (asking about access must not make it early).
  bool _probeMade = false;
  // Told of new presses; picks them at once unless the screen said otherwise.
  std::function<void()> _onPress = [this] { pickPresses(); };
  std::vector<ScreenPress> _pendingPresses;
  // Whether a press came as an event since the previous sample.
  bool _pressSinceSample = false;
};

extern const toolkit::NotifierProvider<PickerController> pickerProvider;

}  // namespace dapplet
