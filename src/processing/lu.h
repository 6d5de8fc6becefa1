// LU decomposition with implicit row scaling and partial pivoting, and the matching solve.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/array1.h"
#include "processing/outcome.h"

namespace kestrel::processing {

inline constexpr const char* kMsgSingular =
    "singular matrix in ludcmp, no nonzero largest element.";

// Square matrix indexed (row, column) from 1, bounds-checked.
template <typename Real>
class LuMatrix {
 public:
  explicit LuMatrix(long order)
      : order_(order < 0 ? 0 : order),
        data_(static_cast<std::size_t>(order_ * order_), Real{}) {}
  long order() const { return order_; }
  Real& operator()(long row, long col) { return data_[index(row, col)]; }
  const Real& operator()(long row, long col) const { return data_[index(row, col)]; }

 private:
  std::size_t index(long row, long col) const {
    if (row < 1 || row > order_) throwIndexError(row, 1, order_);
    if (col < 1 || col > order_) throwIndexError(col, 1, order_);
    return static_cast<std::size_t>((row - 1) * order_ + (col - 1));
  }
  long order_;
  std::vector<Real> data_;
};

// Decomposes the leading n x n block of a in place into the LU decomposition of its
// row-permuted self (unit lower triangle below the diagonal, upper triangle on and above it);
// indx(j) is the row exchanged with row j. A zero pivot is replaced by 1e-20. A row whose
// entries are all zero cannot be scaled: the message kMsgSingular is shown and a is left
// unchanged. An order outside 1..a.order() or beyond indx is refused likewise.
template <typename Real>
Outcome ludcmp(LuMatrix<Real>& a, int16_t n, DynArray1<int16_t>& indx);

// Solves A x = b with the decomposition and pivot list left by ludcmp; x replaces b(1..n).
template <typename Real>
void LUBackSubst(const LuMatrix<Real>& a, int16_t n, const DynArray1<int16_t>& indx,
                 DynArray1<Real>& b);

}  // namespace kestrel::processing
