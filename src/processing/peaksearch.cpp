// Automatic peak searches (Simple Peak, Zero Convolution, 2nd Derivative, Test) and peak widths
// by half-height walks with linear interpolation of the crossings.
#include "processing/peaksearch.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/seams.h"
#include "platform/vbtext.h"
#include "processing/convolve.h"
#include "processing/savgol.h"

namespace kestrel::processing {

namespace {

constexpr const char* kTooManyPeaks = "More then 2000 peaks, please select a larger threshold! ";
constexpr const char* kTooManyCandidates =
    "More than 2000 peaks! Please Smooth data or adjust the peak search parameters!";
constexpr const char* kLargerPointNumber = "Please select a larger point number!";
constexpr const char* kNoPeak = "No peak obtained.";

// Refusals of arguments that cannot be searched at all; checked before anything is changed.
bool patternSearchable() {
  const State& s = S();
  if (s.Npts < 3) {
    platform::MsgBox("A peak search needs a pattern of at least 3 points.");
    return false;
  }
  if (s.StepSize == 0.0f || !std::isfinite(s.StepSize)) {
    platform::MsgBox("The step size of the pattern is 0: no peak search is possible.");
    return false;
  }
  return true;
}

bool windowFits(int16_t pointCount) {
  if (pointCount < 3 || pointCount > 105 || pointCount % 2 == 0) {
    platform::MsgBox("The point count must be an odd number from 3 to 105.");
    return false;
  }
  if (pointCount > S().Npts) {
    platform::MsgBox("The point count is larger than the number of points of the pattern.");
    return false;
  }
  return true;
}

// Largest value of points 1..Npts, never below 0.
float curveMax(const Curve& y) {
  const float* v = y.data();  // v[i - 1] is y(i); Npts is within the curve
  const long n = std::min<long>(S().Npts, kMaxPoints);
  float m = 0.0f;
  for (long i = 0; i < n; ++i)
    if (v[i] > m) m = v[i];
  return m;
}

// Appends the peak at point p with the given height; false when the list is full.
bool registerPeak(long p, float height) {
  State& s = S();
  if (s.PeakCount >= kMaxPeaks) return false;
  ++s.PeakCount;
  s.PeakPos(s.PeakCount) = s.XX(p);
  s.PeakHeight(s.PeakCount) = height;
  s.PeakIndex(s.PeakCount) = static_cast<int16_t>(p);
  return true;
}

// Moves entry u to the highest source point within three points of its index.
void topCorrection(const Curve& source, long u) {
  State& s = S();
  const long p0 = s.PeakIndex(u);
  for (long off = -3; off <= 3; ++off) {
    const long q = p0 + off;
    if (q < 1 || q > s.Npts) continue;
    if (source(q) > s.PeakHeight(u)) {
      s.PeakPos(u) = s.XX(q);
      s.PeakHeight(u) = source(q);
      s.PeakIndex(u) = static_cast<int16_t>(q);
    }
  }
}

// Vertex of the parabola through the entry's point and its neighbours on curve y.
void parabola(const Curve& y, long u) {
  State& s = S();
  const long i = s.PeakIndex(u);
  if (i < 2 || i > s.Npts - 1) return;
  ParabolicTop(y(i - 1), y(i), y(i + 1), s.StepSize, s.PeakPos(u), s.PeakHeight(u));
}

void copyEntry(long from, long to) {
  State& s = S();
  if (from == to) return;
  s.PeakPos(to) = s.PeakPos(from);
  s.PeakHeight(to) = s.PeakHeight(from);
  s.PeakIndex(to) = s.PeakIndex(from);
  s.PeakArea(to) = s.PeakArea(from);
  s.PeakFWHM(to) = s.PeakFWHM(from);
}

// Half-height walk from point p: the stop points, whether each side was cut, and the sum of the
// points taken on both sides.
struct Walk {
  long l = 1, r = 1;
  bool cutL = false, cutR = false;
  float taken = 0.0f;
};

Walk halfHeightWalk(const Curve& y, long p, float half, long limit) {
  const long n = S().Npts;
  Walk w;
  long j = 1;
  if (p <= 1) {
    w.cutL = true;
  } else {
    while (half < y(p - j)) {
      w.taken += y(p - j);
      ++j;
      if (p - j <= 1 || j > limit) {
        w.cutL = true;
        break;
      }
    }
  }
  w.l = std::max(p - j, 1L);
  long k = 1;
  if (p >= n) {
    w.cutR = true;
  } else {
    while (half < y(p + k)) {
      w.taken += y(p + k);
      ++k;
      if (k > limit || p + k >= n) {
        w.cutR = true;
        break;
      }
    }
  }
  w.r = std::min(p + k, n);
  return w;
}

// Width of entry u from the crossings by the cut rules; false when both sides were cut and no
// earlier entry gives a width.
void storeWidth(long u, const Walk& w, double xL, double xR) {
  State& s = S();
  const double pos = s.PeakPos(u);
  if (!w.cutL && !w.cutR) s.PeakFWHM(u) = static_cast<float>(xR - xL);
  else if (w.cutL && !w.cutR) s.PeakFWHM(u) = static_cast<float>(2.0 * (xR - pos));
  else if (!w.cutL && w.cutR) s.PeakFWHM(u) = static_cast<float>(2.0 * (pos - xL));
  else if (u > 1) s.PeakFWHM(u) = s.PeakFWHM(u - 1);
}

// Lobe of a peak at j in a working curve: the nearest points on either side where the lobe
// condition fails. False when the left walk reaches the first point.
bool lobe(const Curve& c, long j, bool positive, long& left, long& right) {
  const long n = S().Npts;
  auto inLobe = [&](long i) { return positive ? c(i) > 0.0f : c(i) < 0.0f; };
  left = j - 1;
  while (left >= 1 && inLobe(left)) --left;
  if (left < 1) return false;
  right = j + 1;
  while (right <= n && inLobe(right)) ++right;
  if (right > n) right = n;
  return true;
}

// Scan of a working curve (the convolved curve with maxima, or the second derivative with minima)
// for peaks: a point beyond the working threshold that is the leftmost extreme of its window of
// 2m + 1 points and whose source value passes the intensity threshold is a peak when its lobe is
// wider than 3 points; the scan then jumps m + 1 points. False when it stopped with a message.
bool scanLobes(const Curve& source, const Curve& work, long m, float threshold, float workThreshold,
               bool maxima) {
  State& s = S();
  const long n = s.Npts;
  long j = m + 1;
  while (j < n - m) {
    bool candidate = false;
    if (maxima ? work(j) > workThreshold : work(j) < -workThreshold) {
      float c = maxima ? 0.0f : 10000.0f;
      long idx = 0;
      for (long i = j - m; i <= j + m; ++i)
        if (maxima ? work(i) > c : work(i) < c) { c = work(i); idx = i; }
      candidate = source(j) > threshold && idx == j;
    }
    if (!candidate) {
      ++j;
      continue;
    }
    long left = 0, right = 0;
    if (!lobe(work, j, maxima, left, right)) {
      platform::MsgBox(kLargerPointNumber);
      return false;
    }
    if (right - left > 3) {
      if (!registerPeak(j, source(j))) {
        platform::MsgBox(kTooManyPeaks);
        return false;
      }
      const long u = s.PeakCount;
      s.PeakFWHM(u) = s.XX(right) - s.XX(left);
      s.PeakArea(u) = s.PeakHeight(u) * s.PeakFWHM(u) / s.StepSize;
    }
    j += m + 1;
  }
  return true;
}

}  // namespace

// Where the parabola opens upward its vertex is a minimum, away from the top: it is not used.
bool ParabolicTop(double before, double at, double after, double step, float& position, float& height) {
  const double a = (after + before - 2.0 * at) / 2.0;
  const double b = (after - before) / 2.0;
  if (!(a < 0.0)) return false;
  position = static_cast<float>(position - b * (step * 0.5) / a);
  height = static_cast<float>(height - b * b / (4.0 * a));
  return true;
}

void CalcFWHM(const Curve& y, int16_t n) {
  State& s = S();
  if (s.StepSize == 0.0f || !std::isfinite(s.StepSize)) return;
  long limit = 2L * platform::CLng(0.2f / s.StepSize);
  if (limit < 1) limit = 1;
  const long count = std::min<long>(n, kMaxPeaks);
  for (long u = 1; u <= count; ++u) {
    const long p = s.PeakIndex(u);
    if (p < 1 || p > s.Npts) continue;
    const float half = s.PeakHeight(u) * 0.5f;
    const Walk w = halfHeightWalk(y, p, half, limit);
    double xL = s.XX(w.l), xR = s.XX(w.r);
    if (!w.cutL && w.l < s.Npts) {
      const float rise = y(w.l + 1) - y(w.l);
      if (rise > 1.0f && half > y(w.l)) {
        xL = s.XX(w.l) + (half - y(w.l)) * s.StepSize / rise;
        if (xL < s.XX(w.l)) xL = s.XX(w.l);
      }
    }
    if (!w.cutR && w.r > 1) {
      const float fall = y(w.r - 1) - y(w.r);
      if (fall > 1.0f && half > y(w.r)) {
        xR = s.XX(w.r) - (half - y(w.r)) * s.StepSize / fall;
        if (xR > s.XX(w.r)) xR = s.XX(w.r);
      }
    }
    storeWidth(u, w, xL, xR);
  }
}

SearchStatus PeakSearch1(const Curve& source, int16_t pointCount, float intensityLimit) {
  if (!patternSearchable() || !windowFits(pointCount)) return SearchStatus::Failed;
  State& s = S();
  const long n = s.Npts;
  // Working copy: negatives set to 0, nothing beyond the pattern.
  std::vector<float> work(static_cast<std::size_t>(n) + 1, 0.0f);
  for (long i = 1; i <= n; ++i) work[static_cast<std::size_t>(i)] = source(i) > 0.0f ? source(i) : 0.0f;
  auto w = [&](long i) { return (i >= 1 && i <= n) ? work[static_cast<std::size_t>(i)] : 0.0f; };

  s.YMax = curveMax(source);
  const float threshold = intensityLimit * s.YMax;
  s.PeakCount = 0;
  ++s.PeakGeneration;
  const long m = (pointCount - 1) / 2;

  // Running maximum of the window of 2m + 1 points centred on l.
  float c = 0.0f;
  long o = 0;
  for (long i = 1; i <= 2 * m + 1; ++i)
    if (w(i) > c) { c = w(i); o = i; }
  for (long l = m + 2; l <= n; ++l) {
    const float entering = w(l + m);
    if (entering > c) {
      c = entering;
      o = l + m;
    } else if (o < l - m) {
      c = 0.0f;
      for (long i = l - m; i <= l + m; ++i)
        if (w(i) > c) { c = w(i); o = i; }
    }
    if (c > threshold && o == l) {
      if (!registerPeak(l, w(l))) {
        platform::MsgBox(kTooManyPeaks);
        return SearchStatus::Stopped;
      }
    }
  }

  // Width and area on the working copy.
  Curve* copy = nullptr;
  std::unique_ptr<Curve> holder = std::make_unique<Curve>();
  copy = holder.get();
  for (long i = 1; i <= n; ++i) (*copy)(i) = work[static_cast<std::size_t>(i)];
  const long limit = 2L * pointCount;
  for (long u = 1; u <= s.PeakCount; ++u) {
    const long p = s.PeakIndex(u);
    const float half = s.PeakHeight(u) * 0.5f;
    const Walk walk = halfHeightWalk(*copy, p, half, limit);
    double xL = s.XX(walk.l) + s.StepSize / 2.0f;
    double xR = s.XX(walk.r) - s.StepSize / 2.0f;
    if (!walk.cutL && walk.l < n) {
      const float rise = w(walk.l + 1) - w(walk.l);
      if (rise > 1.0f) xL = s.XX(walk.l) + (half - w(walk.l)) * s.StepSize / rise;
    }
    if (!walk.cutR && walk.r > 1) {
      const float fall = w(walk.r - 1) - w(walk.r);
      if (fall > 1.0f) xR = s.XX(walk.r) - (half - w(walk.r)) * s.StepSize / fall;
    }
    storeWidth(u, walk, xL, xR);
    s.PeakArea(u) = (w(p) + walk.taken) * 4.0f / 3.0f;
  }

  float largestArea = 0.0f;
  for (long u = 1; u <= s.PeakCount; ++u) {
    topCorrection(source, u);
    if (s.PeakArea(u) > largestArea) largestArea = s.PeakArea(u);
  }

  const float areaThreshold = 0.001f * largestArea;
  const long found = s.PeakCount;
  long kept = 0;
  for (long u = 1; u <= found; ++u) {
    if (s.PeakArea(u) > areaThreshold) {
      ++kept;
      copyEntry(u, kept);
      parabola(source, kept);
    }
  }
  s.PeakCount = static_cast<int16_t>(kept);
  if (kept == 0) {
    platform::MsgBox(kNoPeak);
    return SearchStatus::NoPeak;
  }
  return SearchStatus::Done;
}

SearchStatus PeakSearchZC(const Curve& source, Curve& result, int16_t pointCount,
                          float intensityLimit, float areaLimit) {
  if (!patternSearchable() || !windowFits(pointCount)) return SearchStatus::Failed;
  State& s = S();
  const long n = s.Npts;
  const long m = (pointCount - 1) / 2;
  const long P = pointCount;

  s.PeakCount = 0;
  ++s.PeakGeneration;
  s.YMax = curveMax(source);
  const float threshold = intensityLimit * s.YMax;

  // Zero-sum kernel in the shared kernel workspace.
  auto& k = s.SGCoef;
  if (m == 1) {
    k(1) = -0.5f; k(2) = 1.0f; k(3) = -0.5f;
  } else {
    for (long d = -m; d <= m; ++d)
      k(m + 1 + d) = 1.0f - static_cast<float>(2 * std::labs(d)) / static_cast<float>(m);
    k(m + 1) *= 2.0f;
  }

  // Convolution; the ends use the weights whose points exist, renormalised.
  const bool aliased = &source == &result;
  std::unique_ptr<Curve> srcCopy;
  const Curve* src = &source;
  if (aliased) {
    srcCopy = std::make_unique<Curve>(source);
    src = srcCopy.get();
  }
  // Interior: result(i) = sum over t of src(i - m + t) * k(t + 1), i = m + 1 .. n - m.
  if (n - 2 * m > 0) SlidingSums(src->data(), k.data(), P, result.data() + m, n - 2 * m);
  for (long i = 1; i <= m && i <= n; ++i) {
    float num = 0.0f, den = 0.0f;
    for (long t = m - i + 2; t <= P; ++t) {
      const long q = i - m - 1 + t;
      if (q < 1 || q > n) continue;
      num += k(t) * (*src)(q);
      den += k(t);
    }
    result(i) = den != 0.0f ? -num / den : 0.0f;
  }
  for (long i = std::max(n - m + 1, m + 1); i <= n; ++i) {
    float num = 0.0f, den = 0.0f;
    for (long t = 1; t <= n + m - i + 1 && t <= P; ++t) {
      const long q = i - m - 1 + t;
      if (q < 1 || q > n) continue;
      num += k(t) * (*src)(q);
      den += k(t);
    }
    result(i) = den != 0.0f ? -num / den : 0.0f;
  }

  if (!scanLobes(*src, result, m, threshold, areaLimit * curveMax(result), true))
    return SearchStatus::Stopped;
  for (long u = 1; u <= s.PeakCount; ++u) parabola(result, u);
  if (s.PeakCount == 0) {
    platform::MsgBox(kNoPeak);
    return SearchStatus::NoPeak;
  }
  return SearchStatus::Done;
}

SearchStatus PeakSearch2(const Curve& source, int16_t pointCount, float intensityLimit,
                         float derivLimit) {
  if (!patternSearchable() || !windowFits(pointCount)) return SearchStatus::Failed;
  State& s = S();
  Curve& d = s.YYD;
  std::unique_ptr<Curve> srcCopy;
  const Curve* src = &source;
  if (&source == &d) {
    srcCopy = std::make_unique<Curve>(source);
    src = srcCopy.get();
  }
  if (!SavgolDeriv(*src, d, pointCount, 2, 2)) return SearchStatus::Failed;
  s.YMax = curveMax(*src);
  const float threshold = intensityLimit * s.YMax;
  const float derivThreshold = derivLimit * curveMax(d);

  s.PeakCount = 0;
  ++s.PeakGeneration;
  if (!scanLobes(*src, d, (pointCount - 1) / 2, threshold, derivThreshold, false))
    return SearchStatus::Stopped;
  for (long u = 1; u <= s.PeakCount; ++u) topCorrection(*src, u);
  for (long u = 1; u <= s.PeakCount; ++u) parabola(*src, u);
  if (s.PeakCount == 0) {
    platform::MsgBox(kNoPeak);
    return SearchStatus::NoPeak;
  }
  return SearchStatus::Done;
}

SearchStatus PeakSearch3(const Curve& source, float noiseFactor, float intensityLimit,
                         float areaLimit) {
  if (!patternSearchable()) return SearchStatus::Failed;
  State& s = S();
  const long n = s.Npts;
  if (n < 9) {
    platform::MsgBox("The point count is larger than the number of points of the pattern.");
    return SearchStatus::Failed;
  }
  Curve& y = s.YYS;
  std::unique_ptr<Curve> srcCopy;
  const Curve* src = &source;
  if (&source == &y) {
    srcCopy = std::make_unique<Curve>(source);
    src = srcCopy.get();
  }
  if (!SavgolSmooth(*src, y, 9, 2)) return SearchStatus::Failed;
  ++s.PeakGeneration;

  const float top = curveMax(y);
  double sum = 0.0;
  for (long i = 1; i <= n; ++i) sum += y(i);
  const float mean = static_cast<float>(sum / n);
  double noiseSum = 0.0;
  long noiseCount = 0;
  for (long j = 1; j <= n - 1; ++j) {
    if (y(j) < mean) {
      noiseSum += std::fabs(static_cast<double>(y(j)) - y(j + 1));
      ++noiseCount;
    }
  }
  if (noiseCount == 0) {  // no point below the mean: nothing rises above a noise level
    s.PeakCount = 0;
    return SearchStatus::NoPeak;
  }
  const float noise = static_cast<float>(noiseSum / noiseCount);
  const float fn = noiseFactor * noise;

  long count = 0;
  float largestArea = 0.0f;
  long k = 1;
  while (k <= n - 1) {
    if (!(y(k + 1) - y(k) > 2.0f * fn && y(k + 1) > intensityLimit * top)) {
      ++k;
      continue;
    }
    ++count;
    if (count > kMaxPeaks) {
      platform::MsgBox(kTooManyCandidates);
      s.PeakCount = 0;
      return SearchStatus::Stopped;
    }
    long t = k;
    while (t + 1 < n && y(t + 1) > y(t) - fn) ++t;
    s.PeakIndex(count) = static_cast<int16_t>(t);
    s.PeakPos(count) = s.XX(t);
    s.PeakHeight(count) = y(t);
    long e = t;
    while (e < n && y(e + 1) < y(e) + fn) ++e;
    float area = 0.0f;
    for (long i = k; i <= e; ++i) area += y(i);
    s.PeakArea(count) = area;
    if (area > largestArea) largestArea = area;
    k = e + 1;
  }
  s.PeakCount = static_cast<int16_t>(count);
  for (long u = 1; u <= count; ++u) topCorrection(*src, u);
  CalcFWHM(y, static_cast<int16_t>(count));

  long kept = 0;
  for (long u = 1; u <= count; ++u) {
    if (s.PeakHeight(u) > intensityLimit * top && s.PeakArea(u) > areaLimit * largestArea) {
      ++kept;
      copyEntry(u, kept);
    }
  }
  s.PeakCount = static_cast<int16_t>(kept);
  for (long u = 1; u <= kept; ++u) parabola(*src, u);
  return kept == 0 ? SearchStatus::NoPeak : SearchStatus::Done;
}

}  // namespace kestrel::processing
