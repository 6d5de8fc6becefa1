// Window conventions of the program's forms: twips and pixels, VB colours, the Windows font
// faces mapped to installed metric-compatible fonts, placement, and the load/show/hide/unload
// lifecycle of a form that exists at most once.
#pragma once

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string_view>

namespace kestrel::platform {

// 15 twips make one screen pixel (96 dots per inch).
inline constexpr int kFormTwipsPerPixel = 15;

// Twips to pixels, rounded half to even; pixels to twips.
int TwipsToPixels(double twips);
double PixelsToTwips(int pixels);

// Sizes / places a window by its outer size in twips (the design sizes of the forms), and a
// control by its position and size in twips within its parent.
void ResizeTwips(QWidget* window, double widthTwips, double heightTwips);
void PlaceTwips(QWidget* control, double leftTwips, double topTwips, double widthTwips,
                double heightTwips);
// Centres a window on the screen that holds it (the primary one when not yet shown).
void CenterOnScreen(QWidget* window);

// VB colours: a long &H00BBGGRR& (red in the low byte).
inline constexpr uint32_t vbBlack = 0x000000, vbRed = 0x0000FF, vbGreen = 0x00FF00,
                          vbYellow = 0x00FFFF, vbBlue = 0xFF0000, vbMagenta = 0xFF00FF,
                          vbCyan = 0xFFFF00, vbWhite = 0xFFFFFF;
QColor VbColor(uint32_t bgr);
uint32_t ToVbColor(const QColor& color);
// The sixteen classic colours 0..15 (0 black, 1 blue, ... 7 white, 8 grey, ... 15 bright
// white); numbers outside 0..15 give black.
uint32_t QBColor(int number);

// Installed family that stands for a Windows face: Times New Roman -> Liberation Serif,
// Arial and MS Sans Serif -> Liberation Sans, Courier New -> Liberation Mono, Century
// Schoolbook -> C059, Symbol -> Standard Symbols PS. Matching ignores case and surrounding
// blanks; any other face is returned unchanged.
QString MapFontFace(std::string_view face);
// A font by face (Latin-1), size in points and effects, with the face mapped as above.
QFont WindowsFont(std::string_view face, double points, bool bold = false, bool italic = false,
                  bool underline = false, bool strikeout = false);
// Registers the mapping above as Qt font substitutions, so that a QFont named by a Windows
// face finds the installed family. Called by InstallQtSeams.
void InstallFontSubstitutions();

// Shows a window modally: QDialog::exec for dialogs; otherwise application-modal until the
// window is hidden or destroyed.
void ShowModal(QWidget* window);

// A form that exists at most once, in the manner of the classic forms: the first use loads it
// (creates it and runs its load handler, `Form_Load()` when the class has one); Show brings a
// loaded form to the front instead of making a second one; closing it (close box or Unload)
// unloads it, so the next use loads it afresh with its design values.
template <class Form>
class FormSlot {
 public:
  using Factory = std::function<Form*()>;
  explicit FormSlot(Factory factory = [] { return new Form(); }) : factory_(std::move(factory)) {}

  // A form whose close was accepted counts as unloaded at once, before the event loop deletes
  // it (Qt clears WA_DeleteOnClose when it schedules the deletion).
  bool IsLoaded() const { return !form_.isNull() && form_->testAttribute(Qt::WA_DeleteOnClose); }
  // The form, loaded if it was not.
  Form& Load() {
    if (!IsLoaded()) {
      Form* f = factory_();
      f->setAttribute(Qt::WA_DeleteOnClose);
      form_ = f;
      if constexpr (requires(Form& x) { x.Form_Load(); }) f->Form_Load();
    }
    return *form_;
  }
  Form* operator->() { return &Load(); }
  // Loads and shows; a second Show of a loaded form brings it to the front.
  Form& Show(bool modal = false) {
    Form& f = Load();
    if (modal) {
      ShowModal(&f);
    } else {
      f.show();
      f.raise();
      f.activateWindow();
    }
    return f;
  }
  void Hide() {
    if (IsLoaded()) form_->hide();
  }
  // Closes the form; false when its close handler refused. A refused close keeps it loaded.
  bool Unload() {
    if (!IsLoaded()) return true;
    if (!form_->close()) return false;
    form_.clear();  // the closed form is deleted by the event loop
    return true;
  }

 private:
  Factory factory_;
  QPointer<Form> form_;
};

}  // namespace kestrel::platform
