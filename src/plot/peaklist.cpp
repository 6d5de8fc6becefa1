// Peak list hand edits: records move whole, so labels and flags stay with their peaks.
#include "plot/peaklist.h"

#include <cmath>

#include "platform/seams.h"
#include "store/state.h"

namespace kestrel {

namespace {

// All seven per-peak fields are copied; a field added to the record must be added here, or the
// shifts in AddPeaks and RemovePeaks would separate it from its peak.
void moveEntry(State& s, long to, long from) {
  s.PeakPos(to) = s.PeakPos(from);
  s.PeakHeight(to) = s.PeakHeight(from);
  s.PeakArea(to) = s.PeakArea(from);
  s.PeakFWHM(to) = s.PeakFWHM(from);
  s.PeakIndex(to) = s.PeakIndex(from);
  s.PeakMatched(to) = s.PeakMatched(from);
  s.PeakLabel(to) = s.PeakLabel(from);
}

// Clamps PeakCount to 0..kMaxPeaks, so a negative or oversized count never indexes outside the
// list.
long countInUse(const State& s) {
  if (s.PeakCount < 0) return 0;
  return s.PeakCount > kMaxPeaks ? kMaxPeaks : s.PeakCount;
}

// Area of a peak inserted at k between two others: the left neighbour's area scaled by the
// height ratio; the right neighbour's when the left one has no height; else 0.
float interpolatedArea(const State& s, long k) {
  const float h = s.PeakHeight(k);
  float area = 0;
  if (s.PeakHeight(k - 1) != 0) {
    // For a left neighbour of height 200 and area 50, a new peak of height 100 gets area 25.
    area = s.PeakArea(k - 1) * h / s.PeakHeight(k - 1);
  } else if (s.PeakHeight(k + 1) != 0) {
    area = s.PeakArea(k + 1) * h / s.PeakHeight(k + 1);
  }
  return std::isfinite(area) ? area : 0.0f;
}

}  // namespace

int NearestPointIndex(float x) {
  const State& s = S();
  const long n = s.Npts < 0 ? 0 : (s.Npts > kMaxPoints ? kMaxPoints : s.Npts);
  int best = 0;
  double bestDistance = 0;
  for (long i = 1; i <= n; ++i) {
    const double d = std::fabs(double(s.XX(i)) - double(x));
    // best == 0 takes the first point; the strict < keeps the lower index when two distances are
    // equal.
    if (best == 0 || d < bestDistance) {
      best = static_cast<int>(i);
      bestDistance = d;
    }
  }
  return best;
}

bool AddPeaks(float x, float height) {
  State& s = S();
  if (!std::isfinite(x)) return false;
  long n = countInUse(s);
  if (n >= kMaxPeaks) {
    platform::MsgBox(kPeakListFull);
    return false;
  }
  long k = 1;
  // The scan stops at the first position not below x, so a peak at an existing position goes in
  // front of that peak.
  if (n == 0 || x < s.PeakPos(1)) {
    k = 1;
  } else if (x > s.PeakPos(n)) {
    k = n + 1;
  } else {
    while (k <= n && s.PeakPos(k) < x) ++k;
  }
  // Shifts from the end downwards so that no record is overwritten before it has moved; slot n+1
  // exists because n < kMaxPeaks.
  for (long i = n + 1; i > k; --i) moveEntry(s, i, i - 1);
  ++n;
  s.PeakPos(k) = x;
  s.PeakHeight(k) = height;
  s.PeakLabel(k) = "*";
  s.PeakMatched(k) = 0;
  s.PeakIndex(k) = static_cast<int16_t>(NearestPointIndex(x));
  // k is compared with the new n: with 3 peaks and k = 2, n becomes 4 and the peak lies between
  // two neighbours.
  if (k != 1 && k != n) {
    s.PeakArea(k) = interpolatedArea(s, k);
    s.PeakFWHM(k) = (s.PeakFWHM(k - 1) + s.PeakFWHM(k + 1)) * 0.5f;
  } else {
    s.PeakArea(k) = 0;
    s.PeakFWHM(k) = 0;
  }
  s.PeakCount = static_cast<int16_t>(n);
  ++s.PeakGeneration;
  return true;
}

bool RemovePeaks(int i) {
  State& s = S();
  const long n = countInUse(s);
  if (i < 1 || i > n) return false;
  // After the shift, old slot n keeps a stale copy, which the lowered count excludes.
  for (long j = i; j < n; ++j) moveEntry(s, j, j + 1);
  s.PeakCount = static_cast<int16_t>(n - 1);
  ++s.PeakGeneration;
  return true;
}

}  // namespace kestrel
