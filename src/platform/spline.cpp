// Natural cubic spline: the tridiagonal system for the second derivatives at the knots, and the
// cubic of the interval that holds x (the end intervals' cubics beyond the ends).
#include "platform/spline.h"

#include <algorithm>
#include <cmath>

namespace kestrel::platform {

void Spline::Clear() {
  x_.clear();
  y_.clear();
  m_.clear();
}

bool Spline::SplineCalculate(const float* x, const float* y, int32_t n) {
  Clear();
  if (!x || !y || n < 2) return false;
  const auto count = static_cast<std::size_t>(n);
  std::vector<double> xs(count), ys(count);
  for (std::size_t i = 0; i < count; ++i) {
    xs[i] = x[i];
    ys[i] = y[i];
    if (!std::isfinite(xs[i]) || !std::isfinite(ys[i])) return false;
    if (i > 0 && !(xs[i] > xs[i - 1])) return false;
  }
  // Second derivatives m(i): m(0) = m(n-1) = 0 and for the inner knots
  // h(i-1) m(i-1) + 2 (h(i-1) + h(i)) m(i) + h(i) m(i+1) = 6 (d(i) - d(i-1)), d the slopes;
  // solved by elimination down the diagonal (the system is diagonally dominant).
  std::vector<double> m(count, 0.0);
  if (count > 2) {
    const std::size_t inner = count - 2;
    std::vector<double> diag(inner), upper(inner), rhs(inner);
    for (std::size_t k = 0; k < inner; ++k) {
      const std::size_t i = k + 1;
      const double h0 = xs[i] - xs[i - 1], h1 = xs[i + 1] - xs[i];
      diag[k] = 2 * (h0 + h1);
      upper[k] = h1;
      rhs[k] = 6 * ((ys[i + 1] - ys[i]) / h1 - (ys[i] - ys[i - 1]) / h0);
    }
    for (std::size_t k = 1; k < inner; ++k) {
      const double lower = xs[k + 1] - xs[k];  // h(i-1) of row k
      const double f = lower / diag[k - 1];
      diag[k] -= f * upper[k - 1];
      rhs[k] -= f * rhs[k - 1];
    }
    m[inner] = rhs[inner - 1] / diag[inner - 1];
    for (std::size_t k = inner - 1; k-- > 0;) m[k + 1] = (rhs[k] - upper[k] * m[k + 2]) / diag[k];
  }
  for (double v : m)
    if (!std::isfinite(v)) return false;
  x_ = std::move(xs);
  y_ = std::move(ys);
  m_ = std::move(m);
  return true;
}

float Spline::SplineEvaluate(float xf) const {
  if (x_.empty() || !std::isfinite(xf)) return 0;
  const double x = xf;
  // Interval [x(k), x(k+1)] that holds x; the end intervals also serve beyond the ends.
  const auto it = std::upper_bound(x_.begin(), x_.end(), x);
  std::size_t k = it == x_.begin() ? 0 : static_cast<std::size_t>(it - x_.begin()) - 1;
  if (k > x_.size() - 2) k = x_.size() - 2;
  const double h = x_[k + 1] - x_[k];
  const double a = (x_[k + 1] - x) / h, b = (x - x_[k]) / h;
  const double v = a * y_[k] + b * y_[k + 1] +
                   ((a * a * a - a) * m_[k] + (b * b * b - b) * m_[k + 1]) * h * h / 6;
  return std::isfinite(v) ? static_cast<float>(v) : 0.0f;
}

}  // namespace kestrel::platform
