// Cell reduction of an indexed cell: metric tensor, search of a reduced cell by unimodular
// transformations, special conditions, reduced form and conventional cell, with the reduction
// block of the full and condensed reports.
#pragma once

#include <string>
#include <vector>

#include "indexing/reduction_forms.h"  // MetricTensor, CellConstants, Formsub, Cell

namespace kestrel::indexing {

// Scalar products of the cell a, b, c (Å), α, β, γ (degrees).
MetricTensor TensorOfCell(double a, double b, double c, double alpha, double beta,
                          double gamma);

// Cell volume in Å³; 0 for a tensor whose determinant is zero, negative or not finite.
double VOLSUB(const MetricTensor& XZ);

// Whether the tensor describes no real cell: a component not finite, a length not positive, or
// a determinant not positive.
bool IsDegenerate(const MetricTensor& G);

// Cleans the scalar products (near-right angles and tiny products become exactly 0) and gives
// them one sign: returns ITYPE, 1 for all positive, 2 for all zero or negative.
int TRANS(MetricTensor& SPZ);

// Orders the axes so that A <= B <= C (equal lengths keep their order).
void ORDNA(MetricTensor& G);

// 1 when the main conditions of a reduced cell hold within TOL, else 0.
int MCOND(const MetricTensor& SPZ, double TOL, int ITYPE);

// Applies the special conditions of a reduced cell until none applies (D, E, F and ITYPE).
void SCOND(MetricTensor& SPZ, double TOL, int& ITYPE);

// Search of a tensor that meets the main conditions: every unimodular matrix with diagonal
// entries 1, 2, -2 and off-diagonal entries 0, ±1, ±2, ±3, in a fixed order; the first that
// gives a tensor meeting the main conditions wins. After a failed pass the third axis is
// replaced by the space diagonal a + b + c (at most kSpaceDiagonalSteps times), each step
// adding the line " SPACE DIAGONAL TEST " to `report`. The caller's tensor is not changed.
inline constexpr int kSpaceDiagonalSteps = 3;
struct SearchResult {
  MetricTensor ST;  // reduced tensor (cleaned and ordered); the input, cleaned and ordered, for MC 0
  int ITYPE = 0;
  int MC = 0;  // 1 found, 0 not found after the space-diagonal steps
  int diagonalSteps = 0;
};
SearchResult NYCELL(const MetricTensor& SSS, double TOL, std::vector<std::string>& report);

// Reduced form and conventional cell of a reduced tensor (cleaned, ordered, special
// conditions applied) of type ITYPE.
struct ConventionalResult {
  ReducedForm form;
  MetricTensor tensor;    // by the form's matrix, centring step and cleaning
  int ITYPE = 0;          // of `tensor`
  MetricTensor ordered;   // `tensor` in the conventional axis order
  int KALLE = 0;          // axis permutation used, 0 for none
  CellConstants cell;     // of `ordered`, unique axis placed by the lattice type
  double volume = 0;      // of `tensor`
};
ConventionalResult ConventionalCell(const MetricTensor& reduced, int ITYPE, double TOL);

// The whole reduction of one cell with its report lines (without line ends). `degenerate`
// input (see IsDegenerate) is not searched: the warning line is written, the ordered input
// stands as reduced cell, and the form and conventional-cell lines are left out.
struct ReductionResult {
  MetricTensor input;  // cleaned tensor of the input cell
  double inputVolume = 0;
  SearchResult search;
  MetricTensor reduced;  // after the special conditions
  int ITYPE = 0;         // of `reduced`
  CellConstants reducedCell;
  double reducedVolume = 0;
  bool degenerate = false;
  bool conventionalWritten = false;  // form and conventional cell computed and written
  ConventionalResult conventional;
  std::vector<std::string> full;       // lines of the full report, in order
  std::vector<std::string> condensed;  // lines of the condensed report, in order
};
ReductionResult REDUCT(double APR, double BPR, double CPR, double ALFA, double BETA,
                       double GAMMA);

}  // namespace kestrel::indexing
