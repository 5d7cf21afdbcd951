#pragma once

namespace engine {

// Sine and cosine from our own polynomial, so that curves built from angles give the same bits
// with every C library: the rasteriser must draw the same picture on both targets.
void sinCos(double radians, double* sine, double* cosine);

}  // namespace engine
