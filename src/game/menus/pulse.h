// The breathing scale of buttons: a phase counter that runs from 1 to 1.1
// in steps of 0.001 and starts again; the scale grows while the phase is
// in its first half and shrinks in the second.
#pragma once
#include <cmath>

namespace vk {

// Comparisons of the phase allow for the drift of adding 0.001 a hundred times.
constexpr double kTolerance = 1e-5;

inline void pulseStep(double& a, double& scale, double step) {
  a += 0.001;
  if (std::fabs(a - 1.1) < kTolerance) a = 1;
  if (a >= 1 - kTolerance && a <= 1.05 + kTolerance) scale += step;
  else scale -= step;
}

}  // namespace vk
