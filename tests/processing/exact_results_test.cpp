// Bit-for-bit results of the processing routines on a realistic 15000-point pattern: the
// fingerprints below were recorded from the straightforward loops the routines started as, so
// any rewrite for speed must reproduce every output bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "numerics_support.h"
#include "processing/fft.h"
#include "processing/peaksearch.h"
#include "processing/savgol.h"
#include "processing/smoothing.h"
#include "support/scripted_seams.h"
#include "store/state.h"

namespace kestrel::processing {
namespace {

using numerics_test::LcgValues;

// 15000 points fit the int16_t point count.
constexpr int16_t kPoints = 15000;

// FNV-1a over the bytes of a run of values.
class Fingerprint {
 public:
  template <typename T>
  void add(const T* values, long count) {
    // The raw bytes are hashed, so a -0.0 in place of 0.0, or any changed last bit, changes the
    // fingerprint.
    const auto* bytes = reinterpret_cast<const unsigned char*>(values);
    for (std::size_t i = 0; i < sizeof(T) * static_cast<std::size_t>(count); ++i) {
      // This is FNV-1a: each byte is XORed in, then the hash is multiplied by the 64-bit FNV
      // prime.
      hash_ = (hash_ ^ bytes[i]) * 0x100000001b3ULL;
    }
  }
  template <typename T>
  void add(T value) { add(&value, 1); }
  // Only the first Npts values from data() are hashed.
  void addCurve(const Curve& c) { add(c.data(), S().Npts); }
  void addPeaks() {
    const State& s = S();
    // The count goes in first, then PeakCount entries of each of the five peak arrays.
    add(s.PeakCount);
    add(s.PeakPos.data(), s.PeakCount);
    add(s.PeakHeight.data(), s.PeakCount);
    add(s.PeakIndex.data(), s.PeakCount);
    add(s.PeakArea.data(), s.PeakCount);
    add(s.PeakFWHM.data(), s.PeakCount);
  }
  uint64_t value() const { return hash_; }

 private:
  // The FNV-1a 64-bit offset basis.
  uint64_t hash_ = 0xcbf29ce484222325ULL;
};

// 10 to 159.99 degrees in steps of 0.01: a sloping background, twelve peaks of Lorentzian shape
// and widths from 0.05 to 0.4 degrees, counting-like noise from the fixtures' generator. Only
// +, -, *, / and sqrt, so the pattern is the same on every machine.
void BuildPattern() {
  ResetState();
  State& s = S();
  s.Npts = kPoints;
  s.StepSize = 0.01f;
  const std::vector<double> u = LcgValues(18, kPoints);
  for (long i = 1; i <= kPoints; ++i) {
    const double x = 10 + 0.01 * static_cast<double>(i - 1);
    // A quadratic background, for example 400 - 18 + 0.4 = 382.4 at x = 10.
    double y = 400 - 1.8 * x + 0.004 * x * x;
    for (int p = 0; p < 12; ++p) {
      // Centres run from 21.3 to 21.3 + 11.7 * 11 = 150, and peak p has a height of 9000 / (p +
      // 1). At x = centre ± width / 2, d = ±1, so the peak adds half its height.
      const double centre = 21.3 + 11.7 * p;
      const double width = 0.05 + 0.03 * p;
      const double d = 2 * (x - centre) / width;
      y += (9000.0 / (p + 1)) / (1 + d * d);
    }
    // Noise is scaled by sqrt(y), so it grows with the count the way counting noise does.
    y += (u[static_cast<std::size_t>(i - 1)] - 0.5) * 2 * std::sqrt(y);
    s.XX(i) = static_cast<float>(x);
    s.Yint(i) = static_cast<float>(y);
  }
}

std::string Hex(uint64_t v) {
  char text[24];
  // Sixteen hex digits with leading zeros, so a failure prints both fingerprints in a readable
  // form.
  std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(v));
  return text;
}

struct Case {
  const char* name;
  uint64_t expected;
};

void ExpectFingerprint(const Case& c, const Fingerprint& f) {
  EXPECT_EQ(Hex(f.value()), Hex(c.expected)) << c.name << " no longer gives the recorded bits";
}

TEST(ExactResults, SmoothingAndDerivativesTable) {
  struct Row {
    Case c;
    // For F rows, np carries the filter kind; m and ld are only used by S and D rows.
    char routine;  // S smooth, D derivative, B binomial, F Fourier filter
    int16_t np, m, ld;
    float width;
  };
  const Row rows[] = {
      {{"SavgolSmooth 5/2", 0x65fdf56019bfde57ULL}, 'S', 5, 2, 0, 0},
      {{"SavgolSmooth 9/2", 0x41b0e471b1ec19c1ULL}, 'S', 9, 2, 0, 0},
      {{"SavgolSmooth 25/4", 0xe1b26e9af15a4eddULL}, 'S', 25, 4, 0, 0},
      {{"SavgolSmooth 105/2", 0x790d5a76729bc9b7ULL}, 'S', 105, 2, 0, 0},
      {{"SavgolSmooth 105/10", 0xedf4e8caebf776dfULL}, 'S', 105, 10, 0, 0},
      {{"SavgolDeriv 9/2 first", 0xea1606cded91446fULL}, 'D', 9, 2, 1, 0},
      {{"SavgolDeriv 9/2 second", 0x6fef90b7706b9d0dULL}, 'D', 9, 2, 2, 0},
      {{"SavgolDeriv 105/2 second", 0x19e5420fb543a7f2ULL}, 'D', 105, 2, 2, 0},
      {{"SavgolDeriv 31/4 third", 0x2c20d2e9a0bd2c68ULL}, 'D', 31, 4, 3, 0},
      {{"BinomSmooth 3", 0x376d704500a1857cULL}, 'B', 3, 0, 0, 0},
      {{"BinomSmooth 9", 0x49a9f3e7db014ff6ULL}, 'B', 9, 0, 0, 0},
      {{"BinomSmooth 15", 0xe7ded10f60ec37cfULL}, 'B', 15, 0, 0, 0},
      {{"BinomSmooth 105", 0x7046e863c4a9258eULL}, 'B', 105, 0, 0, 0},
      {{"FourierSmooth trapezoid 0.1", 0x3f785d58c2976f49ULL}, 'F', kTrapezoidFilter, 0, 0, 0.1f},
      {{"FourierSmooth trapezoid 0.7", 0x699b661b86e8b520ULL}, 'F', kTrapezoidFilter, 0, 0, 0.7f},
      {{"FourierSmooth Gaussian 0.1", 0x73d49a5de1f86cf6ULL}, 'F', kGaussianFilter, 0, 0, 0.1f},
      {{"FourierSmooth Gaussian 0.03", 0x7f4b2f19aa3975ebULL}, 'F', kGaussianFilter, 0, 0, 0.03f},
  };
  for (const Row& r : rows) {
    // The pattern is rebuilt for every row, because each routine writes YYS and the coefficient
    // table.
    BuildPattern();
    State& s = S();
    Outcome done;
    switch (r.routine) {
      case 'S': done = SavgolSmooth(s.Yint, s.YYS, r.np, r.m); break;
      case 'D': done = SavgolDeriv(s.Yint, s.YYS, r.np, r.m, r.ld); break;
      case 'B': done = BinomSmooth(s.Yint, s.YYS, r.np); break;
      default: done = FourierSmooth(s.Yint, s.YYS, r.np, r.width); break;
    }
    ASSERT_TRUE(done) << r.c.name;
    Fingerprint f;
    f.addCurve(s.YYS);
    // The whole coefficient table is hashed, so any entries the routine leaves behind also count.
    f.add(s.SGCoef.data(), kCoefTableSize);
    ExpectFingerprint(r.c, f);
  }
}

// Every length from 2 to 32768, forward with amplitude and phase and inverse without, on complex
// input; the input arrays' contents on return (amplitude and phase, or the twiddle table) count.
TEST(ExactResults, FourierTransformsOfEveryLength) {
  const Case forward[15] = {
      {"forward N = 2", 0xb5fc77493b173872ULL},
      {"forward N = 4", 0xd54ac8c19fe46ae6ULL},
      {"forward N = 8", 0x5e4026beb649e366ULL},
      {"forward N = 16", 0x5c56e7e5b9dbf80bULL},
      {"forward N = 32", 0x7740299139468588ULL},
      {"forward N = 64", 0xa29cde9bc42a54a6ULL},
      {"forward N = 128", 0x38f3095cf4dc7951ULL},
      {"forward N = 256", 0xcb66349c2aff3cadULL},
      {"forward N = 512", 0x505a2a1fbc374b89ULL},
      {"forward N = 1024", 0xe46429f8ad27026eULL},
      {"forward N = 2048", 0x2ebea4b658597243ULL},
      {"forward N = 4096", 0xd88165296da43b07ULL},
      {"forward N = 8192", 0xac566f046ea17778ULL},
      {"forward N = 16384", 0xaba7a231b14271acULL},
      {"forward N = 32768", 0x75f38de3f4abcedfULL}};
  const Case inverse[15] = {
      {"inverse N = 2", 0x58d945c9fb3c5331ULL},
      {"inverse N = 4", 0x79a91e7b3b543252ULL},
      {"inverse N = 8", 0xaf7ff5f8e006c461ULL},
      {"inverse N = 16", 0xe99501e346d166dcULL},
      {"inverse N = 32", 0x7e9f3e1c4860dc26ULL},
      {"inverse N = 64", 0x65445e31a14259ccULL},
      {"inverse N = 128", 0xa0bc871426356568ULL},
      {"inverse N = 256", 0x6aa21e084dcc4861ULL},
      {"inverse N = 512", 0x7d643ff3a68c3d26ULL},
      {"inverse N = 1024", 0x2e67d5adb0ee7877ULL},
      {"inverse N = 2048", 0x2500ca04b887a855ULL},
      {"inverse N = 4096", 0x07b179bbb1ad5d49ULL},
      {"inverse N = 8192", 0xe1ba63830862c13bULL},
      {"inverse N = 16384", 0x061de32ac4aec459ULL},
      {"inverse N = 32768", 0x1f23ab24ef0f7d16ULL}};
  for (int16_t M = 1; M <= 15; ++M) {
    // N runs from 2 to 32768 as 2^M.
    const int32_t N = int32_t{1} << M;
    for (int16_t direction = 0; direction <= 1; ++direction) {
      // Each length and direction gets its own seed, 100 * M + direction, and takes 2N values: the
      // even ones feed re and the odd ones feed im.
      const std::vector<double> u = LcgValues(static_cast<uint64_t>(100 * M + direction), 2L * N);
      DynArray1<double> re(N), im(N), outRe(N), outIm(N);
      for (long i = 1; i <= N; ++i) {
        re(i) = 1000 * u[static_cast<std::size_t>(2 * i - 2)] - 300;
        im(i) = 50 * u[static_cast<std::size_t>(2 * i - 1)] - 25;
      }
      // The last argument asks for amplitude and phase on the forward run only.
      ASSERT_TRUE(FFT(re, im, N, M, outRe, outIm, direction, direction == 0 ? 1 : 0));
      Fingerprint f;
      f.add(outRe.data(), N);
      f.add(outIm.data(), N);
      f.add(re.data(), N);
      f.add(im.data(), N);
      // The case is indexed by M - 1, because M starts at 1.
      const Case& c = (direction == 0 ? forward : inverse)[M - 1];
      ExpectFingerprint(c, f);
    }
  }
}

// The Fourier view's transform of the pattern itself: the mirrored 15000 points, N = 32768.
TEST(ExactResults, FourierViewOfThePattern) {
  BuildPattern();
  for (int16_t ampPhase = 0; ampPhase <= 1; ++ampPhase) {
    DynArray1<double> re, im;
    int16_t M = 0;
    int32_t N = 0;
    // FFTPrepare fills re and im from the pattern and chooses M and N; 32768 is 2^15.
    ASSERT_TRUE(FFTPrepare(S().Yint, re, im, M, N));
    ASSERT_EQ(N, 32768);
    DynArray1<double> outRe(N), outIm(N);
    ASSERT_TRUE(FFT(re, im, N, M, outRe, outIm, 0, ampPhase));
    Fingerprint f;
    f.add(outRe.data(), N);
    f.add(outIm.data(), N);
    f.add(re.data(), N);
    f.add(im.data(), N);
    const Case c = ampPhase == 0 ? Case{"pattern spectrum", 0xc71c5819bb37e4c7ULL}
                                 : Case{"pattern amplitude", 0x8996fe35e8119d2dULL};
    ExpectFingerprint(c, f);
  }
}

TEST(ExactResults, PeakSearchesTable) {
  struct Row {
    Case c;
    int search;
  };
  const Row rows[] = {
      {{"PeakSearch1 9 points", 0xe1aa86f35fe95e45ULL}, 1},
      {{"PeakSearchZC 9 points", 0x681485108260aad9ULL}, 2},
      {{"PeakSearchZC 41 points", 0xb7622d0a711ec942ULL}, 3},
      {{"PeakSearch2 9 points", 0x57aa8ed7e9bc08bbULL}, 4},
      {{"PeakSearch2 25 points", 0xb2341aef01de81f5ULL}, 5},
      {{"PeakSearch3", 0x60d2dece54e4a691ULL}, 6},
      {{"CalcFWHM after PeakSearch2", 0xee9a263bb7fe9266ULL}, 7},
  };
  for (const Row& r : rows) {
    BuildPattern();
    // Scripted seams are set up for the run of each row.
    testing::ScriptedSeams seams;
    State& s = S();
    SearchStatus status = SearchStatus::Failed;
    switch (r.search) {
      case 1: status = PeakSearch1(s.Yint, 9, 0.01f); break;
      case 2: status = PeakSearchZC(s.Yint, s.YYA, 9, 0.01f, 0.01f); break;
      case 3: status = PeakSearchZC(s.Yint, s.YYA, 41, 0.01f, 0.01f); break;
      case 4: status = PeakSearch2(s.Yint, 9, 0.01f, 0.01f); break;
      case 5: status = PeakSearch2(s.Yint, 25, 0.01f, 0.01f); break;
      case 6: status = PeakSearch3(s.Yint, 3.0f, 0.01f, 0.001f); break;
      default:
        status = PeakSearch2(s.Yint, 9, 0.01f, 0.01f);
        CalcFWHM(s.Yint, s.PeakCount);
        break;
    }
    ASSERT_EQ(status, SearchStatus::Done) << r.c.name;
    // The pattern has twelve peaks, so each search must find at least that many.
    ASSERT_GE(s.PeakCount, 12) << r.c.name;
    Fingerprint f;
    f.addPeaks();
    // The zero-crossing searches also write YYA, so that curve is hashed with the peaks.
    if (r.search == 2 || r.search == 3) f.addCurve(s.YYA);
    // PeakSearch3 leaves its working curve in YYS and the others leave theirs in YYD.
    if (r.search >= 4) f.addCurve(r.search == 6 ? s.YYS : s.YYD);
    ExpectFingerprint(r.c, f);
  }
}

// The phase of a nearly real point skips atan where atan(t) rounds to t: |t| < 2^-27, so that
// t^3 / 3 stays below half a unit in the last place of t. The library's atan must agree.
TEST(ExactResults, AtanOfARatioBelowTwoToTheMinus27IsTheRatio) {
  const std::vector<double> u = LcgValues(27, 20000);
  for (std::size_t i = 0; i < u.size(); ++i) {
    // Magnitudes spread over 2^-60 .. 2^-27 (just below the bound), both signs.
    const double t = std::ldexp(1 + u[i], -28 - static_cast<int>(i % 33)) * (i % 2 ? -1 : 1);
    ASSERT_EQ(std::atan(t), t) << t;
  }
  // This is the largest double below 2^-27, the edge of the range where the shortcut is taken.
  const double largest = std::nextafter(0x1p-27, 0.0);
  EXPECT_EQ(std::atan(largest), largest);
  EXPECT_EQ(std::atan(-largest), -largest);
}

}  // namespace
}  // namespace kestrel::processing
