// Zoom plots: which plot a tag gets, how the rectangle is clamped into the pattern and turned
// into the first and last point drawn, the labels and styling, the peak marks, and the
// rectangles no zoom draws.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/canvas_recording.h"
#include "platform/vbtext.h"
#include "plot/apifont.h"
#include "plot/zoomplot.h"
#include "support/scripted_seams.h"
#include "store/state.h"

namespace kp = kestrel::platform;
using kestrel::S;
using kestrel::ZoomKind;
using kestrel::ZoomRect;

namespace {

// The colours sort recorded calls by role. On screen the curve is red and the frame, peak ticks
// and second or imaginary curve are blue. In print both the curve and the frame are black.
const QColor kRed(255, 0, 0), kBlue(0, 0, 255), kBlack(0, 0, 0);

// A scan 20..59.98 degrees in steps of 0.02 (2000 points), and the transform of a main plot that
// puts 20 degrees at X = 0 and 60 at X = 10000 with 1 plot unit per count.
void MakeScan(long n = 2000) {
  // Npts is 16-bit, so the 15000-point case still fits. Points are 1-based: point i sits at x = 20
  // + 0.02 (i - 1), so point 1 is 20 and point 2000 is 59.98.
  S().Npts = static_cast<int16_t>(n);
  S().StepSize = 0.02f;
  for (long i = 1; i <= n; ++i) {
    S().XX(i) = static_cast<float>(20.0 + 0.02 * double(i - 1));
    S().Yint(i) = static_cast<float>(100 + i % 50);
    S().YYS(i) = static_cast<float>(90 + i % 40);
    // A constant background of 50; the TB overlay test reads this level back from the dotted line.
    S().YYB(i) = 50;
    // The values run from -10 to 10, giving the signed-axis cases a curve that crosses zero.
    S().YYD(i) = static_cast<float>((i % 21) - 10);
  }
  S().YMax = 1000;
  // Together with the offset this gives X = 250 x - 5000, so 20 maps to 0 and 60 to 10000, which
  // is what PlotX computes.
  S().PlotXScale = 250;
  S().PlotXOffset = 5000;
  S().PlotYScale = 1;
  S().PlotYOffset = 0;
}

// X of a data x on that main plot.
float PlotX(double x) { return static_cast<float>(x * 250 - 5000); }

// Line calls in one colour, in order.
std::vector<kp::RecordedCall> LinesIn(const kp::RecordingCanvas& c, const QColor& colour) {
  std::vector<kp::RecordedCall> out;
  // Order of recording is kept, so front() and back() are the first and last segments drawn in
  // that colour.
  for (const auto& call : c.CallsOf(kp::CanvasOp::Line))
    if (call.fore == colour) out.push_back(call);
  return out;
}

// Matches on one coordinate only: x1 when byX is true, y1 otherwise. The comparison is exact, so
// callers pass the coordinate the plot uses, e.g. -250 for the x-label row or -1000 for the screen
// y-label column.
std::vector<std::string> TextsAt(const kp::RecordingCanvas& c, double x, double y, bool byX) {
  std::vector<std::string> out;
  for (const auto& t : c.CallsOf(kp::CanvasOp::Text))
    if (byX ? t.op.x1 == x : t.op.y1 == y) out.push_back(t.op.text.toStdString());
  return out;
}

// Every test starts from reset state, a created plot font and the 2000-point scan. TearDown resets
// again so that zoom fields and flags do not carry into the next test.
class ZoomPlotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kestrel::ResetState();
    kestrel::CreatePlotFont();
    MakeScan();
  }
  void TearDown() override { kestrel::ResetState(); }
  kestrel::testing::ScriptedSeams seams_;
};

// Pointers are compared by identity with members of S(), so a zoom must name the state's own
// curves rather than copies.
TEST_F(ZoomPlotTest, TheTagAndTheFlagsChooseOneZoomForEveryCaller) {
  struct Case {
    const char* tag;
    bool single, deriv, fourier;
    ZoomKind kind;
    const kestrel::Curve* first;
    const kestrel::Curve* second;
  };
  auto& s = S();
  // Yint zooms whether or not single is set, while the other single-curve tags need single. YYD
  // zooms with single or deriv, and YYF needs the fourier flag whatever the others are. Overlay
  // tags give Pair only when single is false. Tags are case-sensitive, and the empty tag gives
  // Nothing.
  const Case cases[] = {
      {"Yint", false, false, false, ZoomKind::Single, &s.Yint, nullptr},  // right after an import
      {"Yint", true, false, false, ZoomKind::Single, &s.Yint, nullptr},
      {"YYS", true, false, false, ZoomKind::Single, &s.YYS, nullptr},
      {"YYR", true, false, false, ZoomKind::Single, &s.YYR, nullptr},
      {"YYC", true, false, false, ZoomKind::Single, &s.YYC, nullptr},
      {"YYK", true, false, false, ZoomKind::Single, &s.YYK, nullptr},
      {"YYS", false, false, false, ZoomKind::Nothing, nullptr, nullptr},
      {"YYD", false, true, false, ZoomKind::Single, &s.YYD, nullptr},
      {"YYD", true, false, false, ZoomKind::Single, &s.YYD, nullptr},
      {"YYD", false, false, false, ZoomKind::Nothing, nullptr, nullptr},
      {"YYF", false, false, true, ZoomKind::Fourier, nullptr, nullptr},
      {"YYF", true, true, true, ZoomKind::Fourier, nullptr, nullptr},
      {"YYF", true, false, false, ZoomKind::Nothing, nullptr, nullptr},
      {"TS", false, false, false, ZoomKind::Pair, &s.Yint, &s.YYS},
      {"AS", false, false, false, ZoomKind::Pair, &s.YYA, &s.YYS},
      {"CK", false, false, false, ZoomKind::Pair, &s.YYC, &s.YYK},
      {"TB", false, false, false, ZoomKind::Pair, &s.Yint, &s.YYB},  // background overlays
      {"SB", false, false, false, ZoomKind::Pair, &s.YYS, &s.YYB},
      {"RB", false, false, false, ZoomKind::Pair, &s.YYR, &s.YYB},
      {"KB", false, false, false, ZoomKind::Pair, &s.YYK, &s.YYB},
      {"AB", false, false, false, ZoomKind::Pair, &s.YYA, &s.YYB},
      {"TD", false, true, false, ZoomKind::Nothing, nullptr, nullptr},  // no overlay
      {"TS", true, false, false, ZoomKind::Nothing, nullptr, nullptr},
      {"TT", false, false, false, ZoomKind::Nothing, nullptr, nullptr},
      {"BT", false, false, false, ZoomKind::Nothing, nullptr, nullptr},
      {"DS", false, false, false, ZoomKind::Nothing, nullptr, nullptr},
      {"ts", false, false, false, ZoomKind::Nothing, nullptr, nullptr},
      {"yint", true, false, false, ZoomKind::Nothing, nullptr, nullptr},
      {"", false, false, false, ZoomKind::Nothing, nullptr, nullptr},
      {"", true, true, true, ZoomKind::Nothing, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    const auto got = kestrel::ChooseZoom(c.tag, c.single, c.deriv, c.fourier);
    // The flags print as 0 or 1, so a failure names its row.
    const std::string name = std::string("tag \"") + c.tag + "\" single " + std::to_string(c.single) +
                             " deriv " + std::to_string(c.deriv) + " fourier " + std::to_string(c.fourier);
    EXPECT_EQ(got.kind, c.kind) << name;
    EXPECT_EQ(got.first, c.first) << name;
    EXPECT_EQ(got.second, c.second) << name;
  }
}

// The rectangle in main-plot units becomes a data range clamped into the pattern; ZoomFirst and
// the last point drawn are the points nearest to its ends (the last one a step inside).
TEST_F(ZoomPlotTest, PatternZoomsClampTheRangeAndDrawOnlyPointsOfThePattern) {
  struct Case {
    const char* name;
    long npts;
    double xa, xb;  // data x of the rectangle's left and right edges
    int first, last;
    double firstX;  // x at the left edge after the clamp
  };
  // Inside: 30 gives index (30 - 20) / 0.02 + 1 = 501, and 40 gives 1001, so the last point is
  // 1000, one step inside. A right edge beyond the pattern clamps to 59.98, index 2000, so the
  // last is 1999. With 15000 points the last x is 319.98 and the last point drawn is 14999.
  const Case cases[] = {
      {"inside", 2000, 30.0, 40.0, 501, 1000, 30.0},
      {"left edge before the first point", 2000, 10.0, 25.0, 1, 250, 20.0},
      {"right edge beyond the last point", 2000, 50.0, 75.0, 1501, 1999, 50.0},
      {"both edges beyond the pattern", 2000, -5.0, 90.0, 1, 1999, 20.0},
      {"full arrays, edges far beyond", 15000, 10.0, 900.0, 1, 14999, 20.0},
  };
  for (const Case& c : cases) {
    // Rebuilt per case because the cases change Npts.
    MakeScan(c.npts);
    for (bool pair : {false, true}) {
      kp::RecordingCanvas canvas(700, 440);
      const ZoomRect r{PlotX(c.xa), 0, PlotX(c.xb), 800};
      const bool drawn = pair ? kestrel::ZoomPlot2(canvas, S().Yint, S().YYS, r)
                              : kestrel::ZoomPlot(canvas, S().Yint, r);
      const std::string name = std::string(c.name) + (pair ? " (two curves)" : " (one curve)");
      ASSERT_TRUE(drawn) << name;
      EXPECT_EQ(S().ZoomFirst, c.first) << name;
      // The right edge is clamped to the last x before the scale is taken. Inside, ZoomXScale =
      // 10000 / (40 - 30) = 1000 units per degree.
      const double lastX = std::fmin(c.xb, S().XX(c.npts));
      EXPECT_NEAR(S().ZoomXScale, 10000 / (lastX - c.firstX), 1e-3) << name;
      // One line to each point first..last; two curves stop below Npts.
      const long expectedLast = pair ? std::min<long>(c.last, c.npts - 1) : c.last;
      const auto red = LinesIn(canvas, kRed);
      // There is one red segment per point, e.g. 1000 - 501 + 1 = 500 for the inside case.
      ASSERT_EQ(static_cast<long>(red.size()), expectedLast - c.first + 1) << name;
      EXPECT_EQ(red.front().op.x1, 0) << name;
      // The last segment ends at (XX(last) - XX(first)) * ZoomXScale, e.g. (39.98 - 30) * 1000 =
      // 9980.
      EXPECT_NEAR(red.back().op.x2, (S().XX(expectedLast) - S().XX(c.first)) * S().ZoomXScale, 1e-2) << name;
      // The x labels start at XX(ZoomFirst).
      EXPECT_EQ(TextsAt(canvas, 0, -250, false).front(),
                kp::FormatMask(S().XX(c.first), "##0.00")) << name;
    }
  }
}

TEST_F(ZoomPlotTest, YRangeOfOneCurveTwoCurvesAndTheSignedAxis) {
  struct Case {
    const char* name;
    bool pair, signedAxis;
    float y1, y2;
    float base, top;
  };
  // One curve clamps its top to 1.1 YMax = 1100, giving a scale of 10000 / (1100 - 100) = 10. Two
  // curves clamp to YMax. The signed axis subtracts 5000, so 4970..5020 becomes -30..20 with a
  // scale of 200.
  const Case cases[] = {
      {"one curve, top above YMax: 1.1 YMax", false, false, 100, 5000, 100, 1100},
      {"two curves, top above YMax: YMax", true, false, 100, 5000, 100, 1000},
      {"negative bottom becomes 0", false, false, -300, 600, 0, 600},
      {"two curves, negative bottom becomes 0", true, false, -300, 600, 0, 600},
      {"signed axis keeps negative values about 5000", false, true, 4970, 5020, -30, 20},
      {"two curves ignore the signed axis", true, true, 100, 600, 100, 600},
  };
  for (const Case& c : cases) {
    // SignedAxis is set on every row because it persists in state between rows.
    S().SignedAxis = c.signedAxis;
    kp::RecordingCanvas canvas(700, 440);
    const ZoomRect r{PlotX(30), c.y1, PlotX(40), c.y2};
    ASSERT_TRUE(c.pair ? kestrel::ZoomPlot2(canvas, S().Yint, S().YYS, r)
                       : kestrel::ZoomPlot(canvas, S().Yint, r))
        << c.name;
    EXPECT_FLOAT_EQ(S().ZoomYBase, c.base) << c.name;
    EXPECT_NEAR(S().ZoomYScale, 10000.0 / (c.top - c.base), 1e-6) << c.name;
  }
}

// y labels are six values from ZoomYBase in fifths of the span, in integer parts rounded down
// and right-aligned in six characters: -30 + 10 k for the signed case, -2.5 gives -3.
TEST_F(ZoomPlotTest, YLabelsRoundDownAndShowTheMinusSign) {
  S().SignedAxis = true;
  kp::RecordingCanvas canvas(700, 440);
  // The signed axis turns 4997.5..5022.5 into -2.5..22.5. The span of 25 gives steps of 5, so the
  // values are -2.5, 2.5, 7.5 and so on, which round down to the expected labels.
  ASSERT_TRUE(kestrel::ZoomPlot(canvas, S().YYD, ZoomRect{PlotX(30), 4997.5f, PlotX(40), 5022.5f}));
  const std::vector<std::string> want = {"    -3", "     2", "     7", "    12", "    17", "    22"};
  EXPECT_EQ(TextsAt(canvas, -1000, 0, true), want);
}

TEST_F(ZoomPlotTest, HiddenTargetGetsThePrintStyling) {
  struct Case {
    const char* name;
    bool visible;
    QColor frame, curve;
    int frameWidth;
    double yLabelX;
  };
  const Case cases[] = {
      {"screen", true, kBlue, kRed, 1, -1000},
      {"print", false, kBlack, kBlack, 4, -1100},
  };
  for (const Case& c : cases) {
    // The third argument hides the target, and the hidden case expects print styling. Both cases
    // use the same size, so only visibility differs.
    kp::RecordingCanvas canvas(2557, 1860, c.visible);
    ASSERT_TRUE(kestrel::ZoomPlot(canvas, S().Yint, ZoomRect{PlotX(30), 0, PlotX(40), 800}));
    const auto boxes = canvas.CallsOf(kp::CanvasOp::Box);
    ASSERT_EQ(boxes.size(), 1u) << c.name;
    EXPECT_EQ(boxes[0].fore, c.frame) << c.name;
    EXPECT_EQ(boxes[0].drawWidth, c.frameWidth) << c.name;
    EXPECT_EQ(TextsAt(canvas, c.yLabelX, 0, true).size(), 6u) << c.name;
    EXPECT_FALSE(LinesIn(canvas, c.curve).empty()) << c.name;
    // The width must be back to 1 after the width-4 frame, so later drawing on the target is not
    // thickened.
    EXPECT_EQ(canvas.DrawWidth(), 1) << c.name;
  }
}

TEST_F(ZoomPlotTest, PeakMarksOnlyForAValidListAndOnlyInsideTheRange) {
  auto& s = S();
  // Peaks sit at 25, 32 and 38. With a zoom over 30..40, the one at 25 falls outside.
  s.PeakCount = 3;
  const float pos[] = {25.0f, 32.0f, 38.0f};
  for (long i = 1; i <= 3; ++i) {
    s.PeakPos(i) = pos[i - 1];
    s.PeakHeight(i) = 400;
    s.PeakLabel(i) = "*";
  }
  for (bool valid : {false, true}) {
    s.PeaksValid = valid;
    // The font is recreated per pass so its selection depth and the SelectFont count start fresh.
    kestrel::CreatePlotFont();
    kp::RecordingCanvas canvas(700, 440);
    ASSERT_TRUE(kestrel::ZoomPlot(canvas, s.Yint, ZoomRect{PlotX(30), 0, PlotX(40), 800}));
    std::vector<kp::RecordedCall> ticks;
    // Peak ticks are blue lines of width 2, which separates them from the screen frame.
    for (const auto& l : LinesIn(canvas, kBlue))
      if (l.drawWidth == 2) ticks.push_back(l);
    if (!valid) {
      EXPECT_TRUE(ticks.empty());
      EXPECT_TRUE(canvas.CallsOf(kp::CanvasOp::SelectFont).size() <= 2u);  // the axis title only
      continue;
    }
    ASSERT_EQ(ticks.size(), 2u);  // 25 lies left of the range
    // The tick x is (32 - 30) * 1000 = 2000. With y 0..800 the scale is 12.5, so 400 in height
    // spans 5200 to 5400.
    EXPECT_NEAR(ticks[0].op.x1, (32.0 - 30.0) * s.ZoomXScale, 1e-2);
    EXPECT_NEAR(ticks[0].op.y1, 400 * s.ZoomYScale + 200, 1e-2);
    EXPECT_NEAR(ticks[0].op.y2, 400 * s.ZoomYScale + 400, 1e-2);
    // Every font selection made for the peak labels is undone by the end of the draw.
    EXPECT_EQ(kestrel::PlotFont().SelectionDepth(), 0);
  }
}

TEST_F(ZoomPlotTest, FourierZoomCountsPointIndicesAndClampsToTheTransform) {
  auto& s = S();
  const int32_t n = 64;
  s.FourierRe.redim(n);
  s.FourierIm.redim(n);
  for (long k = 1; k <= n; ++k) {
    s.FourierRe(k) = 100 * std::cos(0.3 * double(k));
    s.FourierIm(k) = 50 * std::sin(0.3 * double(k));
  }
  s.FFTLength = n;
  // Index k lands at X = k * 10000 / 64. With Y scale 20, the rectangle 3000..7000 gives a signed
  // range of -100..100 about 5000.
  s.PlotXScale = 10000.0f / 64;  // point k at X = k * 10000/64
  s.PlotXOffset = 0;
  s.PlotYScale = 20;
  struct Case {
    const char* name;
    double ka, kb;  // index at the left and right edge
    int first, last;
  };
  // 10.6 gives first 10 and 30.2 gives last 30. An edge at -4 clamps to index 1, and 90 clamps to
  // n = 64.
  const Case cases[] = {
      {"inside", 10.6, 30.2, 10, 30},
      {"left of the first point", -4, 20, 1, 20},
      {"right of the last point", 40, 90, 40, 64},
  };
  for (const Case& c : cases) {
    kp::RecordingCanvas canvas(700, 440);
    const ZoomRect r{static_cast<float>(c.ka * 10000 / 64), 5000 - 2000,
                     static_cast<float>(c.kb * 10000 / 64), 5000 + 2000};
    ASSERT_TRUE(kestrel::FFTZoomPlot(canvas, s.FourierRe, s.FourierIm, n, r)) << c.name;
    EXPECT_EQ(s.ZoomFirst, c.first) << c.name;
    // (3000 - 5000) / 20 = -100.
    EXPECT_FLOAT_EQ(s.ZoomYBase, -100) << c.name;
    EXPECT_EQ(static_cast<int>(LinesIn(canvas, kRed).size()), c.last - c.first + 1) << c.name;
    EXPECT_EQ(LinesIn(canvas, kBlue).size() - 24, static_cast<std::size_t>(c.last - c.first + 1))
        << c.name;  // the imaginary part besides the 24 ticks
    // The x labels count indices, so the first label is ZoomFirst itself rather than an x value.
    EXPECT_EQ(TextsAt(canvas, 0, -250, false).front(), kp::FormatMask(c.first, "##0.00")) << c.name;
  }
}

// Rectangles no zoom can draw leave the target and the zoom transform as they were.
TEST_F(ZoomPlotTest, RangesThatCannotBeDrawnDrawNothing) {
  struct Case {
    const char* name;
    std::function<void()> setUp;
    ZoomRect r;
  };
  // Each rectangle must be refused by all three routines. This covers non-positive width or
  // height, no overlap with the pattern, a zero scale, zero points or step, and NaN.
  const Case cases[] = {
      {"inverted x", [] {}, ZoomRect{PlotX(40), 0, PlotX(30), 800}},
      {"empty x", [] {}, ZoomRect{PlotX(30), 0, PlotX(30), 800}},
      {"inverted y", [] {}, ZoomRect{PlotX(30), 800, PlotX(40), 0}},
      {"wholly left of the pattern", [] {}, ZoomRect{PlotX(0), 0, PlotX(10), 800}},
      {"wholly right of the pattern", [] {}, ZoomRect{PlotX(70), 0, PlotX(80), 800}},
      {"no main plot yet", [] { S().PlotXScale = 0; }, ZoomRect{0, 0, 100, 100}},
      {"y scale 0", [] { S().PlotYScale = 0; }, ZoomRect{PlotX(30), 0, PlotX(40), 800}},
      {"no pattern", [] { S().Npts = 0; }, ZoomRect{PlotX(30), 0, PlotX(40), 800}},
      {"step 0", [] { S().StepSize = 0; }, ZoomRect{PlotX(30), 0, PlotX(40), 800}},
      {"not a number", [] {}, ZoomRect{std::nanf(""), 0, PlotX(40), 800}},
  };
  for (const Case& c : cases) {
    // The scan is restored first because each setUp spoils one field.
    MakeScan();
    c.setUp();
    // These sentinels reveal any write to the zoom transform.
    S().ZoomFirst = 77;
    S().ZoomXScale = 7;
    // which selects the routine: 0 single curve, 1 pair, 2 Fourier. The Fourier call uses
    // FFTLength as left by the reset.
    for (int which = 0; which < 3; ++which) {
      kp::RecordingCanvas canvas(700, 440);
      bool drawn = false;
      if (which == 0) drawn = kestrel::ZoomPlot(canvas, S().Yint, c.r);
      if (which == 1) drawn = kestrel::ZoomPlot2(canvas, S().Yint, S().YYS, c.r);
      if (which == 2) drawn = kestrel::FFTZoomPlot(canvas, S().FourierRe, S().FourierIm, S().FFTLength, c.r);
      EXPECT_FALSE(drawn) << c.name << " routine " << which;
      // A refused call records nothing at all, not even a clear or a frame.
      EXPECT_TRUE(canvas.Calls().empty()) << c.name << " routine " << which;
      EXPECT_EQ(S().ZoomFirst, 77) << c.name;
      EXPECT_EQ(S().ZoomXScale, 7) << c.name;
    }
  }
}

TEST_F(ZoomPlotTest, ZoomByTagDrawsTheBackgroundOverlayAsTwoCurves) {
  S().PlotTag = "TB";
  S().SinglePlot = false;
  kp::RecordingCanvas canvas(700, 440);
  // TB with single false takes the Pair path over Yint and YYB.
  const auto out = kestrel::ZoomByTag(canvas, "TB", ZoomRect{PlotX(30), 0, PlotX(40), 800});
  EXPECT_EQ(out.kind, ZoomKind::Pair);
  EXPECT_TRUE(out.drawn);
  const auto dotted = LinesIn(canvas, kBlue);
  ASSERT_FALSE(dotted.empty());
  EXPECT_EQ(dotted.back().drawStyle, kp::DrawStyle::Dot);
  // With y 0..800 the base is 0 and the scale 12.5, so the dotted background ends at 50 * 12.5 =
  // 625.
  EXPECT_NEAR(dotted.back().op.y2, (50 - S().ZoomYBase) * S().ZoomYScale, 1e-2);  // YYB = 50
}

}  // namespace
