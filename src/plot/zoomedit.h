// Hand work in a zoom plot: turning picture positions back into data, picking and dropping
// peaks by a click, the background points with their spline, and the spline background
// subtracted from the curve on show.
#pragma once

#include <QPointF>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/array1.h"
#include "platform/canvas.h"
#include "platform/spline.h"
#include "store/state.h"

namespace kestrel {

// The zoom transform of the last zoom plot, and whether its x axis counts point indices (after
// the Fourier zoom) rather than x values.
struct ZoomTransform {
  float XScale = 0, YScale = 0, YBase = 0;
  int16_t First = 0;
  bool byIndex = false;
};
ZoomTransform StoredZoomTransform(bool byIndex);

// The data point under a picture position: x = X / XScale + XX(First) (+ First after the
// Fourier zoom), y = Y / YScale + YBase. nullopt without a usable transform (a scale of 0, a
// first point outside the pattern) or for a result that is not finite.
std::optional<QPointF> ZoomToData(const ZoomTransform& t, double X, double Y);

// --- peaks picked by hand ---

// What one click of the peak task did.
struct PickResult {
  std::vector<QPointF> removed;         // bases (px, py) of the ticks of the peaks removed
  std::vector<PickedPeak> removedPeaks;  // those peaks as the list held them
  bool added = false;                    // a peak was added at the click
  PickedPeak addedPeak;                  // and as the list holds it
};

// Every peak closer than 4 * StepSize to the click's x is removed through RemovePeaks (with
// `removable`, only those equal to one of its peaks); when none was, a peak is added through
// AddPeaks at the click's x with the intensity at the click's height. A full list refuses with
// its message and nothing is added. Nothing happens without a usable transform.
PickResult PickAt(const ZoomTransform& t, double X, double Y,
                  const std::vector<PickedPeak>* removable = nullptr);

// Paints the removed peaks' ticks over in the target's background colour (line width 2) and
// draws the added one in black (line width 1) at the click (X, Y).
void DrawPickTicks(platform::Canvas& target, const PickResult& r, double X, double Y);

// The record of the peaks picked by hand (the store's HandPicks), kept for the whole run: it
// starts again when a zoom window empties the peak list, and ends when anything but a click
// writes the list (a search, an import, a correction; a peak match writes only labels). While
// the list is not valid (a processing step changed the curve it belongs to), the recorded peaks
// are the only ones of the list that a zoom window shows, removes by a click or keeps.

// The list was emptied by a zoom window: none of its peaks was picked by hand.
void RestartHandPicks();
// One click of the peak task (PickAt), recorded. While the list is not valid, a click removes
// only recorded peaks near it, the ones the window shows, and otherwise adds a peak.
PickResult PickByHand(const ZoomTransform& t, double X, double Y);
// The recorded peaks, all in the list; none once anything else has written the list.
std::vector<PickedPeak> HandPicks();
// The list keeps only the recorded peaks, unlabelled and unmatched, as they were picked.
void KeepOnlyHandPicks();

// Draws the tick of each of the peaks inside the zoom box as a click of the peak task draws it
// (black, line width 1, from 200 to 400 plot units above the peak): the marks of the peaks
// picked by hand, which the zoom plot leaves out while the peak list is not valid. Nothing
// without a usable transform or after the Fourier zoom (no peaks are picked there).
void DrawPickedPeaks(platform::Canvas& target, const ZoomTransform& t, const std::vector<PickedPeak>& peaks);

// --- background points ---

// The background points of the zoom window in the order set, strictly increasing in x, and the
// spline through them. x is kept as the picture x divided by 10, y as the picture y.
class BackgroundPoints {
 public:
  static constexpr int32_t kMaxPoints = 1000;
  enum class AddResult { Added, NotRightOfLast, Full };

  // Appends (X / 10, Y) for a picture position strictly to the right of the last point.
  AddResult Add(double X, double Y);
  // Drops the last point; false when there is none.
  bool DropLast();
  void Clear() { count_ = 0; spline_.Clear(); }

  int32_t Count() const { return count_; }
  float X(int32_t i) const { return x_(i); }  // BgPointX, 1..Count
  float Y(int32_t i) const { return y_(i); }  // BgPointY

  // Fits the spline through the current points; false (and no fit) below three points.
  bool Fit();
  const platform::Spline& Curve() const { return spline_; }

 private:
  Array1<float, kMaxPoints> x_, y_;
  int32_t count_ = 0;
  platform::Spline spline_;
};

// Draws the points' line in black with the target's line width: the straight segment from the
// first to the second point and, from three points on, the spline through all of them from the
// first point in steps of 10 picture units to at most one step short of the last. Refits.
void DrawBackgroundLine(platform::Canvas& target, BackgroundPoints& points);

// --- the spline background ---

inline constexpr const char* kBackgroundNotAvailable = "Background remove not available for current plot.";
inline constexpr const char* kTooFewBackgroundPoints = "Set at least three background points!";

// What the background subtraction did.
enum class BackgroundStatus { Done, WrongTag, TooFewPoints, NoZoom };

// The spline background of the points under the plot tag: refuses a tag that shows no count
// curve alone (the source is IntensityCurve of the tag) and fewer
// than three points before anything is written, and so does a zoom transform that turns no
// picture position into a data point (NoZoom: nothing zoomed yet). Otherwise YYB becomes 0 outside and the spline
// (turned back into intensities) inside the points' range of data points, clamped to
// ZoomFirst..Npts; YYC = source - YYB over 1..Npts, negative values kept; BackRemovedExists is
// set. Nothing is drawn.
BackgroundStatus BackgrndCal(std::string_view tag, BackgroundPoints& points, const ZoomTransform& t);

}  // namespace kestrel
