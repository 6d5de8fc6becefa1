// Natural cubic spline: it passes through its points, reproduces a straight line, joins its
// pieces smoothly, stays finite half a step beyond its ends, and refuses points it cannot fit.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/spline.h"

using kestrel::platform::Spline;

namespace {

struct Points {
  std::vector<float> x, y;
  int32_t n() const { return static_cast<int32_t>(x.size()); }
};

// Uneven knots with a peak and a dip, as background points clicked by hand could be.
const Points kUneven{{0, 1, 2.5f, 4, 5, 7.5f, 8}, {120, 300, 180, 510, 420, 90, 150}};

TEST(SplineTest, PassesThroughEveryPoint) {
  Spline s;
  ASSERT_TRUE(s.SplineCalculate(kUneven.x.data(), kUneven.y.data(), kUneven.n()));
  for (std::size_t i = 0; i < kUneven.x.size(); ++i)
    EXPECT_NEAR(s.SplineEvaluate(kUneven.x[i]), kUneven.y[i], 1e-3) << "point " << i + 1;
}

// Three points (0,0), (1,1), (2,0): the inner second derivative solves 4 m = 6 (-1 - 1), m = -3;
// at 0.5 the cubic gives 0.5 + (0.125 - 0.5)(-3)/6 = 0.6875 (worked by hand).
TEST(SplineTest, ThreePointArchMatchesTheValueWorkedByHand) {
  const float x[] = {0, 1, 2}, y[] = {0, 1, 0};
  Spline s;
  ASSERT_TRUE(s.SplineCalculate(x, y, 3));
  EXPECT_NEAR(s.SplineEvaluate(0.5f), 0.6875, 1e-6);
  EXPECT_NEAR(s.SplineEvaluate(1.5f), 0.6875, 1e-6);  // symmetric about the middle point
}

TEST(SplineTest, ReproducesAStraightLineInsideAndBeyondTheEnds) {
  struct Case {
    const char* name;
    Points p;
  };
  const Case cases[] = {
      {"two points", {{10, 30}, {5, 45}}},
      {"collinear uneven points", {{10, 11, 14, 20, 21}, {5, 7, 13, 25, 27}}},
      {"horizontal line", {{0, 3, 4, 9}, {250, 250, 250, 250}}},
  };
  for (const Case& c : cases) {
    Spline s;
    ASSERT_TRUE(s.SplineCalculate(c.p.x.data(), c.p.y.data(), c.p.n())) << c.name;
    const double x0 = c.p.x.front(), y0 = c.p.y.front();
    const double slope = (c.p.y.back() - y0) / (c.p.x.back() - x0);
    for (double x = x0 - 0.5; x <= c.p.x.back() + 0.5; x += 0.25)
      EXPECT_NEAR(s.SplineEvaluate(float(x)), y0 + slope * (x - x0), 1e-3) << c.name << " at " << x;
  }
}

// At each inner knot the slopes from the left and from the right agree and so do the
// curvatures (one-sided differences of second order); at the two ends the curvature is zero
// (the natural end condition).
TEST(SplineTest, IsSmoothAtTheKnotsAndStraightAtTheEnds) {
  Spline s;
  ASSERT_TRUE(s.SplineCalculate(kUneven.x.data(), kUneven.y.data(), kUneven.n()));
  const double h = 1e-2;
  auto f = [&](double x) { return double(s.SplineEvaluate(float(x))); };
  for (std::size_t i = 1; i + 1 < kUneven.x.size(); ++i) {
    const double k = kUneven.x[i];
    const double left = (3 * f(k) - 4 * f(k - h) + f(k - 2 * h)) / (2 * h);
    const double right = (-3 * f(k) + 4 * f(k + h) - f(k + 2 * h)) / (2 * h);
    EXPECT_NEAR(left, right, 0.5) << "slope at knot " << i + 1;
    const double curvLeft = (2 * f(k) - 5 * f(k - h) + 4 * f(k - 2 * h) - f(k - 3 * h)) / (h * h);
    const double curvRight = (2 * f(k) - 5 * f(k + h) + 4 * f(k + 2 * h) - f(k + 3 * h)) / (h * h);
    EXPECT_NEAR(curvLeft, curvRight, 0.05 * std::fabs(curvLeft) + 10) << "curvature at knot " << i + 1;
  }
  for (double end : {double(kUneven.x.front()), double(kUneven.x.back())}) {
    const double curv = (f(end + h) - 2 * f(end) + f(end - h)) / (h * h);
    EXPECT_NEAR(curv, 0, 10) << "curvature at the end " << end;
  }
}

// Half a step beyond either end the curve is the end interval's cubic carried on: the cubic
// through four values inside that interval (Lagrange) gives the same value there.
TEST(SplineTest, BeyondTheEndsTheEndCubicGoesOnFinite) {
  Spline s;
  ASSERT_TRUE(s.SplineCalculate(kUneven.x.data(), kUneven.y.data(), kUneven.n()));
  struct End {
    const char* name;
    double a, b;  // the end interval
    double x;     // half a step beyond
  };
  const End ends[] = {{"first", kUneven.x[0], kUneven.x[1], kUneven.x[0] - 0.5},
                      {"last", kUneven.x[5], kUneven.x[6], kUneven.x[6] + 0.5}};
  for (const End& e : ends) {
    double nodes[4], values[4];
    for (int j = 0; j < 4; ++j) {
      nodes[j] = e.a + (e.b - e.a) * j / 3;
      values[j] = s.SplineEvaluate(float(nodes[j]));
    }
    double cubic = 0;
    for (int j = 0; j < 4; ++j) {
      double w = values[j];
      for (int m = 0; m < 4; ++m)
        if (m != j) w *= (e.x - nodes[m]) / (nodes[j] - nodes[m]);
      cubic += w;
    }
    const float got = s.SplineEvaluate(float(e.x));
    ASSERT_TRUE(std::isfinite(got)) << e.name;
    EXPECT_NEAR(got, cubic, 0.05) << e.name;
  }
}

TEST(SplineTest, RefusesPointsItCannotFitAndForgetsTheEarlierFit) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    Points p;
  };
  const Case cases[] = {
      {"no point", {{}, {}}},
      {"one point", {{3}, {7}}},
      {"equal x", {{1, 2, 2, 3}, {1, 2, 3, 4}}},
      {"decreasing x", {{1, 3, 2}, {1, 2, 3}}},
      {"y not a number", {{1, 2, 3}, {1, nan, 3}}},
      {"x infinite", {{1, 2, std::numeric_limits<float>::infinity()}, {1, 2, 3}}},
  };
  for (const Case& c : cases) {
    Spline s;
    ASSERT_TRUE(s.SplineCalculate(kUneven.x.data(), kUneven.y.data(), kUneven.n()));
    EXPECT_FALSE(s.SplineCalculate(c.p.x.data(), c.p.y.data(), c.p.n())) << c.name;
    EXPECT_FALSE(s.Fitted()) << c.name;
    EXPECT_EQ(s.SplineEvaluate(1.5f), 0.0f) << c.name;
  }
}

TEST(SplineTest, EachFitBelongsToItsOwner) {
  const float x[] = {0, 1, 2}, up[] = {0, 1, 2}, flat[] = {5, 5, 5};
  Spline a, b;
  ASSERT_TRUE(a.SplineCalculate(x, up, 3));
  ASSERT_TRUE(b.SplineCalculate(x, flat, 3));
  EXPECT_NEAR(a.SplineEvaluate(1.5f), 1.5, 1e-6);
  EXPECT_NEAR(b.SplineEvaluate(1.5f), 5, 1e-6);
}

}  // namespace
