// Crout LU decomposition with partial pivoting on implicitly scaled rows, and its solve.
#include "processing/lu.h"

#include <cmath>
#include <string>

namespace kestrel::processing {

// Crout's method as given by W. H. Press, B. P. Flannery, S. A. Teukolsky and W. T. Vetterling,
// Numerical Recipes: The Art of Scientific Computing, Cambridge University Press (1986),
// section 2.3, p. 31.
template <typename Real>
Outcome ludcmp(LuMatrix<Real>& a, int16_t n, DynArray1<int16_t>& indx) {
  if (n < 1 || n > a.order() || indx.lo() > 1 || indx.hi() < n) {
    return Refuse("ludcmp: the order " + std::to_string(n) + " must be from 1 to " +
                  std::to_string(a.order()) + ".");
  }
  // 1. Row scales; an all-zero row is reported before anything changes.
  std::vector<Real> scale(static_cast<std::size_t>(n) + 1, Real{});
  for (long i = 1; i <= n; ++i) {
    Real big = 0;
    for (long j = 1; j <= n; ++j) {
      const Real t = std::fabs(a(i, j));
      if (t > big) big = t;
    }
    if (big == 0) return Refuse(kMsgSingular);
    scale[static_cast<std::size_t>(i)] = Real(1) / big;
  }
  // 2. Column by column.
  for (long j = 1; j <= n; ++j) {
    for (long i = 1; i < j; ++i) {
      Real sum = a(i, j);
      for (long k = 1; k < i; ++k) sum = sum - a(i, k) * a(k, j);
      a(i, j) = sum;
    }
    Real big = 0;
    long imax = j;
    for (long i = j; i <= n; ++i) {
      Real sum = a(i, j);
      for (long k = 1; k < j; ++k) sum = sum - a(i, k) * a(k, j);
      a(i, j) = sum;
      const Real figure = scale[static_cast<std::size_t>(i)] * std::fabs(sum);
      if (figure >= big) {  // on a tie the later row wins
        big = figure;
        imax = i;
      }
    }
    if (j != imax) {
      for (long k = 1; k <= n; ++k) {
        const Real t = a(imax, k);
        a(imax, k) = a(j, k);
        a(j, k) = t;
      }
      scale[static_cast<std::size_t>(imax)] = scale[static_cast<std::size_t>(j)];
    }
    indx(j) = static_cast<int16_t>(imax);
    if (a(j, j) == 0) a(j, j) = static_cast<Real>(1e-20);
    if (j < n) {
      const Real factor = Real(1) / a(j, j);
      for (long i = j + 1; i <= n; ++i) a(i, j) = a(i, j) * factor;
    }
  }
  return {};
}

template <typename Real>
void LUBackSubst(const LuMatrix<Real>& a, int16_t n, const DynArray1<int16_t>& indx,
                 DynArray1<Real>& b) {
  long first = 0;  // first row that gave a non-zero sum
  for (long i = 1; i <= n; ++i) {
    const long ip = indx(i);
    Real sum = b(ip);
    b(ip) = b(i);
    if (first != 0) {
      for (long j = 1; j < i; ++j) sum = sum - a(i, j) * b(j);
    } else if (sum != 0) {
      first = i;  // rows before it are all zero and are not reduced
    }
    b(i) = sum;
  }
  for (long i = n; i >= 1; --i) {
    Real sum = b(i);
    for (long j = i + 1; j <= n; ++j) sum = sum - a(i, j) * b(j);
    b(i) = sum / a(i, i);
  }
}

template Outcome ludcmp<float>(LuMatrix<float>&, int16_t, DynArray1<int16_t>&);
template Outcome ludcmp<double>(LuMatrix<double>&, int16_t, DynArray1<int16_t>&);
template void LUBackSubst<float>(const LuMatrix<float>&, int16_t, const DynArray1<int16_t>&,
                                 DynArray1<float>&);
template void LUBackSubst<double>(const LuMatrix<double>&, int16_t, const DynArray1<int16_t>&,
                                  DynArray1<double>&);

}  // namespace kestrel::processing
