// The zoom window and the zoom-parameter dialog: defaults and the typed range, the Task menu,
// background points set by clicks, peaks picked by clicks, the read-out, printing and the three
// Finish paths back to the main plot.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolTip>
#include <cmath>
#include <initializer_list>

#include "platform/picturebox.h"
#include "plot/apifont.h"
#include "plot/frmh.h"
#include "plot/dialogs/frmzoom.h"
#include "plot/dialogs/frmzoompara.h"
#include "korvex/windows.h"
#include "platform/canvas_printer.h"
#include "plot/peaklist.h"
#include "plot/printplot.h"
#include "support/scripted_seams.h"
#include "workspace/frmchart.h"
#include "workspace/frmchart_fixture.h"
#include "workspace/openers.h"
#include "store/state.h"
#include "workspace/mainpicture.h"
#include "workspace/windowstate.h"

namespace kp = kestrel::platform;
using kestrel::S;
using kestrel::frmZoom;
using kestrel::frmZoomPara;

namespace {

// A scan 20..59.98 degrees with two lines on a flat ground of 100 counts.
void MakeScan() {
  const int n = 2000;
  S().Npts = n;
  S().StepSize = 0.02f;
  for (long i = 1; i <= n; ++i) {
    const double x = 20.0 + 0.02 * double(i - 1);
    S().XX(i) = static_cast<float>(x);
    S().Yint(i) = static_cast<float>(100 + 5000 / (1 + std::pow((x - 31.7) / 0.1, 2)) +
                                     2000 / (1 + std::pow((x - 45.4) / 0.1, 2)));
    S().YYD(i) = static_cast<float>(std::sin(x));
  }
  S().YMax = 5100;
}

class ZoomWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kestrel::ResetState();
    kestrel::ResetWindowState();
    kestrel::CreatePlotFont();
    kestrel::RegisterWindows();
    chart_ = new kestrel::FrmChart();
    chart_->resize(900, 640);
    chart_->show();
    QApplication::processEvents();
    MakeScan();
    S().PlotTag = "Yint";
    kestrel::RedrawMainPlot();
  }
  void TearDown() override {
    kestrel::testing::CloseAllWindows(chart_);
    delete chart_.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    kestrel::ResetState();
    kestrel::ResetWindowState();
  }

  // The zoom-parameter dialog with a typed range, "Show" pressed.
  frmZoomPara* TypeRange(const char* start, const char* stop, const char* low, const char* high) {
    auto* para = qobject_cast<frmZoomPara*>(kestrel::ShowWindow("frmZoomPara"));
    EXPECT_NE(para, nullptr);
    para->TxtXstart->setText(QString::fromLatin1(start));
    para->TxtXstop->setText(QString::fromLatin1(stop));
    para->TxtIntMin->setText(QString::fromLatin1(low));
    para->TxtIntMax->setText(QString::fromLatin1(high));
    para->CmdFinish->click();
    return para;
  }
  frmZoom* zoom() { return qobject_cast<frmZoom*>(kestrel::FindOpenWindow("frmZoom")); }
  // A zoom window on 30..40 degrees, 0..1000 counts.
  frmZoom* OpenZoom() {
    TypeRange("30", "40", "0", "1000");
    frmZoom* z = zoom();
    EXPECT_NE(z, nullptr);
    if (z) QApplication::processEvents();
    return z;
  }
  // Picture position of a data point in the zoom of OpenZoom.
  static double PicX(double x) { return (x - 30) * 1000; }
  void Click(frmZoom* z, double X, double Y, int button = kp::vbLeftButton) {
    emit z->ZoomPicture->MouseDown(button, 0, X, Y);
  }

  kestrel::testing::ScriptedSeams seams_;
  QPointer<kestrel::FrmChart> chart_;
};

TEST_F(ZoomWindowTest, ZoomParameterDefaultsFollowThePlotTag) {
  struct Case {
    const char* tag;
    const char *start, *stop, *low, *high;
  };
  const Case cases[] = {
      {"Yint", " 20", " 59.98", " 0", " 5100"},
      {"TS", " 20", " 59.98", " 0", " 5100"},
      {"YYF", " 1", " 64", "-10000", " 10000"},
  };
  S().FFTLength = 64;
  for (const Case& c : cases) {
    S().PlotTag = c.tag;
    frmZoomPara para;
    EXPECT_EQ(para.windowTitle(), "Zoom Parameter");
    EXPECT_EQ(para.TxtXstart->text().toStdString(), c.start) << c.tag;
    EXPECT_EQ(para.TxtXstop->text().toStdString(), c.stop) << c.tag;
    EXPECT_EQ(para.TxtIntMin->text().toStdString(), c.low) << c.tag;
    EXPECT_EQ(para.TxtIntMax->text().toStdString(), c.high) << c.tag;
  }
}

TEST_F(ZoomWindowTest, AClickIntoATextBoxEmptiesIt) {
  auto* para = qobject_cast<frmZoomPara*>(kestrel::ShowWindow("frmZoomPara"));
  ASSERT_NE(para, nullptr);
  QTest::mouseClick(para->TxtIntMax, Qt::LeftButton);
  EXPECT_TRUE(para->TxtIntMax->text().isEmpty());
  EXPECT_FALSE(para->TxtXstart->text().isEmpty());
}

TEST_F(ZoomWindowTest, TheTypedRangeBecomesTheZoomOrIsRefusedWhenEmpty) {
  struct Case {
    const char* name;
    const char* tag;
    const char *start, *stop, *low, *high;
    bool shown;
    float first;  // XX(ZoomFirst), for a drawn zoom
    float base;   // ZoomYBase
  };
  const Case cases[] = {
      {"inside the pattern", "Yint", "30", "40", "0", "1000", true, 30.0f, 0},
      {"start before the pattern", "Yint", "10", "25", "100", "900", true, 20.0f, 100},
      {"derivative: typed minimum is the bottom edge", "YYD", "30", "40", "-0.5", "0.5", true, 30.0f, -0.5f},
      {"start equals stop", "Yint", "30", "30", "0", "1000", false, 0, 0},
      {"inverted x", "Yint", "40", "30", "0", "1000", false, 0, 0},
      {"inverted y", "Yint", "30", "40", "1000", "0", false, 0, 0},
      {"wholly beyond the pattern", "Yint", "70", "80", "0", "1000", false, 0, 0},
      {"empty boxes", "Yint", "", "", "", "", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kestrel::testing::CloseAllWindows(chart_);
    seams_.messages.clear();
    S().PlotTag = c.tag;
    S().DerivExists = std::string(c.tag) == "YYD";
    S().SinglePlot = true;
    kestrel::RedrawMainPlot();
    S().ZoomX1 = S().ZoomX2 = 0;
    TypeRange(c.start, c.stop, c.low, c.high);
    frmZoom* z = zoom();
    EXPECT_EQ(z != nullptr && z->isVisible(), c.shown);
    if (!c.shown) {
      EXPECT_EQ(seams_.prompts(), std::vector<std::string>{kestrel::kZoomRangeEmpty});
      EXPECT_EQ(S().ZoomX1, 0);
      EXPECT_EQ(S().ZoomX2, 0);
      continue;
    }
    EXPECT_TRUE(seams_.prompts().empty());
    EXPECT_NEAR(S().XX(S().ZoomFirst), c.first, 1e-4);
    EXPECT_NEAR(S().ZoomYBase, c.base, 1e-4);
  }
}

TEST_F(ZoomWindowTest, ATagWithoutAZoomShowsTheWindowWithoutDrawing) {
  S().PlotTag = "XY";
  TypeRange("30", "40", "0", "1000");
  frmZoom* z = zoom();
  ASSERT_NE(z, nullptr);
  EXPECT_TRUE(z->isVisible());
  const QImage& img = z->ZoomPicture->canvas().Image();
  EXPECT_EQ(img.pixelColor(img.width() / 2, img.height() / 2), QColor(255, 255, 255));
  EXPECT_EQ(S().ZoomXScale, 0);
}

TEST_F(ZoomWindowTest, OpeningWithAnInvalidPeakListEmptiesIt) {
  for (bool valid : {false, true}) {
    kestrel::testing::CloseAllWindows(chart_);
    S().PeakCount = 0;
    ASSERT_TRUE(kestrel::AddPeaks(33.0f, 500));
    S().PeaksValid = valid;
    frmZoom* z = OpenZoom();
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(S().PeakCount, valid ? 1 : 0) << "valid " << valid;
    QWidget* wave = kestrel::FindOpenWindow("frmWaveL");
    ASSERT_NE(wave, nullptr);
    EXPECT_FALSE(wave->isVisible());
  }
}

TEST_F(ZoomWindowTest, TheTaskMenuSwitchesTasksReadOutAndPrompt) {
  struct Case {
    int item;
    bool pick, background, readOut;
    const char* prompt;
  };
  const Case cases[] = {
      {0, true, false, false, kestrel::kPromptPick},
      {1, false, false, true, kestrel::kPromptPick},  // prompt unchanged
      {2, false, true, false, kestrel::kPromptBackground},
      {4, false, true, false, kestrel::kPromptBackground},  // fine plot changes nothing
  };
  frmZoom* z = OpenZoom();
  ASSERT_NE(z, nullptr);
  kp::Printer().setOutputFormat(QPrinter::PdfFormat);
  kestrel::testing::TempDir dir;
  kp::Printer().setOutputFileName(QString::fromStdString(dir.file("fine.pdf")));
  EXPECT_TRUE(z->lblxy->isEnabled());  // the read-out is on when the window is created
  for (const Case& c : cases) {
    z->mnuTask[static_cast<std::size_t>(c.item)]->trigger();
    EXPECT_EQ(z->PickMode, c.pick) << c.item;
    EXPECT_EQ(z->BackgroundMode, c.background) << c.item;
    EXPECT_EQ(z->lblxy->isEnabled(), c.readOut) << c.item;
    EXPECT_EQ(z->Label1->text().toStdString(), c.prompt) << c.item;
  }
  EXPECT_TRUE(seams_.prompts().empty());
}

TEST_F(ZoomWindowTest, PrintingReportsWhatThePrinterDid) {
  frmZoom* z = OpenZoom();
  ASSERT_NE(z, nullptr);
  kestrel::testing::TempDir dir;
  kp::Printer().setOutputFormat(QPrinter::PdfFormat);
  struct Case {
    const char* name;
    std::string file;
    int item;
    std::vector<std::string> prompts;
  };
  const Case cases[] = {
      {"print", dir.file("zoom.pdf"), 3, {"Printer plot finished!"}},
      {"print fails", dir.file("no/such/zoom.pdf"), 3, {"Error! bad file format or name?"}},
      {"fine plot", dir.file("fine.pdf"), 4, {}},
      {"fine plot fails", dir.file("no/such/fine.pdf"), 4, {"Error! bad file format or name?"}},
  };
  for (const Case& c : cases) {
    seams_.messages.clear();
    kp::Printer().setOutputFileName(QString::fromStdString(c.file));
    z->mnuTask_Click(c.item);
    EXPECT_EQ(seams_.prompts(), c.prompts) << c.name;
  }
  EXPECT_TRUE(QFile::exists(QString::fromStdString(dir.file("zoom.pdf"))));
  EXPECT_TRUE(QFile::exists(QString::fromStdString(dir.file("fine.pdf"))));
}

// Without a printer the zoom window's Print and Fine Plot write the page to the PDF file the user
// names; a cancelled file dialog prints nothing and says nothing.
TEST_F(ZoomWindowTest, WithoutAPrinterThePageGoesToANamedPdfFile) {
  frmZoom* z = OpenZoom();
  ASSERT_NE(z, nullptr);
  kestrel::testing::TempDir dir;
  kp::SetSystemPrinterProbe([] { return false; });
  kp::Printer().setOutputFileName(QString());
  struct Case {
    const char* name;
    int item;
    const char* file;  // nullptr: the dialog is cancelled
    std::vector<std::string> prompts;
  };
  const Case cases[] = {
      {"print", 3, "zoom.pdf", {"Printer plot finished!"}},
      {"fine plot", 4, "fine.pdf", {}},
      {"print, cancelled", 3, nullptr, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    seams_.messages.clear();
    seams_.fileDialogs.clear();
    if (c.file) seams_.fileAnswers.push_back(kp::FileDialogAnswer{dir.file(c.file), 1});
    z->mnuTask_Click(c.item);
    EXPECT_EQ(seams_.fileDialogs.size(), 1u);
    EXPECT_EQ(seams_.prompts(), c.prompts);
    if (c.file) {
      QFile f(QString::fromStdString(dir.file(c.file)));
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      EXPECT_EQ(f.read(4), QByteArray("%PDF"));
    }
  }
  kp::SetSystemPrinterProbe(nullptr);
}

// The fine plot draws the zoom anew on the hidden canvas, 38362 x 27899 twips in print styling:
// a background overlay too, as two curves.
TEST_F(ZoomWindowTest, FinePlotDrawsTheZoomOnTheLargeHiddenCanvas) {
  for (int i = 1; i <= S().Npts; ++i) S().YYB(i) = 150;
  S().PlotTag = "TB";
  S().SinglePlot = false;
  kestrel::RedrawMainPlot();
  frmZoom* z = OpenZoom();
  ASSERT_NE(z, nullptr);
  kestrel::testing::TempDir dir;
  kp::Printer().setOutputFormat(QPrinter::PdfFormat);
  kp::Printer().setOutputFileName(QString::fromStdString(dir.file("fine.pdf")));
  z->mnuTask_Click(4);
  EXPECT_TRUE(seams_.prompts().empty());
  const kp::RasterCanvas& hidden = kestrel::HiddenPic();
  EXPECT_EQ(hidden.DeviceWidth(), 2557);   // 38362 twips at 15 a pixel
  EXPECT_EQ(hidden.DeviceHeight(), 1860);  // 27899 twips
  const QImage& img = hidden.Image();
  int red = 0, blue = 0;
  for (int y = 0; y < img.height(); y += 1)
    for (int x = 0; x < img.width(); x += 1) {
      const QColor c = img.pixelColor(x, y);
      red += c == QColor(255, 0, 0);
      blue += c == QColor(0, 0, 255);
    }
  EXPECT_GT(red, 500) << "the raw curve";
  EXPECT_GT(blue, 100) << "the dotted background";
}

// The read-out label sits right of the mouse, and left of it near the right edge of the box.
TEST_F(ZoomWindowTest, ReadOutLabelStaysInsideTheBox) {
  frmZoom* z = OpenZoom();
  ASSERT_NE(z, nullptr);
  const kp::Canvas& c = z->ZoomPicture->canvas();
  for (double X : {3000.0, 9500.0}) {
    emit z->ZoomPicture->MouseMove(0, 0, X, 4000);
    const int mouse = static_cast<int>(c.ToDevice(X, 4000).x());
    if (X > 9200) EXPECT_LT(z->lblxy->geometry().right(), mouse) << X;
    else EXPECT_GT(z->lblxy->x(), mouse) << X;
  }
}

TEST_F(ZoomWindowTest, BackgroundClicksSetDropAndRedrawThePoints) {
  frmZoom* z = OpenZoom();
  ASSERT_NE(z, nullptr);
  const QImage plain = z->ZoomPicture->canvas().Image().copy();
  Click(z, 1000, 2000);  // ignored: no task chosen
  EXPECT_EQ(z->Points().Count(), 0);
  z->mnuTask_Click(2);
  Click(z, 1000, 2000);
  Click(z, 3000, 2500);
  Click(z, 3000, 2600);  // not right of the last point
  Click(z, 6000, 2200);
  ASSERT_EQ(z->Points().Count(), 3);
  EXPECT_NE(z->ZoomPicture->canvas().Image(), plain);
  Click(z, 0, 0, kp::vbRightButton);
  EXPECT_EQ(z->Points().Count(), 2);
  z->ZoomPicture->setFocus();
  QTest::keyClick(z->ZoomPicture, Qt::Key_Delete);
  QTest::keyClick(z->ZoomPicture, Qt::Key_Delete);
  EXPECT_EQ(z->Points().Count(), 0);
  QTest::keyClick(z->ZoomPicture, Qt::Key_Delete);  // nothing left: a beep
  EXPECT_EQ(z->Points().Count(), 0);
  // With every point dropped the picture is as it was: no residue of the line.
  EXPECT_EQ(z->ZoomPicture->canvas().Image(), plain);
}

// Whether the picture shows a dark mark near a picture position (a tick is one pixel wide, so
// the neighbouring pixels are looked at too).
bool DarkNear(const kp::RasterCanvas& c, double X, double Y) {
  const QPoint at = c.ToDevice(X, Y).toPoint();
  const QImage& img = c.Image();
  for (int dx = -1; dx <= 1; ++dx) {
    const QPoint p(at.x() + dx, at.y());
    if (img.valid(p) && img.pixelColor(p).lightness() < 100) return true;
  }
  return false;
}

// A peak tick near a picture position: the black tick of a peak picked by hand or the blue one
// that the zoom plot draws for a valid list.
bool TickNear(const kp::RasterCanvas& c, double X, double Y) {
  const QPoint at = c.ToDevice(X, Y).toPoint();
  const QImage& img = c.Image();
  for (int dx = -1; dx <= 1; ++dx) {
    const QPoint p(at.x() + dx, at.y());
    if (!img.valid(p)) continue;
    const QColor colour = img.pixelColor(p);
    if (colour.lightness() < 100 || colour == QColor(0, 0, 255)) return true;
  }
  return false;
}

// Opens a dialog from a main-window menu, as the user does, and presses its buttons in order.
void RunDialog(kestrel::FrmChart* chart, const char* menu, int item, const char* window,
               std::initializer_list<const char*> buttons) {
  chart->EnableDataMenus();
  QAction* entry = chart->MenuItem(menu, item);
  ASSERT_NE(entry, nullptr) << menu;
  entry->trigger();
  QWidget* dialog = kestrel::FindOpenWindow(window);
  ASSERT_NE(dialog, nullptr) << window;
  for (const char* name : buttons) {
    auto* button = dialog->findChild<QPushButton*>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr) << window << " " << name;
    button->click();
  }
  QApplication::processEvents();
}

// Every window but the main one closed, the raw curve on show, then Simple Peak Show and OK with
// the wavelength known; the listing's editor closed again.
void SearchTheRawCurve(kestrel::FrmChart* chart) {
  kestrel::testing::CloseAllWindows(chart);
  S().PlotTag = "Yint";
  kestrel::RedrawMainPlot();
  S().WaveLength = 1.5405981;
  RunDialog(chart, "mnuPeak", 0, "FrmPeak1", {"cmdPeak", "CmdOK"});
  kestrel::testing::CloseAllWindows(chart);
}

// Each background point redraws the picture from what is there now: the peaks picked since the
// first point keep their ticks, a peak taken back loses its own, and the line is the one of the
// present points.
TEST_F(ZoomWindowTest, ABackgroundPointKeepsThePeaksPickedSinceTheFirstPoint) {
  frmZoom* z = OpenZoom();
  ASSERT_NE(z, nullptr);
  const kp::RasterCanvas& c = z->ZoomPicture->canvas();
  z->mnuTask_Click(2);
  Click(z, PicX(30.5), 2000);
  z->mnuTask_Click(0);
  Click(z, PicX(33), 5000);
  QTest::qWait(QApplication::doubleClickInterval() + 50);  // separate clicks, not a double click
  Click(z, PicX(37), 6000);
  QTest::qWait(QApplication::doubleClickInterval() + 50);
  Click(z, PicX(37.02), 6000);  // takes the second peak back
  ASSERT_EQ(S().PeakCount, 1);
  ASSERT_TRUE(DarkNear(c, PicX(33), 5300));
  z->mnuTask_Click(2);
  Click(z, PicX(39), 2000);
  EXPECT_TRUE(DarkNear(c, PicX(33), 5300)) << "the tick of the peak picked after the first point";
  EXPECT_FALSE(DarkNear(c, PicX(37), 6300)) << "the tick of the peak taken back";
  EXPECT_TRUE(DarkNear(c, PicX(35), 2000)) << "the line through the two points";
  Click(z, 0, 0, kp::vbRightButton);
  EXPECT_FALSE(DarkNear(c, PicX(35), 2000)) << "the line of a dropped point";
  EXPECT_TRUE(DarkNear(c, PicX(33), 5300));
}

// A peak list that a processing step has put out of date is never marked in the zoom window: not
// the searched peaks, whose heights belong to the curve before the step, and not the peaks
// picked before the search replaced the list. Peaks picked since still are.
TEST_F(ZoomWindowTest, AnOutOfDatePeakListIsNotMarked) {
  S().WaveLength = 1.5405981;  // the search's OK then lists the peaks; the save is cancelled
  frmZoom* z = OpenZoom();
  ASSERT_NE(z, nullptr);
  z->mnuTask_Click(0);
  Click(z, PicX(35), 500);  // 50 counts, picked before the search
  QTest::qWait(QApplication::doubleClickInterval() + 50);
  RunDialog(chart_, "mnuPeak", 0, "FrmPeak1", {"cmdPeak", "CmdOK"});
  ASSERT_TRUE(S().PeaksValid);
  ASSERT_GE(S().PeakCount, 1);
  ASSERT_NEAR(S().PeakPos(1), 31.7, 0.05);
  TypeRange("30", "40", "0", "6000");
  const kp::RasterCanvas& c = z->ZoomPicture->canvas();
  // The middle of a tick above a peak of the given height, in the zoom as drawn.
  auto tickY = [](double height) { return (height - S().ZoomYBase) * S().ZoomYScale + 300; };
  const double searched = S().PeakHeight(1);
  ASSERT_TRUE(TickNear(c, PicX(S().PeakPos(1)), tickY(searched))) << "a valid list is marked";

  RunDialog(chart_, "mnuBackgrnd", 0, "frmBackgrnd", {"CmdShow", "CmdOK"});
  ASSERT_FALSE(S().PeaksValid);
  ASSERT_EQ(S().PlotTag, "YYC");
  TypeRange("30", "40", "0", "6000");
  EXPECT_EQ(z, zoom()) << "the same window, shown again";
  EXPECT_FALSE(TickNear(c, PicX(S().PeakPos(1)), tickY(searched))) << "the searched peak";
  EXPECT_FALSE(TickNear(c, PicX(35), tickY(50))) << "the peak picked before the search";

  z->mnuTask_Click(0);
  Click(z, PicX(37), 3000);
  z->MDIForm_Resize();
  EXPECT_TRUE(TickNear(c, PicX(37), 3300)) << "a peak picked since";
  EXPECT_FALSE(TickNear(c, PicX(S().PeakPos(1)), tickY(searched)));
}

// Finish after a processing step that put the list out of date: the peak task keeps and marks
// only the peaks picked in the window (their hkl labels gone with the old list); the background
// task marks none.
TEST_F(ZoomWindowTest, FinishAfterAProcessingStepKeepsOnlyThePeaksPickedHere) {
  for (const bool pickLast : {true, false}) {
    SCOPED_TRACE(pickLast ? "Finish in the peak task" : "Finish in the background task");
    SearchTheRawCurve(chart_);
    ASSERT_EQ(S().PeakCount, 2);
    S().PeakLabel(1) = "111";  // as a peak match leaves it
    S().PeakLabel(2) = "200";
    S().ShowHkl = true;
    frmZoom* z = OpenZoom();
    ASSERT_NE(z, nullptr);
    QPointer<frmZoom> guard(z);
    z->mnuTask_Click(0);
    Click(z, PicX(35), 500);
    z->mnuTask_Click(2);
    for (double x : {30.5, 34.0, 39.5}) Click(z, PicX(x), 1000);
    if (pickLast) z->mnuTask_Click(0);
    RunDialog(chart_, "mnuSmooth", 1, "FrmSmooth", {"cmdSmooth", "CmdOK"});
    ASSERT_FALSE(S().PeaksValid);
    ASSERT_EQ(S().PlotTag, "YYS");
    ASSERT_FALSE(guard.isNull());
    z->cmdFinish->click();
    QApplication::processEvents();
    if (pickLast) {
      EXPECT_TRUE(S().PeaksValid);
      ASSERT_EQ(S().PeakCount, 1);
      EXPECT_NEAR(S().PeakPos(1), 35, 1e-4);
      EXPECT_EQ(S().PeakLabel(1), "*");
    } else {
      EXPECT_EQ(S().PlotTag, "YYC");
      EXPECT_FALSE(S().PeaksValid) << "the main plot marks no peak";
    }
  }
}

// A click on a list that a processing step put out of date acts on what the window shows: the
// hidden peak of the old search under the click stays where it is, the click adds a peak and
// marks it, and Finish keeps that peak.
TEST_F(ZoomWindowTest, AClickOnAnOutOfDateListActsOnWhatTheWindowShows) {
  SearchTheRawCurve(chart_);
  ASSERT_TRUE(S().PeaksValid);
  ASSERT_NEAR(S().PeakPos(1), 31.7, 0.02);
  frmZoom* z = OpenZoom();
  ASSERT_NE(z, nullptr);
  RunDialog(chart_, "mnuBackgrnd", 0, "frmBackgrnd", {"CmdShow", "CmdOK"});
  ASSERT_FALSE(S().PeaksValid);
  TypeRange("30", "40", "0", "6000");
  ASSERT_EQ(z, zoom()) << "the same window, shown again";
  const float searched = S().PeakPos(1);
  const long listed = S().PeakCount;

  z->mnuTask_Click(0);
  Click(z, PicX(31.72), 3000);
  EXPECT_EQ(S().PeakCount, listed + 1) << "a peak added, none removed";
  EXPECT_TRUE(TickNear(z->ZoomPicture->canvas(), PicX(31.72), 3300)) << "and marked";
  z->cmdFinish->click();
  QApplication::processEvents();
  EXPECT_TRUE(S().PeaksValid);
  ASSERT_EQ(S().PeakCount, 1);
  EXPECT_NEAR(S().PeakPos(1), 31.72, 1e-4);
  EXPECT_NE(S().PeakPos(1), searched);
  EXPECT_FLOAT_EQ(S().PeakHeight(1), static_cast<float>(3000 / S().ZoomYScale + S().ZoomYBase));
}

// Peaks picked by hand stay picked across zoom windows until something else writes the list:
// the second window's Finish after a processing step keeps the first window's picks too.
TEST_F(ZoomWindowTest, PeaksPickedByHandStayPickedUntilTheListIsWrittenElsewhere) {
  auto positions = [] {
    std::vector<double> out;
    for (long i = 1; i <= S().PeakCount; ++i) out.push_back(std::round(S().PeakPos(i) * 100) / 100);
    return out;
  };
  frmZoom* z = OpenZoom();  // the list, not valid, is emptied
  ASSERT_NE(z, nullptr);
  z->mnuTask_Click(0);
  Click(z, PicX(35), 500);
  Click(z, PicX(38), 500);
  z->cmdFinish->click();
  kestrel::testing::CloseAllWindows(chart_);  // the wavelength dialog
  ASSERT_TRUE(S().PeaksValid);
  ASSERT_EQ(positions(), (std::vector<double>{35, 38}));

  z = OpenZoom();  // the list is valid and stays
  ASSERT_NE(z, nullptr);
  z->mnuTask_Click(0);
  Click(z, PicX(33), 500);
  RunDialog(chart_, "mnuSmooth", 1, "FrmSmooth", {"cmdSmooth", "CmdOK"});
  ASSERT_FALSE(S().PeaksValid);
  z->cmdFinish->click();
  QApplication::processEvents();
  EXPECT_TRUE(S().PeaksValid);
  EXPECT_EQ(positions(), (std::vector<double>{33, 35, 38}));
}

// The zoom window's background task, like the Background menu, leaves the peak list out of
// date: the background-removed curve is shown without the old peaks, and a Finish that refuses
// the plot leaves the list out of date too; a Finish refused for too few points is no Finish.
TEST_F(ZoomWindowTest, TheBackgroundTaskLeavesThePeakListOutOfDate) {
  struct Case {
    const char* name;
    std::vector<double> points;
    const char* tag;  // the plot tag at the Finish
    bool closes;
    bool valid;  // PeaksValid afterwards
  };
  const Case cases[] = {
      {"subtracted", {30.5, 34.0, 39.5}, "Yint", true, false},
      {"plot refused", {30.5, 34.0, 39.5}, "YYD", true, false},
      {"too few points", {30.5, 34.0}, "Yint", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SearchTheRawCurve(chart_);
    ASSERT_TRUE(S().PeaksValid);
    frmZoom* z = OpenZoom();
    ASSERT_NE(z, nullptr);
    QPointer<frmZoom> guard(z);
    z->mnuTask_Click(2);
    for (double x : c.points) Click(z, PicX(x), 1000);
    S().PlotTag = c.tag;
    z->cmdFinish->click();
    QApplication::processEvents();
    EXPECT_EQ(guard.isNull() || !guard->isVisible(), c.closes);
    EXPECT_EQ(S().PeaksValid, c.valid);
    if (std::string(c.name) == "subtracted") {
      ASSERT_EQ(S().PlotTag, "YYC");
      auto& main = static_cast<kp::PictureBox*>(chart_->Picture1())->canvas();
      const QImage shown = main.Image().copy();
      S().PeaksValid = false;
      kestrel::RedrawMainPlot();
      EXPECT_TRUE(shown == main.Image()) << "the main plot marks no peak";
    }
  }
}

// Every prompt the window shows, from its Task menu or from the main window's menus, fits in its
// label: the label is high enough for the lines its text wraps into.
TEST_F(ZoomWindowTest, EveryPromptFitsItsLabel) {
  struct Case {
    const char* prompt;
    const char* menu;  // the main-window menu that sets it, or nullptr
    int index;         // the menu's item, or the Task item when menu is nullptr
    bool open;         // the zoom window is on show when the main window's menu sets the prompt
  };
  const Case cases[] = {
      {"Select set-background from Task menu!", "mnuBackgrnd", 1, false},
      {"Select Pick Peaks from Task menu please!", "mnuPeak", 4, false},
      {"Select Pick Peaks from Task menu please!", "mnuPeak", 4, true},
      {kestrel::kPromptPick, nullptr, 0, true},
      {kestrel::kPromptBackground, nullptr, 2, true},
  };
  chart_->EnableDataMenus();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.prompt) + (c.open ? ", window open" : ", window hidden"));
    kestrel::testing::CloseAllWindows(chart_);
    if (c.menu && !c.open) chart_->MenuItem(c.menu, c.index)->trigger();
    frmZoom* z = OpenZoom();
    ASSERT_NE(z, nullptr);
    if (c.menu && c.open) chart_->MenuItem(c.menu, c.index)->trigger();
    if (!c.menu) z->mnuTask_Click(c.index);
    QApplication::processEvents();
    QLabel* label = z->Label1;
    ASSERT_EQ(label->text().toStdString(), c.prompt);
    const QRect room = label->contentsRect();
    const QRect needed = QFontMetrics(label->font())
                             .boundingRect(QRect(0, 0, room.width(), 10000), Qt::AlignCenter | Qt::TextWordWrap,
                                           label->text());
    EXPECT_LE(needed.height(), room.height());
    EXPECT_LE(needed.width(), room.width());
    // Inside the picture, clear of the Finish button and above the plot's frame.
    EXPECT_GE(label->x(), 0);
    EXPECT_LT(label->geometry().right(), z->cmdFinish->x());
    EXPECT_LT(label->geometry().bottom(), z->ZoomPicture->canvas().ToDevice(0, 10000).y());
  }
}

// The read-out label is what the pointer rests on where it lies, so that its tool tip can show;
// a double click on it still reaches the picture and turns the read-out off.
TEST_F(ZoomWindowTest, TheReadOutLabelShowsItsToolTipAndPassesClicksToThePicture) {
  frmZoom* z = OpenZoom();
  ASSERT_NE(z, nullptr);
  emit z->ZoomPicture->MouseMove(0, 0, 3000, 4000);
  QApplication::processEvents();
  ASSERT_TRUE(z->lblxy->isVisible());
  const QPoint inside = z->lblxy->geometry().center();
  QWidget* under = z->ZoomPicture->childAt(inside);
  ASSERT_EQ(under, z->lblxy) << "the pointer over the label rests on the picture instead";
  QHelpEvent hover(QEvent::ToolTip, z->lblxy->rect().center(), z->lblxy->mapToGlobal(z->lblxy->rect().center()));
  QApplication::sendEvent(under, &hover);
  EXPECT_EQ(QToolTip::text().toStdString(), "double click to change the show xy action.");
  QToolTip::hideText();
  QTest::mouseDClick(z->lblxy, Qt::LeftButton, Qt::NoModifier, z->lblxy->rect().center());
  EXPECT_FALSE(z->lblxy->isEnabled()) << "the double click turned the read-out off";
}

// Finish paths: background, pick and no task, with a recorded processing dialog.
TEST_F(ZoomWindowTest, FinishPathsHandBackToTheMainPlot) {
  enum Task { None, Background, Pick };
  struct Case {
    const char* name;
    Task task;
    const char* tag;
    std::vector<std::string> prompts;
    bool closes;
    bool dialogShown;       // the recorded dialog shown again
    bool dialogRecorded;    // DialogActive afterwards
    const char* tagAfter;
    bool waveShown;
  };
  const Case cases[] = {
      {"no task", None, "Yint", {}, true, true, true, "Yint", false},
      {"background", Background, "Yint", {}, true, true, true, "YYC", false},
      {"background on the derivative", Background, "YYD", {kestrel::kBackgroundNotAvailable}, true, true, true, "YYD", false},
      {"pick", Pick, "Yint", {}, true, false, false, "Yint", true},
      {"pick on the derivative", Pick, "YYD", {kestrel::kPeakSearchNotAvailable}, true, false, false, "YYD", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kestrel::testing::CloseAllWindows(chart_);
    seams_.messages.clear();
    S().PlotTag = "Yint";
    S().SinglePlot = false;
    S().PeaksValid = false;
    S().BackRemovedExists = false;
    kestrel::RedrawMainPlot();
    QWidget* dialog = kestrel::ShowWindow("frmBackgrnd");
    kestrel::W().ActiveDialog = dialog;
    kestrel::W().DialogActive = true;
    frmZoom* z = OpenZoom();
    ASSERT_NE(z, nullptr);
    EXPECT_FALSE(dialog->isVisible()) << "the zoom hides the recorded dialog";
    QPointer<frmZoom> guard(z);
    if (c.task == Background) {
      z->mnuTask_Click(2);
      for (double x : {31.0, 35.0, 39.0}) Click(z, PicX(x), 1000);  // 100 counts
    } else if (c.task == Pick) {
      z->mnuTask_Click(0);
      Click(z, PicX(31.7), 5000);
    }
    S().PlotTag = c.tag;  // the tag may change while the window is open
    S().YYB(700) = -1;
    z->cmdFinish->click();
    QApplication::processEvents();
    EXPECT_EQ(seams_.prompts(), c.prompts);
    EXPECT_EQ(guard.isNull() || !guard->isVisible(), c.closes);
    EXPECT_EQ(S().PlotTag, c.tagAfter);
    EXPECT_EQ(kestrel::W().DialogActive, c.dialogRecorded);
    QWidget* still = kestrel::FindOpenWindow("frmBackgrnd");
    EXPECT_EQ(still != nullptr && still->isVisible(), c.dialogShown);
    QWidget* wave = kestrel::FindOpenWindow("frmWaveL");
    EXPECT_EQ(wave != nullptr && wave->isVisible(), c.waveShown);
    if (c.task == Background && std::string(c.tag) == "Yint") {
      EXPECT_TRUE(S().BackRemovedExists);
      EXPECT_TRUE(S().SinglePlot);
      EXPECT_NEAR(S().YYB(700), 100, 1);  // 33.98 degrees, inside the points
      EXPECT_NEAR(S().YYC(700), S().Yint(700) - S().YYB(700), 1e-3);
      EXPECT_TRUE(chart_->MenuItem("mnuPlot", 3)->isEnabled());
    } else {
      EXPECT_EQ(S().YYB(700), -1) << "nothing written";
      EXPECT_FALSE(S().BackRemovedExists);
    }
    if (c.task == Pick && std::string(c.tag) == "Yint") {
      EXPECT_TRUE(S().PeaksValid);
      EXPECT_EQ(S().PeakCount, 1);
    }
  }
}

TEST_F(ZoomWindowTest, BackgroundFinishWithTooFewPointsKeepsTheWindowAndItsPoints) {
  frmZoom* z = OpenZoom();
  ASSERT_NE(z, nullptr);
  z->mnuTask_Click(2);
  Click(z, 1000, 1000);
  Click(z, 4000, 1000);
  z->CmdFinish_Click();
  EXPECT_EQ(seams_.prompts(), std::vector<std::string>{kestrel::kTooFewBackgroundPoints});
  EXPECT_TRUE(z->isVisible());
  EXPECT_TRUE(z->BackgroundMode);
  EXPECT_EQ(z->Points().Count(), 2);
  EXPECT_EQ(S().PlotTag, "Yint");
}

TEST_F(ZoomWindowTest, PickClicksAddAndRemoveAndADoubleClickEndsTheTask) {
  frmZoom* z = OpenZoom();
  ASSERT_NE(z, nullptr);
  z->mnuTask_Click(0);
  Click(z, PicX(31.7), 5000);
  ASSERT_EQ(S().PeakCount, 1);
  EXPECT_NEAR(S().PeakPos(1), 31.7, 1e-4);
  EXPECT_NEAR(S().PeakHeight(1), 500, 1e-3);
  QTest::qWait(QApplication::doubleClickInterval() + 50);  // two clicks, not a double click
  Click(z, PicX(31.75), 4000);  // within four steps: removed
  EXPECT_EQ(S().PeakCount, 0);
  // A double click as the window system delivers it: press, release, press, double click.
  // The first press adds; the second takes nothing back; then the read-out turns on.
  QTest::qWait(QApplication::doubleClickInterval() + 50);
  const QPoint at = z->ZoomPicture->canvas().ToDevice(PicX(35), 3000).toPoint();
  QTest::mouseClick(z->ZoomPicture, Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseClick(z->ZoomPicture, Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseDClick(z->ZoomPicture, Qt::LeftButton, Qt::NoModifier, at);
  EXPECT_EQ(S().PeakCount, 1);
  EXPECT_FALSE(z->PickMode);
  EXPECT_TRUE(z->lblxy->isEnabled());
}

TEST_F(ZoomWindowTest, ReadOutShowsDataOrThePointIndexAfterTheFourierZoom) {
  frmZoom* z = OpenZoom();
  ASSERT_NE(z, nullptr);
  emit z->ZoomPicture->MouseMove(0, 0, 2500, 4000);
  EXPECT_EQ(z->lblxy->text().toStdString(), "32.5    400");
  // The Fourier output: 64 points over 10000 plot units, zoomed on 10..30.
  auto& s = S();
  s.FFTLength = 64;
  s.FourierRe.redim(64);
  s.FourierIm.redim(64);
  for (long k = 1; k <= 64; ++k) s.FourierRe(k) = 100 * std::cos(0.3 * double(k));
  s.FourierExists = true;
  s.PlotTag = "YYF";
  kestrel::RedrawMainPlot();
  TypeRange("10.5", "30.5", "-100", "100");
  ASSERT_TRUE(z->ByIndex());
  emit z->ZoomPicture->MouseMove(0, 0, 5000, 5000);
  EXPECT_EQ(z->lblxy->text().toStdString(), "20.    0.0000");
}

// A rectangle dragged on the main plot opens the zoom window on that range.
TEST_F(ZoomWindowTest, ADragOnTheMainPlotOpensTheZoomOnTheDraggedRange) {
  auto* box = qobject_cast<kp::PictureBox*>(chart_->Picture1());
  ASSERT_NE(box, nullptr);
  const float x1 = static_cast<float>(31 * S().PlotXScale - S().PlotXOffset);
  const float x2 = static_cast<float>(35 * S().PlotXScale - S().PlotXOffset);
  const float y1 = 200 * S().PlotYScale, y2 = 3000 * S().PlotYScale;
  chart_->ToolButton(3)->trigger();  // the zoom tool
  ASSERT_TRUE(chart_->ZoomMode);
  emit box->MouseDown(kp::vbLeftButton, 0, x2, y1);
  emit box->MouseMove(kp::vbLeftButton, 0, x1, y2);
  emit box->MouseUp(kp::vbLeftButton, 0, x1, y2);
  QApplication::processEvents();
  frmZoom* z = zoom();
  ASSERT_NE(z, nullptr);
  EXPECT_TRUE(z->isVisible());
  EXPECT_NEAR(S().XX(S().ZoomFirst), 31, 0.011);
  EXPECT_NEAR(S().ZoomXScale, 10000.0 / 4, 1);
  EXPECT_NEAR(S().ZoomYBase, 200, 0.5);
  const QImage& img = z->ZoomPicture->canvas().Image();
  EXPECT_NE(img.pixelColor(img.width() / 2, img.height() / 2), QColor(0, 0, 0, 0));
  int red = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) red += img.pixelColor(x, y) == QColor(255, 0, 0);
  EXPECT_GT(red, 100) << "the curve is drawn";
}

}  // namespace
