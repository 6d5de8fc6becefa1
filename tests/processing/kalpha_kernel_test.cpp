// Tests of the single-line and KELD kernels: kernel sums against the profile's spectrum at zero
// frequency, centring, the adaptive and the equal-width bars, refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "processing/kalpha_kernels.h"
#include "support/scripted_seams.h"

namespace kestrel::processing {
namespace {

using testing::ScriptedSeams;

double Intensity(int component) { return KalphaProfile[static_cast<std::size_t>(component - 1)].intensity; }

double Sum(const DynArray1<double>& a, long first, long last) {
  double s = 0;
  for (long i = first; i <= last; ++i) s += a(i);
  return s;
}

long ArgMaxAbs(const DynArray1<double>& a) {
  long best = a.lo();
  for (long i = a.lo(); i <= a.hi(); ++i) {
    if (std::fabs(a(i)) > std::fabs(a(best))) best = i;
  }
  return best;
}

// --- single-line kernel ---

// The kernel summed over the grid is its spectrum at k = 0: 100 / (I1 + ... + I5), with the
// K-alpha2 group carrying ratio times the K-alpha1 group (worked from the profile table).
TEST(SingleLineKernel, SumsToTheSpectrumAtZeroFrequency) {
  for (double ratio : {0.45, 0.49, 0.50, 0.55}) {
    SCOPED_TRACE(ratio);
    ScriptedSeams seams;
    DynArray1<double> offset(kSingleLineBarRoom), weight(kSingleLineBarRoom);
    int16_t count = 0;
    KernelWork work;
    ASSERT_TRUE(SingleLineKernel(ratio, offset, weight, count, work));
    const double group1 = Intensity(2) + Intensity(3);
    const double expected = 100 / (Intensity(1) + group1 + group1 * ratio);
    EXPECT_NEAR(Sum(work.Centred, 1, kSingleLineLength), expected, 1e-9);
    // Bars lose only samples outside 1024..3072, never a sample inside.
    EXPECT_NEAR(Sum(weight, 1, count), Sum(work.Centred, 1024, 3072), 1e-12);
    EXPECT_EQ(seams.prompts(), std::vector<std::string>{kMsgKernelFinished});
  }
}

TEST(SingleLineKernel, IsCentredOnTheKalpha1Line) {
  ScriptedSeams seams;
  DynArray1<double> offset(kSingleLineBarRoom), weight(kSingleLineBarRoom);
  int16_t count = 0;
  KernelWork work;
  ASSERT_TRUE(SingleLineKernel(0.49, offset, weight, count, work));
  EXPECT_EQ(ArgMaxAbs(work.Centred), 2049);
  EXPECT_NEAR(work.Offset(2049), 0.0, 1e-8);
  EXPECT_NEAR(work.Offset(1024), -0.04100, 1e-7);
  EXPECT_NEAR(work.Offset(3072), 0.04092, 1e-7);
}

// Bars in ascending offset inside the window, finite, at most the room of the strip; a sample
// above 0.98/12 (the zero-offset sample among them) is always the last of its bar, so the bar
// weights summed up to some bar equal the kernel summed up to that sample.
TEST(SingleLineKernel, AdaptiveBarsAreOrderedFiniteAndEndAfterEveryLargeSample) {
  ScriptedSeams seams;
  DynArray1<double> offset(kSingleLineBarRoom), weight(kSingleLineBarRoom);
  int16_t count = 0;
  KernelWork work;
  ASSERT_TRUE(SingleLineKernel(0.49, offset, weight, count, work));
  ASSERT_LE(count, kSingleLineBarRoom);
  EXPECT_GE(count, 2049 / 41) << "no bar holds more than 41 samples";
  for (long b = 1; b <= count; ++b) {
    ASSERT_TRUE(std::isfinite(offset(b)) && std::isfinite(weight(b))) << b;
    EXPECT_GE(offset(b), work.Offset(1024) - 1e-9);
    EXPECT_LE(offset(b), work.Offset(3072) + 1e-9);
    if (b > 1) {
      EXPECT_GT(offset(b), offset(b - 1)) << b;
    }
  }
  ASSERT_GT(work.Centred(2049), 0.98 / 12);
  long large = 0;
  for (long i = 1024; i <= 3072; ++i) {
    if (std::fabs(work.Centred(i)) <= 0.98 / 12) continue;
    ++large;
    const double upTo = Sum(work.Centred, 1024, i);
    long ending = 0;
    double barSum = 0;
    for (long b = 1; b <= count && ending == 0; ++b) {
      barSum += weight(b);
      if (std::fabs(barSum - upTo) < 1e-12) ending = b;
    }
    ASSERT_NE(ending, 0) << "sample " << i << " ends no bar";
    EXPECT_LE(offset(ending), static_cast<double>(work.Offset(i)) + 1e-12) << i;
    if (ending < count) {
      EXPECT_GT(offset(ending + 1), static_cast<double>(work.Offset(i))) << i;
    }
  }
  EXPECT_GE(large, 1);
}

TEST(SingleLineKernel, RefusesRatiosOutsideTheListedRangeAndChangesNothing) {
  for (double ratio : {0.0, 0.44, 0.5501, 1.0, -0.49, std::nan("")}) {
    SCOPED_TRACE(ratio);
    ScriptedSeams seams;
    DynArray1<double> offset(kSingleLineBarRoom), weight(kSingleLineBarRoom);
    offset.fill(7);
    weight.fill(7);
    int16_t count = -1;
    KernelWork work;
    EXPECT_FALSE(SingleLineKernel(ratio, offset, weight, count, work));
    EXPECT_EQ(seams.prompts(), std::vector<std::string>{kMsgSingleLineRatio});
    EXPECT_EQ(count, -1);
    EXPECT_EQ(offset(1), 7);
    EXPECT_EQ(weight(1), 7);
  }
}

// --- KELD kernel ---

// Spectrum B/A at k = 0: (I4 + I5) / (I2 + I3 + I1) when the satellite is kept with K-alpha1,
// (I4 + I5 + I1) / (I2 + I3) when it goes with K-alpha2.
TEST(KeldKernel, SumsToTheSpectrumAtZeroFrequencyForBothSatelliteSettings) {
  struct Case {
    int16_t satellite;
    double expected;
  };
  const Case cases[] = {
      {1, (Intensity(4) + Intensity(5)) / (Intensity(2) + Intensity(3) + Intensity(1))},
      {0, (Intensity(4) + Intensity(5) + Intensity(1)) / (Intensity(2) + Intensity(3))},
      {2, (Intensity(4) + Intensity(5) + Intensity(1)) / (Intensity(2) + Intensity(3))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.satellite);
    ScriptedSeams seams;
    DynArray1<double> offset(kKeldBarRoom), weight(kKeldBarRoom);
    int16_t count = 0;
    KernelWork work;
    ASSERT_TRUE(KeldKernel(c.satellite, offset, weight, 7, count, work));
    EXPECT_NEAR(Sum(work.Centred, 1, kKeldLength), c.expected, 1e-9);
    EXPECT_EQ(ArgMaxAbs(work.Centred), 1025);  // the K-alpha2 reference line at offset zero
    EXPECT_TRUE(seams.prompts().empty());
  }
}

// Equal-width bars: samples per bar floor(63 / count + 0.5), from sample 993; a bar's weight is
// the kernel sum over its samples and its offset lies among them.
TEST(KeldKernel, BarLayoutByCount) {
  struct Case {
    int16_t count;
    long perBar;
    long lastSample;
  };
  const Case cases[] = {
      {3, 21, 1055}, {5, 13, 1057}, {7, 9, 1055},  {9, 7, 1055},   {15, 4, 1052},
      {25, 3, 1067}, {55, 1, 1047}, {1, 63, 1055}, {4, 16, 1056},  {100, 1, 1092},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    ScriptedSeams seams;
    DynArray1<double> offset(kKeldBarRoom), weight(kKeldBarRoom);
    offset.fill(99);
    weight.fill(99);
    int16_t count = 0;
    KernelWork work;
    ASSERT_TRUE(KeldKernel(0, offset, weight, c.count, count, work));
    EXPECT_EQ(count, c.count);
    EXPECT_EQ(993 + c.count * c.perBar - 1, c.lastSample);
    for (long b = 1; b <= c.count; ++b) {
      const long first = 993 + (b - 1) * c.perBar;
      const long last = first + c.perBar - 1;
      EXPECT_NEAR(weight(b), Sum(work.Centred, first, last), 1e-14) << b;
      EXPECT_GE(offset(b), work.Offset(first) - 1e-12) << b;
      EXPECT_LE(offset(b), work.Offset(last) + 1e-12) << b;
    }
    if (c.count < kKeldBarRoom) {
      EXPECT_EQ(weight(c.count + 1), 99) << "entries above the count are not touched";
    }
  }
}

TEST(KeldKernel, WindowOfSevenBarsRunsFromMinus256ToPlus240Microangstrom) {
  ScriptedSeams seams;
  DynArray1<double> offset(kKeldBarRoom), weight(kKeldBarRoom);
  int16_t count = 0;
  KernelWork work;
  ASSERT_TRUE(KeldKernel(0, offset, weight, 7, count, work));
  EXPECT_NEAR(work.Offset(993), -0.00256, 1e-7);
  EXPECT_NEAR(work.Offset(1055), 0.00240, 1e-7);
  EXPECT_NEAR(work.Offset(1025), 0.0, 1e-8);
}

TEST(KeldKernel, RefusesCountsOutsideOneToHundredAndChangesNothing) {
  for (int16_t requested : {int16_t{0}, int16_t{-3}, int16_t{101}, int16_t{127}, int16_t{32767}}) {
    SCOPED_TRACE(requested);
    ScriptedSeams seams;
    DynArray1<double> offset(kKeldBarRoom), weight(kKeldBarRoom);
    offset.fill(5);
    weight.fill(5);
    int16_t count = -1;
    KernelWork work;
    EXPECT_FALSE(KeldKernel(0, offset, weight, requested, count, work));
    EXPECT_EQ(seams.prompts(), std::vector<std::string>{kMsgKeldBars});
    EXPECT_EQ(count, -1);
    EXPECT_EQ(offset(1), 5);
    EXPECT_EQ(weight(100), 5);
  }
}

TEST(KeldKernel, RefusesBarArraysTooShortForTheCount) {
  ScriptedSeams seams;
  DynArray1<double> offset(5), weight(5);
  int16_t count = -1;
  KernelWork work;
  EXPECT_FALSE(KeldKernel(0, offset, weight, 7, count, work));
  EXPECT_EQ(count, -1);
  EXPECT_EQ(seams.prompts().size(), 1u);
}

}  // namespace
}  // namespace kestrel::processing
