// Refinement of an indexed cell: calculated lines and matching, least squares, cell constants
// and their standard deviations, the indexed-line table with its figures of merit, and the
// difference analysis that closes an unsuccessful search.
#pragma once

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "indexing/jobstate.h"  // QuadraticForm, JobState
#include "indexing/report.h"
#include "platform/array1.h"

namespace kestrel::indexing {

// --- calculated lines and matching ---

// One entry of the refinement's table of indexed lines: the sin^2(theta) that keys it (the
// observed value in a refining pass, the calculated value in the closing pass), the index
// triple that first reached it, and IQEZ 1 while no inequivalent triple has reached it too.
struct IndexedLine {
  double T2Z = 0;
  int IHTZ = 0, IKTZ = 0, ILTZ = 0;
  int IQEZ = 1;
};

// The table of indexed lines of one pass, numbered from 1. It holds every line of the pass.
class RefinementLineTable {
 public:
  int N2Z() const { return static_cast<int>(lines_.size()); }
  IndexedLine& operator()(long i) { check(i); return lines_[static_cast<std::size_t>(i - 1)]; }
  const IndexedLine& operator()(long i) const {
    check(i);
    return lines_[static_cast<std::size_t>(i - 1)];
  }
  void clear() { lines_.clear(); }
  void append(const IndexedLine& line) { lines_.push_back(line); }
  std::vector<IndexedLine>& lines() { return lines_; }
  const std::vector<IndexedLine>& lines() const { return lines_; }

 private:
  void check(long i) const {
    if (i < 1 || i > N2Z()) throwIndexError(i, 1, N2Z());
  }
  std::vector<IndexedLine> lines_;
};

// Whether two index triples give the same sin^2(theta) for every cell of the crystal system
// (1 cubic .. 6 triclinic; any other code counts as cubic).
bool SymmetryEquivalent(int ISYM, int h, int k, int l, int h2, int k2, int l2);

// The signed triple of one half of index space after (h, k, l): h runs 0, 1, -1, 2, -2, ...
// fastest, then k the same way (only k >= 0 while l = 0), then l; |h| <= IHM, |k| <= IKM,
// l <= ILM. False, with h and k 0, when (h, k, l) was the last one.
inline bool NextHalfSpaceTriple(int& h, int& k, int& l, int IHM, int IKM, int ILM) {
  if (h > 0 && std::abs(k) + l != 0) {
    h = -h;
  } else if (std::abs(h) < IHM) {
    h = std::abs(h) + 1;
  } else {
    h = 0;
    if (l > 0 && k > 0) {
      k = -k;
    } else if (std::abs(k) < IKM) {
      k = std::abs(k) + 1;
    } else {
      k = 0;
      if (l >= ILM) return false;
      ++l;
    }
  }
  return true;
}

// PW50: advances the running triple to the next one of the system's fixed enumeration up to
// the limits and gives its sin^2(theta) in SSQT; IAZ 0 when the enumeration is exhausted.
void PW50(const QuadraticForm& q, int ISYM, int IHM, int IKM, int ILM, int& IHX, int& IKX,
          int& ILX, double& SSQT, int& IAZ);

// Index limits of the calculated lines up to SearchLimit, none beyond `cap`: h and k the last
// indices whose diagonal term h^2 A11, k^2 A22 stays within the limit, l the first beyond it
// (A22 for the uniaxial systems, A33 otherwise; cubic cells take the h limit for all three).
// For monoclinic and triclinic forms the limits reach every line up to SearchLimit, by the
// bounds of the form's inverse. False when a diagonal coefficient the system uses is not
// positive (the form describes no cell) or the limit is not positive.
bool IndexLimits(const QuadraticForm& q, int ISYM, double SearchLimit, int cap, int& MaxH,
                 int& MaxK, int& MaxL);

// PW51: the first observed line within tolerance of the calculated value SSQT1 (D1Z below
// SSQTLZ, D2Z from it on): IAZ 1 and its value in SSQTO1, or IAZ 0.
void PW51(double SSQT1, const Array1<double, 100>& T1Z, int N, double SSQTLZ, double D1Z,
          double D2Z, double& SSQTO1, int& IAZ);

// PW53: enters the indexed line SSQT3 with its triple. An entry of exactly that value is kept
// and marked ambiguous (IQEZ 0) when the triples are not equivalent; otherwise a new entry is
// appended and SSQT3 comes back negative.
void PW53(double& SSQT3, RefinementLineTable& table, int IHZ, int IKZ, int ILZ, int ISYM);

// PW80: 1 when the first entry of exactly the value SSQT holds an equivalent triple, else 0.
int PW80(double SSQT, const RefinementLineTable& table, int IHY, int IKY, int ILY, int ISYM);

// --- least squares and cell constants ---

// 6 x 6 real matrix numbered from 1 in both dimensions.
class Matrix6 {
 public:
  double& operator()(int i, int j) { check(i, j); return m_[i - 1][j - 1]; }
  double operator()(int i, int j) const { check(i, j); return m_[i - 1][j - 1]; }

 private:
  static void check(int i, int j) {
    if (i < 1 || i > 6) throwIndexError(i, 1, 6);
    if (j < 1 || j > 6) throwIndexError(j, 1, 6);
  }
  double m_[6][6] = {};
};
using Vector6 = Array1<double, 6>;

// Number of fitted coefficients of a crystal system: 1, 2, 3, 2, 4, 6 for systems 1 to 6.
int FittedCount(int ISYM);

// PW55: the normal equations of the unambiguous lines of the table. Returns IEKVZ, the number
// of lines used, or 0 when they are not more than the fitted coefficients.
int PW55(const RefinementLineTable& table, int ISYM, Matrix6& AMZ, Vector6& BMZ);

// PW84: Gauss-Jordan elimination with full pivoting of the leading N x N system. Returns
// ISOLB: 1 solved (AMAT4 holds the inverse, BMAT4 the solution), 0 singular.
int PW84(Matrix6& AMAT4, int N, Vector6& BMAT4);

// PW71: sum of squared residuals V2Z of the form over the unambiguous lines, and their number.
void PW71(const RefinementLineTable& table, int ISYM, const QuadraticForm& q, double& V2Z,
          int& NEKVZ);

// PW83: cell constants of a form (edges in the unit of WAVE, angles in radians, only those the
// system determines). IOK 0 for a form that describes no cell: a diagonal coefficient not
// positive, a cosine beyond 1, a flat cell; for a triclinic form also a volume above VOL or an
// edge above CEM.
struct CellConstantsOut {
  double APR = 0, BPR = 0, CPR = 0, AL = 0, BE = 0, GA = 0;
  double VTESTZ = 0;
  int IOK = 1;
};
CellConstantsOut PW83(const QuadraticForm& q, double WAVE, int ISYM, double CEM, double VOL);

// --- standard deviations and volume ---

// PW61: derivatives of a, b, c, alpha, beta, gamma of a triclinic cell (radians) with respect
// to the 1/d^2 coefficients of h^2, k^2, l^2, kl, hl, hk, in that column order.
void PW61(double APR, double BPR, double CPR, double AL, double BE, double GA, Matrix6& S66);
// The triclinic derivative matrix of a cell as PW83 gives it, ready for PW52: PW61 of the cell
// with its angles taken between 0 and pi (PW83 gives an obtuse angle as angle - pi), columns
// in the order of the fitted coefficients (A11, A22, A33, A13, A12, A23), so that it pairs with
// the inverse normal matrix.
Matrix6 TriclinicDerivatives(const CellConstantsOut& c);
// PW62: the same for the systems 1 to 5 (leading N x N block, coefficients in the fit's order).
void PW62(double APR, double BPR, double CPR, double BE, Matrix6& SS6, int ISYM);

// PW52: standard deviations of the free constants from the inverse normal matrix and the
// residual, the cell completed by its system, angles turned into degrees, and the volume.
struct CellWithSigma {
  double APZ = 0, BPZ = 0, CPZ = 0, AL = 0, BE = 0, GA = 0;
  double DA = 0, DB = 0, DC = 0, DAL = 0, DBE = 0, DGA = 0;
  double VOLM = 0;
};
void PW52(int N, int NEKVZ, int ISYM, double V2, double WAVE, const Matrix6& AMAT,
          const Matrix6& Smat, CellWithSigma& cell);

// --- indexed-line table and figures of merit ---

struct MeritInput {
  const Array1<double, 100>* T1Z = nullptr;  // observed sin^2(theta), ascending
  int N1Z = 0;
  const Array1<std::string, 100>* TAGUTZ = nullptr;
  double D1Z = 0, SSQTLZ = 0, D2Z = 0, WAVE = 0;
  int N20Z = 0, N30Z = 0, NFI = 0;
  double SQ20 = 0, SQ30 = 0, SQFI = 0;
  int ISTAY = 0, IPRINT = 0;
};

// One range of the figures of merit (first 20 lines, first 30 lines, all lines).
struct MeritRange {
  bool computed = false;
  int count = 0;         // indexed lines in the range
  double eps = 0;        // mean |delta sin^2(theta)|
  double delta = 0;      // mean |delta 2theta|, degrees
  int Nc = 0;            // calculated lines up to the range's limit
  int M = 0;             // the figure M as written
  double F = 0;          // the figure F as written
};

struct MeritResult {
  int M20Z = 0, NOIND = 0, IPRINTB = 0;
  std::array<MeritRange, 3> ranges{};
};

// The bound of an unbounded figure (a perfect fit): written as 9999, reaches every MERIT.
inline constexpr int kPerfectFigure = 9999;

// P56W: sorts the calculated lines, pairs them with the observed lines, writes the indexed-
// line table (full report when IPRINT is 1, condensed when ISTAY is 1) and computes M and F.
//
// Figures of merit: P. M. de Wolff (1968), J. Appl. Cryst. 1, 108-113 (M20);
// G. S. Smith and R. L. Snyder (1979), J. Appl. Cryst. 12, 60-65 (F_N).
MeritResult P56W(const MeritInput& in, RefinementLineTable& calc, ReportText& full,
                 ReportText& condensed);

// 2theta in degrees of a sin^2(theta) value (180 for a value of 1 or more, 0 for 0 or less).
double TwoThetaOfSinSq(double s);

// --- difference analysis ---

// The listing of the differences between the first test lines, after an unsuccessful search.
// Difference method: Z. Krist. 120 (1964) 375-378.
void DifferenceAnalysis(const JobState& s, ReportText& full, ReportText& condensed);

}  // namespace kestrel::indexing
