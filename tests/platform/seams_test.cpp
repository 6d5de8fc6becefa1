// The common dialog's font and colour state across uses, and the help seam.
#include <gtest/gtest.h>

#include "platform/seams.h"
#include "support/scripted_seams.h"

namespace kestrel::platform {
namespace {

TEST(CommonDialogFont, CancelKeepsWhatTheDialogHeldAndOkTakesTheChoice) {
  // ScriptedSeams supplies the queued answers to the dialogs and records each dialog that opens.
  testing::ScriptedSeams seams;
  CommonDialog dialog;
  // cdlCFEffects makes the dialog offer effects and colour; the second test shows the case without
  // it.
  dialog.Flags = cdlCFPrinterFonts | cdlCFEffects;
  dialog.FontName = "Century Schoolbook";
  dialog.FontSize = 10;
  dialog.Color = 0x0000FF;

  seams.fontAnswers.push_back(FontChoice{"Arial", 12, true, true, true, false, 0xFF0000});
  EXPECT_TRUE(dialog.ShowFont());
  ASSERT_EQ(seams.fontDialogs.size(), 1u);
  EXPECT_EQ(seams.fontDialogs[0].initial.name, "Century Schoolbook");
  EXPECT_EQ(seams.fontDialogs[0].initial.color, 0x0000FFu);
  EXPECT_TRUE(seams.fontDialogs[0].effects);
  EXPECT_EQ(dialog.FontName, "Arial");
  EXPECT_TRUE(dialog.FontBold);
  EXPECT_EQ(dialog.Color, 0xFF0000u);

  // The second use opens with the effects and colour of the first; a cancel changes nothing.
  dialog.FontName = "Century Schoolbook";
  dialog.FontSize = 10;
  // Only one answer was queued and it is used up, so this second dialog returns false, as a cancel
  // would.
  EXPECT_FALSE(dialog.ShowFont());
  // The dialog opens with bold and underline from the first choice, even though only the name and
  // size were set again.
  EXPECT_TRUE(seams.fontDialogs[1].initial.bold);
  EXPECT_TRUE(seams.fontDialogs[1].initial.underline);
  EXPECT_EQ(seams.fontDialogs[1].initial.color, 0xFF0000u);
  EXPECT_EQ(dialog.FontName, "Century Schoolbook");
  EXPECT_EQ(dialog.FontSize, 10);
  // Italic from the first choice survives the cancel.
  EXPECT_TRUE(dialog.FontItalic);
}

TEST(CommonDialogFont, WithoutEffectsTheColourIsNotTaken) {
  testing::ScriptedSeams seams;
  CommonDialog dialog;
  dialog.Flags = cdlCFBoth;
  dialog.Color = 0x123456;
  seams.fontAnswers.push_back(FontChoice{"Courier New", 10.5, true, false, false, true, 0xFFFFFF});
  EXPECT_TRUE(dialog.ShowFont());
  // Without cdlCFEffects the dialog offers no effects, yet strikethrough is still taken and the
  // returned white is dropped.
  EXPECT_FALSE(seams.fontDialogs[0].effects);
  EXPECT_TRUE(dialog.FontStrikethru);
  EXPECT_EQ(dialog.Color, 0x123456u);
}

TEST(CommonDialogColor, CancelKeepsTheColour) {
  testing::ScriptedSeams seams;
  CommonDialog dialog;
  dialog.Color = 0x00FFC0C0;
  // A nullopt in the queue stands for a cancelled colour dialog.
  seams.colorAnswers.push_back(std::nullopt);
  seams.colorAnswers.push_back(0x0080FFFFu);
  EXPECT_FALSE(dialog.ShowColor());
  EXPECT_EQ(dialog.Color, 0x00FFC0C0u);
  EXPECT_TRUE(dialog.ShowColor());
  // The second dialog opens on the colour that the cancel left unchanged.
  EXPECT_EQ(seams.colorDialogs[1].color, 0x00FFC0C0u);
  EXPECT_EQ(dialog.Color, 0x0080FFFFu);
}

TEST(HelpSeam, OpenAndCloseGoThroughTheSeam) {
  testing::ScriptedSeams seams;
  OpenHelpFile("/opt/kestrel/KESTREL.HLP");
  CloseHelp();
  ASSERT_EQ(seams.helpOpened.size(), 1u);
  EXPECT_EQ(seams.helpOpened[0], "/opt/kestrel/KESTREL.HLP");
  EXPECT_EQ(seams.helpCloses, 1);
}

}  // namespace
}  // namespace kestrel::platform
