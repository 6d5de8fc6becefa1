// LU decomposition with implicit scaling and partial pivoting, and the matching solve.
#include <gtest/gtest.h>

#include "processing/lu.h"
#include "support/scripted_seams.h"

namespace kestrel::processing {
namespace {

template <typename Real>
LuMatrix<Real> MatrixOf(const std::vector<std::vector<double>>& rows) {
  LuMatrix<Real> a(static_cast<long>(rows.size()));
  for (long i = 1; i <= a.order(); ++i) {
    for (long j = 1; j <= a.order(); ++j) {
      a(i, j) = static_cast<Real>(rows[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)]);
    }
  }
  return a;
}

class LuTest : public ::testing::Test {
 protected:
  testing::ScriptedSeams seams;
};

// Solutions worked by hand: A x = b with x chosen first.
TEST_F(LuTest, SolvesSystemsThatNeedPivoting) {
  struct Case {
    const char* name;
    std::vector<std::vector<double>> a;
    std::vector<double> x;
  };
  const std::vector<Case> cases = {
      {"zero in the first pivot", {{0, 2, 1}, {1, 1, 1}, {2, 1, 0}}, {1, -2, 3}},
      {"rows of very different scale", {{1e4, 2e4, 0}, {1, 0, 1}, {0, 3e-3, 1e-3}}, {2, 1, -1}},
      {"diagonal", {{4, 0}, {0, 0.5}}, {0.25, 8}},
      {"one unknown", {{-4}}, {2.5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const long n = static_cast<long>(c.x.size());
    auto a = MatrixOf<float>(c.a);
    DynArray1<float> b(n);
    for (long i = 1; i <= n; ++i) {
      double sum = 0;
      for (long j = 1; j <= n; ++j) sum += c.a[i - 1][j - 1] * c.x[j - 1];
      b(i) = static_cast<float>(sum);
    }
    DynArray1<int16_t> indx(n);
    ASSERT_TRUE(ludcmp(a, static_cast<int16_t>(n), indx));
    LUBackSubst(a, static_cast<int16_t>(n), indx, b);
    for (long i = 1; i <= n; ++i) EXPECT_NEAR(b(i), c.x[i - 1], 1e-5 * std::abs(c.x[i - 1])) << i;
  }
  EXPECT_TRUE(seams.messages.empty());
}

// A zero pivot after elimination is replaced by 1e-20 and the decomposition goes on; on a tie
// of scaled pivots the later row wins.
TEST_F(LuTest, ZeroPivotAfterEliminationBecomesTinyAndTheLaterRowWinsATie) {
  auto a = MatrixOf<float>({{1, 1}, {1, 1}});
  DynArray1<int16_t> indx(2);
  ASSERT_TRUE(ludcmp(a, 2, indx));
  EXPECT_EQ(indx(1), 2);
  EXPECT_EQ(indx(2), 2);
  EXPECT_EQ(a(2, 2), 1e-20f);
  EXPECT_EQ(a(2, 1), 1.0f);
  EXPECT_TRUE(seams.messages.empty());
}

// Only an all-zero row is singular: reported, never divided by, the matrix left as it was.
TEST_F(LuTest, AllZeroRowIsReportedAndNothingChanges) {
  auto a = MatrixOf<double>({{2, 1, 0}, {0, 0, 0}, {1, 3, 5}});
  const auto before = a;
  DynArray1<int16_t> indx(3);
  EXPECT_FALSE(ludcmp(a, 3, indx));
  ASSERT_EQ(seams.prompts(), std::vector<std::string>{kMsgSingular});
  for (long i = 1; i <= 3; ++i) {
    for (long j = 1; j <= 3; ++j) EXPECT_EQ(a(i, j), before(i, j));
  }
}

TEST_F(LuTest, OrderOutsideTheMatrixIsRefused) {
  auto a = MatrixOf<float>({{1, 2}, {3, 4}});
  DynArray1<int16_t> indx(2);
  EXPECT_FALSE(ludcmp(a, 3, indx));
  EXPECT_FALSE(ludcmp(a, 0, indx));
  EXPECT_EQ(seams.messages.size(), 2u);
  EXPECT_EQ(a(1, 1), 1.0f);
}

// The double-precision solve of an ill-conditioned Hilbert matrix of order 6 (condition about
// 1.5e7) still recovers the solution to about 1e-8.
TEST_F(LuTest, DoublePrecisionSolvesAHilbertMatrix) {
  const long n = 6;
  LuMatrix<double> a(n);
  for (long i = 1; i <= n; ++i) {
    for (long j = 1; j <= n; ++j) a(i, j) = 1.0 / static_cast<double>(i + j - 1);
  }
  DynArray1<double> b(n);
  for (long i = 1; i <= n; ++i) {
    for (long j = 1; j <= n; ++j) b(i) += a(i, j);  // x = (1, ..., 1)
  }
  DynArray1<int16_t> indx(n);
  ASSERT_TRUE(ludcmp(a, static_cast<int16_t>(n), indx));
  LUBackSubst(a, static_cast<int16_t>(n), indx, b);
  for (long i = 1; i <= n; ++i) EXPECT_NEAR(b(i), 1, 1e-8) << i;
}

}  // namespace
}  // namespace kestrel::processing
