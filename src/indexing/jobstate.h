// Indexing job state: observed lines, control-card keywords, derived limits, crystal-system
// passes, the trial-phase scratch and the quadratic form handed to the refinement.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/array1.h"

namespace kestrel::indexing {

// Integer scale of the trial tests: x * 100000 + 0.5, then rounded half to even
// (0.0002 gives 20, a sin^2(theta) of 0.012343 gives 1235). Values beyond the 32-bit range are
// clamped and NaN gives 0, so a damaged value never reaches an integer conversion unguarded.
int32_t IntScale(double x);

// A cell as the six coefficients of sin^2(theta), always in this order; the crystal system code
// selects which terms are used (1 cubic, 2 tetragonal, 3 orthorhombic, 4 hexagonal,
// 5 monoclinic, 6 triclinic).
struct QuadraticForm {
  double A11 = 0, A22 = 0, A33 = 0, A13 = 0, A12 = 0, A23 = 0;
};

// sin^2(theta) of the reflection hkl for the given crystal system.
double FormSinSq(const QuadraticForm& q, int system, int h, int k, int l);

// Determinant bound that stands for a cell volume: WAVE^6 / (64 V^2).
double DeterminantTerm(double wave, double volume);

// Work done against a limit, in units of one trial or one calculated value. A counting routine
// given a meter charges every value it calculates and stops as soon as the limit is passed, so
// that no single call runs longer than the work that is left.
struct WorkMeter {
  long used = 0;
  long limit = std::numeric_limits<long>::max();

  // Charges n units; false once the work done is beyond the limit.
  bool spend(long n) {
    used += n;
    return used <= limit;
  }
  bool exhausted() const { return used > limit; }
};

// --- control-card keywords ---
inline constexpr int kKeywordCount = 63;
inline constexpr int kFirstRealKeyword = 55;  // keywords 1..54 take integers, 55..63 reals

// Names in card order (index 0 is keyword 1).
extern const std::array<std::string_view, kKeywordCount> kKeywordNames;
// Defaults of keywords 1..63; USE and IQ (26, 27) depend on the line count and are set by the
// reader.
extern const std::array<double, kKeywordCount> kKeywordDefaults;

// The state of one indexing job, shared by the reader, the run driver and the trial tests.
struct JobState {
  // --- title and observed lines ---
  std::string Title;
  Array1<double, 100> ObsSinSq;
  int LineCount = 0;
  Array1<std::string, 100> TAGUT;
  Array1<std::string, 100> SQDI;
  Array1<double, 100> AllLines;
  int AllLineCount = 0;
  int RemovedLines = 0;
  Array1<int32_t, 20> TestSqInt;
  int32_t TestSqIntMax = 0;

  // --- keyword parameters ---
  int OH1 = 2, OK1 = 2, OL1 = 2, OS1 = 3, OH2 = 2, OK2 = 2, OL2 = 2, OS2 = 4;
  int OH3 = 2, OK3 = 2, OL3 = 2, OS3 = 4, KH = 4, KK = 4, KL = 4, KS = 6;
  int THH = 4, THK = 4, THL = 4, THS = 4, MERIT = 10, NIX = 1, LIST = 0, OMIT = 0;
  int SELECT = 0, USE = 0, IQ = 0, MONO = 0;
  int MH1 = 2, MK1 = 2, ML1 = 2, MH2 = 2, MK2 = 2, ML2 = 2, MH3 = 2, MK3 = 2, ML3 = 2;
  int MS1 = 2, MS2 = 3, MS3 = 3, MH4 = 2, MK4 = 2, ML4 = 2, MS4 = 4;
  int CHOICE = 0, CONTINUE = 0, MONOGAM = 1, MONOSET = 0, IDIV = 1, SHORT = 1;
  double D1 = 0.0002, SSQTL = 0.05, D2 = 0.0004, CEM = 25, VOL = 2000, WAVE = 1.5405981;
  double DENS = 0, EDENS = 0.2, MOLW = 0;

  // --- derived limits ---
  double AMin = 0, AMinHex = 0, AMinSaved = 0;
  int32_t D1Int = 0, D2Int = 0;
  double MonoCos2 = 0, Wave6By64 = 0, VolumeLimit = 0;
  int ZCount = 0;
  DynArray1<double> DensDetLow, DensDetHigh;  // 1..ZCount

  // --- crystal system, passes and hand-off ---
  int CrystalSystem = 1;
  bool TwoPass = false;
  int TwoPassStage = 0;
  int VolumePass = 0;
  double PassVol = 0, FullVol = 0;
  int TriclinicMode = 1, TriclinicStep = 1, TriclinicHit = 0;
  int MonoStage = 0;
  bool SystemRecorded = false;
  int HandoffSystem = 0;
  int CandidateCount = 0, StoredCount = 0;
  QuadraticForm A;
  int RefineCycles = 3;
  int MaxH = 0, MaxK = 0, MaxL = 0;
  int RefineOutcome = 1;
  bool SolutionFound = false;

  // --- closing-summary counters ---
  int Count020 = 0, CountZone = 0, CountGeneral = 0, CountTriclinic = 0;

  // --- trial-phase scratch ---
  double MinDet = 0;
  int32_t TestLimit = 0;
  std::array<int, 3> TrialHkl1{}, TrialHkl2{}, TrialHkl3{};
  double Line1Sq = 0, Line2Sq = 0, Line3Sq = 0;
  double TrialX = 0, TrialY = 0, TrialZ = 0;
  int BaseLine1 = 0, BaseLine2 = 0, BaseLine3 = 0, BaseLine4 = 0, BaseLineStep = 0;
  double MonoDetLimit = 0;  // smallest determinant the monoclinic general test accepts
  double VolSum = 0;        // cell volumes summed for the two-pass volume limit
  int VolSumCount = 0;
  Array1<std::array<double, 7>, 30> CandidateStore;
  Array1<int, 30> CandidateLines;

  // The reader refused the job (it runs no trials); the reason is in both reports.
  bool Refused = false;
};

}  // namespace kestrel::indexing
