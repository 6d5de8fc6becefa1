// The main window's plot area between plots: rubber-band zoom, right-click outline, cursor
// read-out, typed annotations, and the File commands Save Plot, Print Plot and Fine Plot.
#include <gtest/gtest.h>

#include <optional>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <cmath>

#include "korvex/windows.h"
#include "platform/canvas_printer.h"
#include "platform/picturebox.h"
#include "plot/apifont.h"
#include "plot/fftplot.h"
#include "plot/frmh.h"
#include "plot/mainplot.h"
#include "plot/printplot.h"
#include "support/scripted_seams.h"
#include "workspace/frmchart.h"
#include "workspace/mainpicture.h"
#include "workspace/openers.h"
#include "workspace/plotarea.h"
#include "store/state.h"
#include "workspace/windowstate.h"

namespace kp = kestrel::platform;
using kestrel::S;

namespace {

// A small scan 20..60 degrees with two lines on a flat ground.
void MakeScan() {
  // 2000 points from 20 to 59.98 degrees.
  const int n = 2000;
  S().Npts = n;
  S().StepSize = 0.02f;
  for (long i = 1; i <= n; ++i) {
    const double x = 20.0 + 0.02 * double(i - 1);
    S().XX(i) = static_cast<float>(x);
    // Two lines of half-width 0.1, heights 5000 at 31.7 and 2000 at 45.4, over a ground of 100; at
    // 31.7 the total is about 5100, the YMax below.
    S().Yint(i) = static_cast<float>(100 + 5000 / (1 + std::pow((x - 31.7) / 0.1, 2)) +
                                     2000 / (1 + std::pow((x - 45.4) / 0.1, 2)));
    // YYS is filled at 90 percent of Yint so a second curve exists.
    S().YYS(i) = S().Yint(i) * 0.9f;
  }
  S().YMax = 5100;
}

class PlotAreaTest : public ::testing::Test {
 protected:
  // Each test starts with the scan drawn as Yint on a shown 900 x 640 window.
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
    // Messages raised while drawing are dropped so each test sees only its own.
    seams_.messages.clear();
  }
  void TearDown() override {
    // The zoom window, if one was made, is closed before the main window is deleted.
    if (QWidget* zoom = kestrel::FindOpenWindow("frmZoom")) zoom->close();
    delete chart_.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    kestrel::ResetState();
    kestrel::ResetWindowState();
  }
  kp::PictureBox* box() { return qobject_cast<kp::PictureBox*>(chart_->Picture1()); }
  // copy() gives a snapshot that later drawing on the canvas cannot change.
  QImage image() { return box()->canvas().Image().copy(); }
  bool zoomShown() {
    QWidget* zoom = kestrel::FindOpenWindow("frmZoom");
    return zoom && zoom->isVisible();
  }
  // A drag with the zoom tool from (x1, y1) to (x2, y2) through the plot area's signals.
  void Drag(double x1, double y1, double x2, double y2) {
    // A drag is a left press, a move to the midpoint, a move to the end and a release there, all
    // in plot units.
    emit box()->MouseDown(kp::vbLeftButton, 0, x1, y1);
    emit box()->MouseMove(kp::vbLeftButton, 0, (x1 + x2) / 2, (y1 + y2) / 2);
    emit box()->MouseMove(kp::vbLeftButton, 0, x2, y2);
    emit box()->MouseUp(kp::vbLeftButton, 0, x2, y2);
  }

  kestrel::testing::ScriptedSeams seams_;
  QPointer<kestrel::FrmChart> chart_;
};

TEST_F(PlotAreaTest, ZoomDragOpensTheZoomWindowOnTheOrderedRectangle) {
  struct Case {
    const char* name;
    double x1, y1, x2, y2;
    bool opens;
  };
  const Case cases[] = {
      {"upper left to lower right", 2000, 8000, 6000, 3000, true},
      {"lower right to upper left", 6000, 3000, 2000, 8000, true},
      {"press and release at one point", 4000, 4000, 4000, 4000, false},
      {"no height", 2000, 4000, 6000, 4000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (QWidget* zoom = kestrel::FindOpenWindow("frmZoom")) zoom->hide();
    // The corners are zeroed so a case that opens nothing cannot pass on values from an earlier
    // case.
    S().ZoomX1 = S().ZoomY1 = S().ZoomX2 = S().ZoomY2 = 0;
    // Button 3 turns the zoom tool on; the finished drag must turn it off and release the button.
    chart_->Toolbar1_ButtonClick(3);
    ASSERT_TRUE(chart_->ZoomMode);
    const QImage before = image();
    Drag(c.x1, c.y1, c.x2, c.y2);
    // The rubber band is drawn on the canvas and the release must remove it completely.
    EXPECT_EQ(image(), before) << "the rubber band leaves the plot as it was";
    EXPECT_FALSE(chart_->ZoomMode);
    EXPECT_FALSE(chart_->Dragging);
    EXPECT_FALSE(chart_->ToolButton(3)->isChecked());
    EXPECT_EQ(zoomShown(), c.opens);
    if (c.opens) {
      // The corners are stored ordered, smaller x and y first, so both drag directions give 2000,
      // 3000, 6000, 8000; a zero width or height opens nothing.
      EXPECT_EQ(S().ZoomX1, 2000.0f);
      EXPECT_EQ(S().ZoomY1, 3000.0f);
      EXPECT_EQ(S().ZoomX2, 6000.0f);
      EXPECT_EQ(S().ZoomY2, 8000.0f);
    }
  }
}

TEST_F(PlotAreaTest, RubberBandShowsWhileDragging) {
  chart_->Toolbar1_ButtonClick(3);
  const QImage before = image();
  emit box()->MouseDown(kp::vbLeftButton, 0, 2000, 8000);
  emit box()->MouseMove(kp::vbLeftButton, 0, 5000, 4000);
  // After the first move the rubber band is already on the picture.
  EXPECT_NE(image(), before);
  emit box()->MouseMove(kp::vbLeftButton, 0, 6000, 3000);
  const QImage moved = image();
  EXPECT_NE(moved, before);
  emit box()->MouseUp(kp::vbLeftButton, 0, 6000, 3000);
  // The release restores the exact earlier image.
  EXPECT_EQ(image(), before);
}

TEST_F(PlotAreaTest, ZoomHidesTheActiveDialogAndWorksBeforeAnyImport) {
  // An empty PlotTag is the state before any import.
  S().PlotTag.clear();
  auto* dialog = new QWidget();
  dialog->show();
  // A shown widget recorded as the active dialog; the zoom must hide it.
  kestrel::W().ActiveDialog = dialog;
  kestrel::W().DialogActive = true;
  chart_->Toolbar1_ButtonClick(3);
  Drag(1000, 1000, 3000, 3000);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_TRUE(zoomShown()) << "an empty zoom window opens";
  delete dialog;
  // A dialog closed meanwhile is simply not there to hide.
  kestrel::W().DialogActive = true;
  // ActiveDialog now reads null while DialogActive is set again; the zoom must still open.
  chart_->Toolbar1_ButtonClick(3);
  Drag(1000, 1000, 3000, 3000);
  EXPECT_TRUE(zoomShown());
}

TEST_F(PlotAreaTest, ReleaseOutsideZoomModeDoesNothing) {
  S().ZoomX1 = 1, S().ZoomY1 = 2, S().ZoomX2 = 3, S().ZoomY2 = 4;
  const QImage before = image();
  // With the zoom tool off, a release must neither open the zoom window, nor change the stored
  // corners, nor draw.
  emit box()->MouseUp(kp::vbLeftButton, 0, 5000, 5000);
  EXPECT_FALSE(zoomShown());
  EXPECT_EQ(S().ZoomX2, 3.0f);
  EXPECT_EQ(image(), before);
}

TEST_F(PlotAreaTest, RightClickShowsTheLastZoomRectangleAndTheNextRemovesIt) {
  S().ZoomX1 = 2000, S().ZoomY1 = 3000, S().ZoomX2 = 6000, S().ZoomY2 = 8000;
  const QImage before = image();
  // A right press draws the outline of the stored zoom rectangle and leaves the pen at width 1 in
  // CopyPen mode.
  emit box()->MouseDown(kp::vbRightButton, 0, 500, 500);
  EXPECT_NE(image(), before);
  EXPECT_EQ(box()->canvas().DrawWidth(), 1);
  EXPECT_EQ(box()->canvas().GetDrawMode(), kp::DrawMode::CopyPen);
  // The next right press removes the outline, giving back the exact earlier image; neither press
  // opens the zoom window.
  emit box()->MouseDown(kp::vbRightButton, 0, 500, 500);
  EXPECT_EQ(image(), before);
  EXPECT_FALSE(zoomShown());
}

// Read-out with the transform x = X / 100, y = Y / 2 (PlotXScale 100, PlotYScale 2, no
// offsets); texts by the masks "#0.0000", "#####0", "########", "###.##", "####0".
TEST_F(PlotAreaTest, ReadOutFormatsTheDataPointUnderTheCursor) {
  struct Case {
    const char* name;
    double X, Y;
    const char* caption;
  };
  // Traced: X 2550 gives x 25.5 and Y 9 gives y 4.5, shown as "4.5000"; Y 4001 gives 2000.5, shown
  // without decimals as "2001"; x and y are joined by four blanks.
  const Case cases[] = {
      {"y below 10: four decimals", 2550, 9, "25.5    4.5000"},
      {"y from 10 up: no decimals", 2550, 4001, "25.5    2001"},
      {"y above 999999: no decimals", 2550, 3000000, "25.5    1500000"},
      {"x above 999: no decimals", 150050, 9, "1501    4.5000"},
      {"x below 1", 50, 9, ".5    4.5000"},
  };
  S().PlotXScale = 100, S().PlotXOffset = 0, S().PlotYScale = 2, S().PlotYOffset = 0;
  // A double click switches the read-out on; it must be enabled before any move.
  emit box()->DblClick();
  QLabel* label = chart_->lblshowxy();
  ASSERT_TRUE(label->isEnabled());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    emit box()->MouseMove(0, 0, c.X, c.Y);
    EXPECT_EQ(label->text().toStdString(), c.caption);
    EXPECT_TRUE(label->isVisible());
    // The cross cursor shows while the read-out follows the mouse.
    EXPECT_EQ(box()->cursor().shape(), Qt::CrossCursor);
  }
}

TEST_F(PlotAreaTest, ReadOutSitsRightOfTheCursorAndLeftOfItNearTheRightEdge) {
  emit box()->DblClick();
  QLabel* label = chart_->lblshowxy();
  const kp::Canvas& c = box()->canvas();
  emit box()->MouseMove(0, 0, 5000, 5000);
  // At 5000 the label starts right of the cursor pixel; at 9500, near the right edge, it must end
  // left of it.
  EXPECT_GT(label->x(), c.ToDevice(5000, 5000).x());
  emit box()->MouseMove(0, 0, 9500, 5000);
  EXPECT_LT(label->x() + label->width(), c.ToDevice(9500, 5000).x());
}

TEST_F(PlotAreaTest, ReadOutAfterTheFourierPlotReadsYAboutTheMiddle) {
  const long n = 100;
  S().FourierRe.redim(n);
  S().FourierIm.redim(n);
  // A cosine of amplitude 40 over 100 points.
  for (long i = 1; i <= n; ++i) S().FourierRe(i) = 40.0 * std::cos(0.3 * double(i));
  S().FFTLength = n;
  S().PlotTag = "YYF";
  kestrel::RedrawMainPlot();
  emit box()->DblClick();
  // A = 40, s = 8: Y = 5000 is 0, Y = 7500 is 20; K = 10: X = 5000 is point index 50.
  emit box()->MouseMove(0, 0, 5000, 5000);
  EXPECT_EQ(chart_->lblshowxy()->text().toStdString(), "50.    0.0000");
  emit box()->MouseMove(0, 0, 5000, 7500);
  EXPECT_EQ(chart_->lblshowxy()->text().toStdString(), "50.    20");
}

TEST_F(PlotAreaTest, ReadOutWithoutATransformOrDisabledShowsNothing) {
  QLabel* label = chart_->lblshowxy();
  // Before any double click the read-out is off: the label stays hidden and the cursor an arrow.
  emit box()->MouseMove(0, 0, 5000, 5000);
  EXPECT_FALSE(label->isVisible()) << "read-out switched off";
  EXPECT_EQ(box()->cursor().shape(), Qt::ArrowCursor);
  emit box()->DblClick();
  // A zero PlotXScale counts as no transform: the text set just before is kept and the cursor
  // stays an arrow.
  S().PlotXScale = 0;
  label->setText(QStringLiteral("x,y"));
  emit box()->MouseMove(0, 0, 5000, 5000);
  EXPECT_EQ(label->text(), QStringLiteral("x,y"));
  EXPECT_EQ(box()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(PlotAreaTest, DoubleClickSwitchesTheReadOutAndItsButtonOnly) {
  QLabel* label = chart_->lblshowxy();
  // ZoomMode is set beforehand to show that the double click leaves it alone.
  chart_->ZoomMode = true;
  emit box()->DblClick();
  EXPECT_TRUE(label->isEnabled());
  EXPECT_TRUE(label->isVisible());
  EXPECT_TRUE(chart_->ToolButton(9)->isChecked());
  EXPECT_TRUE(chart_->ZoomMode) << "the zoom tool is not touched";
  // A second double click turns the label, its visibility and button 9 off again.
  emit box()->DblClick();
  EXPECT_FALSE(label->isEnabled());
  EXPECT_FALSE(label->isVisible());
  EXPECT_FALSE(chart_->ToolButton(9)->isChecked());
}

// The rotation angle typed into the input box becomes the escapement in tenths of a degree,
// rounded half to even.
TEST_F(PlotAreaTest, AnnotationAngleBecomesTheRotatedFontsEscapement) {
  struct Case {
    const char* name;
    // nullopt stands for a cancelled input box.
    std::optional<std::string> answer;
    int escapement;
  };
  const Case cases[] = {
      {"thirty degrees", "30", 300},         {"half a tenth to even", "12.25", 122},
      {"leading number only", "45deg", 450}, {"cancelled", std::nullopt, 0},
      {"no number", "abc", 0},               {"zero", "0.0", 0},
      {"beyond any angle", "1e300", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh plot font per case so no escapement carries over.
    kestrel::CreatePlotFont();
    seams_.inputs.clear();
    seams_.fontAnswers.push_back(kp::FontChoice{"Arial", 14, true, true, false, false, 0x0000FF});
    seams_.inputAnswers.push_back(c.answer);
    // Both pending and text mode are set so that focus on Text1 asks for font and angle.
    chart_->TextStylePending = true;
    chart_->TextMode = true;
    kestrel::Text1_GotFocus(*chart_);
    ASSERT_EQ(seams_.inputs.size(), 1u);
    EXPECT_EQ(seams_.inputs[0].prompt, "Input the rotation angle for text please!");
    EXPECT_EQ(seams_.inputs[0].title, "Rotation");
    EXPECT_EQ(seams_.inputs[0].defaultText, "0.0");
    // Traced: "12.25" is 122.5 tenths, rounded to even 122; "45deg" reads its leading 45; cancel,
    // no number, zero and a number too large for any angle all give 0.
    EXPECT_EQ(kestrel::PlotFont().Escapement(), c.escapement);
    EXPECT_FALSE(chart_->TextStylePending);
    QFont boxFont = chart_->Text1()->font();
    EXPECT_EQ(boxFont.family(), QStringLiteral("Arial"));
    EXPECT_TRUE(boxFont.italic());
    // The rotated font is selected on the canvas, depth 1, only when the escapement is nonzero.
    EXPECT_EQ(kestrel::PlotFont().SelectionDepth(box()->canvas()), c.escapement != 0 ? 1 : 0);
    if (c.escapement != 0) {
      // The face name is compared on its first six characters, "Arial" with its terminating NUL.
      EXPECT_EQ(kestrel::PlotFont().FaceName().substr(0, 6), std::string("Arial\0", 6));
      EXPECT_EQ(kestrel::PlotFont().Width(), 14);
      // Italic and Underline are one-byte strings holding 1 or 0.
      EXPECT_EQ(kestrel::PlotFont().Italic(), std::string(1, '\1'));
      EXPECT_EQ(kestrel::PlotFont().Underline(), std::string(1, '\0'));
      kestrel::PlotFont().SelectOrg(box()->canvas());
    }
  }
}

TEST_F(PlotAreaTest, TypedAnnotationIsPrintedOnEnterWithTheHintShownOncePerRun) {
  seams_.inputAnswers.push_back(std::string("0"));
  // The hint is armed so this run shows it.
  chart_->EnterHintPending = true;
  chart_->Toolbar1_ButtonClick(8);
  ASSERT_TRUE(chart_->TextMode && chart_->TextStylePending);
  QLineEdit* text = chart_->Text1();
  // The first press places Text1 at the point and asks for font and angle through the seams.
  emit box()->MouseDown(kp::vbLeftButton, 0, 3000, 6000);
  EXPECT_TRUE(text->isVisible());
  EXPECT_FALSE(chart_->TextStylePending) << "font and angle were asked";
  EXPECT_EQ(seams_.fontDialogs.size(), 1u);

  text->setText(QStringLiteral("quartz"));
  // Moving with text typed shows the Enter hint and moves the box to follow the cursor, to the
  // device pixel of 3600, 6600.
  emit box()->MouseMove(0, 0, 3500, 6500);
  emit box()->MouseMove(0, 0, 3600, 6600);
  EXPECT_EQ(seams_.prompts(), std::vector<std::string>{"Press Enter when ready"});
  EXPECT_EQ(text->pos(), box()->canvas().ToDevice(3600, 6600).toPoint());

  const QImage before = image();
  // The scale is kept so that after printing the canvas can be checked for User scale with the
  // same left edge.
  const kp::CanvasScale scale = box()->canvas().ScaleState();
  // 13 is the carriage-return code the Enter key sends.
  kestrel::Text1_KeyPress(*chart_, 13);
  EXPECT_NE(image(), before) << "the text is on the picture";
  EXPECT_TRUE(chart_->TextPlaced);
  EXPECT_TRUE(text->text().isEmpty());
  EXPECT_FALSE(text->isVisible());
  EXPECT_EQ(box()->canvas().ScaleMode(), kp::ScaleUnit::User);
  EXPECT_EQ(box()->canvas().ScaleState().left, scale.left);
  // An angle of 0 leaves no rotated font selected.
  EXPECT_EQ(kestrel::PlotFont().SelectionDepth(box()->canvas()), 0);

  // A second annotation: a press places the box again without asking the font.
  emit box()->MouseDown(kp::vbLeftButton, 0, 2000, 2000);
  EXPECT_TRUE(text->isVisible());
  EXPECT_EQ(seams_.fontDialogs.size(), 1u);
  text->setText(QStringLiteral("second"));
  emit box()->MouseMove(0, 0, 2100, 2100);
  EXPECT_EQ(seams_.messages.size(), 1u) << "the hint is shown once per run";
  const QImage beforeSecond = image();
  emit text->returnPressed();  // Enter typed in the box
  EXPECT_NE(image(), beforeSecond);
  EXPECT_TRUE(chart_->TextPlaced);
}

TEST_F(PlotAreaTest, RotatedAnnotationIsPrintedInThePlotFontAndSelectedBack) {
  // 90 degrees, so a rotated font is selected for the printing.
  seams_.inputAnswers.push_back(std::string("90"));
  chart_->Toolbar1_ButtonClick(8);
  emit box()->MouseDown(kp::vbLeftButton, 0, 3000, 6000);
  chart_->Text1()->setText(QStringLiteral("(101)"));
  const QImage before = image();
  kestrel::Text1_KeyPress(*chart_, 13);
  EXPECT_NE(image(), before);
  // The font dialog's selection stays open until the text tool is switched off.
  EXPECT_EQ(kestrel::PlotFont().SelectionDepth(box()->canvas()), 1);
  chart_->Toolbar1_ButtonClick(8);
  EXPECT_EQ(kestrel::PlotFont().SelectionDepth(box()->canvas()), 0);
}

TEST_F(PlotAreaTest, EnterAfterTheTextToolWasSwitchedOffPrintsNothing) {
  struct Case {
    const char* name;
    int button;  // the toolbar button that ends the text tool
  };
  const Case cases[] = {{"Zoom button", 3}, {"Showxy button", 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    seams_.inputAnswers.push_back(std::string("0"));
    // TextPlaced is cleared so the check after Enter shows whether anything was printed.
    chart_->TextPlaced = false;
    chart_->Toolbar1_ButtonClick(8);
    emit box()->MouseDown(kp::vbLeftButton, 0, 3000, 6000);
    chart_->Text1()->setText(QStringLiteral("lost"));
    // Another tool ends the text tool with text still typed; Enter afterwards must print nothing
    // and leave the User scale.
    chart_->Toolbar1_ButtonClick(c.button);
    const QImage before = image();
    kestrel::Text1_KeyPress(*chart_, 13);
    EXPECT_EQ(image(), before);
    EXPECT_EQ(box()->canvas().ScaleMode(), kp::ScaleUnit::User);
    EXPECT_FALSE(chart_->TextPlaced);
    // Text cleared and zoom turned off, since button 3 leaves it on, for the next case.
    chart_->Text1()->clear();
    chart_->ZoomMode = false;
  }
}

TEST_F(PlotAreaTest, SavePlotWritesTheImageWithAnnotationsAsABitmap) {
  kestrel::testing::TempDir dir;
  // Something drawn over the plot: the outline of a zoom rectangle.
  S().ZoomX1 = 2000, S().ZoomY1 = 3000, S().ZoomX2 = 6000, S().ZoomY2 = 8000;
  // A right press draws the stored rectangle's outline on the picture.
  emit box()->MouseDown(kp::vbRightButton, 0, 0, 0);
  const std::string path = dir.file("plot.bmp");
  seams_.fileAnswers.push_back(kp::FileDialogAnswer{path, 2});
  // Entry 2 of the File menu is Save Plot.
  chart_->MnuFileItem_Click(2);
  ASSERT_EQ(seams_.fileDialogs.size(), 1u);
  EXPECT_TRUE(seams_.fileDialogs[0].save);
  EXPECT_EQ(seams_.fileDialogs[0].filter,
            "All Files (*.*)|*.*|bmp Files (*.bmp)|*.bmp|dat Files (*.dat)|*.dat");
  EXPECT_EQ(seams_.fileDialogs[0].filterIndex, 2);
  EXPECT_EQ(S().CurrentFileName, path);
  EXPECT_TRUE(seams_.messages.empty());
  QImage saved(QString::fromStdString(path), "BMP");
  ASSERT_FALSE(saved.isNull());
  // Both are converted to RGB32 so the comparison does not depend on the pixel format read back;
  // the file must hold the canvas, outline included.
  EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32),
            box()->canvas().Image().convertToFormat(QImage::Format_RGB32));
}

TEST_F(PlotAreaTest, SavePlotCancelledOrUnwritableKeepsWhatWasThere) {
  kestrel::testing::TempDir dir;
  S().CurrentFileName = "scan.raw";
  // No answer is queued, so the dialog counts as cancelled.
  chart_->MnuFileItem_Click(2);  // cancelled
  EXPECT_EQ(S().CurrentFileName, "scan.raw");
  EXPECT_TRUE(seams_.messages.empty());

  // A folder that does not exist inside the temporary one: saving must fail with the message and
  // create no file.
  const std::string path = dir.file("no/such/folder/plot.bmp");
  seams_.fileAnswers.push_back(kp::FileDialogAnswer{path, 2});
  chart_->MnuFileItem_Click(2);
  EXPECT_EQ(seams_.prompts(), std::vector<std::string>{"Error! bad file format or name?"});
  EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
}

// The proposal is the current name with ".bmp"; a file already there is replaced only on Yes.
TEST_F(PlotAreaTest, SavePlotProposesABitmapNameAndAsksBeforeReplacingAFile) {
  kestrel::testing::TempDir dir;
  // An existing file with a .txt name that the save dialog will be answered with.
  const std::string listing = dir.file("naclR.txt");
  {
    QFile f(QString::fromStdString(listing));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("peak listing\r\n");
  }
  struct Row {
    const char* what;
    std::optional<int> answer;  // nullopt: Enter, the default button
    bool replaced;
  };
  // With no reply queued, Enter takes the default button, which vbDefaultButton2 makes No.
  const Row rows[] = {{"No keeps the file", kp::vbNo, false},
                      {"Enter answers No", std::nullopt, false},
                      {"Yes replaces it", kp::vbYes, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    seams_.messages.clear();
    seams_.fileDialogs.clear();
    S().CurrentFileName = listing;
    seams_.fileAnswers.push_back(kp::FileDialogAnswer{listing, 2});
    if (row.answer) seams_.messageAnswers.push_back(*row.answer);
    chart_->MnuFileItem_Click(2);
    ASSERT_EQ(seams_.fileDialogs.size(), 1u);
    // The proposal is CurrentFileName with its extension replaced: naclR.txt becomes naclR.bmp.
    EXPECT_EQ(seams_.fileDialogs[0].fileName, dir.file("naclR.bmp"));
    ASSERT_EQ(seams_.prompts(), std::vector<std::string>{"Overwrite existing file?"});
    EXPECT_EQ(seams_.messages[0].buttons,
              kp::vbYesNo + kp::vbQuestion + kp::vbDefaultButton2);
    QFile f(QString::fromStdString(listing));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // "BM" is the bitmap file signature, so the file starts with it only when replaced.
    EXPECT_EQ(f.readAll().startsWith("BM"), row.replaced);
    // The answer named the listing itself, so CurrentFileName equals that path in every row.
    EXPECT_EQ(S().CurrentFileName, listing);
  }
}

// Printer set to PDF output in a fresh folder for one test.
class PrintedPlotTest : public PlotAreaTest {
 protected:
  void SetUp() override {
    PlotAreaTest::SetUp();
    // The printer writes a PDF into this test's own folder.
    kestrel::platform::Printer().setOutputFormat(QPrinter::PdfFormat);
    kestrel::platform::Printer().setOutputFileName(QString::fromStdString(dir_.file("page.pdf")));
  }
  bool printed() {
    QFile f(QString::fromStdString(dir_.file("page.pdf")));
    // Printed means a file exists that begins with "%PDF".
    return f.open(QIODevice::ReadOnly) && f.read(4) == "%PDF";
  }
  kestrel::testing::TempDir dir_;
};

TEST_F(PrintedPlotTest, PrintPlotPrintsThePictureAndSaysSo) {
  // Entry 5 of the File menu is Print Plot.
  chart_->MnuFileItem_Click(5);
  EXPECT_TRUE(printed());
  EXPECT_EQ(seams_.prompts(), std::vector<std::string>{"Printer plot finished!"});
}

TEST_F(PrintedPlotTest, PrintPlotOnAnUnusablePrinterReportsTheCommandsError) {
  // An output file in a folder that does not exist.
  kestrel::platform::Printer().setOutputFileName(QString::fromStdString(dir_.file("no/such/page.pdf")));
  chart_->MnuFileItem_Click(5);
  EXPECT_EQ(seams_.prompts(), std::vector<std::string>{"Error! bad file format or name?"});
}

TEST_F(PrintedPlotTest, FinePlotDrawsByTheTagOnTheHiddenCanvas) {
  struct Case {
    const char* tag;
    bool printed;
    std::vector<std::string> messages;
    bool canvasClearedAfter;  // a pair's drawing is cleared after printing
  };
  const Case cases[] = {
      {"Yint", true, {}, false},
      {"YYS", true, {}, false},
      {"TS", true, {}, true},
      {"SB", true, {}, true},
      {"", false, {"Error in data set!"}, false},
      {"YYB", false, {"Error in data set!"}, false},
      {"YYF", false, {"Error while plotting!"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    QFile::remove(QString::fromStdString(dir_.file("page.pdf")));
    seams_.messages.clear();
    // FFTLength is zero in every case; with it the YYF row expects the plotting error.
    S().FFTLength = 0;
    S().PlotTag = c.tag;
    chart_->MnuFileItem_Click(6);
    EXPECT_EQ(printed(), c.printed);
    EXPECT_EQ(seams_.prompts(), c.messages);
    kp::RasterCanvas& hidden = kestrel::HiddenPic();
    // The hidden canvas is lround(2557.47) = 2557 pixels wide whatever the tag.
    EXPECT_EQ(hidden.DeviceWidth(), static_cast<int>(std::lround(38362 / 15.0)));
    if (c.printed) {
      const QImage& img = hidden.Image();
      bool blank = true;
      // Every seventh pixel in both directions is sampled; blank stays true only if all sampled
      // pixels are white.
      for (int y = 0; y < img.height() && blank; y += 7)
        for (int x = 0; x < img.width() && blank; x += 7) blank = img.pixel(x, y) == qRgb(255, 255, 255);
      EXPECT_EQ(blank, c.canvasClearedAfter);
    }
    // No override cursor may be left after any case.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the normal pointer is back";
  }
}

}  // namespace
