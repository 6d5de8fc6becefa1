// Fourier plot: the real part of the transform in red and the imaginary part in green against
// the point index, on a symmetric vertical axis in the logical plot box.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/array1.h"
#include "platform/canvas.h"

namespace kestrel {

// The axes of a Fourier plot, worked out before anything is drawn.
struct FFTAxes {
  double max = 0;        // largest value of re
  double min = 0;        // smallest value of re
  double half = 0;       // A: the frame top stands for +A, the bottom for -A
  double step = 0;       // s = 2A/10, the data value per 1000 plot units
  int16_t intervals = 0; // K = n/10 rounded half to even: the x labels run 0, K, ... 10K
  bool millions = false; // labels in units of 10^6, noted "x10^6"
  float xScale = 0, yScale = 0;     // PlotXScale = 1000/K, PlotYScale = 1000/s
  std::vector<std::string> yLabels; // 11 texts for the ticks at 0, 1000, ... 10000
  std::vector<std::string> xLabels; // 11 texts, mask "#####0"
};

// Axes of re(1..n). nullopt when there is nothing that can be laid out: n below 1 or beyond
// the arrays, a real part that is zero everywhere (s = 0), five points or fewer (K = 0), or a
// value that is not finite.
std::optional<FFTAxes> LayoutFFTAxes(const DynArray1<double>& re, const DynArray1<double>& im,
                                     int32_t n);

// Draws re(1..n) in red and im(1..n) in green on the target with frame, ticks and labels in
// blue and the title "FFT Plot of x-ray Diffraction Pattern "; writes PlotXScale, PlotXOffset,
// PlotYScale, PlotYOffset. The target keeps its line width, and a hidden target is drawn in the
// screen colours. A transform that cannot be laid out shows "Error while plotting!", leaves the
// target and the plot transform as they were and returns false.
bool FFTPlot(platform::Canvas& target, const DynArray1<double>& re, const DynArray1<double>& im,
             int32_t n);

}  // namespace kestrel
