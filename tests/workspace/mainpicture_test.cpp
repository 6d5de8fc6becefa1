// The main window's plot area as the plot routines' target: the redraw by the plot tag, after
// an import and on resize.
// With KESTREL_SCREENSHOT set to a file name, the window is also saved there as an image.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <cmath>

#include "korvex/windows.h"
#include "platform/picturebox.h"
#include "plot/apifont.h"
#include "support/scripted_seams.h"
#include "workspace/frmchart.h"
#include "workspace/mainpicture.h"
#include "store/state.h"
#include "workspace/windowstate.h"

namespace kp = kestrel::platform;
using kestrel::S;

namespace {

// Colours are compared by exact RGB value, so blended pixels at a line's edge do not match.
const QColor kBlue(0, 0, 255), kRed(255, 0, 0), kWhite(255, 255, 255);

// A synthetic scan 10..80 degrees: sloping ground, a few lines with their K-alpha2 partners.
void MakeScan() {
  // 3500 steps of 0.02 from 10 degrees end at 79.98.
  const int n = 3500;
  S().Npts = n;
  S().StepSize = 0.02f;
  // Each pair is a line position in degrees and its height.
  const double lines[][2] = {{20.86, 1800}, {26.64, 9200}, {36.54, 700}, {39.46, 800}, {40.29, 400},
                             {42.45, 600},  {45.79, 350},  {50.14, 1300}, {54.87, 400}, {59.96, 900},
                             {64.04, 250},  {67.74, 650},  {68.14, 500},  {73.47, 200}, {75.66, 300}};
  float top = 0;
  for (long i = 1; i <= n; ++i) {
    const double x = 10.0 + 0.02 * double(i - 1);
    // The ground falls from 460 at 10 degrees towards 60, with a ripple of up to 8 either way.
    double y = 60.0 + 400.0 * std::exp(-(x - 10.0) / 12.0) + 8.0 * std::sin(i * 1.7);
    for (const auto& line : lines) {
      // Each line adds its full height at its own position and half of it 0.06 away.
      y += line[1] / (1 + std::pow((x - line[0]) / 0.06, 2));
      // A second peak of half the height sits 0.25 percent of the position higher; for 26.64 that
      // is 26.7066.
      y += 0.5 * line[1] / (1 + std::pow((x - line[0] - 0.0025 * line[0]) / 0.06, 2));
    }
    S().XX(i) = static_cast<float>(x);
    S().Yint(i) = static_cast<float>(y);
    top = std::max(top, S().Yint(i));
  }
  // YMax is the tallest point of the scan.
  S().YMax = top;
}

class MainPlotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kestrel::ResetState();
    kestrel::ResetWindowState();
    kestrel::CreatePlotFont();
    kestrel::RegisterWindows();
    chart_ = new kestrel::FrmChart();
    chart_->resize(900, 640);
    // Shown and events run so the plot area has its size before any drawing.
    chart_->show();
    QApplication::processEvents();
  }
  void TearDown() override {
    delete chart_.data();
    // Deferred deletions are run so no window survives into the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    kestrel::ResetState();
    kestrel::ResetWindowState();
  }
  // Null when Picture1 is not a PictureBox; the first test asserts that it is one.
  kp::PictureBox* picture() { return qobject_cast<kp::PictureBox*>(chart_->Picture1()); }
  // Colour at the device pixel of a point in plot units.
  QColor at(double x, double y) {
    // Plot units are mapped to device pixels and truncated to integers.
    const QPointF p = picture()->canvas().ToDevice(x, y);
    return picture()->canvas().Image().pixelColor(int(p.x()), int(p.y()));
  }

  kestrel::testing::ScriptedSeams seams_;
  QPointer<kestrel::FrmChart> chart_;
};

}  // namespace

TEST_F(MainPlotTest, ImportedPatternShowsTheCurveWithAxesAndTitles) {
  ASSERT_NE(picture(), nullptr) << "Picture1 is the plot-area widget";
  MakeScan();
  S().PlotTag = "Yint";
  kestrel::RedrawMainPlot();
  EXPECT_TRUE(seams_.messages.empty());
  // Plot point (0, 3000) lies on the frame's left edge.
  EXPECT_EQ(at(0, 3000), kBlue) << "frame";
  EXPECT_GT(S().PlotXScale, 0.0f);
  // The strongest line rises into the frame's upper part.
  const double X = 26.64 * S().PlotXScale - S().PlotXOffset;
  bool red = false;
  // Searched upward in steps of 10 until a red pixel is hit or 10000 is reached.
  for (double y = 2000; y < 10000 && !red; y += 10) red = at(X, y) == kRed;
  EXPECT_TRUE(red) << "curve";

  if (const QByteArray path = qgetenv("KESTREL_SCREENSHOT"); !path.isEmpty()) {
    chart_->setWindowTitle(QStringLiteral("quartz-synthetic.xrd"));
    QApplication::processEvents();
    EXPECT_TRUE(chart_->grab().save(QString::fromLocal8Bit(path)));
  }
}

TEST_F(MainPlotTest, ResizeRedrawsTheCurveOnShowAtTheNewSize) {
  MakeScan();
  S().PlotTag = "Yint";
  kestrel::RedrawMainPlot();
  chart_->resize(1200, 800);
  QApplication::processEvents();
  // The canvas must have been rebuilt at the new widget width, with the frame found at both X 0
  // and X 10000.
  EXPECT_EQ(picture()->canvas().DeviceWidth(), picture()->width());
  EXPECT_EQ(at(0, 3000), kBlue) << "the frame stands at its place in the new size";
  EXPECT_EQ(at(10000, 3000), kBlue);
}

TEST_F(MainPlotTest, ResizeBeforeAnyImportDrawsNothing) {
  chart_->resize(1000, 700);
  QApplication::processEvents();
  const QImage& img = picture()->canvas().Image();
  // Without an import nothing is drawn: the centre stays white and the scale stays unset.
  EXPECT_EQ(img.pixelColor(img.width() / 2, img.height() / 2), kWhite);
  EXPECT_TRUE(seams_.messages.empty());
  EXPECT_EQ(S().PlotXScale, 0.0f);
}

