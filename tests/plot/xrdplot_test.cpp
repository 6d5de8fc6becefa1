// Main and overlay plots drawn onto recording and raster canvases: styling for screen and
// print, transform, signed axis, peak marks, font selections, refusals.
#include <gtest/gtest.h>

#include <QPrinter>
#include <cmath>
#include <filesystem>

#include "platform/canvas_printer.h"
#include "platform/canvas_raster.h"
#include "platform/canvas_recording.h"
#include "plot/apifont.h"
#include "plot/frmh.h"
#include "plot/plotlayout.h"
#include "plot/xrdplot.h"
#include "support/scripted_seams.h"
#include "store/state.h"

namespace kp = kestrel::platform;
using kestrel::S;

namespace {

// Colours compared against the recorded fore colours: blue frame and red curve on screen, black
// for both on a hidden canvas.
const QColor kBlue(0, 0, 255), kRed(255, 0, 0), kBlack(0, 0, 0);
// Canvas widths that size the fonts. On screen, 15000 / 1200 gives 12-point labels; the print
// width gives Int(38362 / 800) = 47.
constexpr double kScreenTwips = 15000, kPrintTwips = 38362;

// A pattern builder: x from x0 in steps of dx, a flat ground with one peak of the given top.
void MakePattern(int n, float x0, float dx, float top) {
  // Npts is a 16-bit field, so n must stay within int16 range or the count wraps.
  S().Npts = static_cast<int16_t>(n);
  S().StepSize = dx;
  // The arrays are indexed from 1 to n.
  for (long i = 1; i <= n; ++i) {
    const float x = x0 + dx * float(i - 1);
    S().XX(i) = x;
    // Centre of the scan; for 701 points from 10 in steps of 0.1 it is 10 + 0.1 * 700 / 2 = 45.
    const double mid = x0 + dx * (n - 1) / 2.0;
    // A Gaussian half a degree wide on a ground of 100; far from the centre the term vanishes and
    // the value is 100.
    S().Yint(i) = static_cast<float>(100 + (top - 100) * std::exp(-std::pow((x - mid) / 0.5, 2)));
  }
  // Index n / 2 + 1, 351 for 701 points, is x = 45, the centre, so the maximum is exactly top
  // whatever exp rounds to.
  S().Yint(static_cast<long>(n / 2 + 1)) = top;
}

class PlotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clears the shared state so nothing from one test reaches the next.
    kestrel::ResetState();
    // The plot font is created before any plot, since later tests change it through PlotFont().
    kestrel::CreatePlotFont();
    // A top of 1234 gives the unsigned axis with step 150 and top label 1500.
    MakePattern(701, 10.0f, 0.1f, 1234.0f);  // 10 .. 80
    // The tag, not the array passed to the plot, chooses the signed or unsigned axis.
    S().PlotTag = "Yint";
  }
  void TearDown() override { kestrel::ResetState(); }

  // A visible 15000 × 11000 twip canvas for screen styling, and a hidden 38362 × 29950 one for
  // print styling.
  static kp::RecordingCanvas Screen() { return kp::RecordingCanvas::FromTwipsSize(kScreenTwips, 11000, true); }
  static kp::RecordingCanvas Print() { return kp::RecordingCanvas::FromTwipsSize(kPrintTwips, 29950, false); }

  // The line calls of the curve: the polyline that starts at the first point's position.
  static std::vector<kp::RecordedCall> Polyline(const kp::RecordingCanvas& c, const QColor& colour, int width) {
    // Keeps every line call of the given colour and width. In print, the black peak mark of width
    // 2 is counted with the curve.
    std::vector<kp::RecordedCall> out;
    for (const auto& call : c.CallsOf(kp::CanvasOp::Line))
      if (call.fore == colour && call.drawWidth == width) out.push_back(call);
    return out;
  }

  // Records the messages and prompts the plot code raises; tests expect it empty or holding
  // kPlotError.
  kestrel::testing::ScriptedSeams seams;
};

}  // namespace

TEST_F(PlotTest, ScreenAndPrintStyling) {
  struct Case {
    const char* name;
    bool visible;
    double widthTwips;
    QColor frame;
    int frameWidth;
    QColor curve;
    int curveWidth;
    // Screen Int(15000 / 1200) = 12; print Int(38362 / 800) = 47.
    double labelPoints;     // Int(width / 1200), print Int(width / 800)
    double yLabelX;
    // Screen Int(15000 / 600) = 25; print Int(38362 / 500) = 76.
    int titleHeight;        // Int(width / 600), print Int(width / 500)
    // 25 gives 12 and 76 gives 38.
    int titleWidth;         // half the height, halves to even
    double xTitlePoints;    // Int(width / 800), print Int(width / 700)
    int hklHeight;          // Int(width / 1400)
  };
  const Case cases[] = {
      {"screen", true, kScreenTwips, kBlue, 1, kRed, 1, 12, -1000, 25, 12, 18, 10},
      {"hidden 38362-twip canvas", false, kPrintTwips, kBlack, 4, kBlack, 2, 47, -1100, 76, 38, 54, 27},
  };
  // One peak at 45 with both flags set, so the plot draws a mark and an hkl label.
  S().PeaksValid = true;
  S().ShowHkl = true;
  S().PeakCount = 1;
  S().PeakPos(1) = 45.0f;
  S().PeakHeight(1) = 1234.0f;
  S().PeakLabel(1) = "111";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto canvas = kp::RecordingCanvas::FromTwipsSize(c.widthTwips, 20000, c.visible);
    kestrel::XRDPlot(canvas, S().Yint);
    ASSERT_TRUE(seams.messages.empty());

    const auto boxes = canvas.CallsOf(kp::CanvasOp::Box);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].fore, c.frame);
    EXPECT_EQ(boxes[0].drawWidth, c.frameWidth);

    // With scale 1000 / 150 the 1500 label's value maps to Y = 10000; its text is expected at
    // 10150.
    const auto top = canvas.TextCalls("  1500");
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0].op.x1, c.yLabelX);
    EXPECT_EQ(top[0].op.y1, 10150);
    EXPECT_EQ(top[0].font.Size, c.labelPoints);
    EXPECT_EQ(top[0].fore, c.frame);
    EXPECT_EQ(top[0].font.Name, "Courier New");
    EXPECT_TRUE(top[0].font.Bold);

    // 700 segments; in print the peak mark shares the curve's black and width.
    EXPECT_EQ(Polyline(canvas, c.curve, c.curveWidth).size(), c.visible ? 700u : 701u);

    const auto title = canvas.TextCalls("Intensity (Count)");
    ASSERT_EQ(title.size(), 1u);
    ASSERT_TRUE(title[0].selected.has_value());
    // Escapement 900 turns the title a quarter turn, to run up the left side.
    EXPECT_EQ(title[0].selected->Escapement, 900);
    EXPECT_EQ(title[0].selected->Height, c.titleHeight);
    EXPECT_EQ(title[0].selected->Width, c.titleWidth);
    EXPECT_EQ(title[0].selected->FaceName, "Times new roman");
    EXPECT_EQ(title[0].fore, kBlack);
    EXPECT_EQ(title[0].op.x1, -1300);
    EXPECT_EQ(title[0].op.y1, 2500);

    const auto xTitle = canvas.TextCalls(QStringLiteral("2\u03B8"));
    ASSERT_EQ(xTitle.size(), 1u);
    // The x title uses the canvas font; no rotated font is selected for it.
    EXPECT_FALSE(xTitle[0].selected.has_value());
    EXPECT_EQ(xTitle[0].font.Size, c.xTitlePoints);
    EXPECT_EQ(xTitle[0].op.x1, 4800);
    EXPECT_EQ(xTitle[0].op.y1, -650);

    const auto hkl = canvas.TextCalls("111");
    ASSERT_EQ(hkl.size(), 1u);
    ASSERT_TRUE(hkl[0].selected.has_value());
    EXPECT_EQ(hkl[0].selected->Escapement, 900);
    EXPECT_EQ(hkl[0].selected->Height, c.hklHeight);
    EXPECT_EQ(hkl[0].selected->Width, c.hklHeight / 2);
    // The hkl label follows the frame colour: blue on screen, black in print.
    EXPECT_EQ(hkl[0].fore, c.visible ? kBlue : kBlack);
  }
}

TEST_F(PlotTest, TransformMapsThePolylineEndsBackToTheData) {
  auto canvas = Screen();
  kestrel::XRDPlot(canvas, S().Yint);
  const auto line = Polyline(canvas, kRed, 1);
  ASSERT_EQ(line.size(), 700u);
  const auto& s = S();
  // Inverts the plot transform, X = x * PlotXScale - PlotXOffset and Y = y * PlotYScale +
  // PlotYOffset.
  auto backX = [&](double X) { return (X + s.PlotXOffset) / s.PlotXScale; };
  auto backY = [&](double Y) { return (Y - s.PlotYOffset) / s.PlotYScale; };
  // Looser tolerance in y, since counts reach 1234 and the scale is a float.
  EXPECT_NEAR(backX(line.front().op.x1), s.XX(1), 1e-3);
  EXPECT_NEAR(backY(line.front().op.y1), s.Yint(1), 1e-2);
  EXPECT_NEAR(backX(line.back().op.x2), s.XX(701), 1e-3);
  EXPECT_NEAR(backY(line.back().op.y2), s.Yint(701), 1e-2);
  EXPECT_FALSE(s.SignedAxis);
  EXPECT_EQ(s.PlotYOffset, 0.0f);
}

TEST_F(PlotTest, DerivativeTagPutsZeroAtTheMiddle) {
  // An amplitude of 5 keeps the extremes near ±5. The expected -10 label matches a range of 20 and
  // a step of 2, as in the layout test.
  for (long i = 1; i <= S().Npts; ++i) S().YYD(i) = static_cast<float>(5.0 * std::sin(i / 20.0));
  // Setting y(1) to 0 makes the first segment start exactly at the middle of the frame.
  S().YYD(1) = 0;
  S().PlotTag = "YYD";
  auto canvas = Screen();
  kestrel::XRDPlot(canvas, S().YYD);
  EXPECT_TRUE(S().SignedAxis);
  EXPECT_EQ(S().PlotYOffset, 5000.0f);
  const auto line = Polyline(canvas, kRed, 1);
  ASSERT_FALSE(line.empty());
  EXPECT_NEAR(line.front().op.y1, 5000, 1e-6) << "y(1) = 0 sits at 5000";
  EXPECT_EQ(canvas.TextCalls("   -10").size(), 1u);

  // The same curve under another tag takes the unsigned axis: the tag, not the array, decides.
  S().PlotTag = "Yint";
  auto again = Screen();
  kestrel::XRDPlot(again, S().YYD);
  EXPECT_FALSE(S().SignedAxis);
  EXPECT_EQ(S().PlotYOffset, 0.0f);
}

TEST_F(PlotTest, PeakMarksFollowTheFlags) {
  struct Case {
    const char* name;
    bool peaksValid, showHkl;
    std::size_t marks, labels;
  };
  const Case cases[] = {
      {"peak list not valid: nothing, whatever ShowHkl says", false, true, 0, 0},
      {"marks only", true, false, 2, 0},
      {"marks and labels", true, true, 2, 2},
  };
  // Peak 2 carries "*" but is still marked and labelled.
  S().PeakCount = 2;
  S().PeakPos(1) = 30.0f;
  S().PeakHeight(1) = 600.0f;
  S().PeakLabel(1) = "110";
  S().PeakPos(2) = 60.0f;
  S().PeakHeight(2) = 300.0f;
  S().PeakLabel(2) = "*";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    S().PeaksValid = c.peaksValid;
    S().ShowHkl = c.showHkl;
    auto canvas = Screen();
    kestrel::XRDPlot(canvas, S().Yint);
    std::size_t marks = 0;
    // A mark is a vertical blue line exactly 200 tall. For peak 2, 300 counts map to 300 * 1000 /
    // 150 = 2000, so it runs from 2200 to 2400 and passes the y1 > 200 test.
    for (const auto& l : canvas.CallsOf(kp::CanvasOp::Line))
      if (l.fore == kBlue && l.op.x1 == l.op.x2 && l.op.y2 - l.op.y1 == 200 && l.op.y1 > 200) ++marks;
    EXPECT_EQ(marks, c.marks);
    EXPECT_EQ(canvas.TextCalls("110").size() + canvas.TextCalls("*").size(), c.labels);
  }
  // Mark of peak 1: X = 30 * scale - offset, from Y + 200 to Y + 400.
  auto canvas = Screen();
  kestrel::XRDPlot(canvas, S().Yint);
  // No offset term, since the unsigned axis leaves PlotYOffset at 0.
  const double X = 30.0 * S().PlotXScale - S().PlotXOffset, Y = 600.0 * S().PlotYScale;
  const auto label = canvas.TextCalls("110");
  ASSERT_EQ(label.size(), 1u);
  // The label starts 60 left of the mark and 700 above the peak top, as PlaceHklLabels places it
  // with -60.
  EXPECT_NEAR(label[0].op.x1, X - 60, 1e-3);
  EXPECT_NEAR(label[0].op.y1, Y + 700, 1e-3);
}

// An annotation in italic, underlined and struck out (own font and rotated font alike) must not
// reach the labels, marks and titles of the next plot.
TEST_F(PlotTest, AnnotationStylesNeverReachThePlotLabels) {
  S().PeaksValid = true;
  S().ShowHkl = true;
  S().PeakCount = 1;
  S().PeakPos(1) = 45.0f;
  S().PeakHeight(1) = 600.0f;
  S().PeakLabel(1) = "111";
  struct Case {
    const char* name;
    // A captureless lambda converts to this plain function pointer.
    void (*draw)(kp::Canvas&);
  };
  const Case cases[] = {
      {"single curve", [](kp::Canvas& c) { kestrel::XRDPlot(c, S().Yint); }},
      {"overlay", [](kp::Canvas& c) { kestrel::ComparePlot(c, S().Yint, S().Yint); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto canvas = Screen();
    // Styles on the canvas's own font, which the plot's text calls must not inherit.
    canvas.SetFontItalic(true);
    canvas.SetFontUnderline(true);
    canvas.SetFontStrikethru(true);
    // The shared rotated font is styled too, since the plot selects it for its titles and hkl
    // labels.
    kestrel::APIFont& rotated = kestrel::PlotFont();
    rotated.SetItalic("\x01");
    rotated.SetUnderline("\x01");
    rotated.SetStrikeOut("\x01");
    c.draw(canvas);
    const auto texts = canvas.CallsOf(kp::CanvasOp::Text);
    ASSERT_FALSE(texts.empty());
    for (const auto& t : texts) {
      const std::string what = t.op.text.toStdString();
      EXPECT_FALSE(t.font.Italic || t.font.Underline || t.font.Strikethru) << what;
      // selected holds a value only for text drawn with a selected font.
      if (t.selected) {
        EXPECT_FALSE(t.selected->Italic || t.selected->Underline || t.selected->StrikeOut) << what;
      }
    }
  }
}

TEST_F(PlotTest, OverlayUsesTheFirstCurvesAxisWhateverTheSecondHolds) {
  // 1234 * 40 = 49360, far above the first curve, yet the axis keeps the first curve's 1500 top.
  for (long i = 1; i <= S().Npts; ++i) S().YYS(i) = S().Yint(i) * 40;  // up to 49360
  // Set beforehand so the test shows the overlay resets it.
  S().SignedAxis = true;  // left over from a derivative plot
  auto canvas = Screen();
  kestrel::ComparePlot(canvas, S().Yint, S().YYS);
  EXPECT_EQ(canvas.TextCalls("  1500").size(), 1u) << "unsigned labels of the first curve";
  EXPECT_TRUE(canvas.TextCalls("-10.0000").empty());
  EXPECT_FALSE(S().SignedAxis);
  EXPECT_EQ(S().PlotYOffset, 0.0f);
  // The scale comes from the first curve's step of 150.
  EXPECT_FLOAT_EQ(S().PlotYScale, 1000.0f / 150.0f);
  EXPECT_EQ(Polyline(canvas, kRed, 1).size(), 700u);
  // The blue count is the second curve's 701 lines plus 11 y ticks and 8 x ticks, two lines each:
  // 739 in all.
  EXPECT_EQ(Polyline(canvas, kBlue, 1).size(), 701u + 11 * 2 + 8 * 2) << "curve from point 1, frame ticks";
  for (const auto& l : Polyline(canvas, kBlue, 1)) EXPECT_EQ(l.drawStyle, kp::DrawStyle::Solid);
}

TEST_F(PlotTest, OverlayPrintKeepsTheCurveColoursThreePixelsWide) {
  auto canvas = Print();
  kestrel::ComparePlot(canvas, S().Yint, S().Yint);
  // In print the frame turns black and 4 wide, while the two curves keep red and blue at width 3.
  EXPECT_EQ(canvas.CallsOf(kp::CanvasOp::Box).at(0).fore, kBlack);
  EXPECT_EQ(canvas.CallsOf(kp::CanvasOp::Box).at(0).drawWidth, 4);
  EXPECT_EQ(Polyline(canvas, kRed, 3).size(), 700u);
  EXPECT_EQ(Polyline(canvas, kBlue, 3).size(), 701u);
}

TEST_F(PlotTest, PlotsLeaveTheFontSelectionDepthAsTheyFoundIt) {
  S().PeaksValid = true;
  S().ShowHkl = true;
  S().PeakCount = 1;
  S().PeakPos(1) = 45.0f;
  S().PeakHeight(1) = 100.0f;
  S().PeakLabel(1) = "111";
  auto canvas = Screen();
  kestrel::APIFont& font = kestrel::PlotFont();
  // A plot that starts with nothing selected leaves nothing selected.
  kestrel::XRDPlot(canvas, S().Yint);
  EXPECT_EQ(font.SelectionDepth(), 0);
  // Opens one selection that the plots must neither close nor add to.
  font.SelectFont(canvas);  // an annotation keeps its selection open
  kestrel::XRDPlot(canvas, S().Yint);
  EXPECT_EQ(font.SelectionDepth(), 1);
  kestrel::ComparePlot(canvas, S().Yint, S().Yint);
  EXPECT_EQ(font.SelectionDepth(), 1);
  // With no points the plot is refused, and even that path must restore the depth.
  S().Npts = 0;  // a refused plot as well
  kestrel::XRDPlot(canvas, S().Yint);
  EXPECT_EQ(font.SelectionDepth(), 1);
  // Closing the caller's selection brings the depth back to 0.
  font.SelectOrg(canvas);
  EXPECT_EQ(font.SelectionDepth(), 0);
}

TEST_F(PlotTest, RefusedPlotShowsTheMessageAndKeepsTheTransform) {
  struct Case {
    const char* name;
    int npts;
    float first, last;
  };
  const Case cases[] = {
      {"empty pattern", 0, 10, 80},
      {"a single x on a label: no interval", 11, 20.0f, 20.0f},
      {"x not a number", 5, std::numeric_limits<float>::quiet_NaN(), 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    seams.messages.clear();
    S().Npts = static_cast<int16_t>(c.npts);
    // With 0 points the loop does not run, so the division by npts - 1 is never reached.
    for (long i = 1; i <= c.npts; ++i) S().XX(i) = c.first + (c.last - c.first) * float(i - 1) / float(c.npts - 1);
    // Marker values in the transform and SignedAxis; a refused plot must leave every one of them
    // as it is.
    S().PlotXScale = 1;
    S().PlotXOffset = 2;
    S().PlotYScale = 3;
    S().PlotYOffset = 5000;
    S().SignedAxis = true;
    S().PlotTag = "Yint";
    auto canvas = Screen();
    kestrel::XRDPlot(canvas, S().Yint);
    // Exactly one prompt, the plot error.
    EXPECT_EQ(seams.prompts(), std::vector<std::string>{kestrel::kPlotError});
    EXPECT_EQ(S().PlotXScale, 1.0f);
    EXPECT_EQ(S().PlotXOffset, 2.0f);
    EXPECT_EQ(S().PlotYScale, 3.0f);
    EXPECT_EQ(S().PlotYOffset, 5000.0f);
    EXPECT_TRUE(S().SignedAxis);
    // Cleared again so the overlay's prompt is checked on its own.
    seams.messages.clear();
    kestrel::ComparePlot(canvas, S().Yint, S().Yint);
    EXPECT_EQ(seams.prompts(), std::vector<std::string>{kestrel::kPlotError});
    EXPECT_TRUE(S().SignedAxis);
  }
}

// Energy-dispersive data replaces the 2θ title with an energy title at (4000, -700), in the canvas
// font.
TEST_F(PlotTest, EnergyTitleForEnergyDispersiveData) {
  S().EnergyDispersive = true;
  auto canvas = Screen();
  kestrel::XRDPlot(canvas, S().Yint);
  const auto title = canvas.TextCalls("Energy (keV)");
  ASSERT_EQ(title.size(), 1u);
  EXPECT_EQ(title[0].op.x1, 4000);
  EXPECT_EQ(title[0].op.y1, -700);
  EXPECT_EQ(title[0].font.Name, "Times new roman");
  EXPECT_TRUE(canvas.TextCalls(QStringLiteral("2\u03B8")).empty());
}

// Raster smoke: the frame and the curve land in their colours.
TEST_F(PlotTest, RasterPlotHasFramePixelsInBlueAndCurvePixelsInRed) {
  // A 1000 × 700 pixel raster; ToDevice maps plot units to pixel positions.
  kp::RasterCanvas canvas(1000, 700);
  kestrel::XRDPlot(canvas, S().Yint);
  const QImage& img = canvas.Image();
  // A point on the frame's left edge at mid height.
  const QPointF frameLeft = canvas.ToDevice(0, 5500);
  EXPECT_EQ(img.pixelColor(int(frameLeft.x()), int(frameLeft.y())), kBlue);
  // The flat ground of the curve at x = 15 lies at y = 100.
  const QPointF ground = canvas.ToDevice(15.0 * S().PlotXScale - S().PlotXOffset, 100.0 * S().PlotYScale);
  bool red = false;
  // The pixel above and the pixel below are checked as well, allowing for one pixel of rounding.
  for (int dy = -1; dy <= 1; ++dy)
    red = red || img.pixelColor(int(std::lround(ground.x())), int(std::lround(ground.y())) + dy) == kRed;
  EXPECT_TRUE(red);
  // A pixel near the top-right corner of the image is expected to stay white.
  EXPECT_EQ(img.pixelColor(img.width() - 2, 2), QColor(255, 255, 255));
}

TEST_F(PlotTest, HiddenPicDrawsTheFrameInBlack) {
  // The shared hidden raster, sized like the print canvas, draws its frame in black.
  kp::RasterCanvas& canvas = kestrel::HiddenPic();
  canvas.ResizeTwips(kPrintTwips, 29950);
  EXPECT_FALSE(canvas.Visible());
  kestrel::XRDPlot(canvas, S().Yint);
  const QPointF frameLeft = canvas.ToDevice(0, 5500);
  EXPECT_EQ(canvas.Image().pixelColor(int(frameLeft.x()), int(frameLeft.y())), kBlack);
}

// Prints through the PDF output of QPrinter into a temporary directory.
TEST_F(PlotTest, PlotPrintedToPdfGivesANonEmptyFile) {
  kestrel::testing::TempDir dir;
  QPrinter printer;
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(dir.file("plot.pdf")));
  {
    kp::PrinterCanvas canvas(printer);
    kestrel::XRDPlot(canvas, S().Yint);
    EXPECT_TRUE(canvas.EndDoc());
  }
  EXPECT_TRUE(seams.messages.empty());
  // Over 1000 bytes is taken as a page with the plot drawn on it.
  EXPECT_GT(std::filesystem::file_size(dir.file("plot.pdf")), 1000u);
}
