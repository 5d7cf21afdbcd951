#pragma once

#include "toolkit/src/core/path.h"

namespace toolkit {

// Outline icons drawn in this project, on a 24 x 24 grid, as filled paths with strokes two grid
// units wide whose straight edges lie on whole units: drawn at 24 logical pixels every edge
// falls on a pixel boundary, and at 18 and 13 the icon view snaps them (see icon.h).
struct IconData {
  const Path* path = nullptr;
  friend bool operator==(const IconData&, const IconData&) = default;
};

namespace icons {
IconData sun();             // light mode
IconData moon();            // dark mode
IconData autoBrightness();  // follow the system
IconData globe();           // interface language
IconData more();            // three vertical dots
IconData envelope();        // mail
IconData copy();
IconData clearAll();
IconData check();
IconData arrowBack();
}  // namespace icons

}  // namespace toolkit
