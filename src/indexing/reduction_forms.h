// Reduced forms of a reduced metric tensor: the 44 forms and lattice types, the matrices to the
// conventional cell, the centring step, the axis permutations, and cell constants of a tensor.
#pragma once

#include <array>

namespace kestrel::indexing {

// Scalar products of a cell in Å²: A = a·a, B = b·b, C = c·c, D = b·c, E = a·c, F = a·b (not
// doubled). at(1, j) is the squared length of axis j, at(2, j) the product of the two other
// axes, both for j = 1..3.
struct MetricTensor {
  double A = 0, B = 0, C = 0, D = 0, E = 0, F = 0;

  double& at(int row, int col);
  double at(int row, int col) const;
  bool operator==(const MetricTensor&) const = default;
};

// Integer transformation: row i is the new axis i in terms of the old axes a, b, c.
using AxisMatrix = std::array<std::array<int, 3>, 3>;

// Tolerance in Å² of the main and special conditions and of the form tests.
inline constexpr double kReductionTOL = 0.05;
// Degrees per radian of the cell constants of the reduction.
inline constexpr double kReductionGRAD = 57.29578;

// The six cell constants, edges in Å, angles in degrees.
struct CellConstants {
  double a = 0, b = 0, c = 0, alpha = 0, beta = 0, gamma = 0;
};

// The transformed tensor M·G·Mᵀ.
MetricTensor TCELL(const MetricTensor& SPZ, const AxisMatrix& MZ);

// Reduced form number (1..44) and lattice type (1..14) of a reduced, cleaned and ordered
// tensor (A <= B <= C; D, E, F all positive for ITYPE 1, all zero or negative otherwise).
// Always assigns a form: 31 (type I) or 44 (type II), triclinic P, when no other fits.
struct ReducedForm {
  int NVTYP = 0;
  int LATT = 0;
};
ReducedForm Formsub(const MetricTensor& SP, int ITYPE, double TOL);

// Matrix of reduced form n (1..44) from the reduced axes to the conventional ones.
const AxisMatrix& ReducedFormMatrix(int n);

// Extra transformation of the forms 17, 27 and 43 (C-centred monoclinic); the tensor is the
// one produced by the form's matrix. Every other form leaves it unchanged.
void CENTR(int NVTYP, MetricTensor& SMO);

// Conventional axis order for the lattice types 6, 11, 12, 13 and 14: one of four axis
// permutations (KALLE, 1..4) chosen by LATT and ITYPE, applied to STZ.
MetricTensor TRANSINT(const MetricTensor& STZ, int LATT, int ITYPE, int& KALLE);

// System text and letter of a lattice type for the report; a code outside 1..14 is written
// as code 1.
const char* LatticeSystemText(int LATT);
const char* LatticeLetter(int LATT);

// Cell constants of a tensor, angles by GRAD; the unique axis of a monoclinic lattice (LATT 7
// and 14) goes to b and the 120° pair of a hexagonal one (LATT 9) to a, b. A degenerate tensor
// (zero or negative length, |cos| beyond 1) still gives finite constants.
CellConstants Cell(const MetricTensor& SSS, double GRAD, int LATT);

}  // namespace kestrel::indexing
