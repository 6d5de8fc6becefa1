// Standard deviations of refined cell constants by propagation of the least-squares
// variances through the derivatives of the constants, the completed cell and its volume.
#include <cmath>

#include "indexing/refine.h"

namespace kestrel::indexing {

// Fills all 36 entries of S, indexed from 1, from the three edges and the three angles. The angles
// go straight into std::cos and std::sin, so they are in radians. Rows 1 to 3 are built only from
// products of edges and angle cosines. Rows 4 to 6 also use sines, and entries (4,1), (5,2) and
// (6,3) divide by the sine of their own row's angle.
void PW61(double APR, double BPR, double CPR, double AL, double BE, double GA, Matrix6& S) {
  const double a = APR, b = BPR, c = CPR;
  const double ca = std::cos(AL), cb = std::cos(BE), cg = std::cos(GA);
  const double sa = std::sin(AL), sb = std::sin(BE), sg = std::sin(GA);
  const double s2a = std::sin(2 * AL), s2b = std::sin(2 * BE), s2g = std::sin(2 * GA);
  // Worked value: a = 2 gives S(1,1) = -8/2 = -4. Rows 2 and 3 repeat this minus-cube-over-two
  // pattern on their diagonal with b and c.
  S(1, 1) = -a * a * a / 2;
  S(1, 2) = -a * b * b * cg * cg / 2;
  S(1, 3) = -a * c * c * cb * cb / 2;
  S(1, 4) = -a * b * c * cb * cg / 2;
  S(1, 5) = -a * a * c * cb / 2;
  S(1, 6) = -a * a * b * cg / 2;
  S(2, 1) = -a * a * b * cg * cg / 2;
  S(2, 2) = -b * b * b / 2;
  S(2, 3) = -b * c * c * ca * ca / 2;
  S(2, 4) = -b * b * c * ca / 2;
  S(2, 5) = -a * b * c * ca * cg / 2;
  S(2, 6) = -a * b * b * cg / 2;
  S(3, 1) = -a * a * c * cb * cb / 2;
  S(3, 2) = -b * b * c * ca * ca / 2;
  S(3, 3) = -c * c * c / 2;
  S(3, 4) = -b * c * c * ca / 2;
  S(3, 5) = -a * c * c * cb / 2;
  S(3, 6) = -a * b * c * ca * cb / 2;
  S(4, 1) = a * a * (2 * cb * cg - ca * (cb * cb + cg * cg)) / (2 * sa);
  S(4, 2) = b * b * s2a / 4;
  S(4, 3) = c * c * s2a / 4;
  S(4, 4) = b * c * sa / 2;
  S(4, 5) = a * c * sa * cg / 2;
  S(4, 6) = a * b * sa * cb / 2;
  S(5, 1) = a * a * s2b / 4;
  S(5, 2) = b * b * (2 * ca * cg - cb * (ca * ca + cg * cg)) / (2 * sb);
  S(5, 3) = c * c * s2b / 4;
  S(5, 4) = b * c * sb * cg / 2;
  S(5, 5) = a * c * sb / 2;
  S(5, 6) = a * b * sb * ca / 2;
  S(6, 1) = a * a * s2g / 4;
  S(6, 2) = b * b * s2g / 4;
  S(6, 3) = c * c * (2 * ca * cb - cg * (ca * ca + cb * cb)) / (2 * sg);
  S(6, 4) = b * c * sg * cb / 2;
  S(6, 5) = a * c * sg * ca / 2;
  S(6, 6) = a * b * sg / 2;
}

// Returns the PW61 matrix with its columns 4 to 6 put in a different order. The rows keep PW61's
// order.
Matrix6 TriclinicDerivatives(const CellConstantsOut& c) {
  constexpr double pi = 3.14159265358979;
  // Any angle that is not positive, including exactly 0, gets pi added. For example, -1.0 becomes
  // 2.14159.
  auto between = [](double angle) { return angle > 0 ? angle : angle + pi; };
  Matrix6 S66;
  PW61(c.APR, c.BPR, c.CPR, between(c.AL), between(c.BE), between(c.GA), S66);
  Matrix6 S;
  // Columns 1 to 3 are copied unchanged. Columns 4, 5 and 6 take PW61's columns 5, 6 and 4.
  for (int i = 1; i <= 6; ++i) {
    for (int j = 1; j <= 3; ++j) S(i, j) = S66(i, j);
    S(i, 4) = S66(i, 5);  // hl
    S(i, 5) = S66(i, 6);  // hk
    S(i, 6) = S66(i, 4);  // kl
  }
  return S;
}

// Zeroes the N by N block that the chosen case can fill, then sets only that case's nonzero
// entries.
void PW62(double APR, double BPR, double CPR, double BE, Matrix6& S, int ISYM) {
  const double a = APR, b = BPR, c = CPR;
  // An ISYM outside 1 to 4, including 6, takes FittedCount(5) and the default branch.
  const int N = FittedCount(ISYM >= 1 && ISYM <= 4 ? ISYM : 5);
  for (int i = 1; i <= N; ++i)
    for (int j = 1; j <= N; ++j) S(i, j) = 0;
  switch (ISYM) {
    case 1: S(1, 1) = -a * a * a / 2; break;
    case 2:
      S(1, 1) = -a * a * a / 2;
      S(2, 2) = -c * c * c / 2;
      break;
    case 3:
      S(1, 1) = -a * a * a / 2;
      S(2, 2) = -b * b * b / 2;
      S(3, 3) = -c * c * c / 2;
      break;
    case 4:
      // For a = 2 this gives -3, where the other cases give -4.
      S(1, 1) = -3 * a * a * a / 8;
      S(2, 2) = -c * c * c / 2;
      break;
    default: {
      // The default branch uses only BE and fills columns 1 to 4.
      const double cb = std::cos(BE), sb = std::sin(BE), s2b = std::sin(2 * BE);
      S(1, 1) = -a * a * a / 2;
      S(1, 3) = -a * c * c * cb * cb / 2;
      S(1, 4) = -a * a * c * cb / 2;
      S(2, 2) = -b * b * b / 2;
      S(3, 1) = -a * a * c * cb * cb / 2;
      S(3, 3) = -c * c * c / 2;
      S(3, 4) = -a * c * c * cb / 2;
      S(4, 1) = a * a * s2b / 4;
      S(4, 3) = c * c * s2b / 4;
      S(4, 4) = a * c * sb / 2;
      break;
    }
  }
}

// Turns least-squares variances into standard deviations of the cell constants. It also completes
// the cell from the constants the symmetry fixes, and computes the volume.
void PW52(int N, int NEKVZ, int ISYM, double V2, double WAVE, const Matrix6& AMAT,
          const Matrix6& Smat, CellWithSigma& cell) {
  // The unit variance exists only when there are more observations than parameters. Otherwise it
  // is 0, and the !(x > 0) test also turns a negative value or NaN into 0. Worked example: V2 =
  // 0.02, NEKVZ = 12, N = 2 gives 0.002. With WAVE = 1.5406 the scale is 4 * 0.0447 / 2.373, about
  // 0.0754.
  double UnitVariance = NEKVZ > N ? V2 / (NEKVZ - N) : 0;
  if (!(UnitVariance > 0)) UnitVariance = 0;
  const double SigmaScale = 4 * std::sqrt(UnitVariance) / (WAVE * WAVE);
  double ParamSigma[7] = {};
  // Clamping n to 0 to 6 keeps every index of ParamSigma within its seven entries.
  const int n = N < 0 ? 0 : N > 6 ? 6 : N;
  for (int i = 1; i <= n; ++i) {
    double v = 0;
    for (int j = 1; j <= n; ++j)
      for (int k = 1; k <= n; ++k) v += AMAT(j, k) * Smat(i, j) * Smat(i, k);
    if (!(v > 0)) v = 0;
    ParamSigma[i] = std::sqrt(v) * SigmaScale;
    // An infinite scale, for example when WAVE is 0, would give an infinite or NaN sigma; such a
    // value is set to 0.
    if (!std::isfinite(ParamSigma[i])) ParamSigma[i] = 0;
  }
  // All sigmas are reset, so only the constants the symmetry refines carry a value.
  cell.DB = cell.DC = cell.DAL = cell.DBE = cell.DGA = 0;
  cell.DA = ParamSigma[1];
  // These are references, so setting b or c below rewrites the cell's stored constants.
  double& a = cell.APZ;
  double& b = cell.BPZ;
  double& c = cell.CPZ;
  switch (ISYM) {
    case 2:
      b = a;
      cell.DB = cell.DA;
      cell.DC = ParamSigma[2];
      cell.VOLM = a * b * c;
      cell.AL = cell.BE = cell.GA = 90;
      break;
    case 3:
      cell.DB = ParamSigma[2];
      cell.DC = ParamSigma[3];
      cell.VOLM = a * b * c;
      cell.AL = cell.BE = cell.GA = 90;
      break;
    case 4:
      b = a;
      cell.DB = cell.DA;
      cell.DC = ParamSigma[2];
      // The factor is sin 120°, which matches the GA of 120 set below.
      cell.VOLM = a * 0.8660254 * b * c;
      cell.AL = cell.BE = 90;
      cell.GA = 120;
      break;
    case 5:
      cell.DB = ParamSigma[2];
      cell.DC = ParamSigma[3];
      cell.DBE = ParamSigma[4] * 57.29578;
      // BE arrives in radians and is stored in degrees. The volume converts it back with
      // 0.01745329 rad per degree. For example, 1.7 rad becomes 97.40° and sin gives about 0.9917.
      cell.BE = cell.BE * 57.29578;
      cell.AL = cell.GA = 90;
      cell.VOLM = a * b * c * std::sin(cell.BE * 0.01745329);
      break;
    case 6: {
      cell.DB = ParamSigma[2];
      cell.DC = ParamSigma[3];
      cell.DAL = ParamSigma[4] * 57.29578;
      cell.DBE = ParamSigma[5] * 57.29578;
      cell.DGA = ParamSigma[6] * 57.29578;
      for (double* angle : {&cell.AL, &cell.BE, &cell.GA}) {
        *angle *= 57.29578;
        // A negative angle gets 180 degrees added, so -60 becomes 120.
        if (*angle < 0) *angle += 180;
      }
      const double ca = std::cos(cell.AL * 0.01745329), cb = std::cos(cell.BE * 0.01745329),
                   cg = std::cos(cell.GA * 0.01745329);
      // With all three angles at 90, R = 1 and the volume is a*b*c. An R that is not positive
      // gives a volume of 0.
      const double R = 1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg;
      cell.VOLM = R > 0 ? a * b * c * std::sqrt(R) : 0;
      break;
    }
    default:
      // ISYM 1, and any value not listed above, makes a = b = c and gives every edge the sigma of
      // a.
      b = a;
      c = a;
      cell.DB = cell.DC = cell.DA;
      cell.VOLM = a * b * c;
      cell.AL = cell.BE = cell.GA = 90;
      break;
  }
}

}  // namespace kestrel::indexing
