// Fast Fourier transform, Hypot and the Fourier view's preparation.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "processing/fft.h"
#include "processing/numerics_support.h"
#include "support/scripted_seams.h"

namespace kestrel::processing {
namespace {

using numerics_test::FixtureLines;
using numerics_test::LcgValues;
using numerics_test::Number;
using numerics_test::Words;

// Every test starts from ResetState, and the seams object records the messages the transform would
// show, which the refusal tests clear, count and search.
class FftTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetState(); }
  testing::ScriptedSeams seams;
};

// Four arrays of n points each, read and written at indices 1 to n, the form FFT takes for its
// input and output.
struct Transform {
  DynArray1<double> inRe, inIm, outRe, outIm;
  explicit Transform(long n) : inRe(n), inIm(n), outRe(n), outIm(n) {}
};

// The smallest m with 2^m >= n, so a power of two gives its exact exponent: Log2(4096) = 12. A
// length that is not a power of two rounds up, for example 12 gives 4.
int16_t Log2(int32_t n) {
  int16_t m = 0;
  while ((int32_t{1} << m) < n) ++m;
  return m;
}

// numpy.fft (fixtures/fft_reference.txt) at N = 2 .. 32768 for real and complex input, forward
// and inverse. The tolerance 1e-8 of the input's sum of magnitudes covers the transform's
// 2*pi = 6.283185306 (angle error below 1.2e-9 per twiddle, at most log2 N twiddles per path).
TEST_F(FftTest, AgreesWithNumpyForEveryLengthAndKind) {
  // The fixture holds blocks of the form "case N kind seed magnitude_sum energy", then "bin k Re
  // Im" lines with k counted from 0, then "end".
  const auto lines = FixtureLines("fft_reference.txt");
  int cases = 0;
  for (std::size_t at = 0; at < lines.size();) {
    const auto head = Words(lines[at++]);
    ASSERT_EQ(head.at(0), "case");
    const int32_t n = static_cast<int32_t>(Number(head.at(1)));
    const std::string kind = head.at(2);
    const uint64_t seed = static_cast<uint64_t>(Number(head.at(3)));
    const double magnitude_sum = Number(head.at(4));
    const double energy = Number(head.at(5));
    SCOPED_TRACE("N = " + std::to_string(n) + ", " + kind);

    Transform t(n);
    const auto re = LcgValues(seed, n);
    // Real input gets a zero imaginary part. Complex and inverse input take their imaginary part
    // from a second stream seeded seed + 1.
    const auto im = kind == "real" ? std::vector<double>(static_cast<std::size_t>(n), 0.0)
                                   : LcgValues(seed + 1, n);
    for (long i = 1; i <= n; ++i) {
      t.inRe(i) = re[static_cast<std::size_t>(i - 1)];
      t.inIm(i) = im[static_cast<std::size_t>(i - 1)];
    }
    const bool inverse = kind == "inverse";
    // The seventh argument selects the inverse and the last argument 0 leaves the result as Re and
    // Im. The inverse output is divided by N (see the N=2 inverse case below), so its tolerance
    // shrinks by N too: at N = 4096 it is 1e-8 * magnitude_sum / 4096.
    ASSERT_TRUE(FFT(t.inRe, t.inIm, n, Log2(n), t.outRe, t.outIm, inverse ? 1 : 0, 0));
    const double tolerance = 1e-8 * magnitude_sum / (inverse ? n : 1);

    double our_energy = 0;
    for (long i = 1; i <= n; ++i) our_energy += t.outRe(i) * t.outRe(i) + t.outIm(i) * t.outIm(i);
    // The total energy of the spectrum is checked against numpy's to a relative 1e-8, which covers
    // the bins that the fixture does not list.
    EXPECT_NEAR(our_energy, energy, 1e-8 * energy) << "sum of |X|^2";

    // Bins run until the first line that is not "bin". A block without "end" makes lines.at throw
    // instead of reading past the file.
    for (; Words(lines.at(at)).at(0) == "bin"; ++at) {
      const auto bin = Words(lines[at]);
      const long k = static_cast<long>(Number(bin.at(1)));
      // The fixture's bin k sits at array index k + 1.
      EXPECT_NEAR(t.outRe(k + 1), Number(bin.at(2)), tolerance) << "Re X(" << k << ")";
      EXPECT_NEAR(t.outIm(k + 1), Number(bin.at(3)), tolerance) << "Im X(" << k << ")";
    }
    ASSERT_EQ(lines.at(at++), "end");
    ++cases;
  }
  // Fails if the fixture was cut short or padded, even when every block read passed.
  EXPECT_EQ(cases, 45);  // 15 lengths x (real, complex, inverse)
}

TEST_F(FftTest, ForwardThenInverseReturnsTheInput) {
  for (int32_t n : {2, 4, 256, 4096, 32768}) {
    SCOPED_TRACE(n);
    const auto re = LcgValues(77, n);
    const auto im = LcgValues(78, n);
    Transform forward(n);
    for (long i = 1; i <= n; ++i) {
      forward.inRe(i) = re[static_cast<std::size_t>(i - 1)];
      forward.inIm(i) = im[static_cast<std::size_t>(i - 1)];
    }
    ASSERT_TRUE(FFT(forward.inRe, forward.inIm, n, Log2(n), forward.outRe, forward.outIm, 0, 0));
    Transform back(n);
    for (long i = 1; i <= n; ++i) {
      back.inRe(i) = forward.outRe(i);
      back.inIm(i) = forward.outIm(i);
    }
    // The inverse divides by N, so forward then inverse should return the input with no rescaling
    // here.
    ASSERT_TRUE(FFT(back.inRe, back.inIm, n, Log2(n), back.outRe, back.outIm, 1, 0));
    double worst = 0;
    for (long i = 1; i <= n; ++i) {
      worst = std::max(worst, std::abs(back.outRe(i) - re[static_cast<std::size_t>(i - 1)]));
      worst = std::max(worst, std::abs(back.outIm(i) - im[static_cast<std::size_t>(i - 1)]));
    }
    EXPECT_LT(worst, 1e-10);  // inputs in [0, 1)
  }
}

// Small transforms whose results are known exactly.
TEST_F(FftTest, SmallTransformsTable) {
  struct Case {
    const char* name;
    std::vector<std::complex<double>> in;
    int16_t inverse;
    std::vector<std::complex<double>> out;
    double tolerance;
  };
  // Cases built only from 0, 1 and additions expect exact results (tolerance 0). Cases that pass
  // through non-trivial twiddles allow rounding.
  const double i8 = 1e-12;
  const std::vector<Case> cases = {
      {"pair N=2: (x0 + x1, x0 - x1)", {{3, 1}, {5, -2}}, 0, {{8, -1}, {-2, 3}}, 0},
      {"pair N=2 inverse: both halved", {{3, 1}, {5, -2}}, 1, {{4, -0.5}, {-1, 1.5}}, 0},
      {"unit impulse: 1 at every k", {{1, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0},
       {0, 0}}, 0, std::vector<std::complex<double>>(8, {1, 0}), 0},
      {"constant 1: N at k = 0, 0 elsewhere", std::vector<std::complex<double>>(8, {1, 0}), 0,
       {{8, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}, i8},
      {"delayed impulse N=4: e^(-i pi k / 2)", {{0, 0}, {1, 0}, {0, 0}, {0, 0}}, 0,
       {{1, 0}, {0, -1}, {-1, 0}, {0, 1}}, 1e-9},
      {"delayed impulse N=4 inverse: e^(+i pi k / 2) / 4", {{0, 0}, {1, 0}, {0, 0}, {0, 0}}, 1,
       {{0.25, 0}, {0, 0.25}, {-0.25, 0}, {0, -0.25}}, 1e-9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t n = static_cast<int32_t>(c.in.size());
    Transform t(n);
    for (long i = 1; i <= n; ++i) {
      t.inRe(i) = c.in[static_cast<std::size_t>(i - 1)].real();
      t.inIm(i) = c.in[static_cast<std::size_t>(i - 1)].imag();
    }
    ASSERT_TRUE(FFT(t.inRe, t.inIm, n, Log2(n), t.outRe, t.outIm, c.inverse, 0));
    for (long k = 1; k <= n; ++k) {
      EXPECT_NEAR(t.outRe(k), c.out[static_cast<std::size_t>(k - 1)].real(), c.tolerance) << k;
      EXPECT_NEAR(t.outIm(k), c.out[static_cast<std::size_t>(k - 1)].imag(), c.tolerance) << k;
    }
  }
}

// With the last argument 0, FFT writes the cosine and sine of 2*pi*k/N into inRe and inIm, with
// the sine's sign + for the inverse and - for the forward transform. The input is therefore lost
// after the call.
TEST_F(FftTest, WithoutAmplitudeThePhaseInputsHoldTheTwiddleTable) {
  const int32_t n = 16;
  for (int16_t inverse : {0, 1}) {
    Transform t(n);
    // Any nonzero input does here, since only the table left in the inputs is checked.
    t.inRe(3) = 1;
    ASSERT_TRUE(FFT(t.inRe, t.inIm, n, 4, t.outRe, t.outIm, inverse, 0));
    const double sign = inverse ? 1 : -1;
    for (long k = 0; k < n; ++k) {
      EXPECT_NEAR(t.inRe(k + 1), std::cos(kTwoPi * k / n), 1e-14) << k;
      EXPECT_NEAR(t.inIm(k + 1), sign * std::sin(kTwoPi * k / n), 1e-14) << k;
    }
  }
}

// Amplitude and phase replace the input: phase = atan(Im/Re) * 360 / 6.283185306 in degrees,
// no quadrant, 0 for a real part of 0.
TEST_F(FftTest, AmplitudeAndPhaseTable) {
  struct Case {
    const char* name;
    std::complex<double> x0, x1;  // N = 2 input; output (x0 + x1, x0 - x1)
    double amp0, ratio0, amp1, ratio1;  // amplitudes and Im/Re of the two outputs
  };
  const Case cases[] = {
      {"real outputs: phase 0", {3, 0}, {1, 0}, 4, 0, 2, 0},
      {"purely imaginary outputs: phase 0", {0, 1}, {0, 0}, 1, 0, 1, 0},
      {"negative real part: the phase of its negative", {-1, 1}, {0, 0}, std::sqrt(2.0), -1,
       std::sqrt(2.0), -1},
      {"first quadrant", {1, 1}, {0, 0}, std::sqrt(2.0), 1, std::sqrt(2.0), 1},
      {"3-4-5 and its negative", {1.5, 2}, {-1.5, -2}, 0, 0, 5, 4.0 / 3.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Transform t(2);
    t.inRe(1) = c.x0.real();
    t.inIm(1) = c.x0.imag();
    t.inRe(2) = c.x1.real();
    t.inIm(2) = c.x1.imag();
    // The last argument 1 writes the amplitude into inRe and the phase into inIm, in place of the
    // input. In the 3-4-5 case, x0 + x1 = 0 gives amplitude 0 and phase 0, while x0 - x1 = (3, 4)
    // gives amplitude 5 and a phase of atan(4/3), about 53.13 degrees.
    ASSERT_TRUE(FFT(t.inRe, t.inIm, 2, 1, t.outRe, t.outIm, 0, 1));
    EXPECT_NEAR(t.inRe(1), c.amp0, 1e-12);
    EXPECT_NEAR(t.inIm(1), std::atan(c.ratio0) * 360 / kTwoPi, 1e-12);
    EXPECT_NEAR(t.inRe(2), c.amp1, 1e-12);
    EXPECT_NEAR(t.inIm(2), std::atan(c.ratio1) * 360 / kTwoPi, 1e-12);
  }
}

// The table fixes the small-value branches as they stand. A zero first component with 1e-41 gives
// 0, but with 2e-40 gives 2e-40. A tiny first component is returned unchanged. The 1e300 pair
// checks that the square root is reached without an overflow to infinity.
TEST_F(FftTest, HypotTable) {
  struct Case {
    const char* name;
    double a, b, expected;
  };
  const Case cases[] = {
      {"3-4-5", 3, 4, 5},
      {"signs do not matter", -3, -4, 5},
      {"first component larger", 4, 3, 5},
      {"both tiny, first zero: 0", 0, 1e-41, 0},
      {"first tiny and not zero", 1e-41, 0, 1e-41},
      {"both zero", 0, 0, 0},
      {"no overflow", 1e300, 1e300, 1e300 * std::sqrt(2.0)},
      {"second at the threshold", 0, 2e-40, 2e-40},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(Hypot(c.a, c.b), c.expected) << c.name;
  }
}

// A refusal returns false, shows exactly one message naming the broken limit, and writes neither
// input nor output: the 7 and 9 fills must survive.
TEST_F(FftTest, RefusesLengthsItCannotTransform) {
  struct Case {
    const char* name;
    int32_t n;
    int16_t m;
    long size;          // arrays 1..size
    const char* named;  // the limit the message names
  };
  const Case cases[] = {
      {"length 1", 1, 0, 4, "from 2 to 32768"},
      {"not a power of two", 12, 3, 16, "power of two"},
      {"above 32768", 65536, 16, 65536, "from 2 to 32768"},
      {"exponent does not match", 8, 4, 16, "exponent 4"},
      {"exponent beyond any shift", 8, 40, 16, "exponent 40"},
      {"arrays shorter than the length", 16, 4, 8, "points 1 to 16"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    seams.messages.clear();
    // Arrays sized by c.size, not c.n, so the last case can offer fewer points than the length
    // asks for.
    Transform t(c.size);
    t.inRe.fill(7);
    t.outRe.fill(9);
    EXPECT_FALSE(FFT(t.inRe, t.inIm, c.n, c.m, t.outRe, t.outIm, 0, 1));
    ASSERT_EQ(seams.messages.size(), 1u);
    EXPECT_NE(seams.messages[0].prompt.find(c.named), std::string::npos);
    EXPECT_EQ(t.inRe(1), 7);
    EXPECT_EQ(t.outRe(1), 9);
  }
}

// N is the smallest power of two strictly above 2 * npts: 1024 points give 2048, which is not
// above 2048, so N = 4096 and M = 12. The 15000-point case shows 32768 is still reached for the
// largest curve.
TEST_F(FftTest, TransformLengthIsTheSmallestPowerOfTwoAboveTwiceThePoints) {
  struct Case {
    long npts;
    int16_t m;
    int32_t n;
  };
  const Case cases[] = {{2, 3, 8},      {3, 3, 8},       {4, 4, 16},      {1000, 11, 2048},
                        {1024, 12, 4096}, {512, 11, 2048}, {8192, 15, 32768}, {15000, 15, 32768}};
  for (const Case& c : cases) {
    int16_t m = 0;
    int32_t n = 0;
    FourierLength(c.npts, m, n);
    EXPECT_EQ(m, c.m) << c.npts;
    EXPECT_EQ(n, c.n) << c.npts;
  }
}

// 1000 points: N = 2048, M = 11; re(1..1000) the curve, re(1001..1049) zero, re(1050..2048)
// points 1000 down to 2; im all zero.
TEST_F(FftTest, PrepareMirrorsTheCurveAboutItsFirstPoint) {
  // re starts with 3 points of value 5, to show that FFTPrepare resizes it to 1..N and overwrites
  // every point.
  numerics_test::SetPattern(S().YYS, 1000, [](long i) { return 10.0 + i; });
  DynArray1<double> re, im;
  re.redim(3);
  re.fill(5);
  int16_t M = 0;
  int32_t N = 0;
  ASSERT_TRUE(FFTPrepare(S().YYS, re, im, M, N));
  EXPECT_EQ(M, 11);
  EXPECT_EQ(N, 2048);
  ASSERT_EQ(re.lo(), 1);
  ASSERT_EQ(re.hi(), 2048);
  ASSERT_EQ(im.hi(), 2048);
  for (long i = 1; i <= 1000; ++i) EXPECT_EQ(re(i), 10.0 + i) << i;
  for (long i = 1001; i <= 1049; ++i) EXPECT_EQ(re(i), 0) << i;
  // The mirror skips point 1: index 1050 holds point 1000 and index 2048 holds point 2. Because of
  // this, x(j) = x(N + 2 - j), an even sequence about index 1.
  for (long i = 1050; i <= 2048; ++i) EXPECT_EQ(re(i), 10.0 + (2050 - i)) << i;
  for (long i = 2; i <= 1000; ++i) EXPECT_EQ(re(2048 + 2 - i), re(i));
  for (long i = 1; i <= 2048; ++i) EXPECT_EQ(im(i), 0);
  EXPECT_TRUE(seams.messages.empty());
}

// The prepared sequence is even: its transform is real up to rounding and the transform's
// 2*pi (about 1e-9 relative).
TEST_F(FftTest, PreparedSequenceTransformsToARealSpectrum) {
  // 1500 points give N = 4096 and M = 12. The sine plus i % 7 keeps the curve far from symmetric
  // about its own middle, so only the mirroring can make the spectrum real.
  numerics_test::SetPattern(S().Yint, 1500, [](long i) { return 100 + 50 * std::sin(i * 0.01) + (i % 7); });
  DynArray1<double> re, im;
  int16_t M = 0;
  int32_t N = 0;
  ASSERT_TRUE(FFTPrepare(S().Yint, re, im, M, N));
  DynArray1<double> outRe(N), outIm(N);
  ASSERT_TRUE(FFT(re, im, N, M, outRe, outIm, 0, 0));
  double largest = 0, imaginary = 0;
  for (long k = 1; k <= N; ++k) {
    largest = std::max(largest, std::abs(outRe(k)));
    imaginary = std::max(imaginary, std::abs(outIm(k)));
  }
  // An even real sequence has a real transform, so the imaginary parts measure only rounding and
  // the transform's value of 2*pi.
  EXPECT_LT(imaginary, 1e-8 * largest);
}

TEST_F(FftTest, PrepareRefusesAPatternOfFewerThanTwoPoints) {
  for (int16_t npts : {0, 1}) {
    seams.messages.clear();
    // Npts of 0 or 1 must be refused before re, im, M or N change. The 99s and the 3-filled array
    // of 4 points are checked after the call.
    S().Npts = npts;
    DynArray1<double> re(4), im(4);
    re.fill(3);
    int16_t M = 99;
    int32_t N = 99;
    EXPECT_FALSE(FFTPrepare(S().Yint, re, im, M, N));
    ASSERT_EQ(seams.messages.size(), 1u);
    EXPECT_NE(seams.messages[0].prompt.find("at least 2"), std::string::npos);
    EXPECT_EQ(re.hi(), 4);
    EXPECT_EQ(re(1), 3);
    EXPECT_EQ(M, 99);
    EXPECT_EQ(N, 99);
  }
}

}  // namespace
}  // namespace kestrel::processing
