// Drawing canvas: the picture area every plot draws through (user scale, pen, font, text,
// rotated fonts selected into the drawing surface), with raster, recording and printer backends.
//
// Coordinates given to the drawing calls are user units of the current scale; a scale set by
// its corners may have y growing upward. The backends receive device pixels.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class QPaintDevice;

namespace kestrel::platform {

// Draw modes of the pen (the raster operation numbers of the picture area).
enum class DrawMode { NotCopyPen = 4, Invert = 6, CopyPen = 13 };
// Line styles.
enum class DrawStyle { Solid = 0, Dot = 2 };
// Units of a scale: a user scale by corners, or twips / pixels / millimetres from the top left.
enum class ScaleUnit { User = 0, Twip = 1, Pixel = 3, Millimetre = 6 };

// A font record in the layout of the platform's logical font: heights and widths in device
// pixels, escapement in tenths of a degree counter-clockwise, byte effects (non-zero = on).
struct LogFont {
  int32_t Height = 0;
  int32_t Width = 0;
  int32_t Escapement = 0;
  int32_t Orientation = 0;
  int32_t Weight = 400;
  uint8_t Italic = 0;
  uint8_t Underline = 0;
  uint8_t StrikeOut = 0;
  uint8_t CharSet = 0;
  uint8_t OutPrecision = 0;
  uint8_t ClipPrecision = 0;
  uint8_t Quality = 0;
  uint8_t PitchAndFamily = 0;
  std::string FaceName;  // Latin-1, at most 31 characters take effect
};

// A created font. Selecting null selects the canvas's own font back.
using FontHandle = std::shared_ptr<const LogFont>;

// The canvas's own font (the picture area's font properties).
struct CanvasFont {
  std::string Name = "MS Sans Serif";  // Latin-1
  double Size = 8.25;                  // points
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool Strikethru = false;
  bool operator==(const CanvasFont&) const = default;
};

// The scale in force: left/top edge and width/height in user units, with its unit.
struct CanvasScale {
  ScaleUnit unit = ScaleUnit::Twip;
  double left = 0, top = 0, width = 0, height = 0;  // user scale only; derived otherwise
};

// One drawing call as seen by a recording backend (user units).
struct CanvasOp {
  enum Kind { Clear, SetScale, Line, Box, Text, SelectFont, Picture };
  Kind kind = Clear;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  QString text;
};

class Canvas {
 public:
  Canvas();
  virtual ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  // --- device ---
  virtual int DeviceWidth() const = 0;   // pixels
  virtual int DeviceHeight() const = 0;  // pixels
  virtual double TwipsPerPixel() const = 0;
  // A canvas that is not visible is a print canvas: the plots draw in print styling.
  virtual bool Visible() const = 0;
  // Outer width in twips (1/1440 inch).
  virtual double OuterWidthTwips() const;

  // --- picture ---
  // Clears the picture to the background colour; the current position goes to the top left.
  void Cls();
  QColor BackColor() const { return back_; }
  // Setting the background colour clears the picture, as the picture area does.
  void SetBackColor(const QColor& c);
  bool AutoRedraw() const { return autoRedraw_; }
  void SetAutoRedraw(bool on) { autoRedraw_ = on; }

  // --- scale ---
  // User scale by its upper-left (x1, y1) and lower-right (x2, y2) corners. A scale without
  // extent is ignored.
  void Scale(double x1, double y1, double x2, double y2);
  void SetScaleMode(ScaleUnit unit);
  ScaleUnit ScaleMode() const { return scale_.unit; }
  CanvasScale ScaleState() const;             // the scale in force, extents filled in
  void RestoreScale(const CanvasScale& s);    // puts back a scale taken by ScaleState
  double ScaleLeft() const { return ScaleState().left; }
  double ScaleTop() const { return ScaleState().top; }
  double ScaleWidth() const { return ScaleState().width; }
  double ScaleHeight() const { return ScaleState().height; }
  QPointF ToDevice(double x, double y) const;
  QPointF ToUser(QPointF device) const;

  // --- pen ---
  double CurrentX() const { return cx_; }
  double CurrentY() const { return cy_; }
  void SetCurrentX(double x) { cx_ = x; }
  void SetCurrentY(double y) { cy_ = y; }
  void SetCurrent(double x, double y) { cx_ = x; cy_ = y; }
  QColor ForeColor() const { return fore_; }
  void SetForeColor(const QColor& c) { fore_ = c; }
  int DrawWidth() const { return drawWidth_; }
  void SetDrawWidth(int w) { drawWidth_ = w < 1 ? 1 : w; }
  DrawMode GetDrawMode() const { return drawMode_; }
  void SetDrawMode(DrawMode m) { drawMode_ = m; }
  DrawStyle GetDrawStyle() const { return drawStyle_; }
  void SetDrawStyle(DrawStyle s) { drawStyle_ = s; }

  // --- the canvas's own font; changing it puts the own font back into the surface ---
  const CanvasFont& Font() const { return font_; }
  void SetFont(const CanvasFont& f);
  void SetFontName(std::string_view latin1Name);
  void SetFontSize(double points);
  void SetFontBold(bool on);
  void SetFontItalic(bool on);
  void SetFontUnderline(bool on);
  void SetFontStrikethru(bool on);

  // --- font selection: a created font put into the drawing surface ---
  // Selects f (null = the own font) and returns the font that was selected before.
  FontHandle SelectFontObject(FontHandle f);
  const FontHandle& SelectedFont() const { return selected_; }

  // --- drawing ---
  void Line(double x1, double y1, double x2, double y2);  // the pen ends at (x2, y2)
  void LineTo(double x, double y);                        // from the current position
  void Box(double x1, double y1, double x2, double y2);   // outline; the pen ends at (x2, y2)
  // Prints a text with its upper-left corner at the current position, in the selected font
  // (rotated by its escapement) or the own font. The current position then moves to the
  // start of the next line.
  void Print(std::string_view latin1);
  void Print(const QString& text);
  double TextWidth(const QString& text) const;   // user units, never negative
  double TextHeight(const QString& text) const;  // user units, never negative
  // Paints an image stretched into the rectangle (x, y, width, height) in user units.
  void PaintPicture(const QImage& image, double x, double y, double width, double height);

  // The Qt font the text of the own font / of a font record is drawn in on this device.
  QFont QtFont(const CanvasFont& f) const;
  QFont QtFont(const LogFont& f) const;

 protected:
  // Backend primitives, in device pixels. The state in force (pen, modes) is readable.
  virtual void DeviceClear(const QColor& colour) = 0;
  virtual void DeviceLine(QPointF a, QPointF b) = 0;
  virtual void DeviceRect(QPointF a, QPointF b) = 0;
  virtual void DeviceText(QPointF anchor, const QString& text, const QFont& font,
                          double angleDegrees) = 0;
  virtual void DeviceImage(const QImage& image, QPointF a, QPointF b) = 0;
  // The device whose resolution fonts are measured against.
  virtual QPaintDevice* MetricsDevice() const = 0;
  // Called with every call in user units before it is carried out (recording backends).
  virtual void Note(const CanvasOp&) {}

 private:
  double unitsPerPixel(ScaleUnit u) const;
  bool clipToDevice(QPointF& a, QPointF& b) const;

  QColor back_{255, 255, 255};
  QColor fore_{0, 0, 0};
  bool autoRedraw_ = false;
  CanvasScale scale_;
  double cx_ = 0, cy_ = 0;
  int drawWidth_ = 1;
  DrawMode drawMode_ = DrawMode::CopyPen;
  DrawStyle drawStyle_ = DrawStyle::Solid;
  CanvasFont font_;
  FontHandle selected_;
};

// Twips per pixel of the raster canvases (96 dots per inch).
inline constexpr double kTwipsPerPixel = 15.0;

// The printer's print quality value for the highest quality, as the fine plots set it.
inline constexpr int vbPRPQHigh = -4;

// A printed page as a drawing target: its orientation, further pages and the end of the print
// job. The printer backend (platform/canvas_printer.h) is one; tests may record pages.
class PageCanvas : public Canvas {
 public:
  // Landscape page (the printer's orientation value 2) or portrait (1).
  virtual bool Landscape() const = 0;
  // Starts a new page.
  virtual void NewPage() = 0;
  // Ends the print job so that the page is printed; false when the printer could not be used.
  virtual bool EndDoc() = 0;
  // Sets the print quality before the first drawing call: vbPRPQHigh prints at 600 dots per
  // inch at least; other values leave the printer as it is.
  virtual void SetPrintQuality(int quality) = 0;
};

}  // namespace kestrel::platform
