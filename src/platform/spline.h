// Interpolating natural cubic spline through points with strictly increasing x: the fit and its
// evaluation, which continues the end polynomials beyond the first and the last point.
#pragma once

#include <cstdint>
#include <vector>

namespace kestrel::platform {

// One fitted curve. Each owner keeps its own fit; a new fit replaces the previous one.
class Spline {
 public:
  // Fits the natural cubic spline (second derivative 0 at both ends) through the n points
  // (x(1), y(1)) .. (x(n), y(n)). Two points give their straight line. False, with the earlier
  // fit dropped, for fewer than two points, x not strictly increasing, or a value that is not
  // finite.
  bool SplineCalculate(const float* x, const float* y, int32_t n);

  // y of the fitted curve at x. Between the points it is the spline; left of the first point
  // and right of the last point the polynomial of the end interval goes on (half a data step
  // beyond the ends is the reach the callers rely on). 0 without a fit or for an x that is
  // not finite.
  float SplineEvaluate(float x) const;

  bool Fitted() const { return !x_.empty(); }
  void Clear();

 private:
  std::vector<double> x_, y_, m_;  // knots, values, second derivatives at the knots
};

}  // namespace kestrel::platform
