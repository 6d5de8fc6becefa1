// K-alpha2 strips: bar positions in 2theta, the recursive subtractions (Rachinger, Ladell, KELD,
// KELD fast) and the single-line convolution.
#include "processing/kalpha_strips.h"

#include <cmath>
#include <string>
#include <vector>

namespace kestrel::processing {

namespace detail {

Outcome PointCountRefused(long npts, long room) {
  return Refuse("K-alpha2 strip: the pattern has " + std::to_string(npts) +
                " points; the curves hold 0 to " + std::to_string(room) + ".");
}

}  // namespace detail

namespace {

constexpr double kPiLiteral = 3.14159265358979;  // pi of the Rachinger, single-line and KELD strips
const double kPiLadell = 4.0 * std::atan(1.0);

bool StepRefused(float step) { return !(step > 0) || !std::isfinite(step); }
bool RatioRefused(double ratio) { return !(ratio >= 0 && ratio <= 1); }

// Arcsine as arctan(x / sqrt(1 - x^2)), in radians; |x| < 1.
double ArcSine(double x) { return std::atan(x / std::sqrt(1 - x * x)); }

// A position `shift` degrees below the current point, in points: q = shift / step = k + f with
// k = floor(q) and 0 <= f < 1. q is held within +-(npts + 4): every position beyond the pattern
// reads the same values as the clamped one. False when the shift is not a number.
struct PointShift {
  long k = 0;
  double f = 0;
};
bool ShiftInPoints(double shift, double step, long npts, PointShift& out) {
  double q = shift / step;
  if (std::isnan(q)) return false;
  const double bound = static_cast<double>(npts) + 4;
  if (q > bound) q = bound;
  if (q < -bound) q = -bound;
  const double whole = std::floor(q);
  out.k = static_cast<long>(whole);
  out.f = q - whole;
  return true;
}

// A single-precision curve value as stored, negative values set to 0.
float ClippedAtZero(double v) {
  const float stored = static_cast<float>(v);
  return stored < 0 ? 0.0f : stored;
}

void Commit(const std::vector<float>& out, float* destination) {
  for (std::size_t i = 0; i < out.size(); ++i) destination[i] = out[i];
}

// Steps 4 and 5 of the KELD strips: recursive subtraction, bars from the last to the first, of
// the already stripped K-alpha1 intensity at each bar's position (sin theta' = ratio(b) sin theta).
// Near the start a bar takes source(i) * w(b) / (unscaled + 1); for a shift below one step the
// current point is first predicted by linear extrapolation from the two points before it.
void KeldSubtract(const detail::StripArrays& a, const std::vector<double>& ratio,
                  const std::vector<double>& w, double unscaled) {
  const long npts = a.Npts;
  const double step = static_cast<double>(a.StepSize);
  const float* xx = a.XX;
  const float* src = a.source;
  std::vector<float> out(static_cast<std::size_t>(npts), 0.0f);
  float* d = out.data();  // d[i - 1] is destination(i)
  const long count = static_cast<long>(w.size());
  const double startDivisor = unscaled + 1;
  for (long i = 1; i <= npts; ++i) {
    const double s = std::sin(static_cast<double>(xx[i - 1]) * kPiLiteral / 360);
    double sum = 0;
    for (long b = count; b >= 1; --b) {
      const double wb = w[static_cast<std::size_t>(b - 1)];
      const double x = ratio[static_cast<std::size_t>(b - 1)] * s;
      PointShift p;
      const bool placed = std::fabs(x) < 1 &&
                          ShiftInPoints(static_cast<double>(xx[i - 1]) -
                                            ArcSine(x) * 360 / kPiLiteral,
                                        step, npts, p);
      // A position before the pattern, or above the current point (negative angles), has no
      // stripped neighbours: the point's own value estimates its K-alpha1 part.
      if (!placed || i - p.k - 1 < 2 || p.k < 0) {
        sum += static_cast<double>(src[i - 1]) * wb / startDivisor;
        continue;
      }
      if (p.k == 0) {
        d[i - 1] = static_cast<float>(d[i - 2] + (1 - p.f) * (d[i - 2] - d[i - 3]));
      }
      sum += wb * (d[i - p.k - 1] * (1 - p.f) + d[i - p.k - 2] * p.f);
    }
    d[i - 1] = ClippedAtZero(static_cast<double>(src[i - 1]) - sum);
  }
  Commit(out, a.destination);
}

// Bar weights scaled to sum to ratio: w(b) = weight(b) * ratio / W.
Outcome ScaleWeights(const std::vector<double>& weight, double ratio, std::vector<double>& w,
                     double& total) {
  total = 0;
  for (double v : weight) total += v;
  if (total == 0 || total + 1 == 0 || !std::isfinite(total)) {
    return Refuse("K-alpha2 strip: the bar weights sum to " + std::to_string(total) + ".");
  }
  w.resize(weight.size());
  for (std::size_t b = 0; b < weight.size(); ++b) w[b] = weight[b] * ratio / total;
  return {};
}

}  // namespace

namespace detail {

// W. A. Rachinger, "A correction for the alpha1 alpha2 doublet in the measurement of widths of
// X-ray diffraction lines", J. Sci. Instrum. 25 (1948) 254-255; here with the K-alpha2 share
// spread over three sub-lines.
Outcome RachingerStrip(const StripArrays& a, float ratio, int16_t anode) {
  if (anode < 0 || anode >= static_cast<int16_t>(RachingerAnodes.size())) return Refuse(kMsgAnode);
  if (RatioRefused(ratio)) return Refuse(kMsgRatioRange);
  if (StepRefused(a.StepSize)) return Refuse(kMsgStepSize);
  const RachingerAnode& line = RachingerAnodes[static_cast<std::size_t>(anode)];
  const double factor[3] = {(line.lambda1 - 0.00022) / line.lambda2, line.lambda1 / line.lambda2,
                            (line.lambda1 + 0.00022) / line.lambda2};
  const float share[3] = {ratio / 4, ratio / 2, ratio / 4};

  const long npts = a.Npts;
  const float step = a.StepSize;
  const float* xx = a.XX;
  std::vector<float> out(static_cast<std::size_t>(npts), 0.0f);
  float* r = out.data();  // r[i - 1] is result(i)
  for (long i = 1; i <= npts; ++i) {
    r[i - 1] = a.source[i - 1];
    const double s = std::sin(static_cast<double>(xx[i - 1]) * kPiLiteral / 360);
    for (int l = 0; l < 3; ++l) {
      const double x = s * factor[l];  // every factor is below 1
      const double d = static_cast<double>(xx[i - 1]) - ArcSine(x) * 360 / kPiLiteral;
      // t: the whole steps of the shift (a shift of a step or more is positive, so floor).
      PointShift p;
      const bool placed = ShiftInPoints(d, step, npts, p) && static_cast<float>(d) >= step &&
                          p.k >= 0 && i - p.k >= 2;
      if (placed) {
        const double v = r[i - p.k - 1] * (1 - p.f) + r[i - p.k - 2] * p.f;
        r[i - 1] = ClippedAtZero(static_cast<double>(r[i - 1]) - static_cast<double>(share[l]) * v);
      } else {
        r[i - 1] = static_cast<float>(static_cast<double>(r[i - 1]) /
                                      (1 + static_cast<double>(share[l])));
      }
    }
  }
  Commit(out, a.destination);
  return {};
}

// J. Ladell, A. Zagofsky and S. Pearlman, "Cu K-alpha2 elimination algorithm", J. Appl. Cryst.
// 8 (1975) 499-506.
Outcome LadellStrip(const StripArrays& a, int16_t count) {
  const LadellBar* row = LadellRow(count);
  if (!row) return Refuse(kMsgLadellBars);
  if (StepRefused(a.StepSize)) return Refuse(kMsgStepSize);
  const long npts = a.Npts;
  const double step = static_cast<double>(a.StepSize);
  const float* xx = a.XX;
  const float* src = a.source;
  std::vector<float> out(static_cast<std::size_t>(npts), 0.0f);
  float* d = out.data();
  for (long i = 1; i <= npts; ++i) {
    const double theta = static_cast<double>(xx[i - 1]) * (kPiLadell / 180) * 0.5;
    d[i - 1] = src[i - 1];
    for (long j = 0; j < count; ++j) {
      const double x = std::sin(theta) / row[j].ratio;  // |x| < 1: every ratio is above 1
      const double shift = 2 * ((180 / kPiLadell) * theta - ArcSine(x) * 180 / kPiLadell);
      PointShift p;
      const bool placed = ShiftInPoints(shift, step, npts, p);
      double v = src[i - 1];
      // Positions above the current point (negative angles) count as before the pattern.
      if (placed && i - p.k >= 2 && p.k >= 0) {
        v = d[i - p.k - 1] * (1 - p.f) + d[i - p.k - 2] * p.f;
      }
      d[i - 1] = static_cast<float>(static_cast<double>(d[i - 1]) + v * row[j].weight);
    }
    if (d[i - 1] < 0) d[i - 1] = 0;
  }
  Commit(out, a.destination);
  return {};
}

Outcome SingleLineStrip(const StripArrays& a, double ratio) {
  if (StepRefused(a.StepSize)) return Refuse(kMsgStepSize);
  DynArray1<double> offset(kSingleLineBarRoom);
  DynArray1<double> weight(kSingleLineBarRoom);
  int16_t count = 0;
  KernelWork work;
  if (Outcome built = SingleLineKernel(ratio, offset, weight, count, work); !built) return built;

  std::vector<double> barRatio(static_cast<std::size_t>(count));
  for (long j = 1; j <= count; ++j) {
    barRatio[static_cast<std::size_t>(j - 1)] = kKalpha1Line / (kKalpha1Line + offset(j));
  }
  const double* w = weight.data();

  const long npts = a.Npts;
  const double step = static_cast<double>(a.StepSize);
  const float* xx = a.XX;
  const float* src = a.source;
  // P(j): the source, positions beyond the last point valued as the last point.
  auto P = [src, npts](long j) { return static_cast<double>(src[(j > npts ? npts : j) - 1]); };
  std::vector<float> out(static_cast<std::size_t>(npts), 0.0f);
  for (long i = 1; i <= npts; ++i) {
    const double twoTheta = static_cast<double>(xx[i - 1]);
    const double s = std::sin(twoTheta * kPiLiteral / 360);
    double sum = 0;
    for (long j = 1; j <= count; ++j) {
      const double x = barRatio[static_cast<std::size_t>(j - 1)] * s;
      if (!(std::fabs(x) < 1)) continue;  // no position at this angle
      PointShift p;
      if (!ShiftInPoints(twoTheta - ArcSine(x) * 360 / kPiLiteral, step, npts, p)) continue;
      const double wj = w[j - 1];
      if (i - p.k - 1 < 2) {
        sum += wj * P(i);
      } else if (twoTheta <= 60) {
        // Mean of two quadratic forward-difference interpolations at the same position.
        const long n = i - p.k - 1;
        const double t = 1 - p.f;
        const double va = P(n) + t * (P(n + 1) - P(n)) +
                          t * (t - 1) / 2 * (P(n + 2) - 2 * P(n + 1) + P(n));
        const double u = t + 1;
        const double vb = P(n - 1) + u * (P(n) - P(n - 1)) +
                          u * (u - 1) / 2 * (P(n + 1) - 2 * P(n) + P(n - 1));
        sum += wj * va / 2 + wj * vb / 2;
      } else {
        sum += wj * (P(i - p.k) * (1 - p.f) + P(i - p.k - 1) * p.f);
      }
    }
    out[static_cast<std::size_t>(i - 1)] = ClippedAtZero(sum);
  }
  Commit(out, a.destination);
  return {};
}

Outcome KeldStrip(const StripArrays& a, double ratio, int16_t count, int16_t satellite) {
  if (count < 1 || count > kKeldMaxBars) return Refuse(kMsgKeldBars);
  if (RatioRefused(ratio)) return Refuse(kMsgRatioRange);
  if (StepRefused(a.StepSize)) return Refuse(kMsgStepSize);
  DynArray1<double> offset(kKeldBarRoom);
  DynArray1<double> weight(kKeldBarRoom);
  int16_t built = 0;
  KernelWork work;
  if (Outcome done = KeldKernel(satellite, offset, weight, count, built, work); !done) return done;

  std::vector<double> unscaledWeight(static_cast<std::size_t>(built));
  std::vector<double> barRatio(static_cast<std::size_t>(built));
  for (long b = 1; b <= built; ++b) {
    unscaledWeight[static_cast<std::size_t>(b - 1)] = weight(b);
    // Offset about the K-alpha2 line, position referred to the K-alpha1 line.
    barRatio[static_cast<std::size_t>(b - 1)] = kKalpha1Line / (kKalpha2Line + offset(b));
  }
  std::vector<double> w;
  double total = 0;
  if (Outcome scaled = ScaleWeights(unscaledWeight, ratio, w, total); !scaled) return scaled;
  KeldSubtract(a, barRatio, w, total);
  return {};
}

Outcome KeldFastStrip(const StripArrays& a, double ratio, int16_t count) {
  const KeldFastBar* table = KeldFastTable(count);
  if (!table) return Refuse(kMsgKeldFastBars);
  if (RatioRefused(ratio)) return Refuse(kMsgRatioRange);
  if (StepRefused(a.StepSize)) return Refuse(kMsgStepSize);
  std::vector<double> unscaledWeight(static_cast<std::size_t>(count));
  std::vector<double> barRatio(static_cast<std::size_t>(count));
  for (long b = 0; b < count; ++b) {
    unscaledWeight[static_cast<std::size_t>(b)] = table[b].weight;
    barRatio[static_cast<std::size_t>(b)] = table[b].ratio;
  }
  std::vector<double> w;
  double total = 0;
  if (Outcome scaled = ScaleWeights(unscaledWeight, ratio, w, total); !scaled) return scaled;
  KeldSubtract(a, barRatio, w, total);
  return {};
}

}  // namespace detail

}  // namespace kestrel::processing
