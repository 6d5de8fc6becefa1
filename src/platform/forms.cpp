// Window conventions of the forms: twips, VB colours, font faces, placement and modal showing.
#include "platform/forms.h"

#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <array>
#include <cmath>

#include "platform/vbtext.h"

namespace kestrel::platform {

// Non-finite twips give 0. Halves round to the even pixel (2.5 becomes 2, 3.5 becomes 4). The
// clamp to ±1,000,000 keeps the int conversion from overflowing.
int TwipsToPixels(double twips) {
  if (!std::isfinite(twips)) return 0;
  const double px = RoundHalfEven(twips / kFormTwipsPerPixel);
  return static_cast<int>(std::clamp(px, -1.0e6, 1.0e6));
}

double PixelsToTwips(int pixels) { return static_cast<double>(pixels) * kFormTwipsPerPixel; }

// A null window is ignored; each side is at least one pixel.
void ResizeTwips(QWidget* window, double widthTwips, double heightTwips) {
  if (!window) return;
  window->resize(std::max(1, TwipsToPixels(widthTwips)), std::max(1, TwipsToPixels(heightTwips)));
}

// Position may be zero or negative; only width and height are raised to one pixel.
void PlaceTwips(QWidget* control, double leftTwips, double topTwips, double widthTwips,
                double heightTwips) {
  if (!control) return;
  control->setGeometry(TwipsToPixels(leftTwips), TwipsToPixels(topTwips),
                       std::max(1, TwipsToPixels(widthTwips)), std::max(1, TwipsToPixels(heightTwips)));
}

// Falls back to the primary screen when the window has none. The frame size includes decorations;
// for example, an 800-pixel frame on a 1920-pixel area is placed 560 pixels from the area's left.
void CenterOnScreen(QWidget* window) {
  if (!window) return;
  QScreen* screen = window->screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const QSize size = window->frameGeometry().size();
  window->move(area.left() + (area.width() - size.width()) / 2,
               area.top() + (area.height() - size.height()) / 2);
}

// Red comes from the low byte, green from bits 8 to 15 and blue from bits 16 to 23; the top byte
// is ignored.
QColor VbColor(uint32_t bgr) {
  return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                static_cast<int>((bgr >> 16) & 0xFF));
}

// Inverse of VbColor: other colour specs are converted to RGB first, and alpha is dropped.
uint32_t ToVbColor(const QColor& color) {
  const QColor c = color.toRgb();
  return static_cast<uint32_t>(c.red()) | (static_cast<uint32_t>(c.green()) << 8) |
         (static_cast<uint32_t>(c.blue()) << 16);
}

uint32_t QBColor(int number) {
  static constexpr std::array<uint32_t, 16> kColours = {
      0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
      0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
  // Numbers outside 0 to 15 give 0.
  if (number < 0 || number > 15) return 0;
  return kColours[static_cast<std::size_t>(number)];
}

namespace {

struct FaceMapping {
  const char* windowsFace;
  const char* installedFamily;
};

// Searched in order with a case-insensitive match on the trimmed face; the first match wins.
constexpr FaceMapping kFaces[] = {
    {"Times New Roman", "Liberation Serif"},
    {"Arial", "Liberation Sans"},
    {"MS Sans Serif", "Liberation Sans"},
    {"Courier New", "Liberation Mono"},
    {"Century Schoolbook", "C059"},
    {"Symbol", "Standard Symbols PS"},
};

}  // namespace

// A face with no mapping comes back trimmed but otherwise unchanged, and Qt's own font matching
// resolves it.
QString MapFontFace(std::string_view face) {
  const QString wanted = QString::fromLatin1(face.data(), static_cast<qsizetype>(face.size())).trimmed();
  for (const auto& m : kFaces)
    if (wanted.compare(QLatin1String(m.windowsFace), Qt::CaseInsensitive) == 0)
      return QString::fromLatin1(m.installedFamily);
  return wanted;
}

QFont WindowsFont(std::string_view face, double points, bool bold, bool italic, bool underline,
                  bool strikeout) {
  QFont f(MapFontFace(face));
  // A non-finite size falls back to 8.25 points; other sizes are clamped to 1 through 1638.
  f.setPointSizeF(std::isfinite(points) ? std::clamp(points, 1.0, 1638.0) : 8.25);
  f.setBold(bold);
  f.setItalic(italic);
  f.setUnderline(underline);
  f.setStrikeOut(strikeout);
  return f;
}

// Registers each mapping with Qt, so a QFont that names the Windows face directly still resolves
// to the installed family.
void InstallFontSubstitutions() {
  for (const auto& m : kFaces)
    QFont::insertSubstitution(QString::fromLatin1(m.windowsFace), QString::fromLatin1(m.installedFamily));
}

namespace {

// Ends a local event loop when the watched window is hidden.
class HideWatcher : public QObject {
 public:
  explicit HideWatcher(QEventLoop* loop) : loop_(loop) {}
  // Returns false so the Hide event still reaches the window.
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Hide) loop_->quit();
    return false;
  }

 private:
  QEventLoop* loop_;
};

}  // namespace

// A QDialog runs its own exec. Any other widget gets a local event loop that ends when the window
// is hidden or destroyed, after which its earlier modality is put back.
void ShowModal(QWidget* window) {
  if (!window) return;
  if (auto* dialog = qobject_cast<QDialog*>(window)) {
    dialog->exec();
    return;
  }
  // Goes null if the window is deleted while the loop runs, so the cleanup below is skipped.
  QPointer<QWidget> guard(window);
  if (window->isVisible()) window->hide();  // modality takes effect when the window is shown
  QEventLoop loop;
  HideWatcher watcher(&loop);
  window->installEventFilter(&watcher);
  QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
  const Qt::WindowModality before = window->windowModality();
  window->setWindowModality(Qt::ApplicationModal);
  window->show();
  window->raise();
  window->activateWindow();
  // The loop runs only if the window actually became visible, since no hide would ever end it
  // otherwise.
  if (window->isVisible()) loop.exec();
  if (guard) {
    guard->removeEventFilter(&watcher);
    guard->setWindowModality(before);
  }
}

}  // namespace kestrel::platform
