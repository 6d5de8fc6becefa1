// Drawing canvas backends: raster pixels, invert-mode erasing, rotated text, PDF printing,
// mouse positions in user units.
#include <QPrinter>
#include <QSignalSpy>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>

#include "platform/canvas_printer.h"
#include "platform/canvas_raster.h"
#include "platform/canvas_recording.h"
#include "platform/picturebox.h"
#include "support/scripted_seams.h"

namespace kp = kestrel::platform;

namespace {

const QColor kWhite(255, 255, 255), kBlue(0, 0, 255), kRed(255, 0, 0);

// Bounding box of the pixels that differ from white.
QRect InkBox(const QImage& img) {
  // Uniting an empty QRect with a pixel gives just that pixel, so the box grows from the first ink
  // found; with no ink the box stays null.
  QRect box;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (img.pixelColor(x, y) != kWhite) box = box.united(QRect(x, y, 1, 1));
  return box;
}

}  // namespace

TEST(RasterCanvas, BoxAndLineLandInTheirColoursOnAnUpwardScale) {
  kp::RasterCanvas c(201, 201);
  c.Scale(0, 100, 100, 0);  // y grows upward
  c.SetForeColor(kBlue);
  c.Box(10, 10, 90, 90);
  c.SetForeColor(kRed);
  c.Line(20, 80, 80, 80);
  const QImage& img = c.Image();
  // Scale(0, 100, 100, 0) spreads user 0..100 over about 200 pixels each way, with y reversed, so
  // user (10, 50) lands at device (20, 100) and user y 80 lands at device row 40.
  EXPECT_EQ(img.pixelColor(20, 100), kBlue) << "left side of the box";
  EXPECT_EQ(img.pixelColor(100, 180), kBlue) << "bottom side (user y = 10)";
  EXPECT_EQ(img.pixelColor(100, 40), kRed) << "user y = 80 lies near the top";
  EXPECT_EQ(img.pixelColor(100, 100), kWhite) << "inside stays white";
}

TEST(RasterCanvas, OutlineDrawnTwiceInInvertModeRestoresThePixels) {
  kp::RasterCanvas c(300, 200);
  // Scale takes left, top, right, bottom, so user x from -1500 to 10500 spans the 300 pixels at 40
  // units a pixel.
  c.Scale(-1500, 11000, 10500, -1300);
  c.SetForeColor(kRed);
  c.Line(0, 0, 10000, 10000);
  // copy() takes a separate snapshot, so later drawing on the canvas cannot change the reference
  // image.
  const QImage before = c.Image().copy();
  // In invert mode each stroke flips the pixels it covers, so drawing the same outline a second
  // time brings back the red line and the white background pixel for pixel.
  c.SetDrawMode(kp::DrawMode::Invert);
  c.SetDrawWidth(2);
  c.Box(1000, 1000, 7000, 6000);
  EXPECT_NE(c.Image(), before) << "one outline shows";
  c.Box(1000, 1000, 7000, 6000);
  EXPECT_EQ(c.Image(), before) << "the second outline erases it";
}

TEST(RasterCanvas, RotatedTextRunsUpwardFromTheAnchorWithoutMirroring) {
  kp::RasterCanvas c(400, 400);
  c.Scale(0, 400, 400, 0);  // flipped y: a scale-mapped text would come out mirrored
  auto font = std::make_shared<kp::LogFont>();
  font->Height = 30;
  font->Width = 10;
  // Escapement is in tenths of a degree, so 900 turns the baseline a quarter turn and the text
  // runs straight up.
  font->Escapement = 900;
  font->FaceName = "Times New Roman";
  c.SelectFontObject(font);
  c.SetCurrent(200, 100);  // device (200, 300)
  c.Print(std::string_view("Intensity"));
  const QRect ink = InkBox(c.Image());
  ASSERT_FALSE(ink.isNull());
  EXPECT_GT(ink.height(), ink.width()) << "the text runs vertically";
  // Device y falls as the text rises, so ink that ends at or above row 300 starts at the anchor.
  EXPECT_LE(ink.bottom(), 300) << "it starts at the anchor and runs upward";
  EXPECT_GE(ink.left(), 199) << "its glyphs lie right of the anchor (top of the text faces left)";
}

TEST(RasterCanvas, ResizeKeepsThePictureAndMapsTheScaleToTheNewSize) {
  kp::RasterCanvas c(100, 100);
  c.Scale(0, 0, 100, 100);
  c.SetForeColor(kBlue);
  c.Line(10, 10, 10, 50);
  // The old pixels stay where they were: the line remains at device x 10 and does not move to 20.
  // The user range 0..100 is now spread over 200 by 50 pixels.
  c.Resize(200, 50);
  EXPECT_EQ(c.Image().pixelColor(10, 20), kBlue);
  EXPECT_EQ(c.Image().pixelColor(150, 20), kWhite);
  EXPECT_EQ(c.ToDevice(100, 100), QPointF(200, 50));
}

TEST(RasterCanvas, FarOffAndNonFinitePointsDrawNothingAndDoNotCrash) {
  kp::RasterCanvas c(100, 100);
  c.Scale(0, 0, 100, 100);
  c.SetForeColor(kRed);
  c.Line(50, 50, 50, 1e30);                       // clipped to the device
  c.Line(0, 0, std::nan(""), 5);                  // skipped
  c.LineTo(std::numeric_limits<double>::infinity(), 0);
  c.SetCurrent(std::nan(""), 0);
  c.Print(std::string_view("x"));
  // Only the clipped line is checked here, and it still reaches device row 90 from its start at
  // row 50.
  EXPECT_EQ(c.Image().pixelColor(50, 90), kRed);
}

TEST(RasterCanvas, HiddenCanvasIsSizedFromTwipsAtFifteenTwipsPerPixel) {
  // At 15 twips a pixel, 38362 becomes 2557.47 and then 2557, and 29950 becomes 1996.67 and then
  // 1997. The last argument leaves the canvas hidden.
  auto c = kp::RasterCanvas::FromTwips(38362, 29950, false);
  EXPECT_EQ(c->DeviceWidth(), 2557);
  EXPECT_EQ(c->DeviceHeight(), 1997);
  EXPECT_FALSE(c->Visible());
  // The outer width is taken back from whole pixels, 2557 × 15 = 38355, so it falls a few twips
  // short of the width that was asked for.
  EXPECT_NEAR(c->OuterWidthTwips(), 38355, 15);
}

TEST(PrinterCanvas, PrintingToPdfProducesANonEmptyFile) {
  kestrel::testing::TempDir dir;
  const std::string path = dir.file("plot.pdf");
  QPrinter printer;
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(path));
  {
    kp::PrinterCanvas c(printer);
    EXPECT_FALSE(c.Visible());
    // In millimetre units the box below covers 160 by 116 mm of the page.
    c.SetScaleMode(kp::ScaleUnit::Millimetre);
    c.SetForeColor(kBlue);
    c.Box(25, 25, 185, 141);
    c.SetCurrent(30, 30);
    c.Print(std::string_view("Kestrel"));
    EXPECT_TRUE(c.EndDoc());
  }
  ASSERT_TRUE(std::filesystem::exists(path));
  EXPECT_GT(std::filesystem::file_size(path), 100u);
}

TEST(PictureBox, MousePositionsArriveInUserUnits) {
  kp::PictureBox box;
  box.resize(240, 246);
  box.show();
  // The width is checked after show, so the scale below is set against the widget's final size.
  ASSERT_EQ(box.canvas().DeviceWidth(), 240);
  box.canvas().Scale(-1500, 11000, 10500, -1300);  // 50 units per pixel across and down
  QSignalSpy down(&box, &kp::PictureBox::MouseDown);
  // Pixel (30, 220) maps to user x = -1500 + 30 × 50 = 0 and y = 11000 - 220 × 50 = 0.
  QTest::mousePress(&box, Qt::LeftButton, Qt::ShiftModifier, QPoint(30, 220));
  ASSERT_EQ(down.count(), 1);
  // The signal's arguments come in order: button, shift state, user x, user y.
  EXPECT_EQ(down[0][0].toInt(), kp::vbLeftButton);
  EXPECT_EQ(down[0][1].toInt(), kp::vbShiftMask);
  EXPECT_NEAR(down[0][2].toDouble(), -1500 + 30 * 50.0, 1e-9);
  EXPECT_NEAR(down[0][3].toDouble(), 11000 - 220 * 50.0, 1e-9);
}

TEST(RecordingCanvas, RecordsEachCallWithTheStateInForce) {
  kp::RecordingCanvas c(100, 100, false);
  c.SetForeColor(kRed);
  c.SetDrawWidth(3);
  c.SetDrawStyle(kp::DrawStyle::Dot);
  c.Line(1, 2, 3, 4);
  auto font = std::make_shared<kp::LogFont>();
  font->Escapement = 900;
  // The first selection displaces nothing and so returns nullptr. Selecting previous again later
  // returns the font that it replaces.
  auto previous = c.SelectFontObject(font);
  EXPECT_EQ(previous, nullptr);
  c.Print(std::string_view("hkl"));
  EXPECT_EQ(c.SelectFontObject(previous), font) << "selection hands back the font it displaces";
  // Each recorded call carries the colour, draw width and draw style that were in force when it
  // was made.
  const auto lines = c.CallsOf(kp::CanvasOp::Line);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].fore, kRed);
  EXPECT_EQ(lines[0].drawWidth, 3);
  EXPECT_EQ(lines[0].drawStyle, kp::DrawStyle::Dot);
  // TextCalls finds calls by their text, and selected holds the font that was selected at that
  // moment, here the rotated one.
  const auto texts = c.TextCalls("hkl");
  ASSERT_EQ(texts.size(), 1u);
  ASSERT_TRUE(texts[0].selected.has_value());
  EXPECT_EQ(texts[0].selected->Escapement, 900);
}
