// Integer scale, quadratic form and the keyword table of the indexing job.
#include "indexing/jobstate.h"

#include <cmath>
#include <limits>

#include "platform/vbtext.h"  // RoundHalfEven

namespace kestrel::indexing {

int32_t IntScale(double x) {
  const double v = platform::RoundHalfEven(x * 100000.0 + 0.5);
  // The NaN check comes first because a NaN fails both range comparisons below and would otherwise
  // reach the integer cast.
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(std::numeric_limits<int32_t>::max()))
    return std::numeric_limits<int32_t>::max();
  if (v <= static_cast<double>(std::numeric_limits<int32_t>::min()))
    return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

// Each system uses only its own terms; for example, tetragonal hkl 1 1 2 gives 2*A11 + 4*A22, and
// hexagonal hkl 1 1 0 gives 3*A11. Code 6, or any other unlisted code, uses all six terms.
double FormSinSq(const QuadraticForm& q, int system, int h, int k, int l) {
  const double H = h, K = k, L = l;
  switch (system) {
    case 1: return q.A11 * (H * H + K * K + L * L);
    case 2: return q.A11 * (H * H + K * K) + q.A22 * L * L;
    case 4: return q.A11 * (H * H + H * K + K * K) + q.A22 * L * L;
    case 3: return q.A11 * H * H + q.A22 * K * K + q.A33 * L * L;
    case 5: return q.A11 * H * H + q.A22 * K * K + q.A33 * L * L + q.A13 * H * L;
    default:
      return q.A11 * H * H + q.A22 * K * K + q.A33 * L * L + q.A13 * H * L + q.A12 * H * K +
             q.A23 * K * L;
  }
}

// The term falls with the square of the volume: wave 2 and volume 1 give 64/64 = 1, and doubling
// the volume quarters the result.
double DeterminantTerm(double wave, double volume) {
  const double w3 = wave * wave * wave;
  return w3 * w3 / (64.0 * volume * volume);
}

// Index i here matches index i of kKeywordDefaults and of the reader's tables. Indices 0 to 53
// fill the integer fields and 54 to 62 fill the real ones.
const std::array<std::string_view, kKeywordCount> kKeywordNames = {
    "OH1",    "OK1",      "OL1",     "OS1",     "OH2",     "OK2",   "OL2",  "OS2",  "OH3",
    "OK3",    "OL3",      "OS3",     "KH",      "KK",      "KL",    "KS",   "THH",  "THK",
    "THL",    "THS",      "MERIT",   "NIX",     "LIST",    "OMIT",  "SELECT", "USE", "IQ",
    "MONO",   "MH1",      "MK1",     "ML1",     "MH2",     "MK2",   "ML2",  "MH3",  "MK3",
    "ML3",    "MS1",      "MS2",     "MS3",     "MH4",     "MK4",   "ML4",  "MS4",  "CHOICE",
    "CONTINUE", "MONOGAM", "MONOSET", "MRESONE", "MRESTWO", "VCRIT", "IDIV", "SHORT", "TRIC",
    "D1",     "SSQTL",    "D2",      "CEM",     "VOL",     "WAVE",  "DENS", "EDENS", "MOLW"};

// TRIC (index 53) defaults to 0, and the reader stores it plus one as TriclinicMode. The last row
// holds the real keywords, for example D1 0.0002 and VOL 2000.
const std::array<double, kKeywordCount> kKeywordDefaults = {
    2, 2, 2, 3, 2, 2, 2, 4, 2,  //  1.. 9
    2, 2, 4, 4, 4, 4, 6, 4, 4,  // 10..18
    4, 4, 10, 1, 0, 0, 0, 0, 0,  // 19..27 (USE, IQ set by the reader)
    0, 2, 2, 2, 2, 2, 2, 2, 2,  // 28..36
    2, 2, 3, 3, 2, 2, 2, 4, 0,  // 37..45
    0, 1, 0, 0, 0, 0, 1, 1, 0,  // 46..54
    0.0002, 0.05, 0.0004, 25, 2000, 1.5405981, 0, 0.2, 0};  // 55..63

}  // namespace kestrel::indexing
