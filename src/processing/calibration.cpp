// Instrument calibration from the peak list: line-pair searches for the zero shift and the
// specimen displacement, the line-pair zero shift, and the peak-position corrections.
#include "processing/calibration.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/vbtext.h"

namespace kestrel::processing {

namespace {

const double kPi = 4.0 * std::atan(1.0);
const double kHalfAngle = kPi / 360.0;   // a 2theta in degrees to theta in radians
const double kDegrees2T = 360.0 / kPi;   // a theta in radians to 2theta in degrees
constexpr long kMaxRatio = 32767;        // the order ratio is a 16-bit count

bool FitsSingle(double v) {
  return std::isfinite(v) && std::fabs(v) <= std::numeric_limits<float>::max();
}

// The largest order ratio tried for a ratio of sines or energies already rounded; 1 (no
// ratio) for anything below 2 or not a number.
long RatioLimit(double rounded) {
  if (!(rounded >= 2)) return 1;
  return rounded > kMaxRatio ? kMaxRatio : static_cast<long>(rounded);
}

PairSearch Refused(const char* message) {
  PairSearch r;
  r.message = message;
  return r;
}

// --- the report --------------------------------------------------------------------------

struct ReportLayout {
  const char* header;
  const char* positionMask;
  int positionWidth;
  const char* ratioMask;
  const char* valueMask;
  int valueWidth;
  const char* resultMask;
};

constexpr ReportLayout kZeroShiftLayout{kZeroShiftHeader, "##0.0000", 10, "#0.0", "0.0000", 10, "#0.0000"};
constexpr ReportLayout kZeroShiftELayout{kZeroShiftEHeader, "##0.000000", 12, "#0.0", "0.000000", 14,
                                         "#0.000000"};
constexpr ReportLayout kDisplacementLayout{kDisplacementHeader, "##0.000", 10, "#0", "0.000", 10, "#0.0000"};

std::string Field(double v, const char* mask, int width) {
  return platform::PadLeft(platform::FormatMask(v, mask), width);
}

// --- the densest cluster -----------------------------------------------------------------

// Histogram of the accepted values with bins of kPairBinWidth starting at a multiple of the
// width at or below the smallest of the values and -start; neighbouring bins are summed in
// pairs and the fullest pair (the first on equal counts) gives the result: the mean of its
// members, which alone are listed.
PairSearch Cluster(std::vector<LinePair> accepted, float start, const ReportLayout& layout) {
  if (accepted.empty()) return Refused(kMsgNoLinePair);
  float lo = start;
  float hi = -start;
  for (const LinePair& p : accepted) {
    lo = std::min(lo, p.value);
    hi = std::max(hi, p.value);
  }
  const double w = kPairBinWidth;
  const double spread = std::floor((static_cast<double>(hi) - lo) / w);
  if (!(spread + 2 <= kMaxPairBins)) return Refused(kMsgValueRange);
  const long bins = static_cast<long>(spread) + 2;
  const double base = std::floor(lo / w) * w;

  std::vector<long> binOf(accepted.size());
  std::vector<int32_t> count(static_cast<std::size_t>(bins) + 2, 0);
  for (std::size_t k = 0; k < accepted.size(); ++k) {
    const double b = std::floor((accepted[k].value - base) / w) + 1;
    binOf[k] = static_cast<long>(std::clamp(b, 1.0, static_cast<double>(bins)));
    ++count[static_cast<std::size_t>(binOf[k])];
  }
  long best = 1;
  int32_t fullest = -1;
  for (long b = 1; b <= bins - 1; ++b) {
    const int32_t window = count[static_cast<std::size_t>(b)] + count[static_cast<std::size_t>(b) + 1];
    if (window > fullest) {
      fullest = window;
      best = b;
    }
  }
  if (fullest <= 0) return Refused(kMsgNoLinePair);

  PairSearch r;
  r.found = true;
  r.report = std::string(layout.header) + "\r\n";
  double sum = 0;
  long k = 0;
  for (std::size_t i = 0; i < accepted.size(); ++i) {
    if (binOf[i] != best && binOf[i] != best + 1) continue;
    const LinePair& p = accepted[i];
    ++k;
    r.report += Field(static_cast<double>(k), "##0", 5);
    r.report += Field(p.first, layout.positionMask, layout.positionWidth);
    r.report += Field(p.second, layout.positionMask, layout.positionWidth);
    r.report += Field(p.ratio, layout.ratioMask, 8);
    r.report += Field(p.value, layout.valueMask, layout.valueWidth);
    r.report += "\r\n";
    sum += p.value;
    r.listed.push_back(p);
  }
  r.value = static_cast<float>(sum / static_cast<double>(k));
  r.valueText = platform::FormatMask(r.value, layout.resultMask);
  r.accepted = std::move(accepted);
  return r;
}

// --- the pair searches -------------------------------------------------------------------

enum class AngleValue { ZeroShift, Displacement };

// Pairs of angular lines: first lines up to the 2theta whose sine is half that of the last
// line, ratios t from 2 to sin(thL)/sin(th1) rounded down, second lines from the next one on.
PairSearch AnglePairs(std::span<const float> positions, AngleValue kind, float limit, float radius) {
  const long n = static_cast<long>(positions.size());
  if (n < 2) return Refused(kMsgNoLinePair);
  const float* pos = positions.data();
  std::vector<double> sinT(static_cast<std::size_t>(n));
  std::vector<double> cosT(static_cast<std::size_t>(n));
  for (long i = 0; i < n; ++i) {
    const double theta = pos[i] * kHalfAngle;
    sinT[static_cast<std::size_t>(i)] = std::sin(theta);
    cosT[static_cast<std::size_t>(i)] = std::cos(theta);
  }
  const double sinL = sinT[static_cast<std::size_t>(n - 1)];
  const double e = sinL / 2;
  const float twoThetaMax = static_cast<float>(std::atan(e / std::sqrt(1 - e * e)) * kDegrees2T);

  std::vector<LinePair> accepted;
  for (long i = 0; i < n && pos[i] <= twoThetaMax; ++i) {
    const double si = sinT[static_cast<std::size_t>(i)];
    const double ci = cosT[static_cast<std::size_t>(i)];
    if (si == 0) return Refused(kMsgDivisorZero);
    const long tmax = RatioLimit(std::floor(sinL / si));
    for (long t = 2; t <= tmax; ++t) {
      for (long j = i + 1; j < n; ++j) {
        const double sj = sinT[static_cast<std::size_t>(j)];
        const double cj = cosT[static_cast<std::size_t>(j)];
        double v;
        if (kind == AngleValue::ZeroShift) {
          // The arctangent is taken of the numerator alone; for the small values accepted it
          // equals its argument to well below the listed digits.
          v = std::atan(sj - t * si) * kDegrees2T / (t * ci - cj);
        } else {
          v = radius * (t * si - sj) / (t * ci * ci - cj * cj);
        }
        if (!FitsSingle(v)) continue;
        const float value = static_cast<float>(v);
        if (std::fabs(value) > limit) continue;
        if (accepted.size() >= kMaxLinePairs) return Refused(kMsgTooManyPairs);
        accepted.push_back(LinePair{pos[i], pos[j], static_cast<int16_t>(t), value});
      }
    }
  }
  if (kind == AngleValue::ZeroShift) return Cluster(std::move(accepted), 5.0f, kZeroShiftLayout);
  return Cluster(std::move(accepted), 1.0f, kDisplacementLayout);
}

}  // namespace

PairSearch AutoZeroShift(std::span<const float> positions, float stepSize, float maxShift) {
  const float bound = 2 * stepSize + maxShift;
  // A bound that is not a number would accept every pair.
  if (!std::isfinite(bound)) return Refused(kMsgValueRange);
  return AnglePairs(positions, AngleValue::ZeroShift, bound, 0);
}

PairSearch AutoDisplacement(std::span<const float> positions, float maxDisplacement, float radius) {
  const float bound = maxDisplacement + 0.005f;
  if (!std::isfinite(bound) || !std::isfinite(radius)) return Refused(kMsgValueRange);
  // The displacement is R times a ratio of the lines: at R = 0 every pair would give 0.
  if (radius == 0) return Refused(kMsgDivisorZero);
  return AnglePairs(positions, AngleValue::Displacement, bound, radius);
}

PairSearch AutoZeroShiftE(std::span<const float> positions, float stepSize, float maxShift) {
  const float bound = 2 * stepSize + maxShift;
  if (!std::isfinite(bound)) return Refused(kMsgValueRange);
  const long n = static_cast<long>(positions.size());
  if (n < 2) return Refused(kMsgNoLinePair);
  const float* E = positions.data();
  const double EL = E[n - 1];
  std::vector<LinePair> accepted;
  for (long i = 0; i < n && E[i] < EL; ++i) {
    if (E[i] == 0) return Refused(kMsgDivisorZero);
    const long tmax = RatioLimit(platform::RoundHalfEven(EL / E[i]));
    for (long t = 2; t <= tmax; ++t) {
      for (long j = i + 1; j < n; ++j) {
        const double v = (static_cast<double>(E[j]) - t * static_cast<double>(E[i])) / (t - 1);
        if (!FitsSingle(v)) continue;
        const float value = static_cast<float>(v);
        if (std::fabs(value) > bound) continue;
        if (accepted.size() >= kMaxLinePairs) return Refused(kMsgTooManyPairs);
        accepted.push_back(LinePair{E[i], E[j], static_cast<int16_t>(t), value});
      }
    }
  }
  return Cluster(std::move(accepted), 10.0f, kZeroShiftELayout);
}

// --- the corrections ---------------------------------------------------------------------

ManualShift LinePairZeroShift(double first, double second, double ratio, bool energyDispersive) {
  ManualShift r;
  // K = 1 says that both lines have one spacing: the two positions then fix no shift (in
  // energies the divisor K - 1 is 0; in angles the formula gives a meaningless angle).
  if (ratio == 1) {
    r.ok = false;
    r.message = kMsgDivisorZero;
    return r;
  }
  double shift;
  if (energyDispersive) {
    const double divisor = ratio - 1;
    if (divisor == 0) {
      r.ok = false;
      r.message = kMsgDivisorZero;
      return r;
    }
    shift = (second - ratio * first) / divisor;
  } else {
    const double th1 = first * kHalfAngle;
    const double th2 = second * kHalfAngle;
    const double divisor = ratio * std::cos(th1) - std::cos(th2);
    if (divisor == 0) {
      r.ok = false;
      r.message = kMsgDivisorZero;
      return r;
    }
    shift = std::atan((std::sin(th2) - ratio * std::sin(th1)) / divisor) * kDegrees2T;
  }
  if (!FitsSingle(shift)) {
    r.ok = false;
    r.message = kMsgValueRange;
    return r;
  }
  r.shift = static_cast<float>(shift);
  r.text = platform::FormatMask(r.shift, "0.0000");
  return r;
}

namespace {

Outcome Refusal(const char* message) { return Outcome{false, message}; }

// Stores the new positions when every one of them is a single-precision number.
Outcome Commit(std::span<float> positions, const std::vector<double>& moved) {
  for (double v : moved)
    if (!FitsSingle(v)) return Refusal(kMsgValueRange);
  std::transform(moved.begin(), moved.end(), positions.begin(), [](double v) { return static_cast<float>(v); });
  return Outcome{};
}

}  // namespace

Outcome ShiftPositions(std::span<float> positions, float shift) {
  std::vector<double> moved(positions.begin(), positions.end());
  for (double& v : moved) v = static_cast<float>(v + shift);
  return Commit(positions, moved);
}

Outcome DisplacementCorrect(std::span<float> positions, float displacement, float radius) {
  if (radius == 0) return Refusal(kMsgDivisorZero);
  const double r = displacement * kDegrees2T / radius;
  std::vector<double> moved(positions.begin(), positions.end());
  for (double& v : moved) v = v - std::cos(v * kHalfAngle) * r;
  return Commit(positions, moved);
}

AxialCoefficients AxialDivergenceCoefficients(SollerSlits slits, double rho) {
  AxialCoefficients q;
  switch (slits) {
    case SollerSlits::Two:
      // Logistic fits of the two coefficients over rho.
      q.q1 = 1.59819904 + (-0.13402023 - 1.59819904) / (1 + std::exp((rho - 1.41423414) / 0.54972841));
      q.q2 = 0.64203575 + (-0.01684128 - 0.64203575) / (1 + std::exp((rho - 1.90715455) / 0.40949149));
      if (rho < 0.5) q.q2 = 0;
      break;
    case SollerSlits::One:
      if (rho <= 0.5) {
        q.q1 = 1;
        q.q2 = 0;
      } else if (rho < 2) {
        q.q1 = (1 - rho / 3 + 3 * rho * rho / 8 - rho * rho * rho / 10) / (1 - rho / 6);
        q.q2 = (rho * rho / 4 - 3 * rho * rho * rho / 40) / (1 - rho / 6);
      } else {
        q.q1 = (2 - 29 / (15 * rho)) / (1 - 2 / (3 * rho));
        q.q2 = (1 - 6 / (5 * rho)) / (1 - 2 / (3 * rho));
      }
      break;
    case SollerSlits::None:
      q.q1 = 2;
      q.q2 = 1;
      break;
  }
  return q;
}

// The aberrations of the Bragg-Brentano diffractometer as collected by Wilson, A. J. C. (1963),
// Mathematical Theory of X-ray Powder Diffractometry, Philips Technical Library, Eindhoven;
// the axial coefficients without and with one set of Soller slits after Pike, E. R. (1957),
// J. Sci. Instrum. 34, 355.
Outcome AberrationCorrect(std::span<float> positions, const AberrationSettings& a) {
  const double degPerRad = 180.0 / kPi;
  const double radPerDeg = kPi / 180.0;
  const double R = a.radius;
  const double h = a.focalHeight / 2;
  if (R == 0 || h == 0) return Refusal(kMsgDivisorZero);
  const double aperture = a.sollerAperture * radPerDeg;
  const double eps = a.equatorial * radPerDeg;
  const float mu = a.absorption;
  const float thick = a.thickness / 10;  // cm
  const float g = 2 * mu * thick;
  const float P = static_cast<float>(2 * mu * (R / 10));
  const float D = static_cast<float>(2 * a.displacement * degPerRad / R);
  if (a.transparency && (g == 0 || P == 0)) return Refusal(kMsgDivisorZero);
  if (a.axial || a.flat || a.transparency) {
    for (float p : positions)
      if (p == 0) return Refusal(kMsgDivisorZero);
  }

  const double rho = aperture * R / h;
  const double A = (h / R) * (h / R) * degPerRad / 3;
  const double F = eps * eps * degPerRad / 6;
  const AxialCoefficients q = AxialDivergenceCoefficients(a.slits, rho);

  // Each step stores its positions in single precision, as the next step reads them.
  std::vector<double> moved(positions.begin(), positions.end());
  auto store = [](double v) { return FitsSingle(v) ? static_cast<double>(static_cast<float>(v)) : v; };
  if (a.axial) {
    for (double& v : moved) {
      const double x = static_cast<float>(v * radPerDeg);
      v = store(v + A * (q.q1 / std::tan(x) + q.q2 / std::sin(x)));
    }
  }
  if (a.flat) {
    for (double& v : moved) v = store(v + F / std::tan(v * kHalfAngle));
  }
  if (a.transparency) {
    for (double& v : moved) {
      const double theta = v * kHalfAngle;
      const float u = static_cast<float>(g / std::sin(theta));
      v = store(v + (1 - u / (std::exp(static_cast<double>(u)) - 1)) * degPerRad * std::sin(2 * theta) / P);
    }
  }
  if (a.displaced) {
    for (double& v : moved) v = store(v + D * std::cos(v * kHalfAngle));
  }
  return Commit(positions, moved);
}

}  // namespace kestrel::processing
