// Calculated lines of a quadratic form in a fixed order per crystal system, matching them to
// the observed lines, and the table of indexed lines with its ambiguity marks.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "indexing/refine.h"

namespace kestrel::indexing {

bool SymmetryEquivalent(int ISYM, int h, int k, int l, int h2, int k2, int l2) {
  const long H = h, K = k, L = l, H2 = h2, K2 = k2, L2 = l2;
  switch (ISYM) {
    case 2: return H * H + K * K == H2 * H2 + K2 * K2 && L * L == L2 * L2;
    case 4: return H * H + H * K + K * K == H2 * H2 + H2 * K2 + K2 * K2 && L * L == L2 * L2;
    case 3: return H * H == H2 * H2 && K * K == K2 * K2 && L * L == L2 * L2;
    case 5:
      return H * L == H2 * L2 && H * H == H2 * H2 && K * K == K2 * K2 && L * L == L2 * L2;
    case 6:
      return H * K == H2 * K2 && K * L == K2 * L2 && H * L == H2 * L2 && H * H == H2 * H2 &&
             K * K == K2 * K2 && L * L == L2 * L2;
    default: return H * H + K * K + L * L == H2 * H2 + K2 * K2 + L2 * L2;
  }
}

namespace {

// sin^2(theta) of a triple; the bracket of the cubic and uniaxial systems is one integer, so
// triples with the same invariants give bit-identical values.
double LineSinSq(const QuadraticForm& q, int ISYM, long h, long k, long l) {
  switch (ISYM) {
    case 2: return q.A11 * static_cast<double>(h * h + k * k) + q.A22 * static_cast<double>(l * l);
    case 4:
      return q.A11 * static_cast<double>(h * h + h * k + k * k) + q.A22 * static_cast<double>(l * l);
    case 3:
      return q.A11 * static_cast<double>(h * h) + q.A22 * static_cast<double>(k * k) +
             q.A33 * static_cast<double>(l * l);
    case 5:
      return q.A11 * static_cast<double>(h * h) + q.A22 * static_cast<double>(k * k) +
             q.A33 * static_cast<double>(l * l) + q.A13 * static_cast<double>(h * l);
    case 6:
      return q.A11 * static_cast<double>(h * h) + q.A22 * static_cast<double>(k * k) +
             q.A33 * static_cast<double>(l * l) + q.A13 * static_cast<double>(h * l) +
             q.A12 * static_cast<double>(h * k) + q.A23 * static_cast<double>(k * l);
    default: return q.A11 * static_cast<double>(h * h + k * k + l * l);
  }
}

}  // namespace

void PW50(const QuadraticForm& q, int ISYM, int IHM, int IKM, int ILM, int& IHX, int& IKX,
          int& ILX, double& SSQT, int& IAZ) {
  IAZ = 1;
  int& h = IHX;
  int& k = IKX;
  int& l = ILX;
  switch (ISYM) {
    case 2:
    case 4:
      if (h < IHM) {
        ++h;
      } else if (k < IKM) {
        ++k;
        h = k;
      } else if (l < ILM) {
        ++l;
        h = 0;
        k = 0;
      } else {
        IAZ = 0;
      }
      break;
    case 3:
      if (h < IHM) {
        ++h;
      } else {
        h = 0;
        if (k < IKM) {
          ++k;
        } else if (l < ILM) {
          k = 0;
          ++l;
        } else {
          IAZ = 0;
        }
      }
      break;
    case 5:
      if (static_cast<long>(h) * l > 0) {
        h = -h;
      } else if (std::abs(h) < IHM) {
        h = std::abs(h) + 1;
      } else {
        h = 0;
        if (k < IKM) {
          ++k;
        } else if (l < ILM) {
          k = 0;
          ++l;
        } else {
          IAZ = 0;
        }
      }
      break;
    case 6:
      if (!NextHalfSpaceTriple(h, k, l, IHM, IKM, ILM)) IAZ = 0;
      break;
    default:
      if (h < IHM) {
        ++h;
      } else if (k < IKM) {
        ++k;
        h = k;
      } else if (l < ILM) {
        ++l;
        k = l;
        h = l;
      } else {
        IAZ = 0;
      }
      break;
  }
  if (IAZ != 0) SSQT = LineSinSq(q, ISYM, h, k, l);
}

bool IndexLimits(const QuadraticForm& q, int ISYM, double SearchLimit, int cap, int& MaxH,
                 int& MaxK, int& MaxL) {
  const bool uniaxial = ISYM == 2 || ISYM == 4;
  const bool oblique = ISYM == 5 || ISYM == 6;
  const bool cubic = !(uniaxial || ISYM == 3 || oblique);
  if (!(q.A11 > 0)) return false;
  if (!cubic && !(q.A22 > 0)) return false;
  if (!cubic && !uniaxial && !(q.A33 > 0)) return false;
  if (!(SearchLimit > 0)) return false;
  // The last index n with n^2 coeff <= SearchLimit, and the first beyond it.
  auto largest = [&](double coeff) {
    int n = 0;
    while (n < cap && static_cast<double>(n + 1) * (n + 1) * coeff <= SearchLimit) ++n;
    return n;
  };
  auto beyond = [&](double coeff) {
    int n = 1;
    while (n <= cap && static_cast<double>(n) * n * coeff <= SearchLimit) ++n;
    return n;
  };
  MaxH = largest(q.A11);
  if (cubic) {
    MaxK = MaxL = MaxH;
    return true;
  }
  if (uniaxial) {
    MaxK = MaxH;
    MaxL = beyond(q.A22);
    return true;
  }
  MaxK = largest(q.A22);
  MaxL = beyond(q.A33);
  if (!oblique) return true;

  // An oblique cell has lines whose indices the diagonal coefficients alone do not reach. With
  // G the symmetric matrix of the form (A11, A22, A33 on its diagonal, half the cross
  // coefficients off it), sin^2(theta) = x'Gx, and the largest |x_i| on the ellipsoid
  // x'Gx = S is sqrt(S (G^-1)_ii): no line up to the search limit has a larger index. A form
  // that is not positive definite describes no cell and keeps the diagonal limits.
  const double g12 = ISYM == 6 ? q.A12 / 2 : 0;
  const double g23 = ISYM == 6 ? q.A23 / 2 : 0;
  const double g13 = q.A13 / 2;
  const double c11 = q.A22 * q.A33 - g23 * g23;
  const double c22 = q.A11 * q.A33 - g13 * g13;
  const double c33 = q.A11 * q.A22 - g12 * g12;
  const double det = q.A11 * c11 - g12 * (g12 * q.A33 - g23 * g13) + g13 * (g12 * g23 - q.A22 * g13);
  if (!(det > 0) || !(c11 > 0) || !(c22 > 0) || !(c33 > 0) || !std::isfinite(det)) return true;
  // The bound with a margin for rounding: a layer too many holds only lines beyond the limit,
  // which the pass skips.
  auto bound = [&](double cofactor) {
    const double b = std::sqrt(SearchLimit * cofactor / det) * (1 + 1e-9);
    return b < cap ? static_cast<int>(b) : cap;
  };
  MaxH = std::max(MaxH, bound(c11));
  MaxK = std::max(MaxK, bound(c22));
  MaxL = std::max(MaxL, bound(c33));
  return true;
}

void PW51(double SSQT1, const Array1<double, 100>& T1Z, int N, double SSQTLZ, double D1Z,
          double D2Z, double& SSQTO1, int& IAZ) {
  const double tol = SSQT1 < SSQTLZ ? D1Z : D2Z;
  const int n = N < 0 ? 0 : N > 100 ? 100 : N;
  const double* t = T1Z.data();
  for (int i = 0; i < n; ++i) {
    if (std::abs(SSQT1 - t[i]) <= tol) {
      IAZ = 1;
      SSQTO1 = t[i];
      return;
    }
  }
  IAZ = 0;
}

void PW53(double& SSQT3, RefinementLineTable& table, int IHZ, int IKZ, int ILZ, int ISYM) {
  for (auto& e : table.lines()) {
    if (e.T2Z != SSQT3) continue;
    if (!SymmetryEquivalent(ISYM, e.IHTZ, e.IKTZ, e.ILTZ, IHZ, IKZ, ILZ)) e.IQEZ = 0;
    return;
  }
  table.append({SSQT3, IHZ, IKZ, ILZ, 1});
  SSQT3 = -SSQT3;
}

int PW80(double SSQT, const RefinementLineTable& table, int IHY, int IKY, int ILY, int ISYM) {
  for (const auto& e : table.lines())
    if (e.T2Z == SSQT) return SymmetryEquivalent(ISYM, IHY, IKY, ILY, e.IHTZ, e.IKTZ, e.ILTZ) ? 1 : 0;
  return 0;
}

}  // namespace kestrel::indexing
