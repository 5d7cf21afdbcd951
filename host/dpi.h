#pragma once

// A logical measure at `dpi` (96 is 100 %), truncated toward zero as window placement wants it.
constexpr int ScaleForDpi(int logical, unsigned dpi) {
  const double scale = dpi / 96.0;
  return static_cast<int>(logical * scale);
}
