// Reduced forms of a reduced metric tensor: the 44 forms and lattice types, the matrices to the
// conventional cell, the centring step, the axis permutations, and cell constants of a tensor.
//
// The forms and their matrices follow the table of reduced forms of International Tables for
// X-ray Crystallography, Vol. I (1952), Section 5.1 (after Niggli, 1928; Buerger, 1957,
// Z. Kristallogr. 109, 42-60).
#include "indexing/reduction_forms.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

namespace kestrel::indexing {

double& MetricTensor::at(int row, int col) {
  if (row < 1 || row > 2 || col < 1 || col > 3)
    throw std::out_of_range("metric tensor index " + std::to_string(row) + "," +
                            std::to_string(col));
  double* cells[2][3] = {{&A, &B, &C}, {&D, &E, &F}};
  return *cells[row - 1][col - 1];
}

double MetricTensor::at(int row, int col) const {
  return const_cast<MetricTensor*>(this)->at(row, col);
}

MetricTensor TCELL(const MetricTensor& G, const AxisMatrix& M) {
  // m·G·n with G = [[A, F, E], [F, B, D], [E, D, C]].
  auto product = [&G](const std::array<int, 3>& m, const std::array<int, 3>& n) {
    const double m1 = m[0], m2 = m[1], m3 = m[2], n1 = n[0], n2 = n[1], n3 = n[2];
    return m1 * n1 * G.A + m2 * n2 * G.B + m3 * n3 * G.C + (m1 * n2 + m2 * n1) * G.F +
           (m1 * n3 + m3 * n1) * G.E + (m2 * n3 + m3 * n2) * G.D;
  };
  MetricTensor T;
  T.A = product(M[0], M[0]);
  T.B = product(M[1], M[1]);
  T.C = product(M[2], M[2]);
  T.D = product(M[1], M[2]);
  T.E = product(M[0], M[2]);
  T.F = product(M[0], M[1]);
  return T;
}

// --- the table of matrices to the conventional cell ---

namespace {

// Matrix n occupies rows 3(n - 1) + 1 .. 3n, new axes a, b, c in terms of the reduced ones.
constexpr AxisMatrix kReducedFormMatrices[44] = {
    {{{1, -1, 1}, {1, 1, -1}, {-1, 1, 1}}},     // 1  cubic F
    {{{1, -1, 0}, {-1, 0, 1}, {-1, -1, -1}}},   // 2  rhombohedral
    {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},        // 3  cubic P
    {{{1, -1, 0}, {-1, 0, 1}, {-1, -1, -1}}},   // 4  rhombohedral
    {{{1, 0, 1}, {1, 1, 0}, {0, 1, 1}}},        // 5  cubic I
    {{{0, 1, 1}, {1, 0, 1}, {1, 1, 0}}},        // 6  tetragonal I
    {{{1, 0, 1}, {1, 1, 0}, {0, 1, 1}}},        // 7  tetragonal I
    {{{-1, -1, 0}, {-1, 0, -1}, {0, -1, -1}}},  // 8  orthorhombic I
    {{{1, 0, 0}, {-1, 1, 0}, {-1, -1, 3}}},     // 9  rhombohedral
    {{{1, 1, 0}, {1, -1, 0}, {0, 0, -1}}},      // 10 monoclinic C
    {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},        // 11 tetragonal P
    {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},        // 12 hexagonal P
    {{{1, 1, 0}, {-1, 1, 0}, {0, 0, 1}}},       // 13 orthorhombic C
    {{{1, 1, 0}, {-1, 1, 0}, {0, 0, 1}}},       // 14 monoclinic C
    {{{1, 0, 0}, {0, 1, 0}, {1, 1, 2}}},        // 15 tetragonal I
    {{{-1, -1, 0}, {1, -1, 0}, {1, 1, 2}}},     // 16 orthorhombic F
    {{{-1, 0, -1}, {-1, -1, 0}, {0, 1, 1}}},    // 17 monoclinic C
    {{{0, -1, 1}, {1, -1, -1}, {1, 0, 0}}},     // 18 tetragonal I
    {{{-1, 0, 0}, {0, -1, 1}, {-1, 1, 1}}},     // 19 orthorhombic I
    {{{0, 1, 1}, {0, 1, -1}, {-1, 0, 0}}},      // 20 monoclinic C
    {{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}},        // 21 tetragonal P
    {{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}},        // 22 hexagonal P
    {{{0, 1, 1}, {0, -1, 1}, {1, 0, 0}}},       // 23 orthorhombic C
    {{{1, 2, 1}, {0, -1, 1}, {1, 0, 0}}},       // 24 rhombohedral
    {{{0, 1, 1}, {0, -1, 1}, {1, 0, 0}}},       // 25 monoclinic C
    {{{1, 0, 0}, {-1, 2, 0}, {-1, 0, 2}}},      // 26 orthorhombic F
    {{{0, -1, 1}, {-1, 0, 0}, {1, -1, -1}}},    // 27 monoclinic C
    {{{-1, 0, 0}, {-1, 0, 2}, {0, 1, 0}}},      // 28 monoclinic C
    {{{1, 0, 0}, {1, -2, 0}, {0, 0, -1}}},      // 29 monoclinic C
    {{{0, 1, 0}, {0, 1, -2}, {-1, 0, 0}}},      // 30 monoclinic C
    {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},        // 31 triclinic P
    {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},        // 32 orthorhombic P
    {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},        // 33 monoclinic P
    {{{-1, 0, 0}, {0, 0, -1}, {0, -1, 0}}},     // 34 monoclinic P
    {{{0, -1, 0}, {-1, 0, 0}, {0, 0, -1}}},     // 35 monoclinic P
    {{{1, 0, 0}, {-1, 0, -2}, {0, 1, 0}}},      // 36 orthorhombic C
    {{{1, 0, 2}, {1, 0, 0}, {0, 1, 0}}},        // 37 monoclinic C
    {{{-1, 0, 0}, {1, 2, 0}, {0, 0, -1}}},      // 38 orthorhombic C
    {{{-1, -2, 0}, {-1, 0, 0}, {0, 0, -1}}},    // 39 monoclinic C
    {{{0, -1, 0}, {0, 1, 2}, {-1, 0, 0}}},      // 40 orthorhombic C
    {{{0, -1, -2}, {0, -1, 0}, {-1, 0, 0}}},    // 41 monoclinic C
    {{{-1, 0, 0}, {0, -1, 0}, {1, 1, 2}}},      // 42 orthorhombic I
    {{{-1, 0, 0}, {-1, -1, -2}, {0, -1, 0}}},   // 43 monoclinic C
    {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},        // 44 triclinic P
};

// The four axis permutations of the conventional cell.
constexpr AxisMatrix kAxisPermutations[4] = {
    {{{0, -1, 0}, {0, 0, -1}, {1, 0, 0}}},   // 1: -b, -c, a
    {{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}},     // 2: b, c, a
    {{{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}},  // 3: -c, -b, -a
    {{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}},     // 4: b, c, a
};

struct LatticeType {
  const char* system;
  const char* letter;
};
constexpr LatticeType kLatticeTypes[14] = {
    {"      CUBIC ", "F"},        {"      RHOMBOHEDRAL ", "R"}, {"      CUBIC ", "P"},
    {"      CUBIC ", "I"},        {"      TETRAGONAL ", "I"},   {"      ORTHORHOMBIC ", "I"},
    {"      MONOCLINIC ", "C"},   {"      TETRAGONAL ", "P"},   {"      HEXAGONAL ", "P"},
    {"      ORTHORHOMBIC ", "C"}, {"      TRICLINIC ", "P"},    {"      ORTHORHOMBIC ", "F"},
    {"      ORTHORHOMBIC ", "P"}, {"      MONOCLINIC ", "P"},
};

const LatticeType& TypeOf(int LATT) { return kLatticeTypes[LATT >= 1 && LATT <= 14 ? LATT - 1 : 0]; }

}  // namespace

const AxisMatrix& ReducedFormMatrix(int n) {
  if (n < 1 || n > 44) throw std::out_of_range("reduced form " + std::to_string(n));
  return kReducedFormMatrices[n - 1];
}

const char* LatticeSystemText(int LATT) { return TypeOf(LATT).system; }
const char* LatticeLetter(int LATT) { return TypeOf(LATT).letter; }

// --- reduced form ---

ReducedForm Formsub(const MetricTensor& SP, int ITYPE, double TOL) {
  const double A = SP.A, B = SP.B, C = SP.C, D = SP.D, E = SP.E, F = SP.F;
  const double aD = std::fabs(D), aE = std::fabs(E), aF = std::fabs(F);
  auto near = [TOL](double x, double y) { return std::fabs(x - y) <= TOL; };
  auto small = [TOL](double x) { return std::fabs(x) <= TOL; };
  // |x + |x||: zero whenever x is not positive.
  const bool nonposD = small(D + aD), nonposE = small(E + aE), nonposF = small(F + aF);
  const bool typeI = ITYPE == 1;

  enum Group { kABC, kAB, kBC, kGeneral };
  Group group;
  if (B - A - TOL > 0)
    group = C - B - TOL > 0 ? kGeneral : kBC;
  else
    group = C - A - TOL > 0 ? kAB : kABC;

  // A group whose forms all fail passes on to the next one.
  switch (group) {
    case kABC:
      if (typeI && near(D, A / 2) && near(E, A / 2) && near(F, A / 2)) return {1, 1};
      if (typeI && near(E, D) && near(F, D)) return {2, 2};
      if (small(aD + aE + aF)) return {3, 3};
      if (near(D, -A / 3) && near(E, -A / 3) && near(F, -A / 3)) return {5, 4};
      if (near(aD, aE) && near(aD, aF)) return {4, 2};
      if (near(D, -(A - aF) / 2) && near(E, -(A - aF) / 2)) return {6, 5};
      if (nonposD && near(E, -(A - aD) / 2) && near(F, -(A - aD) / 2)) return {7, 5};
      if (near(F, -(A - aD - aE))) return {8, 6};
      [[fallthrough]];
    case kAB:
      if (typeI && near(E, A / 2) && near(D, A / 2) && near(F, A / 2)) return {9, 2};
      if (typeI && small(2 * D - (E + D))) return {10, 7};
      if (small(aD + aE + aF)) return {11, 8};
      if (small(aD + aE) && near(F, -A / 2)) return {12, 9};
      if (small(aD + aE) && nonposF) return {13, 10};
      if (near(D, -A / 2) && near(E, -A / 2) && small(F)) return {15, 5};
      if (near(F, -(A - 2 * aD)) && near(E, -aD)) return {16, 12};
      if (near(E, -aD) && nonposF) return {14, 7};
      if (near(F, -(A - aD - aE)) && nonposD) return {17, 7};
      [[fallthrough]];
    case kBC:
      if (typeI && near(D, A / 4) && near(E, A / 2) && near(F, A / 2)) return {18, 5};
      if (typeI && near(E, A / 2) && near(F, A / 2)) return {19, 6};
      if (typeI && small(2 * aE - (aE + aF))) return {20, 7};
      if (small(aD + aE + aF)) return {21, 8};
      if (small(aE + aF) && near(D, -B / 2)) return {22, 9};
      if (nonposD && small(aE + aF)) return {23, 10};
      if (near(D, -(B - A / 3) / 2) && near(E, -A / 3) && near(F, -A / 3)) return {24, 2};
      if (near(F, -aE)) return {25, 7};
      [[fallthrough]];
    case kGeneral:
      break;
  }

  if (ITYPE == 2) {
    if (aF > TOL) {
      if (near(F, -A / 2) && small(aD + aE)) return {38, 10};
      if (nonposF && small(aD + aE)) return {34, 14};
      if (nonposD && near(F, -A / 2) && small(E)) return {39, 7};
      if (near(D, -(B - aF) / 2) && near(E, -(A - aF) / 2)) return {43, 7};
      if (nonposD && nonposE && nonposF) return {44, 11};
    }
    if (small(D) && small(E)) return {32, 13};
    if (near(D, -B / 2) && small(E)) return {40, 10};
    if (nonposD && small(E)) return {35, 14};
    if (near(E, -A / 2) && small(D)) return {36, 10};
    if (nonposE && small(D)) return {33, 14};
    if (near(D, -B / 2) && near(E, -A / 2)) return {42, 6};
    if (near(D, -B / 2) && nonposE) return {41, 7};
    if (nonposD && near(E, -A / 2)) return {37, 7};
    return {44, 11};
  }
  if (near(D, A / 4) && near(E, A / 2) && near(F, A / 2)) return {26, 12};
  if (near(E, A / 2) && near(F, A / 2)) return {27, 7};
  if (near(D, F / 2) && near(E, A / 2)) return {28, 7};
  if (near(D, E / 2) && near(F, A / 2)) return {29, 7};
  if (near(D, B / 2) && near(E, F / 2)) return {30, 7};
  return {31, 11};
}

// --- centring step, axis permutation, cell constants ---

void CENTR(int NVTYP, MetricTensor& G) {
  if (NVTYP != 17 && NVTYP != 27 && NVTYP != 43) return;
  auto swapAB = [&G] { std::swap(G.A, G.B); std::swap(G.D, G.E); };
  auto swapBC = [&G] { std::swap(G.B, G.C); std::swap(G.E, G.F); };
  // The scalar product of largest magnitude goes to E (between a and c).
  const double aD = std::fabs(G.D), aE = std::fabs(G.E), aF = std::fabs(G.F);
  if (aD > aE) {
    if (aD > aF)
      swapAB();
    else if (aD < aF)
      swapBC();
  } else if (aE < aF) {
    swapBC();
  }
  if (G.A < G.C) {
    std::swap(G.A, G.C);
    std::swap(G.D, G.F);
  }
  const int s = G.E > 0 ? 1 : -1;
  G = TCELL(G, AxisMatrix{{{s, 0, -1}, {0, 1, 0}, {0, 0, 1}}});
}

MetricTensor TRANSINT(const MetricTensor& STZ, int LATT, int ITYPE, int& KALLE) {
  if (LATT == 11)
    KALLE = ITYPE == 2 ? 2 : 1;
  else if (LATT == 6 || LATT == 12 || LATT == 13)
    KALLE = 4;
  else if (LATT == 14)
    KALLE = 3;
  else
    KALLE = 1;
  return TCELL(STZ, kAxisPermutations[KALLE - 1]);
}

CellConstants Cell(const MetricTensor& G, double GRAD, int LATT) {
  // A degenerate tensor must still give finite numbers: lengths of zero or negative squares
  // are 0, a cosine without both lengths is 0, and a cosine beyond ±1 is clipped.
  auto length = [](double sq) { return sq > 0 ? std::sqrt(sq) : 0.0; };
  auto angle = [GRAD](double product, double l1, double l2) {
    const double denominator = l1 * l2;
    double cosine = denominator > 0 ? product / denominator : 0.0;
    if (!std::isfinite(cosine)) cosine = 0;
    if (cosine > 1) cosine = 1;
    if (cosine < -1) cosine = -1;
    if (std::fabs(cosine) < 0.0001) return 90.0;
    const double t = std::sqrt(1 - cosine * cosine) / cosine;
    const double deg = GRAD * std::atan(t);
    return t < 0 ? deg + 180 : deg;
  };
  CellConstants k;
  k.a = length(G.A);
  k.b = length(G.B);
  k.c = length(G.C);
  k.alpha = angle(G.D, k.c, k.b);
  k.beta = angle(G.E, k.c, k.a);
  k.gamma = angle(G.F, k.b, k.a);
  if (LATT == 7 || LATT == 14) {
    if (k.alpha == 90 && k.beta == 90 && k.gamma != 90) {
      std::swap(k.b, k.c);
      std::swap(k.beta, k.gamma);
    } else if (k.alpha != 90 && k.beta == 90 && k.gamma == 90) {
      std::swap(k.a, k.b);
      std::swap(k.alpha, k.beta);
    }
  } else if (LATT == 9) {
    if (k.alpha != 90) {
      std::swap(k.a, k.c);
      std::swap(k.alpha, k.gamma);
    } else if (k.beta != 90) {
      std::swap(k.b, k.c);
      std::swap(k.beta, k.gamma);
    }
  }
  return k;
}

}  // namespace kestrel::indexing
