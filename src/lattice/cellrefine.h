// Cell refinement by least squares on matched peaks: the Bragg-angle model and its derivatives,
// Gauss-Newton passes on packed normal equations, direct/reciprocal cell conversion with
// standard deviations, and the "RUZERU Result" listing.
//
// Method after the CELREF program (cell refinement from powder lines, October 1978): a zero
// offset of theta and the free reciprocal cell parameters of the crystal class are refined
// with the wavelength held; the refined reciprocal cell is turned back into the direct cell.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/array1.h"

namespace kestrel::lattice {

// Refusals and stops of a refinement.
inline constexpr const char* kMsgRefineEnergy = "Refinement not available now! ";
inline constexpr const char* kMsgSelectClass = "Please select a crystal class first!";
inline constexpr const char* kMsgTooFewPeaks = "Too few matched peaks for this crystal class!";
inline constexpr const char* kMsgPeaksChanged = "Peak list has changed: please match again!";
inline constexpr const char* kMsgBadWavelength = "The wavelength must be a positive number!";
inline constexpr const char* kMsgBadEdge = "The cell edges must be positive numbers!";
inline constexpr const char* kMsgBadAngles = "The cell angles give no volume!";
inline constexpr const char* kCaptionRefine = "RUZERU Result";

inline constexpr int kRefinePasses = 10;

// One observation: the indices of its matched line and the peak's 2theta in degrees.
struct Observation {
  int16_t h = 0, k = 0, l = 0;
  float twoTheta = 0;
};

// The matched peaks (PeakMatched = 1) of a peak list in list order, from its columns
// (entry j - 1 for peak j).
std::vector<Observation> MatchedObservations(std::span<const float> peakPos,
                                             std::span<const int16_t> peakMatched,
                                             std::span<const int16_t> matchH,
                                             std::span<const int16_t> matchK,
                                             std::span<const int16_t> matchL);

// Inverts a symmetric positive-definite matrix of order N held as its upper triangle row by
// row (element (i, k), k >= i, at (2N - i)(i - 1)/2 + k), in place, by a Cholesky factor
// U'U, the inverse of U and V V'. NFAIL: 0 on success, 1 for N < 1, otherwise the packed
// position of the first diagonal pivot that is not positive (the matrix is then part factored).
void MATINV(Array1<double, 60>& AM, int16_t N, int16_t& NFAIL);

// The packed position of element (i, k) of a symmetric matrix of order n (either order of i, k).
int PackedIndex(int n, int i, int k);

// The first of the n parameters of a packed normal matrix (counted 1..n) that the observations
// cannot determine: its column of derivatives is zero or, to within rounding, a combination of
// the columns before it (the matrix scaled to a unit diagonal has a pivot of 1e-10 or less
// there). 0 when all are determined.
int UndeterminedParameter(const Array1<double, 60>& normal, int n);

// Propagated sum of squares: RW = sum over m = 1..6 of (d(m) * DB(m + 2))^2.
void SIGMA(const Array1<double, 6>& d, const Array1<double, 8>& DB, double& RW);

// Converts the cell in BW(3..8) (edges, then angles in radians, angle i opposite edge i)
// between direct and reciprocal form in place; VOLUM is the volume of the input cell. With
// IV non-zero the standard deviations DBW(3..8) are carried through the conversion. The cell
// must have positive edges and angles that enclose a volume.
void INVER(Array1<double, 8>& BW, Array1<double, 8>& DBW, double& VOLUM, int IV);

// Whether edges BW(3..5) are positive and angles BW(6..8) (radians) enclose a positive volume.
bool CellHasVolume(const Array1<double, 8>& BW);

// The warning lines that follow the observation table, for the DIFF of each observation
// (degrees of theta): the number above 0.02, then the number above 0.01 and not above 0.02, each
// line left out when it counts no observation.
std::string DiffWarningLines(std::span<const double> diffs);

// What the window hands to a refinement.
struct RefineInput {
  int16_t CrystalClass = 0;           // 1..7; 0 none selected
  std::array<float, 6> CellParams{};  // a, b, c in Angstrom; alpha, beta, gamma in degrees
  float LatticeWaveLength = 0;        // Angstrom
  std::string SampleName;
  std::vector<Observation> observations;
};

enum class RefineStatus {
  Refused,  // nothing started: `message` says why; the editor is not touched
  Stopped,  // the fit stopped on the way: `message` is the listing's last line
  Done,
};

// The refinement state and engine. Indices follow the parameter order 1 ZERO, 2 LAMBDA,
// 3..5 A, B, C, 6..8 ALPHA, BETA, GAMMA; during the fit ZERO is in radians of theta, LAMBDA is
// half the wavelength and A..GAMMA form the reciprocal cell (1/Angstrom, radians).
class CellRefinement {
 public:
  Array1<double, 8> RefParams;
  Array1<float, 10> RefineFlags;
  int16_t ConstraintCode = 0;  // 0 none, 1 B = C = A, 2 B = A (reciprocal edges)
  static constexpr std::array<const char*, 3> ConstraintText = {" NO   ", "A=B=C ", " A=B  "};
  int16_t ParamCount = 0;
  int16_t CalcColumn = 0;
  Array1<double, 8> IndepParams;
  Array1<double, 8> ParamSigma;
  DynArray1<int16_t> ObsH, ObsK, ObsL;
  DynArray1<float> ObsTheta;    // radians
  DynArray1<double> ObsWeight;
  long ObsCount = 0;
  double FitVariance = 0;
  double RFactor = 0;
  double Volume = 0;            // refined direct cell, cubic Angstrom
  std::string RefineText;

  // DesignMatrix(i, j), i = 1..ObsCount, j = 1..10.
  double& DesignMatrix(long i, long j) { return design_[index(i, j)]; }
  double DesignMatrix(long i, long j) const { return design_[index(i, j)]; }
  // Sizes the observation arrays and the design matrix for n observations.
  void SizeObservations(long n);

  // The model at the current RefParams for every observation: the derivative columns of the
  // refined parameters (a tied edge's column is the derivative along the shared edge) and the
  // calculated theta; appends one trace line. False when an observation's sin theta leaves
  // (0, 1): `stopMessage` then names it.
  bool CALC(long NRR);
  // Gauss-Newton with IFIN passes (counted down to 0) on IndepParams and the design matrix;
  // the last pass only evaluates and inverts. Leaves the inverse's diagonal in DesignMatrix(j, j).
  // False when a pass could not evaluate the model or invert the normal matrix.
  bool MCRNL(int16_t& IFIN);
  // Final residuals at RefParams: R the variance of fit, RR the R factor; writes the final
  // calculated theta into the design matrix.
  void FONC(double& R, double& RR, long NRR);

  // The derivatives of the calculated theta of observation i with respect to all eight
  // parameters at RefParams (for tests and for CALC).
  std::array<double, 8> Derivatives(long i) const;
  // The calculated theta of observation i at RefParams; false when sin theta leaves (0, 1).
  bool CalculatedTheta(long i, double& theta) const;

  std::string stopMessage;

 private:
  std::size_t index(long i, long j) const;
  std::vector<double> design_;
  DynArray1<double> deriv_;  // derivative table, ObsCount rows of 8
};

struct RefineResult {
  RefineStatus status = RefineStatus::Refused;
  std::string message;  // refusal or stop text
  std::string text;     // the listing as far as it got
  CellRefinement state;
};

// One complete refinement. Every refusal comes before anything is written. `showStage` is
// called with the listing so far after the card block, after the starting values and at the
// end (also at a stop).
RefineResult CellRefine(const RefineInput& input,
                        const std::function<void(const std::string&)>& showStage = {});

}  // namespace kestrel::lattice
