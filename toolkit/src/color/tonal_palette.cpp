/*
 * Resolves a palette's hue and chroma at one tone through solveHct.
 */
#include "toolkit/src/color/tonal_palette.h"

#include "toolkit/src/color/hct_solver.h"

namespace toolkit {

Color TonalPalette::tone(double tone) const { return solveHct(_hue, _chroma, tone); }

}  // namespace toolkit
