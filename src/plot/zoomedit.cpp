// Hand work in a zoom plot: positions back into data, picked peaks, background points and the
// spline background.
#include "plot/zoomedit.h"

#include <QColor>
#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/vbtext.h"
#include "plot/peaklist.h"
#include "store/plottags.h"

namespace kestrel {

namespace {

bool Finite(double v) { return std::isfinite(v); }

// A transform whose inverse can be taken: non-zero finite scales, a first point in the pattern.
bool Usable(const ZoomTransform& t) {
  if (!(t.XScale != 0) || !(t.YScale != 0) || !Finite(t.XScale) || !Finite(t.YScale) || !Finite(t.YBase))
    return false;
  if (t.byIndex) return t.First >= 1;
  return t.First >= 1 && t.First <= kMaxPoints && t.First <= S().Npts;
}

}  // namespace

ZoomTransform StoredZoomTransform(bool byIndex) {
  const State& s = S();
  return ZoomTransform{s.ZoomXScale, s.ZoomYScale, s.ZoomYBase, s.ZoomFirst, byIndex};
}

std::optional<QPointF> ZoomToData(const ZoomTransform& t, double X, double Y) {
  if (!Usable(t)) return std::nullopt;
  const double origin = t.byIndex ? double(t.First) : double(S().XX(t.First));
  const double x = X / t.XScale + origin, y = Y / t.YScale + t.YBase;
  if (!Finite(x) || !Finite(y)) return std::nullopt;
  return QPointF(x, y);
}

// --- peaks picked by hand ---

PickResult PickAt(const ZoomTransform& t, double X, double Y, const std::vector<PickedPeak>* removable) {
  PickResult r;
  if (!Usable(t) || t.byIndex) return r;
  State& s = S();
  const double x0 = s.XX(t.First);
  const float xc = static_cast<float>(X / t.XScale + x0);
  const float yc = static_cast<float>(Y / t.YScale + t.YBase);
  if (!Finite(xc) || !Finite(yc)) return r;
  const float tolerance = 4 * s.StepSize;
  // An entry that moves down into the place just examined is examined too.
  long i = 1;
  const auto mayRemove = [&](long k) {
    if (!removable) return true;
    return std::any_of(removable->begin(), removable->end(),
                       [&](const PickedPeak& p) { return p.pos == s.PeakPos(k) && p.height == s.PeakHeight(k); });
  };
  while (i <= s.PeakCount && i <= kMaxPeaks) {
    if (std::fabs(xc - s.PeakPos(i)) < tolerance && mayRemove(i)) {
      r.removed.emplace_back((double(s.PeakPos(i)) - x0) * t.XScale,
                             (double(s.PeakHeight(i)) - t.YBase) * t.YScale);
      r.removedPeaks.push_back({s.PeakPos(i), s.PeakHeight(i)});
      RemovePeaks(static_cast<int>(i));
    } else {
      ++i;
    }
  }
  if (r.removed.empty()) {
    r.added = AddPeaks(xc, yc);
    r.addedPeak = {xc, yc};
  }
  return r;
}

void DrawPickTicks(platform::Canvas& target, const PickResult& r, double X, double Y) {
  target.SetDrawMode(platform::DrawMode::CopyPen);
  if (!r.removed.empty()) {
    target.SetForeColor(target.BackColor());
    target.SetDrawWidth(2);
    for (const QPointF& p : r.removed) target.Line(p.x(), p.y() + 200, p.x(), p.y() + 400);
  }
  if (r.added) {
    target.SetForeColor(QColor(0, 0, 0));
    target.SetDrawWidth(1);
    target.Line(X, Y + 200, X, Y + 400);
  }
}

namespace {

// Takes one peak equal to the list's entry (pos, height) out of the peaks; false when none is.
bool TakeOut(std::vector<PickedPeak>& peaks, float pos, float height) {
  const auto it = std::find_if(peaks.begin(), peaks.end(),
                               [&](const PickedPeak& p) { return p.pos == pos && p.height == height; });
  if (it == peaks.end()) return false;
  peaks.erase(it);
  return true;
}

}  // namespace

void RestartHandPicks() {
  State& s = S();
  s.HandPicks.clear();
  s.HandPicksGeneration = s.PeakGeneration;
}

std::vector<PickedPeak> HandPicks() {
  const State& s = S();
  if (s.PeakGeneration != s.HandPicksGeneration) return {};  // the list was written since
  return s.HandPicks;
}

PickResult PickByHand(const ZoomTransform& t, double X, double Y) {
  State& s = S();
  std::vector<PickedPeak> picks = HandPicks();
  // An out-of-date list shows only the peaks picked by hand; a click acts on what it shows.
  const PickResult r = PickAt(t, X, Y, s.PeaksValid ? nullptr : &picks);
  // A click removes every peak near it that it may, hand-picked or not; the record keeps what
  // the list keeps.
  for (const PickedPeak& p : r.removedPeaks) TakeOut(picks, p.pos, p.height);
  if (r.added) picks.push_back(r.addedPeak);
  s.HandPicks = std::move(picks);
  s.HandPicksGeneration = s.PeakGeneration;
  return r;
}

void KeepOnlyHandPicks() {
  const std::vector<PickedPeak> kept = HandPicks();
  std::vector<PickedPeak> left = kept;
  State& s = S();
  for (long i = std::min<long>(s.PeakCount, kMaxPeaks); i >= 1; --i) {
    if (TakeOut(left, s.PeakPos(i), s.PeakHeight(i))) {
      s.PeakLabel(i) = "*";
      s.PeakMatched(i) = 0;
    } else {
      RemovePeaks(static_cast<int>(i));
    }
  }
  ++s.PeakGeneration;  // the labels of a peak match are gone
  s.HandPicks = kept;
  s.HandPicksGeneration = s.PeakGeneration;
}

void DrawPickedPeaks(platform::Canvas& target, const ZoomTransform& t, const std::vector<PickedPeak>& peaks) {
  if (!Usable(t) || t.byIndex) return;
  const State& s = S();
  const double x0 = s.XX(t.First);
  target.SetDrawMode(platform::DrawMode::CopyPen);
  target.SetForeColor(QColor(0, 0, 0));
  target.SetDrawWidth(1);
  for (const PickedPeak& p : peaks) {
    const double px = (double(p.pos) - x0) * t.XScale;
    const double py = (double(p.height) - t.YBase) * t.YScale;
    // Only ticks that lie in the 10000 x 10000 box (which also leaves out NaN).
    if (!(px >= 0 && px <= 10000 && py + 400 >= 0 && py + 200 <= 10000)) continue;
    target.Line(px, py + 200, px, py + 400);
  }
}

// --- background points ---

BackgroundPoints::AddResult BackgroundPoints::Add(double X, double Y) {
  const float x = static_cast<float>(X / 10), y = static_cast<float>(Y);
  if (!Finite(x) || !Finite(y)) return AddResult::NotRightOfLast;
  if (count_ > 0 && !(static_cast<float>(X) > x_(count_) * 10)) return AddResult::NotRightOfLast;
  // Equal tenths would give the spline two points at one x.
  if (count_ > 0 && !(x > x_(count_))) return AddResult::NotRightOfLast;
  if (count_ >= kMaxPoints) return AddResult::Full;
  ++count_;
  x_(count_) = x;
  y_(count_) = y;
  return AddResult::Added;
}

bool BackgroundPoints::DropLast() {
  if (count_ == 0) return false;
  --count_;
  return true;
}

bool BackgroundPoints::Fit() {
  if (count_ < 3) {
    spline_.Clear();
    return false;
  }
  return spline_.SplineCalculate(x_.data(), y_.data(), count_);
}

void DrawBackgroundLine(platform::Canvas& target, BackgroundPoints& points) {
  target.SetDrawMode(platform::DrawMode::CopyPen);
  const int32_t n = points.Count();
  if (n < 2) return;
  target.SetForeColor(QColor(0, 0, 0));
  target.Line(points.X(1) * 10.0, points.Y(1), points.X(2) * 10.0, points.Y(2));
  if (n < 3 || !points.Fit()) return;
  const platform::Spline& spline = points.Curve();
  float x0 = points.X(1);
  float y0 = spline.SplineEvaluate(x0);
  const float end = points.X(n) - 1;
  for (float x = x0 + 1; x <= end; x = x0 + 1) {
    const float y = spline.SplineEvaluate(x);
    target.Line(x0 * 10.0, y0, x * 10.0, y);
    x0 = x;
    y0 = y;
  }
}

// --- the spline background ---

BackgroundStatus BackgrndCal(std::string_view tag, BackgroundPoints& points, const ZoomTransform& t) {
  Curve* source = IntensityCurve(tag);
  if (!source) return BackgroundStatus::WrongTag;
  if (points.Count() < 3) return BackgroundStatus::TooFewPoints;
  State& s = S();
  const long npts = s.Npts;
  if (!Usable(t) || t.byIndex || npts < 1 || npts > kMaxPoints || !(s.StepSize > 0))
    return BackgroundStatus::NoZoom;
  if (!points.Fit()) return BackgroundStatus::TooFewPoints;
  const platform::Spline& spline = points.Curve();

  // The data points under the first and the last background point.
  auto pointUnder = [&](float bgX) {
    return platform::RoundHalfEven(double(bgX) * 10 / t.XScale / s.StepSize + t.First);
  };
  double lo = pointUnder(points.X(1)), hi = pointUnder(points.X(points.Count()));
  if (!(lo >= t.First)) lo = t.First;
  if (lo > npts) lo = double(npts + 1);
  if (!(hi <= npts)) hi = double(npts);
  if (hi < 0) hi = 0;
  const long i1 = static_cast<long>(lo), i2 = static_cast<long>(hi);

  const double x0 = s.XX(t.First);
  for (long j = 1; j <= npts; ++j) s.YYB(j) = 0;
  for (long j = i1; j <= i2; ++j) {
    const float xs = static_cast<float>((double(s.XX(j)) - x0) * t.XScale / 10);
    const float ys = spline.SplineEvaluate(xs);
    s.YYB(j) = ys * (1 / t.YScale) + t.YBase;
  }
  for (long j = 1; j <= npts; ++j) s.YYC(j) = (*source)(j) - s.YYB(j);
  s.BackRemovedExists = true;
  return BackgroundStatus::Done;
}

}  // namespace kestrel
