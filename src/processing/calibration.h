// Instrument calibration from the peak list: zero shift and specimen displacement found from
// line pairs of whole-number d ratios, the line-pair zero shift, and the displacement and
// Bragg-Brentano aberration corrections of peak positions.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "processing/outcome.h"  // Outcome

namespace kestrel::processing {

// Texts shown by the calibration routines and their dialogs.
inline constexpr const char* kMsgNoLinePair = "No line pair is found!";
inline constexpr const char* kMsgDivisorZero = "Calculation impossible: a divisor is zero!";
inline constexpr const char* kMsgValueRange = "Calculation impossible: a value is out of range!";
inline constexpr const char* kMsgTooManyPairs =
    "Too many line pairs! Please reduce the maximum shift.";
inline constexpr const char* kMsgNeedsAngles = "Displacement needs 2-theta data!";

// Report headers of the three pair searches.
inline constexpr const char* kZeroShiftHeader =
    "   No    Peak(1)   Peak(2)    D1/D2  Zeroshift(Degree)";
inline constexpr const char* kZeroShiftEHeader =
    "   No    Peak(1)     Peak(2)      D1/D2    Zeroshift(keV)";
inline constexpr const char* kDisplacementHeader =
    "   No    Peak(1)   Peak(2)   D1/D2  Displacement (mm)";

// Width of a histogram bin in the unit of the result (degrees 2theta, keV or mm): the single
// precision value of 0.05.
inline constexpr float kPairBinWidth = 0.05f;
// Most accepted pairs a search keeps, and most bins its histogram spans (a spread of values of
// 50 000 units); beyond either the search is refused.
inline constexpr std::size_t kMaxLinePairs = 1000000;
inline constexpr double kMaxPairBins = 1000000;

// One accepted pair: its two lines, the order ratio t = d1/d2 and the error value it gives.
struct LinePair {
  float first = 0;
  float second = 0;
  int16_t ratio = 0;
  float value = 0;
};

// What a pair search found. When `found` is false, `message` is what the user is shown and
// nothing else is meaningful.
struct PairSearch {
  bool found = false;
  std::string message;
  std::vector<LinePair> accepted;  // every accepted pair, in the order found
  std::vector<LinePair> listed;    // the members of the fullest window, in the order found
  float value = 0;                 // mean of the listed values
  std::string valueText;           // that mean by the result mask ("#0.0000" or "#0.000000")
  std::string report;              // header and one line per listed pair, each ended by CR LF
};

// The three searches over a peak list in ascending position (positions[0] is peak 1; the last
// one is the reference line). A pair (i, j) of lines whose d-spacings should stand in the ratio
// t gives one value of the error; the densest cluster of values, found with a histogram of
// 0.05-wide bins whose neighbours are summed in pairs, gives the result: the mean of the
// values in that window of two bins, with those pairs listed. A bound that is not a finite
// number is refused with kMsgValueRange before any pair is tried.
//
// Zero shift in degrees 2theta; pairs are accepted up to 2 * stepSize + maxShift.
PairSearch AutoZeroShift(std::span<const float> positions, float stepSize, float maxShift);
// Zero shift in keV for energy-dispersive positions; same acceptance bound.
PairSearch AutoZeroShiftE(std::span<const float> positions, float stepSize, float maxShift);
// Specimen displacement in mm at the diffractometer radius (mm); pairs are accepted up to
// maxDisplacement + 0.005. The sign is that of a displacement s moving a line at 2theta by
// +2 s cos(theta) / R: the correction of DisplacementCorrect applied with this value undoes it.
// A radius of 0 is refused with kMsgDivisorZero, one that is not a finite number with
// kMsgValueRange.
PairSearch AutoDisplacement(std::span<const float> positions, float maxDisplacement, float radius);

// The zero shift of one line pair whose d ratio d1/d2 is known to be `ratio`: the amount to add
// to both observed positions so that the corrected lines stand in that ratio. Angular data:
// arctan((sin th2 - K sin th1) / (K cos th1 - cos th2)) in degrees 2theta; energies:
// (E2 - K E1) / (K - 1) in keV. Held in single precision. K = 1 (one spacing for both lines)
// and a divisor of 0 are refused with kMsgDivisorZero.
struct ManualShift {
  bool ok = true;
  std::string message;
  float shift = 0;
  std::string text;  // the shift by the mask "0.0000"
};
ManualShift LinePairZeroShift(double first, double second, double ratio, bool energyDispersive);

// The corrections below return a refusal with the text for the caller to show, and have then
// changed nothing.

// Adds a zero shift to every position (pattern x values or peak positions); refused, with
// nothing changed, when a shifted value leaves the single-precision range.
Outcome ShiftPositions(std::span<float> positions, float shift);

// Moves every peak position (2theta, degrees) by the change that a specimen displacement of
// `displacement` mm causes at a diffractometer radius of `radius` mm:
// pos - cos(pos/2) * displacement * (360/pi) / radius, kept in single precision.
Outcome DisplacementCorrect(std::span<float> positions, float displacement, float radius);

// The instrument and the ticked corrections of the aberration dialog.
enum class SollerSlits { None = 0, One = 1, Two = 2 };
struct AberrationSettings {
  double radius = 185;           // goniometer radius R, mm
  double focalHeight = 10;       // height of the focal line, mm
  double sollerAperture = 1.25;  // angular aperture of the Soller slits, degrees
  SollerSlits slits = SollerSlits::Two;
  double equatorial = 0.5;       // equatorial divergence of the beam, degrees
  float absorption = 120;        // linear absorption coefficient mu, 1/cm
  float thickness = 0.2f;        // specimen thickness, mm
  double displacement = 0.05;    // specimen displacement, mm
  bool axial = false;
  bool flat = true;
  bool transparency = false;
  bool displaced = false;
};

// The axial-divergence coefficients Q1, Q2 for rho = aperture * R / (focal height / 2).
struct AxialCoefficients {
  double q1 = 0;
  double q2 = 0;
};
AxialCoefficients AxialDivergenceCoefficients(SollerSlits slits, double rho);

// Adds the ticked corrections to every peak position (2theta, degrees) in the fixed order axial
// divergence, flat specimen, transparency, displacement, each working on the positions the one
// before left; every result is stored in single precision. A divisor of 0 (radius, focal
// height, mu * thickness with the transparency correction, a line at 0 degrees) refuses the
// whole correction before any position changes.
Outcome AberrationCorrect(std::span<float> positions, const AberrationSettings& settings);

}  // namespace kestrel::processing
