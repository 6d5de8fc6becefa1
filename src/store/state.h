// The pattern store: the one pattern and its derived curves, the plot tag and result flags, the
// peak list, the wavelength values, the Fourier arrays and the plot transforms. Every window
// and routine reads and writes it through S(); tests start from a fresh one. Plain C++: no
// window, no Qt (what belongs to the main window lives beside it, in workspace/windowstate.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/array1.h"

namespace kestrel {

inline constexpr long kMaxPoints = 15000;  // size of every pattern array
inline constexpr long kMaxPeaks = 2000;    // size of every peak-list column

using Curve = Array1<float, kMaxPoints>;

// A peak of the list by its position and height (PeakPos, PeakHeight).
struct PickedPeak {
  float pos = 0, height = 0;
};

struct State {
  // Pattern arrays, single precision, 1..15000; only 1..Npts are meaningful.
  Curve XX;    // 2theta in degrees, or energy in keV when EnergyDispersive
  Curve Yint;  // raw counts
  Curve YYS;   // smoothed
  Curve YYD;   // derivative
  Curve YYR;   // noise-reduced
  Curve YYB;   // background curve
  Curve YYC;   // background removed
  Curve YYK;   // K-alpha2 stripped
  Curve YYA;   // work copy of a curve processed again

  int16_t Npts = 0;
  float StepSize = 0;
  float YMax = 0;
  std::string PatternTitle;
  std::string Anode;                 // anode element kept by some readers, read by writers
  bool EnergyDispersive = false;
  std::string CurrentFileName;

  double WaveLength = 0;             // Angstrom; 0 = none known
  double DetectorAngle = 0;          // 2theta of the detector for energy-dispersive data, degrees

  // The plot tag: the text tag of the main window's plot area, naming the curve on show.
  std::string PlotTag;

  // Result flags.
  bool SmoothedExists = false;
  bool DerivExists = false;
  bool NoiseReducedExists = false;
  bool BackRemovedExists = false;
  bool StrippedExists = false;
  bool FourierExists = false;
  bool PeaksValid = false;
  bool SinglePlot = false;
  bool SignedAxis = false;
  bool ShowHkl = false;

  // Peak list, kept in increasing PeakPos.
  Array1<float, kMaxPeaks> PeakPos;
  Array1<float, kMaxPeaks> PeakHeight;
  Array1<int16_t, kMaxPeaks> PeakIndex;
  Array1<float, kMaxPeaks> PeakArea;
  Array1<float, kMaxPeaks> PeakFWHM;
  Array1<int16_t, kMaxPeaks> PeakMatched;
  Array1<std::string, kMaxPeaks> PeakLabel;
  int16_t PeakCount = 0;
  // Generation of the peak list: every change of peak positions (a search, a hand edit, a
  // calibration correction, an import) adds one, so a peak match can tell it is out of date.
  uint64_t PeakGeneration = 0;
  // The peaks picked by hand in the zoom window since a zoom window last emptied the list, as
  // the list holds them, and PeakGeneration after the last edit by hand: once the generation
  // differs, a search, an import or a correction has written the list and none of its peaks
  // counts as picked by hand (plot/zoomedit.h).
  std::vector<PickedPeak> HandPicks;
  uint64_t HandPicksGeneration = 0;

  // Fourier view: doubles, 1..FFTLength once a transform has been made.
  DynArray1<double> FourierAmp;
  DynArray1<double> FourierPhase;
  DynArray1<double> FourierRe;
  DynArray1<double> FourierIm;
  int32_t FFTLength = 0;

  // Kernel workspace shared by the smoothing, derivative and convolution routines: single
  // precision, 1..105, zero at start-up; valid only until the next routine fills it.
  Array1<float, 105> SGCoef;
  // Point count and polynomial order of the last run of a smoothing or derivative dialog.
  int16_t SGPoints = 0;
  int16_t SGOrder = 0;
  int16_t SGDerivOrder = 0;  // derivative order of the last derivative run

  // Transform of the last main plot: X = x*PlotXScale - PlotXOffset, Y = y*PlotYScale + PlotYOffset.
  float PlotXScale = 0, PlotXOffset = 0, PlotYScale = 0, PlotYOffset = 0;
  // Zoom rectangle in the main plot's coordinates, and the transform of the last zoom plot.
  float ZoomX1 = 0, ZoomY1 = 0, ZoomX2 = 0, ZoomY2 = 0;
  // Corner of the rubber band as last drawn on the main plot.
  float ZoomLastX = 0, ZoomLastY = 0;
  float ZoomXScale = 0, ZoomYScale = 0, ZoomYBase = 0;
  int16_t ZoomFirst = 0;

  // Clears every result flag (what an import does besides reading).
  void clearResultFlags();
};

// The one state of the program.
State& S();
// Replaces the state by a fresh one (tests; never while windows hold references).
void ResetState();

// The curve named by a curve letter of a two-letter tag (T S R C K A B D); nullptr otherwise.
// The whole vocabulary of the plot tag is in store/plottags.h.
Curve* CurveByLetter(char letter);

}  // namespace kestrel
