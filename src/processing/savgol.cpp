// Savitzky-Golay smoothing and derivative coefficients, smoothing with cut ends, derivatives.
#include "processing/savgol.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "processing/convolve.h"
#include "processing/lu.h"

namespace kestrel::processing {

int16_t IMin(int16_t a, int16_t b) { return b < a ? b : a; }

namespace {

// The message Savgol shows for its arguments, or "" when it accepts them.
std::string SavgolArgumentProblem(int32_t np, int32_t nl, int32_t nr, int32_t ld, int32_t m) {
  if (np < nl + nr + 1 || nl < 1 || nr < 1 || ld < 0 || ld > m || m > 10 || nl + nr < m) {
    return kMsgSavgolBadArgs;
  }
  if (nl != nr) {
    return "Savitzky-Golay: the window must have as many points left as right of its centre "
           "(here " + std::to_string(nl) + " and " + std::to_string(nr) + ").";
  }
  if (np > kCoefTableSize) {
    return "Savitzky-Golay: a window of " + std::to_string(np) + " points exceeds the " +
           std::to_string(kCoefTableSize) + "-point coefficient table.";
  }
  return {};
}

// Refusal of a smoothing or derivative request before anything is touched: the window's
// arguments first, then the pattern's length.
std::string WindowProblem(int16_t np, int16_t half, int16_t ld, int16_t m, const char* routine) {
  std::string problem = SavgolArgumentProblem(np, half, half, ld, m);
  if (problem.empty()) problem = PatternLengthProblem(S().Npts, np, routine);
  return problem;
}

}  // namespace

// A. Savitzky and M. J. E. Golay, "Smoothing and differentiation of data by simplified least
// squares procedures", Anal. Chem. 36 (1964) 1627-1639; the coefficients are found by solving
// the normal equations of the local polynomial fit for one unit right-hand side, as in
// W. H. Press and S. A. Teukolsky, "Savitzky-Golay smoothing filters", Computers in Physics 4
// (1990) 669-672.
Outcome Savgol(CoefTable& c, int16_t np, int16_t nl, int16_t nr, int16_t ld, int16_t m) {
  if (const std::string problem = SavgolArgumentProblem(np, nl, nr, ld, m); !problem.empty()) {
    return Refuse(problem);
  }
  const int16_t order = static_cast<int16_t>(m + 1);

  // Moments s(p) = sum of k^p over k = -nl..nr (k^0 = 1 at k = 0), in double precision.
  std::vector<double> moment(static_cast<std::size_t>(2 * m + 1), 0.0);
  for (int p = 0; p <= 2 * m; ++p) {
    double sum = p == 0 ? 1.0 : 0.0;
    for (int k = 1; k <= nr; ++k) sum += std::pow(static_cast<double>(k), p);
    for (int k = 1; k <= nl; ++k) sum += std::pow(static_cast<double>(-k), p);
    moment[static_cast<std::size_t>(p)] = sum;
  }
  // Normal matrix A(i, j) = s(i + j - 2), filled along its anti-diagonals.
  LuMatrix<double> a(order);
  for (int16_t p = 0; p <= 2 * m; ++p) {
    const int16_t w = IMin(p, static_cast<int16_t>(2 * m - p));
    for (int q = -w; q <= w; q += 2) {
      a(1 + (p + q) / 2, 1 + (p - q) / 2) = moment[static_cast<std::size_t>(p)];
    }
  }
  DynArray1<int16_t> indx(order);
  if (Outcome decomposed = ludcmp(a, order, indx); !decomposed) return decomposed;
  DynArray1<double> b(order);
  b(ld + 1) = 1;
  LUBackSubst(a, order, indx, b);

  // Weight of offset k: the polynomial of the solution evaluated at k.
  std::vector<float> weight(static_cast<std::size_t>(nl + nr + 1));
  for (int k = -nl; k <= nr; ++k) {
    double f = 1;
    double v = b(1);
    for (int j = 1; j <= m; ++j) {
      f *= k;
      v += b(j + 1) * f;
    }
    weight[static_cast<std::size_t>(k + nl)] = static_cast<float>(v);
  }
  for (long i = 1; i <= np; ++i) c(i) = 0;
  for (int k = -nl; k <= nr; ++k) c(k + nr + 1) = weight[static_cast<std::size_t>(k + nl)];
  return {};
}

Outcome SavgolSmooth(const Curve& source, Curve& result, int16_t np, int16_t m) {
  const int16_t half = HalfWindow(np);
  if (const std::string problem = WindowProblem(np, half, 0, m, "Savitzky-Golay smoothing");
      !problem.empty()) {
    return Refuse(problem);
  }
  CoefTable& c = S().SGCoef;
  if (Outcome computed = Savgol(c, np, half, half, 0, m); !computed) return computed;

  const long npts = S().Npts;  // within the curve's 1..kMaxPoints: checked above
  const long nl = half;
  const long nr = half;
  const float* x = source.data();  // x[i - 1] is source(i)
  const float* w = c.data();       // w[k - 1] is c(k)
  std::vector<float> out(static_cast<std::size_t>(npts), 0.0f);  // out[i - 1] is point i
  SlidingSums(x, w, nl + nr + 1, out.data() + nl, npts - nl - nr);
  // Cut windows at both ends: the weights whose points exist, renormalised to their own sum.
  // Should they sum to zero the point is kept as it stands rather than divided by zero.
  auto cut = [&](long i, long first, long last) {
    double weighted = 0;
    double total = 0;
    for (long k = first; k <= last; ++k) {
      const float product = w[k - 1] * x[i + k - nr - 2];
      weighted += product;
      total += w[k - 1];
    }
    out[static_cast<std::size_t>(i - 1)] =
        total != 0 ? static_cast<float>(weighted / total) : x[i - 1];
  };
  for (long i = 1; i <= nl; ++i) cut(i, nl - i + 2, np);
  for (long i = npts - nr + 1; i <= npts; ++i) cut(i, 1, npts + nl - i + 1);

  std::copy(out.begin(), out.end(), result.data());
  return {};
}

Outcome SavgolDeriv(const Curve& source, Curve& result, int16_t np, int16_t m, int16_t ld) {
  const int16_t half = HalfWindow(np);
  if (const std::string problem =
          WindowProblem(np, half, ld, m, "Savitzky-Golay derivative");
      !problem.empty()) {
    return Refuse(problem);
  }
  CoefTable& c = S().SGCoef;
  if (Outcome computed = Savgol(c, np, half, half, ld, m); !computed) return computed;

  const long npts = S().Npts;  // within the curve's 1..kMaxPoints: checked above
  const long n = half;
  std::vector<float> out(static_cast<std::size_t>(npts), 0.0f);  // out[i - 1] is point i
  SlidingSums(source.data(), c.data(), 2 * n + 1, out.data() + n, npts - 2 * n);
  std::fill(out.begin(), out.begin() + n, out[static_cast<std::size_t>(n)]);
  std::fill(out.end() - n, out.end(), out[static_cast<std::size_t>(npts - n - 1)]);
  std::copy(out.begin(), out.end(), result.data());
  return {};
}

}  // namespace kestrel::processing
