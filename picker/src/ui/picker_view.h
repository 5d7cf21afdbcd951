#pragma once

#include <chrono>
#include <memory>

#include "toolkit/src/core/view_kinds.h"

namespace dapplet {

// How often the screen samples the pixel under the pointer.
inline constexpr std::chrono::milliseconds kPollPeriod{80};
// How long the copy note stays.
inline constexpr std::chrono::milliseconds kCopyNoteDuration{900};
// How long a press seen anywhere on the screen waits before it is picked: long enough for a
// press on this very window to reach the window first.
inline constexpr std::chrono::milliseconds kPressSettle{30};
// How long the swatch takes to move to a new colour.
inline constexpr std::chrono::milliseconds kSwatchAnimation{120};

// The tool's one screen: the live swatch of the colour under the pointer with its notations and
// a copy button, the keep-on-top switch, and the history of picks as tiles that copy on click.
// Samples every 80 ms while it exists; Space picks; every new head of the history is copied.
class PickerView final : public toolkit::StatefulView {
 public:
  std::unique_ptr<toolkit::StateBase> createState() const override;
};

toolkit::ViewPtr MakePickerView();

}  // namespace dapplet
