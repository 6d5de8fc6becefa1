// Twips, VB colours, Windows font faces and the load/show/unload lifecycle of a form.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QFontInfo>
#include <QLineEdit>
#include <QTimer>
#include <cmath>

#include "platform/forms.h"

namespace kestrel::platform {
namespace {

TEST(Twips, FifteenTwipsAPixelRoundedHalfToEven) {
  // Halves go to the even neighbour: 22.5 is 1.5 px and gives 2, and 37.5 is 2.5 px and also gives
  // 2. 9255 / 15 is exactly 617, -15 gives -1, and NaN gives 0.
  const struct { double twips; int pixels; } cases[] = {
      {9255, 617}, {6465, 431}, {22.5, 2}, {37.5, 2}, {7.4, 0}, {-15, -1}, {NAN, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(TwipsToPixels(c.twips), c.pixels) << c.twips;
  // The reverse direction is exact: 40 pixels × 15 = 600 twips.
  EXPECT_EQ(PixelsToTwips(40), 600.0);
}

TEST(Twips, WindowsAndControlsSizedByTwips) {
  QWidget window;
  // 4170 / 15 = 278 and 5550 / 15 = 370.
  ResizeTwips(&window, 4170, 5550);
  EXPECT_EQ(window.size(), QSize(278, 370));
  QWidget control(&window);
  // Each twip value is divided by 15: 120 gives 8, 3960 gives 264 and 5280 gives 352.
  PlaceTwips(&control, 120, 120, 3960, 5280);
  EXPECT_EQ(control.geometry(), QRect(8, 8, 264, 352));
}

TEST(VbColors, LowByteIsRed) {
  // Red sits in the low byte and blue in the third byte, so 0x00FFC0C0 is red C0, green C0, blue
  // FF.
  const struct { const char* name; uint32_t bgr; QColor colour; } cases[] = {
      {"light blue about box", 0x00FFC0C0, QColor(0xC0, 0xC0, 0xFF)},
      {"light yellow text", 0x0080FFFF, QColor(0xFF, 0xFF, 0x80)},
      {"vbRed", vbRed, QColor(255, 0, 0)},
      {"vbBlue", vbBlue, QColor(0, 0, 255)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(VbColor(c.bgr), c.colour) << c.name;
    // Each case is checked in both directions, so the conversion round-trips.
    EXPECT_EQ(ToVbColor(c.colour), c.bgr) << c.name;
  }
  // QBColor takes a palette index; here 12 gives vbRed, 9 gives vbBlue and 16 gives vbBlack.
  EXPECT_EQ(QBColor(12), vbRed);
  EXPECT_EQ(QBColor(9), vbBlue);
  EXPECT_EQ(QBColor(16), vbBlack);
}

TEST(FontFaces, WindowsFacesMapToMetricCompatibleFamilies) {
  // Faces match regardless of case and surrounding blanks. A face with no mapping, such as DejaVu
  // Sans, passes through unchanged.
  const struct { const char* face; const char* family; } cases[] = {
      {"Times New Roman", "Liberation Serif"},
      {"arial", "Liberation Sans"},
      {"MS Sans Serif", "Liberation Sans"},
      {" Courier New ", "Liberation Mono"},
      {"Century Schoolbook", "C059"},
      {"Symbol", "Standard Symbols PS"},
      {"DejaVu Sans", "DejaVu Sans"},
  };
  for (const auto& c : cases) EXPECT_EQ(MapFontFace(c.face), QString::fromLatin1(c.family)) << c.face;
  // The size stays fractional at 10.5 points, and the third argument turns bold on.
  const QFont f = WindowsFont("Courier New", 10.5, true);
  EXPECT_EQ(f.family(), QStringLiteral("Liberation Mono"));
  EXPECT_DOUBLE_EQ(f.pointSizeF(), 10.5);
  EXPECT_TRUE(f.bold());
}

TEST(FontFaces, SubstitutionsResolveWindowsNamesToInstalledFonts) {
  // The substitutions let a QFont that asks for a Windows face resolve to the mapped family when
  // the face itself is missing.
  InstallFontSubstitutions();
  QFont f(QStringLiteral("Times New Roman"));
  const QString used = QFontInfo(f).family();
  // Either the real face is installed or its stand-in is used, never an unrelated default.
  EXPECT_TRUE(used == QStringLiteral("Times New Roman") || used == QStringLiteral("Liberation Serif"))
      << used.toStdString();
}

// A form with a load handler and a close handler that may refuse.
class TestForm : public QWidget {
 public:
  // The count is static, so it survives unload and reload and lets the tests see whether Form_Load
  // ran again.
  static inline int loads = 0;
  bool refuseClose = false;
  QLineEdit* box = nullptr;
  // The box starts with the text "design", so a freshly built form can be told apart from one the
  // user has typed into.
  TestForm() { box = new QLineEdit(this); box->setObjectName("TxtValue"); box->setText("design"); }
  void Form_Load() { ++loads; }

 protected:
  // Ignoring the event is how the form refuses to close, and both Unload and the close box see
  // that answer.
  void closeEvent(QCloseEvent* e) override {
    if (refuseClose) e->ignore(); else e->accept();
  }
};

TEST(FormSlot, LoadsOnceShowsToFrontAndReloadsAfterUnload) {
  // Reset first, because the static count carries over from earlier tests.
  TestForm::loads = 0;
  FormSlot<TestForm> slot;
  EXPECT_FALSE(slot.IsLoaded());
  TestForm& first = slot.Show();
  EXPECT_EQ(TestForm::loads, 1);
  first.box->setText("typed");
  TestForm& again = slot.Show();  // a second open keeps the state
  EXPECT_EQ(&again, &first);
  EXPECT_EQ(again.box->text(), "typed");
  EXPECT_EQ(TestForm::loads, 1);

  // Hide only hides the form: it stays loaded and keeps its state.
  slot.Hide();
  EXPECT_TRUE(slot.IsLoaded());
  EXPECT_FALSE(first.isVisible());

  EXPECT_TRUE(slot.Unload());
  EXPECT_FALSE(slot.IsLoaded());
  // Loading again builds a new form, so Form_Load runs a second time and the text is back to its
  // design value.
  TestForm& fresh = slot.Load();
  EXPECT_EQ(TestForm::loads, 2);
  EXPECT_EQ(fresh.box->text(), "design");
  // Delivers the pending deferred deletions, so the unloaded form is destroyed before the test
  // goes on.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  slot.Unload();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(FormSlot, CloseBoxUnloadsAtOnceAndARefusedCloseKeepsTheForm) {
  FormSlot<TestForm> slot;
  TestForm& form = slot.Show();
  form.refuseClose = true;
  // Unload returns false when the form's close handler refuses, and the form stays loaded.
  EXPECT_FALSE(slot.Unload());
  EXPECT_TRUE(slot.IsLoaded());
  form.refuseClose = false;
  form.close();  // as by the close box
  // Closing through the window itself unloads the slot at once, before any deferred deletion runs.
  EXPECT_FALSE(slot.IsLoaded());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(slot.IsLoaded());
}

TEST(ShowModal, ReturnsWhenTheWindowIsHidden) {
  QWidget window;
  bool sawModal = false;
  // The timer fires inside ShowModal's event loop. It records whether the window was modal and
  // then hides it, which is what lets ShowModal return.
  QTimer::singleShot(0, [&] {
    sawModal = QApplication::activeModalWidget() == &window || window.isModal();
    window.hide();
  });
  ShowModal(&window);
  EXPECT_TRUE(sawModal);
  EXPECT_FALSE(window.isVisible());
  // Modality is cleared again once ShowModal returns.
  EXPECT_FALSE(window.isModal());
}

}  // namespace
}  // namespace kestrel::platform
