// Fourier plot: symmetric axis and its labels, the x intervals, the transform it leaves for the
// read-out, colours, and the transforms it refuses; printing a plot picture on the page.
#include <gtest/gtest.h>

#include <QPrinter>
#include <QFile>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "platform/canvas_printer.h"
#include "platform/canvas_recording.h"
#include "plot/fftplot.h"
#include "plot/mainplot.h"
#include "plot/printplot.h"
#include "support/scripted_seams.h"
#include "store/state.h"

namespace kp = kestrel::platform;
using kestrel::DynArray1;
using kestrel::S;

namespace {

// Colours are compared with each recorded call's foreground. Red lines carry the real part and
// green the imaginary part, as the curve test's y values show; blue is the frame and black the
// millions note.
const QColor kBlue(0, 0, 255), kRed(255, 0, 0), kGreen(0, 255, 0), kBlack(0, 0, 0);

// re(i) and im(i) from functions of i over 1..n.
struct Transform {
  // The constructor fills indices 1 through n, so these arrays are read one-based throughout the
  // tests.
  DynArray1<double> re, im;
  Transform(long n, const std::function<double(long)>& fre, const std::function<double(long)>& fim)
      : re(n), im(n) {
    for (long i = 1; i <= n; ++i) {
      re(i) = fre(i);
      im(i) = fim(i);
    }
  }
};

// A real part running linearly from lo (point 1) to hi (point n).
std::function<double(long)> Ramp(double lo, double hi, long n) {
  // For example, with lo = -3, hi = 40 and n = 100, point 1 gives -3 and point 100 gives -3 + 43 *
  // 99 / 99 = 40. The divisor n - 1 needs n above 1, and every caller here passes at least 6.
  return [=](long i) { return lo + (hi - lo) * double(i - 1) / double(n - 1); };
}

// The y labels from bottom to top: texts printed at X = -800.
std::vector<std::string> YLabels(const kp::RecordingCanvas& c) {
  // Labels are kept in the order the canvas recorded them, so "bottom to top" depends on the plot
  // printing them in that order.
  std::vector<std::string> out;
  for (const auto& t : c.CallsOf(kp::CanvasOp::Text))
    if (t.op.x1 == -800) out.push_back(t.op.text.toStdString());
  return out;
}

// Collects texts printed at Y = -250 in recorded order; the interval test expects them to read 0,
// K, 2K up to 10K.
std::vector<std::string> XLabels(const kp::RecordingCanvas& c) {
  std::vector<std::string> out;
  for (const auto& t : c.CallsOf(kp::CanvasOp::Text))
    if (t.op.y1 == -250) out.push_back(t.op.text.toStdString());
  return out;
}

// State is reset before and after each test so scales and Fourier arrays written by one plot never
// reach the next. seams_ records the messages and prompts the plotting code raises.
class FFTPlotTest : public ::testing::Test {
 protected:
  void SetUp() override { kestrel::ResetState(); }
  void TearDown() override { kestrel::ResetState(); }
  kestrel::testing::ScriptedSeams seams_;
};

// Label texts worked by hand from A = larger of |max| and |min| of re, s = 2A/10 and the mask
// chosen by max of re; the labels are right-aligned to six characters.
TEST_F(FFTPlotTest, YLabelsFollowTheRealPartsRangeAndItsLargestValue) {
  struct Case {
    const char* name;
    double lo, hi;
    std::vector<std::string> labels;  // bottom to top
    bool millions;
  };
  const Case cases[] = {
      {"between -3 and 40: A = 40, s = 8", -3, 40,
       {" -40.0", " -32.0", " -24.0", " -16.0", "  -8.0", "   0.0", "   8.0", "  16.0", "  24.0",
        "  32.0", "  40.0"},
       false},
      {"largest value 0.5: four decimals", -0.2, 0.5,
       {"-0.5000", "-0.4000", "-0.3000", "-0.2000", "-0.1000", "0.0000", "0.1000", "0.2000",
        "0.3000", "0.4000", "0.5000"},
       false},
      {"mask by the largest value, not by A", -5000, 0.5,
       {"-5000.0000", "-4000.0000", "-3000.0000", "-2000.0000", "-1000.0000", "0.0000",
        "1000.0000", "2000.0000", "3000.0000", "4000.0000", "5000.0000"},
       false},
      {"beyond a million: labels in millions", -1e6, 2e6,
       {"  -2.0", "  -1.6", "  -1.2", "  -0.8", "  -0.4", "   0.0", "   0.4", "   0.8", "   1.2",
        "   1.6", "   2.0"},
       true},
  };
  // Each case ramps the real part over 100 points with a zero imaginary part. Case one gives A =
  // 40 and s = 8, so the labels run -40 to 40 in steps of 8. Case three has A = 5000 but a largest
  // value of 0.5, so it keeps four decimals. Case four gives A = 2e6, with labels divided by a
  // million in steps of 0.4.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const long n = 100;
    Transform t(n, Ramp(c.lo, c.hi, n), [](long) { return 0.0; });
    kp::RecordingCanvas canvas(800, 600);
    ASSERT_TRUE(kestrel::FFTPlot(canvas, t.re, t.im, n));
    EXPECT_EQ(YLabels(canvas), c.labels);
    // The "x10^6" note must appear exactly once when the labels are scaled to millions, and not at
    // all otherwise.
    const auto note = canvas.TextCalls(QStringLiteral("x10^6"));
    ASSERT_EQ(note.size(), c.millions ? 1u : 0u);
    if (c.millions) {
      EXPECT_EQ(note[0].op.x1, -1200);
      EXPECT_EQ(note[0].op.y1, 6000);
      EXPECT_EQ(note[0].fore, kBlack);
    }
  }
  EXPECT_TRUE(seams_.messages.empty());
}

// K = n/10 rounded half to even; the x labels run 0, K, ... 10K.
TEST_F(FFTPlotTest, XIntervalsAreATenthOfThePointsRoundedHalfToEven) {
  struct Case {
    const char* name;
    long n;
    int k;
  };
  const Case cases[] = {
      {"2048 points, 204.8", 2048, 205}, {"25 points, 2.5 to even", 25, 2},
      {"35 points, 3.5 to even", 35, 4}, {"6 points, the fewest", 6, 1},
  };
  // Worked values: 2048 / 10 = 204.8 rounds to 205; 2.5 rounds to even 2; 3.5 rounds to even 4; 6
  // / 10 = 0.6 rounds to 1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Transform t(c.n, Ramp(-1, 2, c.n), [](long) { return 0.0; });
    kp::RecordingCanvas canvas(800, 600);
    ASSERT_TRUE(kestrel::FFTPlot(canvas, t.re, t.im, c.n));
    std::vector<std::string> expected;
    for (int j = 0; j <= 10; ++j) expected.push_back(std::to_string(j * c.k));
    EXPECT_EQ(XLabels(canvas), expected);
    // Because PlotXScale = 1000 / K, each interval of K points spans 1000 plot units. For 2048
    // points that is 1000 / 205, about 4.878.
    EXPECT_FLOAT_EQ(S().PlotXScale, 1000.0f / float(c.k));
  }
}

// The example of a prepared 1000-point pattern: n = 2048, K = 205, last point at X = 9990.2.
TEST_F(FFTPlotTest, CurvesAndTransformFollowTheRealPartsScale) {
  const long n = 2048;
  Transform t(n, [](long i) { return 40.0 * std::cos(0.01 * double(i)); },
              [](long i) { return 80.0 * std::sin(0.01 * double(i)); });
  kp::RecordingCanvas canvas(800, 600);
  canvas.SetDrawWidth(3);
  ASSERT_TRUE(kestrel::FFTPlot(canvas, t.re, t.im, n));

  // A = 40 (re only), s = 8: PlotYScale = 125, offset 5000.
  EXPECT_FLOAT_EQ(S().PlotYScale, 125.0f);
  // With PlotYScale = 125 and s = 8, one label interval is 8 * 125 = 1000 units. The five
  // intervals below zero give the 5000 offset.
  EXPECT_EQ(S().PlotYOffset, 5000.0f);
  EXPECT_EQ(S().PlotXOffset, 0.0f);

  // Lines are split by colour; each curve joins consecutive points, which gives n - 1 segments.
  std::vector<kp::RecordedCall> red, green;
  for (const auto& l : canvas.CallsOf(kp::CanvasOp::Line)) {
    if (l.fore == kRed) red.push_back(l);
    if (l.fore == kGreen) green.push_back(l);
    // The width of 3, set on the canvas before plotting, must still be in force on every line.
    EXPECT_EQ(l.drawWidth, 3) << "the target keeps its line width";
  }
  ASSERT_EQ(red.size(), std::size_t(n - 1));
  ASSERT_EQ(green.size(), std::size_t(n - 1));
  // Point 1 at X = 0, point i at i * 1000 / 205.
  EXPECT_DOUBLE_EQ(red.front().op.x1, 0.0);
  // Point 1 has re = 40 cos(0.01), about 39.998, which maps to about 39.998 * 125 + 5000 =
  // 9999.75.
  EXPECT_NEAR(red.front().op.y1, 40.0 * std::cos(0.01) * 125 + 5000, 1e-3);
  EXPECT_NEAR(red.back().op.x2, 9990.2, 0.1);
  // The imaginary part uses the real part's scale and may leave the frame.
  double top = 0;
  for (const auto& l : green) top = std::max(top, l.op.y2);
  // The imaginary part peaks near i = 157, where sin(1.57) is about 1, so 80 * 125 + 5000 = 15000;
  // the tolerance of 1 covers the peak falling between points.
  EXPECT_NEAR(top, 80.0 * 125 + 5000, 1.0);

  const auto frame = canvas.CallsOf(kp::CanvasOp::Box);
  ASSERT_EQ(frame.size(), 1u);
  EXPECT_EQ(frame[0].fore, kBlue);
  const auto title = canvas.TextCalls(QStringLiteral("FFT Plot of x-ray Diffraction Pattern "));
  ASSERT_EQ(title.size(), 1u);
  EXPECT_EQ(title[0].op.x1, 2000);
  EXPECT_EQ(title[0].op.y1, 9900);
  EXPECT_EQ(title[0].font.Name, "Courier New");
  EXPECT_TRUE(title[0].font.Bold);
}

// A target created hidden still gets the same red and green curves as a visible one, with n - 1
// segments each.
TEST_F(FFTPlotTest, HiddenTargetIsDrawnInScreenColours) {
  const long n = 64;
  Transform t(n, Ramp(-1, 1, n), Ramp(1, -1, n));
  kp::RecordingCanvas canvas(800, 600, /*visible=*/false);
  ASSERT_TRUE(kestrel::FFTPlot(canvas, t.re, t.im, n));
  std::size_t red = 0, green = 0;
  for (const auto& l : canvas.CallsOf(kp::CanvasOp::Line)) {
    red += l.fore == kRed;
    green += l.fore == kGreen;
  }
  EXPECT_EQ(red, std::size_t(n - 1));
  EXPECT_EQ(green, std::size_t(n - 1));
}

// Transforms whose plot would divide by zero or read beyond the arrays are refused with the
// plot message; the target and the transform of the last plot stay as they were.
TEST_F(FFTPlotTest, RefusedTransformLeavesTargetAndTransformAlone) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    long size;
    long n;
    std::function<double(long)> re;
  };
  // The worked cases: an all-zero real part gives A = 0 and s = 0; five points give K = 0.5, which
  // rounds to even 0; zero points; n = 11 with arrays sized 10; a NaN; and an infinity.
  const Case cases[] = {
      {"real part zero everywhere (s = 0)", 100, 100, [](long) { return 0.0; }},
      {"five points (K = 0)", 5, 5, [](long i) { return double(i); }},
      {"no points", 10, 0, [](long i) { return double(i); }},
      {"count beyond the arrays", 10, 11, [](long i) { return double(i); }},
      {"not a number in the real part", 100, 100, [=](long i) { return i == 50 ? nan : 1.0; }},
      {"infinite value", 100, 100,
       [](long i) { return i == 3 ? std::numeric_limits<double>::infinity() : 1.0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    seams_.messages.clear();
    // Sentinel values 7, 9 and 11 show that a refused plot leaves the previous plot's scales in
    // the state.
    S().PlotXScale = 7;
    S().PlotYScale = 9;
    S().PlotYOffset = 11;
    Transform t(c.size, c.re, [](long) { return 1.0; });
    kp::RecordingCanvas canvas(800, 600);
    EXPECT_FALSE(kestrel::FFTPlot(canvas, t.re, t.im, static_cast<int32_t>(c.n)));
    // No canvas calls at all are expected, so every refusal must come before anything is drawn.
    EXPECT_TRUE(canvas.Calls().empty());
    EXPECT_EQ(seams_.prompts(), std::vector<std::string>{"Error while plotting!"});
    EXPECT_EQ(S().PlotXScale, 7.0f);
    EXPECT_EQ(S().PlotYScale, 9.0f);
    EXPECT_EQ(S().PlotYOffset, 11.0f);
  }
}

// Without a stored transform, tag "YYF" returns false, draws nothing and raises no message. Once
// the Fourier arrays and FFTLength are set, the same tag draws the Fourier plot with its title.
TEST_F(FFTPlotTest, PlotTagYYFDrawsTheFourierArraysOnceATransformExists) {
  kp::RecordingCanvas before(800, 600);
  EXPECT_FALSE(kestrel::DrawPlotByTag(before, "YYF"));
  EXPECT_TRUE(before.Calls().empty());
  EXPECT_TRUE(seams_.messages.empty());

  const long n = 128;
  S().FourierRe.redim(n);
  S().FourierIm.redim(n);
  for (long i = 1; i <= n; ++i) S().FourierRe(i) = std::cos(0.1 * double(i));
  // Setting FFTLength is what marks a transform as present for the tag.
  S().FFTLength = n;
  kp::RecordingCanvas canvas(800, 600);
  EXPECT_TRUE(kestrel::DrawPlotByTag(canvas, "YYF"));
  EXPECT_EQ(canvas.TextCalls(QStringLiteral("FFT Plot of x-ray Diffraction Pattern ")).size(), 1u);
}

// Printing a picture: the page rectangles in millimetres for both orientations.
TEST(PrintPlot, PictureFillsTheRectangleOfThePagesOrientation) {
  struct Case {
    const char* name;
    bool landscape;
    double x, y, w, h;
  };
  const Case cases[] = {
      {"landscape", true, 30, 18, 220, 160},
      {"portrait", false, 25, 25, 160, 116},
  };
  // The picture's content does not matter; only the rectangle it is painted into is checked.
  QImage picture(40, 30, QImage::Format_RGB32);
  picture.fill(Qt::red);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kp::RecordingCanvas page(3000, 2000, false);
    kestrel::PaintPlotOnPage(picture, page, c.landscape);
    const auto painted = page.CallsOf(kp::CanvasOp::Picture);
    ASSERT_EQ(painted.size(), 1u);
    // With the unit in millimetres, the expected rectangles are page millimetres whatever the
    // canvas's pixel size. Landscape gives 220 by 160 at (30, 18); portrait gives 160 by 116 at
    // (25, 25).
    EXPECT_EQ(painted[0].scale.unit, kp::ScaleUnit::Millimetre);
    EXPECT_EQ(painted[0].op.x1, c.x);
    EXPECT_EQ(painted[0].op.y1, c.y);
    EXPECT_EQ(painted[0].op.x2 - painted[0].op.x1, c.w);
    EXPECT_EQ(painted[0].op.y2 - painted[0].op.y1, c.h);
  }
}

TEST(PrintPlot, PdfPrinterReceivesThePageAndAnUnusablePrinterIsReported) {
  kestrel::testing::TempDir dir;
  QImage picture(40, 30, QImage::Format_RGB32);
  picture.fill(Qt::blue);

  QPrinter pdf;
  pdf.setOutputFormat(QPrinter::PdfFormat);
  pdf.setOutputFileName(QString::fromStdString(dir.file("plot.pdf")));
  {
    kp::PrinterCanvas page(pdf);
    EXPECT_TRUE(kestrel::PrintPlot(picture, page));
  }
  QFile out(QString::fromStdString(dir.file("plot.pdf")));
  ASSERT_TRUE(out.open(QIODevice::ReadOnly));
  EXPECT_TRUE(out.read(5).startsWith("%PDF"));

  // An output path inside a folder that does not exist must make PrintPlot return false.
  QPrinter nowhere;
  nowhere.setOutputFormat(QPrinter::PdfFormat);
  nowhere.setOutputFileName(QString::fromStdString(dir.file("no/such/folder/plot.pdf")));
  kp::PrinterCanvas nowherePage(nowhere);
  EXPECT_FALSE(kestrel::PrintPlot(picture, nowherePage));
}

}  // namespace
