// Hand work in a zoom plot: picture positions back into data, the background points as a small
// state machine, their line, the spline background subtracted from the curve, and picking and
// dropping peaks by a click.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/canvas_recording.h"
#include "plot/peaklist.h"
#include "plot/zoomedit.h"
#include "support/scripted_seams.h"
#include "store/state.h"

namespace kp = kestrel::platform;
using kestrel::BackgroundPoints;
using kestrel::BackgroundStatus;
using kestrel::S;
using kestrel::ZoomTransform;

namespace {

// A scan 20..59.98 degrees in steps of 0.02, and the transform of a zoom of 30..40 degrees with
// 0..1000 counts: point 501 (30 degrees) at X = 0, 1000 plot units per degree, 10 per count.
void MakeScan() {
  const long n = 2000;
  S().Npts = static_cast<int16_t>(n);
  S().StepSize = 0.02f;
  for (long i = 1; i <= n; ++i) {
    S().XX(i) = static_cast<float>(20.0 + 0.02 * double(i - 1));
    S().Yint(i) = static_cast<float>(100 + i % 50);
    S().YYS(i) = 300;
  }
}
const ZoomTransform kZoom{1000, 10, 0, 501, false};

double PictureX(double x) { return (x - 30) * 1000; }

class ZoomEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kestrel::ResetState();
    MakeScan();
  }
  void TearDown() override { kestrel::ResetState(); }
  kestrel::testing::ScriptedSeams seams_;
};

TEST_F(ZoomEditTest, PicturePositionsTurnBackIntoData) {
  struct Case {
    const char* name;
    ZoomTransform t;
    double X, Y;
    bool ok;
    double x, y;
  };
  const Case cases[] = {
      {"pattern zoom", kZoom, 2500, 4000, true, 32.5, 400},
      {"Fourier zoom counts indices", {100, 10, -50, 12, true}, 250, 500, true, 14.5, 0},
      {"no zoom yet", {0, 0, 0, 0, false}, 10, 10, false, 0, 0},
      {"first point beyond the pattern", {1000, 10, 0, 2500, false}, 10, 10, false, 0, 0},
  };
  for (const Case& c : cases) {
    const auto p = kestrel::ZoomToData(c.t, c.X, c.Y);
    ASSERT_EQ(p.has_value(), c.ok) << c.name;
    if (!p) continue;
    EXPECT_NEAR(p->x(), c.x, 1e-4) << c.name;
    EXPECT_NEAR(p->y(), c.y, 1e-4) << c.name;
  }
}

// Each step: a click (add) at X, or a drop; the answer and the points kept afterwards.
TEST_F(ZoomEditTest, BackgroundPointsRunLeftToRightAndDropTheLast) {
  using Add = BackgroundPoints::AddResult;
  enum Op { Click, Drop };
  struct Step {
    Op op;
    double X;
    int answer;  // Add result, or 1/0 for a drop that did / did nothing
    std::vector<float> xs;
  };
  const Step steps[] = {
      {Drop, 0, 0, {}},
      {Click, 1200, int(Add::Added), {120}},
      {Click, 1200, int(Add::NotRightOfLast), {120}},  // exactly at the last point's x
      {Click, 900, int(Add::NotRightOfLast), {120}},
      {Click, 3000, int(Add::Added), {120, 300}},
      {Click, 5000, int(Add::Added), {120, 300, 500}},
      {Drop, 0, 1, {120, 300}},
      {Click, 4000, int(Add::Added), {120, 300, 400}},
      {Drop, 0, 1, {120, 300}},
      {Drop, 0, 1, {120}},
      {Drop, 0, 1, {}},
      {Click, 100, int(Add::Added), {10}},  // after emptying any x starts again
  };
  BackgroundPoints pts;
  int n = 0;
  for (const Step& s : steps) {
    ++n;
    const int answer = s.op == Click ? int(pts.Add(s.X, 2000)) : int(pts.DropLast());
    EXPECT_EQ(answer, s.answer) << "step " << n;
    std::vector<float> xs;
    for (int i = 1; i <= pts.Count(); ++i) xs.push_back(pts.X(i));
    EXPECT_EQ(xs, s.xs) << "step " << n;
  }
}

TEST_F(ZoomEditTest, TheThousandAndFirstBackgroundPointIsNotStored) {
  BackgroundPoints pts;
  for (int i = 1; i <= BackgroundPoints::kMaxPoints; ++i)
    ASSERT_EQ(pts.Add(i * 10.0, 100), BackgroundPoints::AddResult::Added);
  EXPECT_EQ(pts.Add(20000, 100), BackgroundPoints::AddResult::Full);
  EXPECT_EQ(pts.Count(), 1000);
  EXPECT_EQ(pts.X(1000), 1000);
}

// One point draws nothing, two the straight segment, three the segment and the spline from
// the first point in steps of 10 picture units to one step short of the last.
TEST_F(ZoomEditTest, BackgroundLineGrowsWithThePoints) {
  struct Case {
    std::vector<double> xs;
    std::size_t lines;
    double lastEnd;  // x where the last line ends
  };
  const Case cases[] = {
      {{1000}, 0, 0},
      {{1000, 3000}, 1, 3000},
      {{1000, 3000, 5000}, 1 + 399, 4990},  // 100..499 in tenths
  };
  for (const Case& c : cases) {
    BackgroundPoints pts;
    for (double x : c.xs) ASSERT_EQ(pts.Add(x, 2000 + x / 4), BackgroundPoints::AddResult::Added);
    kp::RecordingCanvas canvas(700, 440);
    canvas.Scale(-1500, 11000, 11000, -1300);
    kestrel::DrawBackgroundLine(canvas, pts);
    const auto lines = canvas.CallsOf(kp::CanvasOp::Line);
    ASSERT_EQ(lines.size(), c.lines) << c.xs.size() << " points";
    if (lines.empty()) continue;
    EXPECT_EQ(lines.front().op.x1, 1000);
    EXPECT_NEAR(lines.back().op.x2, c.lastEnd, 1e-3);
    // The points lie on a straight line: so does the spline.
    for (const auto& l : lines) EXPECT_NEAR(l.op.y2, 2000 + l.op.x2 / 4, 1e-2);
  }
}

// Collinear points give a straight background y = 150 + 50 (x - 30) between their data points
// (31 and 38 degrees); YYC = source - YYB keeps negative values, and outside that range YYB is
// 0 and YYC the source.
TEST_F(ZoomEditTest, CollinearPointsGiveAStraightBackgroundSubtractedWithNegativesKept) {
  BackgroundPoints pts;
  for (double x : {31.0, 34.0, 38.0}) {
    const double X = PictureX(x), Y = 1500 + 0.5 * X;
    ASSERT_EQ(pts.Add(X, Y), BackgroundPoints::AddResult::Added);
  }
  ASSERT_EQ(kestrel::BackgrndCal("Yint", pts, kZoom), BackgroundStatus::Done);
  auto& s = S();
  EXPECT_TRUE(s.BackRemovedExists);
  for (long j : {1L, 500L, 550L, 902L, 2000L}) {
    EXPECT_EQ(s.YYB(j), 0) << j;
    EXPECT_EQ(s.YYC(j), s.Yint(j)) << j;
  }
  for (long j = 551; j <= 901; ++j) {
    const double want = 150 + 50 * (double(s.XX(j)) - 30);
    ASSERT_NEAR(s.YYB(j), want, 1e-2) << j;
    ASSERT_FLOAT_EQ(s.YYC(j), s.Yint(j) - s.YYB(j)) << j;
  }
  EXPECT_LT(s.YYC(901), 0);  // 100 .. 149 counts under a background of 550
}

TEST_F(ZoomEditTest, BackgroundRefusalsWriteNothing) {
  struct Case {
    const char* name;
    const char* tag;
    int points;
    ZoomTransform t;
    BackgroundStatus status;
  };
  const Case cases[] = {
      {"background overlay on show", "TB", 3, kZoom, BackgroundStatus::WrongTag},
      {"derivative on show", "YYD", 3, kZoom, BackgroundStatus::WrongTag},
      {"Fourier output on show", "YYF", 3, kZoom, BackgroundStatus::WrongTag},
      {"no point", "Yint", 0, kZoom, BackgroundStatus::TooFewPoints},
      {"two points", "YYS", 2, kZoom, BackgroundStatus::TooFewPoints},
      {"nothing zoomed yet", "Yint", 3, ZoomTransform{}, BackgroundStatus::NoZoom},
  };
  for (const Case& c : cases) {
    kestrel::ResetState();
    MakeScan();
    S().YYB(600) = 77;
    S().YYC(600) = 88;
    BackgroundPoints pts;
    for (int i = 1; i <= c.points; ++i) pts.Add(1000.0 * i, 2000);
    EXPECT_EQ(kestrel::BackgrndCal(c.tag, pts, c.t), c.status) << c.name;
    EXPECT_EQ(S().YYB(600), 77) << c.name;
    EXPECT_EQ(S().YYC(600), 88) << c.name;
    EXPECT_FALSE(S().BackRemovedExists) << c.name;
    EXPECT_EQ(pts.Count(), c.points) << c.name;
  }
}

// The background of the curve on show: a background-removed curve is its own source.
TEST_F(ZoomEditTest, BackgroundFromTheRemovedCurveSubtractsAgain) {
  auto& s = S();
  for (long j = 1; j <= s.Npts; ++j) s.YYC(j) = 500;
  BackgroundPoints pts;
  for (double x : {31.0, 34.0, 38.0}) pts.Add(PictureX(x), 1000);  // 100 counts
  ASSERT_EQ(kestrel::BackgrndCal("YYC", pts, kZoom), BackgroundStatus::Done);
  EXPECT_NEAR(s.YYC(700), 400, 1e-3);
  EXPECT_EQ(s.YYC(100), 500);
}

// Peaks at 32.00, 32.06 and 35.00 degrees (StepSize 0.02, so the tolerance is 0.08).
TEST_F(ZoomEditTest, AClickRemovesPeaksWithinFourStepsOrAddsOne) {
  struct Case {
    const char* name;
    double x;  // clicked x in degrees
    std::vector<float> removed;
    bool added;
    std::vector<float> after;
  };
  const Case cases[] = {
      {"on a peak", 35.0, {35.0f}, false, {32.0f, 32.06f}},
      {"within four steps of two peaks removes both", 32.03, {32.0f, 32.06f}, false, {35.0f}},
      {"just inside four steps", 35.079, {35.0f}, false, {32.0f, 32.06f}},
      {"exactly four steps away adds", 35.08, {}, true, {32.0f, 32.06f, 35.0f, 35.08f}},
      {"far from every peak adds one", 33.5, {}, true, {32.0f, 32.06f, 33.5f, 35.0f}},
  };
  for (const Case& c : cases) {
    kestrel::ResetState();
    MakeScan();
    for (float x : {32.0f, 32.06f, 35.0f}) ASSERT_TRUE(kestrel::AddPeaks(x, 500));
    // Click positions are the data x exactly on the float grid of the list.
    const double X = (double(static_cast<float>(c.x)) - double(S().XX(501))) * kZoom.XScale;
    const auto r = kestrel::PickAt(kZoom, X, 4000);
    EXPECT_EQ(r.added, c.added) << c.name;
    ASSERT_EQ(r.removed.size(), c.removed.size()) << c.name;
    for (std::size_t i = 0; i < r.removed.size(); ++i) {
      EXPECT_NEAR(r.removed[i].x(), (c.removed[i] - 30.0) * 1000, 1e-1) << c.name;
      EXPECT_NEAR(r.removed[i].y(), 5000, 1e-3) << c.name;  // height 500 counts
    }
    std::vector<float> after;
    for (long i = 1; i <= S().PeakCount; ++i) after.push_back(S().PeakPos(i));
    ASSERT_EQ(after.size(), c.after.size()) << c.name;
    for (std::size_t i = 0; i < after.size(); ++i) EXPECT_NEAR(after[i], c.after[i], 1e-4) << c.name;
    if (c.added) {
      // The new peak's height is the intensity at the clicked height, not the curve's value.
      for (long i = 1; i <= S().PeakCount; ++i) {
        if (std::fabs(S().PeakPos(i) - c.x) < 1e-4) {
          EXPECT_FLOAT_EQ(S().PeakHeight(i), 400) << c.name;
        }
      }
    }
  }
}

TEST_F(ZoomEditTest, AFullPeakListRefusesTheClickWithItsMessage) {
  auto& s = S();
  for (long i = 1; i <= kestrel::kMaxPeaks; ++i) {
    s.PeakPos(i) = static_cast<float>(40 + 0.01 * double(i));
    s.PeakHeight(i) = 10;
    s.PeakLabel(i) = "*";
  }
  s.PeakCount = kestrel::kMaxPeaks;
  const auto r = kestrel::PickAt(kZoom, PictureX(31), 4000);
  EXPECT_FALSE(r.added);
  EXPECT_TRUE(r.removed.empty());
  EXPECT_EQ(s.PeakCount, kestrel::kMaxPeaks);
  EXPECT_EQ(seams_.prompts(), std::vector<std::string>{kestrel::kPeakListFull});
  kp::RecordingCanvas canvas(700, 440);
  kestrel::DrawPickTicks(canvas, r, 1000, 4000);
  EXPECT_TRUE(canvas.CallsOf(kp::CanvasOp::Line).empty());
}

TEST_F(ZoomEditTest, PickTicksPaintOverRemovedPeaksAndMarkTheNewOne) {
  kp::RecordingCanvas canvas(700, 440);
  canvas.Scale(-1500, 11000, 11000, -1300);
  kestrel::PickResult removed;
  removed.removed = {QPointF(2000, 5000)};
  kestrel::DrawPickTicks(canvas, removed, 2010, 4000);
  kestrel::PickResult added;
  added.added = true;
  kestrel::DrawPickTicks(canvas, added, 3000, 4000);
  const auto lines = canvas.CallsOf(kp::CanvasOp::Line);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].fore, canvas.BackColor());
  EXPECT_EQ(lines[0].drawWidth, 2);
  EXPECT_EQ(lines[0].op.y1, 5200);
  EXPECT_EQ(lines[0].op.y2, 5400);
  EXPECT_EQ(lines[1].fore, QColor(0, 0, 0));
  EXPECT_EQ(lines[1].drawWidth, 1);
  EXPECT_EQ(lines[1].op.x1, 3000);
  EXPECT_EQ(lines[1].op.y1, 4200);
}

// The ticks of the listed peaks, as a click draws them, for the peaks whose tick lies in the box.
TEST_F(ZoomEditTest, PickedPeakTicksAreDrawnForThePeaksInsideTheBox) {
  struct Peak {
    const char* name;
    float pos, height;
    bool drawn;
  };
  // In increasing position, as the list keeps them.
  const Peak peaks[] = {
      {"left of the box", 29.9f, 500, false},
      {"at the left edge", 30.0f, 100, true},
      {"inside", 33.0f, 500, true},
      {"right of the box", 40.1f, 500, false},
      {"above the box", 35.0f, 990, false},  // its tick starts at 10100
      {"height not a number", 36.0f, std::nanf(""), false},
  };
  std::vector<kestrel::PickedPeak> picked;
  for (const Peak& p : peaks) picked.push_back({p.pos, p.height});
  kp::RecordingCanvas canvas(700, 440);
  canvas.Scale(-1500, 11000, 11000, -1300);
  kestrel::DrawPickedPeaks(canvas, kZoom, picked);
  const auto lines = canvas.CallsOf(kp::CanvasOp::Line);
  std::size_t next = 0;
  for (const Peak& p : peaks) {
    if (!p.drawn) continue;
    ASSERT_LT(next, lines.size()) << p.name;
    const auto& line = lines[next++];
    EXPECT_NEAR(line.op.x1, PictureX(p.pos), 0.5) << p.name;
    EXPECT_EQ(line.op.x2, line.op.x1) << p.name;
    EXPECT_NEAR(line.op.y1, p.height * 10 + 200, 0.01) << p.name;
    EXPECT_NEAR(line.op.y2, p.height * 10 + 400, 0.01) << p.name;
    EXPECT_EQ(line.fore, QColor(0, 0, 0)) << p.name;
    EXPECT_EQ(line.drawWidth, 1) << p.name;
  }
  EXPECT_EQ(lines.size(), next) << "ticks outside the box";

  // No ticks after the Fourier zoom or without a zoom.
  for (const ZoomTransform& t : {ZoomTransform{1000, 10, 0, 501, true}, ZoomTransform{}}) {
    kp::RecordingCanvas empty(700, 440);
    kestrel::DrawPickedPeaks(empty, t, picked);
    EXPECT_TRUE(empty.CallsOf(kp::CanvasOp::Line).empty()) << "byIndex " << t.byIndex;
  }
}

// The record of the peaks picked by hand: it follows the clicks, forgets itself when anything
// else writes the list, and an out-of-date list shows, loses by a click and keeps only what it
// records.
TEST_F(ZoomEditTest, HandPickedPeaksFollowTheClicksUntilTheListIsWrittenElsewhere) {
  auto positions = [](const std::vector<kestrel::PickedPeak>& peaks) {
    std::vector<float> out;
    for (const auto& p : peaks) out.push_back(p.pos);
    return out;
  };
  auto listed = [] {
    std::vector<float> out;
    for (long i = 1; i <= S().PeakCount; ++i) out.push_back(S().PeakPos(i));
    return out;
  };
  auto X = [](float x) { return (double(x) - double(S().XX(501))) * kZoom.XScale; };
  auto pick = [&](float x) { return kestrel::PickByHand(kZoom, X(x), 4000); };
  // A searched list of two peaks, valid, then a window starts the record.
  for (float x : {32.0f, 36.0f}) ASSERT_TRUE(kestrel::AddPeaks(x, 500));
  S().PeakLabel(1) = "111";
  S().PeaksValid = true;
  kestrel::RestartHandPicks();
  EXPECT_TRUE(kestrel::HandPicks().empty()) << "the searched peaks were not picked by hand";
  pick(34.0f);
  pick(38.0f);
  pick(36.0f);  // drops a searched peak
  pick(38.0f);  // drops a picked one
  EXPECT_EQ(positions(kestrel::HandPicks()), std::vector<float>{34.0f});
  EXPECT_EQ(listed(), (std::vector<float>{32.0f, 34.0f}));

  // A processing step puts the list out of date: a click acts on the picks alone, the only
  // peaks a window shows. Near the hidden searched peak it adds one; on a pick it removes it.
  S().PeaksValid = false;
  const auto added = pick(32.03f);
  EXPECT_TRUE(added.added);
  EXPECT_TRUE(added.removed.empty()) << "the hidden searched peak stays hidden";
  const auto removed = pick(32.0f);
  EXPECT_FALSE(removed.added);
  ASSERT_EQ(removed.removedPeaks.size(), 1u);
  EXPECT_FLOAT_EQ(removed.removedPeaks[0].pos, 32.03f);
  pick(35.0f);
  EXPECT_EQ(positions(kestrel::HandPicks()), (std::vector<float>{34.0f, 35.0f}));
  EXPECT_EQ(listed(), (std::vector<float>{32.0f, 34.0f, 35.0f}));

  // A peak match writes labels only: the record stands. The list made out of date keeps the
  // picked peaks alone, unlabelled.
  S().PeakLabel(2) = "200";
  S().PeakMatched(2) = 1;
  kestrel::KeepOnlyHandPicks();
  EXPECT_EQ(listed(), (std::vector<float>{34.0f, 35.0f}));
  EXPECT_EQ(S().PeakLabel(1), "*");
  EXPECT_EQ(S().PeakMatched(1), 0);
  EXPECT_FLOAT_EQ(S().PeakHeight(1), 400);
  EXPECT_EQ(positions(kestrel::HandPicks()), (std::vector<float>{34.0f, 35.0f})) << "still the record";

  // Anything else that writes the list (a search, an import, a correction) ends the record.
  ASSERT_TRUE(kestrel::AddPeaks(37.0f, 500));
  EXPECT_TRUE(kestrel::HandPicks().empty());
  kestrel::KeepOnlyHandPicks();
  EXPECT_EQ(S().PeakCount, 0) << "nothing of that list was picked by hand";
  pick(33.0f);
  EXPECT_EQ(positions(kestrel::HandPicks()), std::vector<float>{33.0f}) << "a new record from the next click";
}

}  // namespace
