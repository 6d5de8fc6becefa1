// Rotated-text font: its record, the face-name field, and selections into a target and back.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

#include "platform/canvas_recording.h"
#include "plot/apifont.h"
#include "support/scripted_seams.h"

using kestrel::APIFont;
using kestrel::FontSelection;
using kestrel::platform::RecordingCanvas;

// The face name is a fixed 50-character field: "Arial", a NUL, then 44 blanks. Record() passes on
// only the part before the NUL. Italic is a one-byte string holding NUL.
TEST(APIFont, ConstructedRecord) {
  const APIFont f;
  EXPECT_EQ(f.Height(), 30);
  EXPECT_EQ(f.Width(), 10);
  EXPECT_EQ(f.Escapement(), 0);
  EXPECT_EQ(f.Weight(), 400);
  EXPECT_EQ(f.Italic(), std::string(1, '\0'));
  EXPECT_EQ(f.FaceName(), std::string("Arial") + '\0' + std::string(44, ' '));
  EXPECT_EQ(f.Record().FaceName, "Arial");
}

// SetFaceName stores exactly 50 characters: a shorter name is followed by a NUL and blank padding,
// and a longer one is cut to 50 with no NUL. Record() passes on what comes before any NUL, at most
// 31 characters.
TEST(APIFont, FaceNameField) {
  struct Case {
    const char* name;
    std::string written;
    std::string stored;
    std::string effective;  // what reaches the platform: up to the NUL, at most 31 characters
  };
  const std::string fifty(50, 'F'), sixty(60, 'G');
  const Case cases[] = {
      {"short name: NUL and blanks", "Times new roman", "Times new roman" + std::string(1, '\0') + std::string(34, ' '),
       "Times new roman"},
      {"50 characters: cut, no NUL", fifty, fifty, std::string(31, 'F')},
      {"60 characters: cut to 50", sixty, std::string(50, 'G'), std::string(31, 'G')},
      {"empty name", "", std::string(1, '\0') + std::string(49, ' '), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    APIFont f;
    f.SetFaceName(c.written);
    EXPECT_EQ(f.FaceName(), c.stored);
    EXPECT_EQ(f.Record().FaceName, c.effective);
  }
}

// Each effect is a string whose first byte becomes the record's flag; an empty string gives 0.
// Escapement, in tenths of a degree, passes through unchanged (450).
TEST(APIFont, EffectBytesReachTheRecord) {
  APIFont f;
  f.SetItalic("\x01");
  f.SetUnderline(std::string(1, '\0'));
  f.SetStrikeOut("");
  f.SetEscapement(450);
  const auto r = f.Record();
  EXPECT_EQ(r.Italic, 1);
  EXPECT_EQ(r.Underline, 0);
  EXPECT_EQ(r.StrikeOut, 0);
  EXPECT_EQ(r.Escapement, 450);
  EXPECT_EQ(f.Italic(), "\x01");
}

// SelectFont puts the font's record into the target and raises the depth by one; SelectOrg undoes
// it, and a null SelectedFont stands for the target's own font.
TEST(APIFont, SelectThenSelectOrgLeavesTheTargetsFontAsBefore) {
  RecordingCanvas c(100, 100);
  APIFont f;
  f.SetEscapement(900);
  f.SelectFont(c);
  ASSERT_TRUE(c.SelectedFont());
  EXPECT_EQ(c.SelectedFont()->Escapement, 900);
  EXPECT_EQ(f.SelectionDepth(), 1);
  f.SelectOrg(c);
  EXPECT_EQ(c.SelectedFont(), nullptr) << "the target's own font is back";
  EXPECT_EQ(f.SelectionDepth(), 0);
}

// Selections on one target nest like a stack. Each SelectOrg closes the newest one and restores
// the font that was there before it. A SelectOrg with nothing open leaves the target unchanged.
TEST(APIFont, SecondSelectionIsClosedFirstAndTheOuterOneStillRestores) {
  RecordingCanvas c(100, 100);
  APIFont f;
  f.SetHeight(11);
  f.SelectFont(c);  // an annotation's selection left open
  const auto outer = c.SelectedFont();
  f.SetHeight(22);
  f.SelectFont(c);  // a plot's selection
  EXPECT_EQ(c.SelectedFont()->Height, 22);
  f.SelectOrg(c);
  EXPECT_EQ(c.SelectedFont(), outer) << "the first created font is back";
  EXPECT_EQ(f.SelectionDepth(), 1);
  f.SelectOrg(c);
  EXPECT_EQ(c.SelectedFont(), nullptr) << "and then the own font, not a deleted one";
  f.SelectOrg(c);
  EXPECT_EQ(c.SelectedFont(), nullptr) << "a close without a selection does nothing";
}

// FontSelection closes its selection on b when it leaves scope, and the open selection on a is
// left as it was.
TEST(APIFont, SelectionsOnTwoTargetsAreClosedPerTarget) {
  RecordingCanvas a(100, 100), b(100, 100);
  APIFont f;
  f.SelectFont(a);
  {
    FontSelection scoped(f, b);
    EXPECT_EQ(f.SelectionDepth(b), 1);
  }
  EXPECT_EQ(b.SelectedFont(), nullptr);
  EXPECT_NE(a.SelectedFont(), nullptr) << "the other target keeps its selection";
  EXPECT_EQ(f.SelectionDepth(), 1);
}

// FontSelection closes its selection in its destructor, so a throw while it is alive still
// restores the target's font and depth.
TEST(APIFont, ScopedSelectionClosesOnAFault) {
  RecordingCanvas c(100, 100);
  APIFont f;
  try {
    FontSelection scoped(f, c);
    throw std::runtime_error("fault while drawing");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(f.SelectionDepth(), 0);
  EXPECT_EQ(c.SelectedFont(), nullptr);
}

namespace {

// One scripted dialog answer, where nullopt means Cancel, with the picture font and fore colour
// expected after SetTextFont.
struct FontDialogCase {
  const char* name;
  std::optional<kestrel::platform::FontChoice> answer;  // nullopt: cancelled
  kestrel::platform::CanvasFont font;
  QColor colour;
};

}  // namespace

// SetTextFont is expected to open the dialog preset to Century Schoolbook 10 with effects, set
// Flags to 258, and copy the choice to the picture. The colour 0x000080FF carries red in its low
// byte, so it appears as QColor(255, 128, 0). On Cancel the picture takes the preset face and size
// but keeps the earlier effects and colour.
TEST(SetTextFont, PresetShowAndCopyToThePicture) {
  namespace kp = kestrel::platform;
  const FontDialogCase cases[] = {
      {"chosen font with effects and colour &H000080FF&",
       kp::FontChoice{"Courier New", 14, true, true, false, true, 0x000080FFu},
       kp::CanvasFont{"Courier New", 14, true, true, false, true}, QColor(255, 128, 0)},
      // The second dialog is cancelled: preset face and size, effects and colour kept from the first.
      {"cancelled: preset face and size, kept effects and colour", std::nullopt,
       kp::CanvasFont{"Century Schoolbook", 10, true, true, false, true}, QColor(255, 128, 0)},
  };
  kestrel::testing::ScriptedSeams seams;
  kp::CommonDialog dialog;
  RecordingCanvas picture(100, 100);
  for (const FontDialogCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The answer is queued before the call that opens the dialog.
    seams.fontAnswers.push_back(c.answer);
    kestrel::SetTextFont(picture, dialog);
    ASSERT_FALSE(seams.fontDialogs.empty());
    const auto& request = seams.fontDialogs.back();
    EXPECT_EQ(request.initial.name, "Century Schoolbook");
    EXPECT_EQ(request.initial.size, 10);
    EXPECT_TRUE(request.effects);
    EXPECT_EQ(dialog.Flags, 258);
    EXPECT_EQ(picture.Font(), c.font);
    EXPECT_EQ(picture.ForeColor(), c.colour);
  }
  // The second request starts from the first choice's effects, so bold is already on.
  EXPECT_TRUE(seams.fontDialogs[1].initial.bold) << "the second dialog opens with the first choice's effects";
}
