// Calculated lines of a quadratic form in a fixed order per crystal system, matching them to
// the observed lines, and the table of indexed lines with its ambiguity marks.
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
