// Difference analysis of the first test lines, written when no cell was accepted: the
// differences of the scaled sin^2(theta) values ranked by how many others are multiples of them.
//
// Method: Z. Krist. 120 (1964) 375-378.
#include <algorithm>
#include <cmath>
#include <vector>

#include "indexing/refine.h"
#include "platform/vbtext.h"  // RoundHalfEven

namespace kestrel::indexing {

namespace {

// Column of a difference by its magnitude class (small differences to the left).
int ColumnOfClass(int p) {
  static constexpr int kColumns[10] = {85, 76, 76, 67, 58, 49, 40, 31, 22, 13};
  return kColumns[std::clamp(p, 1, 10) - 1];
}

long RoundedQuotient(double y, double x) {
  return static_cast<long>(platform::RoundHalfEven(y / x));
}

}  // namespace

void DifferenceAnalysis(const JobState& s, ReportText& full, ReportText& condensed) {
  const int DiffLines = std::clamp(s.USE, 0, 20);
  if (DiffLines < 2) {
    full.line(" DIFFERENCE ANALYSIS SKIPPED");
    condensed.line(" NO SOLUTION ACCEPTED.....THINK ");
    return;
  }
  full.line(" PROGRAM FOR DIFFERENCE ANALYSIS,");
  full.line(" DIFFERENCES OF SIN2(THETA) AFTER Z. KRIST. 120 (1964) 375-378");
  full.line(" NUMBER OF SINE SQUARE(THETA) USED=" + Mask(DiffLines, "####0"));
  full.line("  DELTA=X/16 IF THIS IS LESS THAN" + Mask(s.D2, "####0.00000") + " OTHERWISE DELTA=" +
            Mask(s.D2, "####0.00000"));

  // The test lines and their pairwise differences, from the last line down.
  std::vector<long> DiffTable;
  for (int i = DiffLines; i >= 2; --i) {
    DiffTable.push_back(s.TestSqInt(i));
    for (int j = i - 1; j >= 1; --j) DiffTable.push_back(static_cast<long>(s.TestSqInt(i)) - s.TestSqInt(j));
  }
  DiffTable.push_back(s.TestSqInt(1));
  const std::size_t DiffCount = DiffTable.size();

  // For each positive difference, how many others are multiples of it. A difference that is
  // not positive (lines out of order or equal) is neither counted nor listed.
  std::vector<long> MultCount(DiffCount, -1);
  for (std::size_t m = 0; m < DiffCount; ++m) {
    const long X = DiffTable[m];
    if (X <= 0) continue;
    long Delta = static_cast<long>(platform::RoundHalfEven(static_cast<double>(X) / 16));
    if (Delta > s.D2Int) Delta = s.D2Int;
    long count = 0;
    for (std::size_t n = 0; n < DiffCount; ++n) {
      if (n == m) continue;
      const long Y = DiffTable[n];
      const long q = RoundedQuotient(static_cast<double>(Y), static_cast<double>(X));
      if (q <= 0) continue;
      long t = q * X;
      while (t + Delta < Y) t += X;  // ends: X > 0 and t starts at the nearest multiple
      if (t - Delta <= Y) ++count;
    }
    MultCount[m] = count;
  }

  full.line("   NR MULT. DIFF.TABLE");
  condensed.line(" NO SOLUTION ACCEPTED.....THINK ");
  const double largest = s.TestSqInt(DiffLines);
  for (int row = 1; row <= 20; ++row) {
    long best = -1;
    std::size_t pick = DiffCount;
    for (std::size_t m = 0; m < DiffCount; ++m)
      if (MultCount[m] > best) {
        best = MultCount[m];
        pick = m;
      }
    if (pick == DiffCount) break;  // every positive difference is listed
    MultCount[pick] = -1;
    const long X = DiffTable[pick];
    int p = 10;
    for (int c = 1; c <= 9; ++c)
      if (std::pow(0.66667, c) * largest <= static_cast<double>(X)) {
        p = c;
        break;
      }
    full.col(3).put(Mask(row, "####0")).col(8).put(Mask(static_cast<double>(best), "####0"));
    full.col(ColumnOfClass(p)).put(Mask(static_cast<double>(X) / 100000, "#0.000000")).end();
  }
  full.line(" NO SOLUTION ACCEPTED.....THINK ");
  full.line(" TEST FINISHED");
}

}  // namespace kestrel::indexing
