// Zone search routines: the index-pair generator, 3x3 determinants and the search for the first
// line a two-dimensional net cannot index.
#include <algorithm>
#include <cmath>

#include "indexing/treor.h"

namespace kestrel::indexing {

// Makes one step of the pair enumeration. With MORMO 2, a pair with a positive product comes next
// with h negated, e.g. (1, 1) then (-1, 1); a negative product restores h before stepping. h grows
// to MAXH while h + l <= MAXS, then resets to 0 and l grows. Past MAXL or MAXS, ISLUT becomes 0.
// Starting from (0, 0), the order is (1, 0), (2, 0), (0, 1), (1, 1), (-1, 1), (2, 1) when MAXH is
// 2.
void GMHL(int MAXH, int MAXL, int MAXS, int MORMO, int& ISLUT, int& IH, int& IL) {
  ISLUT = 1;
  if (MORMO == 2) {
    const int64_t p = static_cast<int64_t>(IH) * IL;
    if (p > 0) {
      IH = -IH;
      return;
    }
    if (p < 0) IH = -IH;
  }
  if (IH < MAXH) {
    ++IH;
    if (static_cast<int64_t>(IH) + IL <= MAXS) return;
  }
  IH = 0;
  if (IL < MAXL) {
    ++IL;
    if (IL <= MAXS) return;
  }
  IL = 0;
  ISLUT = 0;
}

double DETFN(double D1Z, double D2Z, double D3Z, double D4Z, double D5Z, double D6Z, double D7Z,
             double D8Z, double D9Z) {
  return D1Z * (D5Z * D9Z - D6Z * D8Z) - D2Z * (D4Z * D9Z - D6Z * D7Z) +
         D3Z * (D4Z * D8Z - D5Z * D7Z);
}

// The determinant is formed in 64 bits and then saturated to the int16 range instead of wrapping.
int16_t IDETFN(int I1, int I2, int I3, int I4, int I5, int I6, int I7, int I8, int I9) {
  const int64_t a = I1, b = I2, c = I3, d = I4, e = I5, f = I6, g = I7, h = I8, i = I9;
  const int64_t det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
  return static_cast<int16_t>(std::clamp<int64_t>(det, -32768, 32767));
}

// Returns the first line in IFIRST..ILAST (clamped to 1..100) that no pair with |h|, l <= 4 and h
// + l <= 6 matches within D1 (at or below SSQTLZ) or D2. Returns 0 when every line matches.
int ISERCH(const Array1<double, 100>& TZ, double P1S, double P2, double P3S, int IFIRST,
           int ILAST, double D1Z, double D2Z, double SSQTLZ) {
  const int first = std::max(IFIRST, 1), last = std::min(ILAST, 100);
  for (int I = first; I <= last; ++I) {
    bool indexed = false;
    int islut = 1, h = 0, l = 0;
    for (;;) {
      GMHL(4, 4, 6, 2, islut, h, l);
      if (islut == 0) break;
      const double H = h, L = l;
      const double T = H * H * P1S + L * L * P2 + H * L * P3S;
      const double tol = T - SSQTLZ > 0 ? D2Z : D1Z;
      if (std::fabs(TZ(I) - T) <= tol) {
        indexed = true;
        break;
      }
    }
    if (!indexed) return I;
  }
  return 0;
}

}  // namespace kestrel::indexing
