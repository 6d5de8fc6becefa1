// Least-squares refinement of a quadratic form: normal equations, Gauss-Jordan solution with
// full pivoting, the residual of a form, and the cell constants of a form.
#include <algorithm>
#include <cmath>
#include <utility>

#include "indexing/refine.h"

namespace kestrel::indexing {

// Gives the number of form coefficients refined for each ISYM. Terms returns the same count for
// the same ISYM. Any ISYM not listed falls to 1, so only A11 is fitted.
int FittedCount(int ISYM) {
  switch (ISYM) {
    case 2: return 2;
    case 3: return 3;
    case 4: return 2;
    case 5: return 4;
    case 6: return 6;
    default: return 1;
  }
}

namespace {

// Derivative terms x1..xP of one line: the fitted coefficients in the order A11, A22, A33,
// A13, A12, A23.
int Terms(int ISYM, long h, long k, long l, double x[6]) {
  switch (ISYM) {
    case 2:
      // Coefficients are fitted in the order of Terms' own comment. In case 2, A11 takes h^2+k^2
      // and A22 takes l^2. Case 4 differs only in using h^2+hk+k^2 for A11.
      x[0] = static_cast<double>(h * h + k * k);
      x[1] = static_cast<double>(l * l);
      return 2;
    case 4:
      x[0] = static_cast<double>(h * h + h * k + k * k);
      x[1] = static_cast<double>(l * l);
      return 2;
    case 3:
      x[0] = static_cast<double>(h * h);
      x[1] = static_cast<double>(k * k);
      x[2] = static_cast<double>(l * l);
      return 3;
    case 5:
      x[0] = static_cast<double>(h * h);
      x[1] = static_cast<double>(k * k);
      x[2] = static_cast<double>(l * l);
      x[3] = static_cast<double>(h * l);
      return 4;
    case 6:
      x[0] = static_cast<double>(h * h);
      x[1] = static_cast<double>(k * k);
      x[2] = static_cast<double>(l * l);
      x[3] = static_cast<double>(h * l);
      x[4] = static_cast<double>(h * k);
      x[5] = static_cast<double>(k * l);
      return 6;
    default:
      x[0] = static_cast<double>(h * h + k * k + l * l);
      return 1;
  }
}

}  // namespace

// Builds the least-squares normal equations for the lines in use. AMZ(p,q) becomes the sum of
// x_p*x_q and BMZ(p) the sum of x_p*T2Z, where x comes from Terms. The result is the number of
// lines used, or 0 when there are too few for a fit.
int PW55(const RefinementLineTable& table, int ISYM, Matrix6& AMZ, Vector6& BMZ) {
  AMZ = Matrix6();
  for (int p = 1; p <= 6; ++p) BMZ(p) = 0;
  int IEKVZ = 0;
  // P is set here as well as in the loop, so the count test below still has a value when no line
  // qualifies. An empty table then returns 0.
  int P = FittedCount(ISYM);
  for (const auto& e : table.lines()) {
    // Lines whose IQEZ is 0 are left out. PW53 clears IQEZ when inequivalent triples share one
    // calculated value, so those lines have no single index.
    if (e.IQEZ == 0) continue;
    double x[6] = {};
    P = Terms(ISYM, e.IHTZ, e.IKTZ, e.ILTZ, x);
    for (int p = 1; p <= P; ++p) {
      // Only the upper triangle is summed here. It is mirrored after the count test, and only when
      // the test passes.
      for (int q = p; q <= P; ++q) AMZ(p, q) += x[p - 1] * x[q - 1];
      BMZ(p) += x[p - 1] * e.T2Z;
    }
    ++IEKVZ;
  }
  // One line more than unknowns is required. For example, ISYM 3 fits 3 coefficients, so it needs
  // at least 4 lines in use.
  if (IEKVZ < P + 1) return 0;
  for (int p = 1; p <= P; ++p)
    for (int q = p + 1; q <= P; ++q) AMZ(q, p) = AMZ(p, q);
  return IEKVZ;
}

// Gauss-Jordan elimination with full pivoting on 1-based indices, done in place. On return 1, B
// holds the solution and A the inverse of the original matrix. The function returns 0 when N is
// outside 1..6 or no usable pivot remains.
int PW84(Matrix6& A, int N, Vector6& B) {
  if (N < 1 || N > 6) return 0;
  int PivotUsed[7] = {};
  int PivotRow[7] = {}, PivotColumn[7] = {};
  double PivotValue[7] = {};
  // Each pass looks only at rows and columns not yet pivoted, and takes the element of largest
  // magnitude.
  for (int i = 1; i <= N; ++i) {
    double big = 0;
    int row = 0, col = 0;
    for (int j = 1; j <= N; ++j) {
      if (PivotUsed[j] != 0) continue;
      for (int k = 1; k <= N; ++k) {
        if (PivotUsed[k] != 0) continue;
        // big starts at 0 and the test is a strict >, so zero and NaN elements are never chosen as
        // pivots.
        if (std::abs(A(j, k)) > big) {
          big = std::abs(A(j, k));
          row = j;
          col = k;
        }
      }
    }
    if (row == 0) return 0;  // no element of non-zero magnitude (or only NaN) is left
    ++PivotUsed[col];
    // Swapping rows row and col moves the pivot onto the diagonal at (col, col). B is swapped the
    // same way so the right-hand side stays with its rows.
    if (row != col) {
      for (int c = 1; c <= N; ++c) std::swap(A(row, c), A(col, c));
      std::swap(B(row), B(col));
    }
    PivotRow[i] = row;
    PivotColumn[i] = col;
    PivotValue[i] = A(col, col);
    if (PivotValue[i] == 0) return 0;
    // Setting the pivot to 1 before dividing the row leaves 1/pivot in that place. This builds the
    // inverse inside A as the elimination runs.
    A(col, col) = 1;
    for (int c = 1; c <= N; ++c) A(col, c) /= PivotValue[i];
    B(col) /= PivotValue[i];
    for (int r = 1; r <= N; ++r) {
      if (r == col) continue;
      // f is saved and A(r,col) set to 0 before the subtraction. The subtraction then leaves
      // -f/pivot in that column, which is the inverse's entry.
      const double f = A(r, col);
      A(r, col) = 0;
      for (int c = 1; c <= N; ++c) A(r, c) -= A(col, c) * f;
      B(r) -= B(col) * f;
    }
  }
  // The column swaps are undone in reverse pivot order, which puts the inverse back into the
  // original order. B needs no such step, since only rows were exchanged.
  for (int l = N; l >= 1; --l) {
    if (PivotRow[l] == PivotColumn[l]) continue;
    for (int r = 1; r <= N; ++r) std::swap(A(r, PivotRow[l]), A(r, PivotColumn[l]));
  }
  return 1;
}

// Returns in V2Z the sum of squared residuals, T2Z minus the form's value, over the lines in use.
// NEKVZ is their count. An empty table gives 0 for both.
void PW71(const RefinementLineTable& table, int ISYM, const QuadraticForm& q, double& V2Z,
          int& NEKVZ) {
  V2Z = 0;
  NEKVZ = 0;
  for (const auto& e : table.lines()) {
    if (e.IQEZ == 0) continue;
    const double r = e.T2Z - FormSinSq(q, ISYM, e.IHTZ, e.IKTZ, e.ILTZ);
    V2Z += r * r;
    ++NEKVZ;
  }
}

namespace {

// A triclinic cell whose metric term is at most this is flat: it has no volume to speak of.
constexpr double kFlatCell = 1e-12;

// Angle of a cosine as the triclinic listing has it: pi/2 near 0, otherwise arctan of the
// tangent (an obtuse angle comes out as the angle minus pi).
double AngleOfCos(double c) {
  // Near-zero cosines are not divided by; they are taken as a right angle. For a negative c the
  // arctan is negative. For example, c = -0.5 gives atan(-1.732) = -1.047, which is 2.094 - pi.
  if (std::abs(c) < 0.0005) return 1.570796;
  return std::atan(std::sqrt(std::max(0.0, 1 - c * c)) / c);
}

}  // namespace

CellConstantsOut PW83(const QuadraticForm& q, double WAVE, int ISYM, double CEM, double VOL) {
  CellConstantsOut c;
  c.IOK = 0;
  if (!(WAVE > 0)) return c;
  switch (ISYM) {
    case 2:
      if (!(q.A11 > 0) || !(q.A22 > 0)) return c;
      c.CPR = WAVE / (2 * std::sqrt(q.A22));
      c.APR = WAVE / (2 * std::sqrt(q.A11));
      break;
    case 3:
      if (!(q.A11 > 0) || !(q.A22 > 0) || !(q.A33 > 0)) return c;
      c.BPR = WAVE / (2 * std::sqrt(q.A22));
      c.CPR = WAVE / (2 * std::sqrt(q.A33));
      c.APR = WAVE / (2 * std::sqrt(q.A11));
      break;
    case 4:
      if (!(q.A11 > 0) || !(q.A22 > 0)) return c;
      // A11 multiplies h^2+hk+k^2 here. Solving A11 = WAVE^2/(3 a^2) gives this length.
      c.APR = WAVE / std::sqrt(3 * q.A11);
      c.CPR = WAVE / (2 * std::sqrt(q.A22));
      break;
    case 5: {
      if (!(q.A11 > 0) || !(q.A22 > 0) || !(q.A33 > 0)) return c;
      // The sign of the cross term only says which way beta opens; beta is taken obtuse.
      const double cb = std::abs(q.A13) / (2 * std::sqrt(q.A11 * q.A33));
      // cb is non-negative because of the abs. A value of 1 or more leaves no angle.
      if (!(cb < 1)) return c;
      const double sb = std::sqrt(1 - cb * cb);
      c.BE = cb >= 0.0005 ? 3.141593 - std::atan(sb / cb) : 1.570796;
      // These lengths are divided by sin beta, because the diagonal coefficients here describe the
      // reciprocal cell.
      c.APR = WAVE / (2 * sb * std::sqrt(q.A11));
      c.BPR = WAVE / (2 * std::sqrt(q.A22));
      c.CPR = WAVE / (2 * sb * std::sqrt(q.A33));
      break;
    }
    case 6: {
      // F turns a coefficient into a squared reciprocal length, for example a*^2 = F*A11.
      const double F = 4 / (WAVE * WAVE);
      if (!(q.A11 > 0) || !(q.A22 > 0) || !(q.A33 > 0)) return c;
      const double as = std::sqrt(F * q.A11), bs = std::sqrt(F * q.A22), cs = std::sqrt(F * q.A33);
      const double ca = q.A23 / (2 * std::sqrt(q.A22 * q.A33));
      if (!(std::abs(ca) <= 1)) return c;
      const double cb = q.A13 / (2 * std::sqrt(q.A11 * q.A33));
      if (!(std::abs(cb) <= 1)) return c;
      const double cg = q.A12 / (2 * std::sqrt(q.A11 * q.A22));
      // m is the squared volume factor of the reciprocal cell, so V* = a* b* c* sqrt(m). The
      // direct volume is 1/V*.
      const double m = 1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg;
      if (!(m > kFlatCell)) return c;
      const double Vs = as * bs * cs * std::sqrt(m);
      c.VTESTZ = 1 / Vs;
      // VTESTZ keeps its value even when the cell is rejected here for exceeding VOL.
      if (c.VTESTZ > VOL) return c;
      const double sa = std::sqrt(1 - ca * ca), sb = std::sqrt(1 - cb * cb),
                   sg = std::sqrt(1 - cg * cg);
      if (!(sa > 0) || !(sb > 0) || !(sg > 0)) return c;
      // The direct angles follow from the reciprocal cosines, with the cosine relations taken in
      // turn for alpha, beta and gamma.
      c.AL = AngleOfCos((cb * cg - ca) / (sb * sg));
      c.BE = AngleOfCos((ca * cg - cb) / (sg * sa));
      c.GA = AngleOfCos((ca * cb - cg) / (sb * sa));
      // Each direct length is a product of two reciprocal lengths and a sine, over V*. Any length
      // above CEM rejects the cell.
      c.APR = bs * cs * sa / Vs;
      if (c.APR > CEM) return c;
      c.BPR = as * cs * sb / Vs;
      if (c.BPR > CEM) return c;
      c.CPR = as * bs * sg / Vs;
      if (c.CPR > CEM) return c;
      break;
    }
    default:
      if (!(q.A11 > 0)) return c;
      c.APR = WAVE / (2 * std::sqrt(q.A11));
      break;
  }
  c.IOK = 1;
  return c;
}

}  // namespace kestrel::indexing
