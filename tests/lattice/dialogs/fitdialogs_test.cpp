// The fitting-program dialogs driven by their control names: the main dialog's codes, menu and
// save, the enabling that leads to Save, and the experimental, lattice/profile, coding and
// refinement dialogs filling the control record.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "lattice/dialogs/fitforms.h"
#include "lattice/dialogs/frmexp.h"
#include "lattice/dialogs/frmgelvan.h"
#include "lattice/dialogs/frmlatpro.h"
#include "lattice/dialogs/frmrefine.h"
#include "platform/textio.h"  // ReadFileBytes
#include "processing/dialogs/dialog_fixture.h"
#include "support/scripted_seams.h"
#include "store/state.h"  // CurrentFileName

namespace kestrel::testing {
namespace {

using namespace lattice;

// Reference files for the save test; the written file must match one of these byte for byte.
const std::string kGoldenDir = std::string(KESTREL_SOURCE_DIR) + "/tests/lattice/fitcontrol_golden/";

// Both helpers convert to Latin-1 so results compare directly with narrow literals. For a combo
// this is the current text, which includes anything typed into an editable box.
std::string Text(const QLineEdit* box) { return box->text().toLatin1().toStdString(); }
std::string Text(const QComboBox* box) { return box->currentText().toLatin1().toStdString(); }

// Unloads every fitting dialog, then flushes pending deferred deletions so that the next Show or
// Load in a test builds fresh widgets instead of reaching ones still queued for deletion.
void UnloadAll() {
  CodeForm().Unload();
  LatProForm().Unload();
  ExpForm().Unload();
  RefineForm().Unload();
  GelvanForm().Unload();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Each test starts with no fitting dialog loaded, a default control record and the current file
// name "before.xy". The cancelled-save test checks that this name survives.
class FitDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    UnloadAll();
    // The record is shared by every dialog and outlives them, so it is reset here; otherwise one
    // test's edits would leak into the next.
    FitRecord() = FitControl();
    S().CurrentFileName = "before.xy";
  }
  void TearDown() override { UnloadAll(); }

  static FrmGelvan& Main() { return GelvanForm().Show(); }
  // setCurrentIndex alone does not emit activated, which Qt reserves for user choices. Emitting it
  // by hand imitates a user's pick, which is what the dialogs react to.
  static void Pick(QComboBox* box, int index) {
    box->setCurrentIndex(index);
    emit box->activated(index);
  }
  // The lattice dialog and its coding dialog finished with their defaults (Refine All).
  static void FinishLatticeWithAllRefined() {
    // Opening the coding dialog is what enables the lattice dialog's Finish. Refine All and the
    // coding dialog's own Finish run before the lattice Finish, which enables the main dialog's
    // save items.
    Main().CmdLatPro->click();
    FrmLatPro& lat = LatProForm().Load();
    lat.CmdCode->click();
    CodeForm()->CmdAllRef->click();
    CodeForm()->CmdCode->click();
    lat.CmdLatEnd->click();
  }

  // seams_ records the messages, file dialogs and exit codes the dialogs produce and hands out
  // queued answers. dir_ is a scratch directory for saved files.
  ScriptedSeams seams_;
  TempDir dir_;
};

// --- main dialog ---

TEST_F(FitDialogs, MainDialogLoadsItsListsOptionsAndStartCodes) {
  // Filling every code with 9 first shows that loading the main dialog overwrites all nine with
  // kStartCodes.
  FitRecord().FitCodes.fill(9);
  FrmGelvan& f = Main();
  EXPECT_EQ(f.windowTitle().toStdString(), "Prepare Gelvan Input File");
  EXPECT_EQ(Text(f.TxtTitle), "Sample name, Temp.300K, M18AHF");
  std::vector<std::string> geometries, profiles;
  for (int i = 0; i < f.Combo1->count(); ++i) geometries.push_back(f.Combo1->itemText(i).toStdString());
  for (int i = 0; i < f.Combo2->count(); ++i) profiles.push_back(f.Combo2->itemText(i).toStdString());
  EXPECT_EQ(geometries, (std::vector<std::string>{
                            "Guinier Diffractometer(Transmission)", "Guinier Film Camera (Transmission)",
                            "Bragg-Brentano Diffractometer", "3 axes synchrotron  Diffractometer",
                            "Neutron  Diffractometer (Debye-Scherrer)", "Guinier diffractometer (reflection)"}));
  EXPECT_EQ(profiles, (std::vector<std::string>{"Gaussian", "Lorenzian", "Intermediate Lorenzian",
                                                "Modified Lorenzian", "Edgeworth Series", "Pseudo-Voigt",
                                                "Pearson-VII", "Double Caussian"}));
  EXPECT_EQ(Text(f.Combo1), "Bragg-Brentano Diffractometer");
  EXPECT_EQ(Text(f.Combo2), "Pseudo-Voigt");
  std::vector<int> checked;
  // Option buttons are indexed from 1. The expected list is the selection made at load: one button
  // checked in each group.
  for (int i = 1; i <= 16; ++i)
    if (f.Option[static_cast<std::size_t>(i)]->isChecked()) checked.push_back(i);
  EXPECT_EQ(checked, (std::vector<int>{1, 4, 6, 7, 10, 13, 15}));
  for (long i = 1; i <= 9; ++i) EXPECT_EQ(FitRecord().FitCodes(i), kStartCodes[i - 1]) << "code " << i;
  // Only items 0 and 5 (Exit) start enabled. The save and print items wait for the lattice
  // dialog's Finish.
  const bool enabled[6] = {true, false, false, false, false, true};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(f.mnuFileItem[static_cast<std::size_t>(i)]->isEnabled(), enabled[i]) << i;
  EXPECT_TRUE(FitRecord().FitTitle.empty());  // taken at the first edit or save
}

TEST_F(FitDialogs, OptionButtonsAndListsSetTheirCodesAtOnce) {
  FrmGelvan& f = Main();
  // The order matters: each click must change its group's checked button. For example, Option2
  // comes before Option1 because Option1 is already checked at load; likewise 3 before 4 and 16
  // before 15.
  const struct {
    int option;
    long code;
    int16_t value;
  } cases[] = {
      {2, 3, 0}, {1, 3, 1}, {3, 4, 1}, {5, 5, 1}, {6, 5, 0}, {8, 6, 1}, {9, 6, 2}, {7, 6, 0},
      {11, 7, 1}, {12, 7, 2}, {14, 8, 0}, {16, 9, 0}, {15, 9, 1},
  };
  for (const auto& c : cases) {
    f.Option[static_cast<std::size_t>(c.option)]->click();
    EXPECT_EQ(FitRecord().FitCodes(c.code), c.value) << "Option" << c.option;
  }
  // Both lists store their position plus one. Geometry position 0 gives code 1, and profile
  // position 7 gives code 2 = 8.
  Pick(f.Combo1, 0);
  Pick(f.Combo2, 7);
  EXPECT_EQ(FitRecord().FitCodes(1), 1);
  EXPECT_EQ(FitRecord().FitCodes(2), 8);
  // setText emits textChanged, so the title reaches the record at once rather than at save.
  f.TxtTitle->setText(QStringLiteral("Corundum"));
  EXPECT_EQ(FitRecord().FitTitle, "Corundum");
}

TEST_F(FitDialogs, MenuItemsShowTheirMessages) {
  FrmGelvan& f = Main();
  f.mnuFileItem[4]->trigger();  // Print is disabled until the lattice dialog's Finish
  // Triggering a disabled QAction does nothing, so no message is recorded.
  EXPECT_TRUE(seams_.messages.empty());
  FinishLatticeWithAllRefined();
  // Item 0, Print and About each show one OK-only message. None of them ends the program.
  f.mnuFileItem[0]->trigger();
  f.mnuFileItem[4]->trigger();
  f.mnuAbout->trigger();
  EXPECT_EQ(seams_.prompts(), (std::vector<std::string>{"Just input or select the data then save!",
                                                        "Not available st present!",
                                                        "This form is used to prepare control file of Gelvan!"}));
  for (const auto& m : seams_.messages) EXPECT_EQ(m.buttons, platform::vbOKOnly);
  EXPECT_TRUE(seams_.exits.empty());
}

// Exit asks before it ends the whole program; only Yes ends it, and No (the default) leaves the
// dialog open with everything it holds.
TEST_F(FitDialogs, ExitAsksBeforeEndingTheProgram) {
  const struct {
    const char* name;
    std::optional<int> answer;  // nullopt: the question taken with its default button
    bool ends;
  } cases[] = {{"default", std::nullopt, false}, {"No", platform::vbNo, false}, {"Yes", platform::vbYes, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    seams_.messages.clear();
    seams_.exits.clear();
    FrmGelvan& f = Main();
    f.TxtTitle->setText(QStringLiteral("Corundum"));
    // An answer is queued only when the case gives one. With nothing queued the seam takes the
    // default button, which here is button 2, No.
    if (c.answer) seams_.messageAnswers.push_back(*c.answer);
    f.mnuFileItem[5]->trigger();
    ASSERT_EQ(seams_.messages.size(), 1u);
    EXPECT_EQ(seams_.messages[0].prompt, kMsgExitFit);
    // The buttons value is the sum of its flags: Yes/No buttons, a question icon and the second
    // button as default.
    EXPECT_EQ(seams_.messages[0].buttons, platform::vbYesNo + platform::vbQuestion + platform::vbDefaultButton2);
    EXPECT_EQ(seams_.messages[0].title, platform::kProgramTitle);
    // The seam only records the exit code. That is why, even after Yes, the dialog is still
    // visible and the typed title is still in the record.
    EXPECT_EQ(seams_.exits, c.ends ? std::vector<int>{0} : std::vector<int>{});
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(FitRecord().FitTitle, "Corundum");
  }
}

TEST_F(FitDialogs, SaveIsEnabledOnlyByTheLatticeDialogsFinishAfterTheCodes) {
  FrmGelvan& f = Main();
  f.CmdLatPro->click();
  FrmLatPro& lat = LatProForm().Load();
  EXPECT_TRUE(lat.isVisible());
  // Finish starts disabled and only the coding dialog's opening enables it.
  EXPECT_FALSE(lat.CmdLatEnd->isEnabled());
  lat.CmdCode->click();
  EXPECT_TRUE(CodeForm()->isVisible());
  EXPECT_TRUE(lat.CmdLatEnd->isEnabled());
  // "Lattice Profile" again asks for the codes once more.
  f.CmdLatPro->click();
  EXPECT_FALSE(lat.CmdLatEnd->isEnabled());
  lat.CmdCode->click();
  lat.CmdLatEnd->click();
  EXPECT_FALSE(lat.isVisible());
  // Items 2, 3 and 4 (Save, Save As, Print) become enabled, while item 1 stays disabled.
  for (int i : {2, 3, 4}) EXPECT_TRUE(f.mnuFileItem[static_cast<std::size_t>(i)]->isEnabled()) << i;
  EXPECT_FALSE(f.mnuFileItem[1]->isEnabled());
  // A new load of the main dialog disables them again.
  GelvanForm().Unload();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(Main().mnuFileItem[2]->isEnabled());
}

// Options 8 and 11 switch background and peak shift to "File". Each dialog's Finish is then
// clicked with its loaded values, so the saved file holds every default.
TEST_F(FitDialogs, SaveWithEveryDialogsDefaultsWritesTheGoldenFile) {
  FrmGelvan& f = Main();
  f.Option[8]->click();   // background "File"
  f.Option[11]->click();  // peak shift "File"
  f.CmdExp->click();
  ExpForm()->CmdFinish->click();
  f.CmdFit->click();
  RefineForm()->Command1->click();
  FinishLatticeWithAllRefined();
  EXPECT_TRUE(f.isVisible());

  const std::string path = dir_.file("quartz");
  // The answer gives the chosen path and filter index 3, the Gelvan *.inp entry of the
  // pipe-separated filter string checked below.
  seams_.fileAnswers.push_back(platform::FileDialogAnswer{path, 3});
  f.mnuFileItem[3]->trigger();  // Save As
  ASSERT_EQ(seams_.fileDialogs.size(), 1u);
  EXPECT_TRUE(seams_.fileDialogs[0].save);
  EXPECT_EQ(seams_.fileDialogs[0].filter, "All Files (*.*)|*.*|Text Files (*.txt)|*.txt|Gelvan Files (*.inp)|*.inp");
  EXPECT_EQ(seams_.fileDialogs[0].filterIndex, 3);
  // The two value_or fallbacks differ, so a missing file on either side fails instead of comparing
  // two empty strings as equal.
  EXPECT_EQ(platform::ReadFileBytes(path).value_or(""), platform::ReadFileBytes(kGoldenDir + "defaults.inp").value_or("?"));
  // A successful save makes the chosen path the current file name.
  EXPECT_EQ(S().CurrentFileName, path);
  EXPECT_TRUE(seams_.messages.empty());

  // The same name again asks before replacing it.
  seams_.fileAnswers.push_back(platform::FileDialogAnswer{path, 3});
  seams_.messageAnswers.push_back(platform::vbNo);
  f.mnuFileItem[2]->trigger();
  EXPECT_EQ(seams_.prompts(), (std::vector<std::string>{"Overwrite existing file?"}));
}

TEST_F(FitDialogs, ACancelledSaveWritesNothingAndKeepsTheCurrentName) {
  // No file answer is queued, so the seam reports the file dialog as cancelled.
  FinishLatticeWithAllRefined();
  FrmGelvan& f = GelvanForm().Load();
  f.mnuFileItem[2]->trigger();  // no answer: the dialog is cancelled
  EXPECT_EQ(seams_.fileDialogs.size(), 1u);
  EXPECT_EQ(S().CurrentFileName, "before.xy");
  EXPECT_TRUE(seams_.messages.empty());
  // The scratch directory stays empty, showing that the cancel path opens no file at all.
  EXPECT_TRUE(std::filesystem::is_empty(dir_.path()));
}

TEST_F(FitDialogs, AFailingWriteShowsTheMessage) {
  FinishLatticeWithAllRefined();
  FrmGelvan& f = GelvanForm().Load();
  // The "missing" subdirectory does not exist, so opening the file fails. The message appears and
  // no file is created.
  const std::string path = dir_.file("missing/job.inp");
  seams_.fileAnswers.push_back(platform::FileDialogAnswer{path, 3});
  f.mnuFileItem[2]->trigger();
  EXPECT_EQ(seams_.prompts(), (std::vector<std::string>{"Error occurred while trying to close file, please retry."}));
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(FitDialogs, ATypedGeometryOrProfileIsSavedAsCodeZero) {
  FinishLatticeWithAllRefined();
  FrmGelvan& f = GelvanForm().Load();
  // Text typed into the editable geometry list matches no entry. The line checked below begins
  // with code 0 in place of a position, while the profile code stays 6 from Pseudo-Voigt's
  // position 5.
  f.Combo1->setEditText(QStringLiteral("my camera"));
  const std::string path = dir_.file("typed.inp");
  seams_.fileAnswers.push_back(platform::FileDialogAnswer{path, 3});
  f.mnuFileItem[2]->trigger();
  const std::string text = platform::ReadFileBytes(path).value_or("");
  EXPECT_NE(text.find("COD>    0   6   1"), std::string::npos) << text;
}

TEST_F(FitDialogs, ReloadingTheMainDialogKeepsTheOtherDialogsFields) {
  FrmGelvan& f = Main();
  // Option9 sets the background code 6 to 2. After the reload this code must return to its start
  // value while the experimental fields stay.
  f.Option[9]->click();
  f.CmdExp->click();
  FrmExp& exp = ExpForm().Load();
  exp.TxtFileData->setText(QStringLiteral("quartz.duo"));
  exp.Txt2Qstart->setText(QStringLiteral("15"));
  exp.TxtWV1->setText(QStringLiteral("0.7093"));
  exp.CmdFinish->click();
  GelvanForm().Unload();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Only the main dialog was unloaded. The record and the loaded experimental dialog keep the data
  // file, scan start and wavelength typed earlier.
  Main();
  const FitControl& fit = FitRecord();
  EXPECT_EQ(fit.FitDataFile, "quartz.duo");
  EXPECT_EQ(fit.ScanFrom, 15.0f);
  EXPECT_EQ(fit.KAlpha1, 0.7093f);
  EXPECT_EQ(fit.FitCodes(kCodeBackground), kBackgroundFit);  // the main dialog's own codes start again
  EXPECT_EQ(Text(ExpForm()->TxtFileData), "quartz.duo");
}

// --- experimental dialog ---

TEST_F(FitDialogs, ExperimentalDialogEnablesTheBackgroundBoxesByTheMode) {
  // Option 8 ("File") enables only the background file box and its label. Options 7 and 9 enable
  // only the six coefficient boxes.
  const struct {
    int option;
    bool fileBoxes, coefficients;
  } cases[] = {{7, false, true}, {8, true, false}, {9, false, true}};
  for (const auto& c : cases) {
    FrmGelvan& f = Main();
    f.Option[static_cast<std::size_t>(c.option)]->click();
    f.CmdExp->click();
    FrmExp& exp = ExpForm().Load();
    EXPECT_EQ(exp.windowTitle().toStdString(), "Experimental ");
    EXPECT_EQ(exp.TxtBackF->isEnabled(), c.fileBoxes) << "Option" << c.option;
    EXPECT_EQ(exp.LblBack->isEnabled(), c.fileBoxes) << "Option" << c.option;
    for (QLineEdit* box : exp.TxtC) EXPECT_EQ(box->isEnabled(), c.coefficients) << "Option" << c.option;
    // A later change of the mode does not change a loaded dialog.
    f.Option[8]->click();
    f.CmdExp->click();
    EXPECT_EQ(exp.TxtBackF->isEnabled(), c.fileBoxes);
    // Unloading lets the next case's Load read the newly chosen mode.
    ExpForm().Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(FitDialogs, ExperimentalDefaultsTakenByFinish) {
  Main().CmdExp->click();
  FrmExp& exp = ExpForm().Load();
  // The default file names carry a leading space, and Finish copies them into the record
  // unchanged.
  EXPECT_EQ(Text(exp.TxtBackF), " BackFile.dat");
  exp.CmdFinish->click();
  EXPECT_FALSE(exp.isVisible());
  const FitControl& fit = FitRecord();
  // Global flags are indexed from 1, so flags[i - 1] is flag i.
  const int16_t flags[10] = {1, 0, 0, 1, 1, 1, 1, 1, 1, 0};
  for (long i = 1; i <= 10; ++i) EXPECT_EQ(fit.GlobalFlags(i), flags[i - 1]) << "flag " << i;
  EXPECT_EQ(fit.ScanFrom, 20.0f);
  EXPECT_EQ(fit.ScanTo, 120.0f);
  EXPECT_EQ(fit.KAlpha1, 1.540598f);
  EXPECT_EQ(fit.KAlpha2, 1.54433f);
  EXPECT_EQ(fit.KAlphaRatio, 0.5f);
  EXPECT_EQ(fit.ExcludedFrom, 0.0f);  // blank texts
  EXPECT_EQ(fit.ExcludedTo, 0.0f);
  EXPECT_EQ(fit.BackFile, " BackFile.dat");
  EXPECT_EQ(fit.CalibFile, " CaliFile.dat");
  EXPECT_EQ(fit.IntensityFile, "Fitout.int");
  EXPECT_EQ(fit.PeakExtent, 3.0f);
  EXPECT_EQ(fit.MonoTwoTheta, 26.58f);
  for (long i = 1; i <= 6; ++i) EXPECT_EQ(fit.BackCoeffs(i), 0.0);
}

// Every box and check box writes its field as soon as it changes, with no Finish needed.
TEST_F(FitDialogs, ExperimentalBoxesAndFlagsFillTheirFieldsAsTheyChange) {
  Main().CmdExp->click();
  FrmExp& exp = ExpForm().Load();
  exp.TxtMinQx->setText(QStringLiteral("35.5"));
  EXPECT_EQ(FitRecord().ExcludedFrom, 35.5f);
  // A click in the box clears it, and the cleared text stores 0.
  QTest::mouseClick(exp.TxtMinQx, Qt::LeftButton);
  EXPECT_EQ(Text(exp.TxtMinQx), "");
  EXPECT_EQ(FitRecord().ExcludedFrom, 0.0f);
  // Coefficient boxes are indexed from 0 and the record from 1, so TxtC[2] fills BackCoeffs(3).
  // The number is read from the start of the text, so "12.5x" stores 12.5 and "abc" stores 0.
  exp.TxtC[2]->setText(QStringLiteral("12.5x"));
  EXPECT_EQ(FitRecord().BackCoeffs(3), 12.5);
  exp.TxtShift1->setText(QStringLiteral("abc"));
  EXPECT_EQ(FitRecord().ShiftT1, 0.0f);
  // ChkT2 sets flag 3 to 1 and leaves flag 2 at its default 0.
  exp.ChkT2->click();
  EXPECT_EQ(FitRecord().GlobalFlags(3), 1);
  EXPECT_EQ(FitRecord().GlobalFlags(2), 0);
  // ChkC[5] maps to flag 9, turning its loaded 1 into 0.
  exp.ChkC[5]->click();
  EXPECT_EQ(FitRecord().GlobalFlags(9), 0);
  // Leading spaces in a file name are kept as typed.
  exp.TxtCal->setText(QStringLiteral("  si.cal"));
  EXPECT_EQ(FitRecord().CalibFile, "  si.cal");
}

TEST_F(FitDialogs, TheDataFileLabelChoosesAFileAndACancelKeepsIt) {
  Main().CmdExp->click();
  FrmExp& exp = ExpForm().Load();
  // Clicking the label opens an open-file dialog with an empty filter. A cancel leaves both the
  // box and the record at "FileName.duo".
  QTest::mouseClick(exp.LblFileData, Qt::LeftButton);  // cancelled
  ASSERT_EQ(seams_.fileDialogs.size(), 1u);
  EXPECT_FALSE(seams_.fileDialogs[0].save);
  EXPECT_EQ(seams_.fileDialogs[0].filter, "");
  EXPECT_EQ(Text(exp.TxtFileData), "FileName.duo");
  EXPECT_EQ(FitRecord().FitDataFile, "FileName.duo");
  seams_.fileAnswers.push_back(platform::FileDialogAnswer{"/data/q.duo", 1});
  // A chosen file replaces the text in the box and the record together. A later cancel keeps that
  // choice.
  QTest::mouseClick(exp.LblFileData, Qt::LeftButton);
  EXPECT_EQ(Text(exp.TxtFileData), "/data/q.duo");
  EXPECT_EQ(FitRecord().FitDataFile, "/data/q.duo");
  QTest::mouseClick(exp.LblFileData, Qt::LeftButton);  // cancelled again
  EXPECT_EQ(FitRecord().FitDataFile, "/data/q.duo");
}

// --- lattice and profile dialog ---

struct Cell {
  std::string a, b, c, alpha, beta, gamma;
  bool operator==(const Cell&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Cell& c) {
  return os << c.a << ", " << c.b << ", " << c.c << ", " << c.alpha << ", " << c.beta << ", " << c.gamma;
}
Cell CellOf(const FrmLatPro& f) {
  return {Text(f.Txta), Text(f.Txtb), Text(f.Txtc), Text(f.TxtAlpha), Text(f.TxtBeta), Text(f.TxtGama)};
}

TEST_F(FitDialogs, LatticeDialogLoadsHexagonalWithTiedCell) {
  Main().CmdLatPro->click();
  FrmLatPro& f = LatProForm().Load();
  EXPECT_EQ(f.windowTitle().toStdString(), "Lattice and Profile");
  // Hexagonal is position 7 of the 15 classes, and LaueClass holds position plus one, giving 8.
  EXPECT_EQ(Text(f.CboGroup), "Hexagonal 6/M");
  EXPECT_EQ(f.CboGroup->count(), 15);
  EXPECT_EQ(CellOf(f), (Cell{"4.9168", "4.9168", "5.4086", "90", "90", "120"}));
  EXPECT_EQ(FitRecord().LaueClass, 8);
  // In the hexagonal class b is tied to a, so typing a also fills b and PhaseCell(2).
  f.Txta->setText(QStringLiteral("5.1"));
  EXPECT_EQ(Text(f.Txtb), "5.1");
  EXPECT_EQ(FitRecord().PhaseCell(2), 5.1f);
  // Clicking a clears it, and the tie clears b as well.
  QTest::mouseClick(f.Txta, Qt::LeftButton);
  EXPECT_EQ(Text(f.Txta), "");
  EXPECT_EQ(Text(f.Txtb), "");
}

TEST_F(FitDialogs, LatticeDialogKeepsTheCellByTheChosenClass) {
  Main().CmdLatPro->click();
  FrmLatPro& f = LatProForm().Load();
  // Cubic ties all three edges to a's value and fixes every angle at 90. A typed 95 for beta falls
  // back to 90.
  Pick(f.CboGroup, 9);  // Cubic M-3
  EXPECT_EQ(CellOf(f), (Cell{"4.9168", "4.9168", "4.9168", "90", "90", "90"}));
  f.Txtc->setText(QStringLiteral("4.2"));
  EXPECT_EQ(CellOf(f), (Cell{"4.2", "4.2", "4.2", "90", "90", "90"}));
  f.TxtBeta->setText(QStringLiteral("95"));
  EXPECT_EQ(Text(f.TxtBeta), "90");

  // With rhombohedral axes beta drives all three angles. c can still be set apart from a and b.
  Pick(f.CboGroup, 12);  // Trigonal-3, Rhombo. axes
  f.TxtBeta->setText(QStringLiteral("85.5"));
  EXPECT_EQ(CellOf(f), (Cell{"4.2", "4.2", "4.2", "85.5", "85.5", "85.5"}));
  f.Txtc->setText(QStringLiteral("6"));
  EXPECT_EQ(CellOf(f), (Cell{"4.2", "4.2", "6", "85.5", "85.5", "85.5"}));

  // For unique axis c, alpha shows 90 but stays editable.
  Pick(f.CboGroup, 1);  // Monoclinic 2/M, Unique c
  EXPECT_EQ(Text(f.TxtAlpha), "90");
  f.TxtAlpha->setText(QStringLiteral("91"));
  EXPECT_EQ(Text(f.TxtAlpha), "91");

  // For unique axis b only beta is free, so typed values for alpha and gamma revert to 90.
  // LaueClass is position 11 plus one, giving 12.
  Pick(f.CboGroup, 11);  // Monoclinic 2/M,Unique b
  f.TxtGama->setText(QStringLiteral("100"));
  f.TxtBeta->setText(QStringLiteral("101.5"));
  EXPECT_EQ(Text(f.TxtAlpha), "90");
  EXPECT_EQ(Text(f.TxtGama), "90");
  EXPECT_EQ(Text(f.TxtBeta), "101.5");
  EXPECT_EQ(FitRecord().LaueClass, 12);
}

TEST_F(FitDialogs, LatticeBoxesFillTheirFieldsAndFinishTakesThemAll) {
  Main().CmdLatPro->click();
  FrmLatPro& f = LatProForm().Load();
  f.TxtU->setText(QStringLiteral("0.3"));
  EXPECT_EQ(FitRecord().HalfU, 0.3f);  // at once, like every other box
  f.TxtMaxModu->setText(QStringLiteral("2.5"));
  // The maximum satellite order is stored as a whole number, so 2.5 becomes 2.
  EXPECT_EQ(FitRecord().MaxSatellite, 2);
  f.ChkModu->click();
  EXPECT_EQ(FitRecord().ModulationOn, 1);
  QTest::mouseClick(f.Txte1, Qt::LeftButton);
  EXPECT_EQ(Text(f.Txte1), "");
  EXPECT_EQ(FitRecord().ProfileE1, 0.0f);
  f.CmdCode->click();
  // Closing the coding dialog without its Finish still leaves the lattice Finish enabled. Every
  // parameter code stays empty.
  CodeForm()->close();  // left without its Finish
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Finish copies the boxes not edited above into the record with their loaded values.
  f.CmdLatEnd->click();
  const FitControl& fit = FitRecord();
  EXPECT_EQ(fit.DefaultIntensity, 20.0f);
  EXPECT_EQ(fit.PhaseName, "TEST");
  EXPECT_EQ(fit.PhaseLattice, "P");
  EXPECT_EQ(fit.PhaseCell(3), 5.4086f);
  EXPECT_EQ(fit.HalfV, -0.022f);
  for (long i = 1; i <= 16; ++i) EXPECT_EQ(fit.ParCodes(i), "") << "code " << i;
}

TEST_F(FitDialogs, LatticeHelpButtonsShowTheirMessages) {
  Main().CmdLatPro->click();
  FrmLatPro& f = LatProForm().Load();
  // Each help button shows one message, and they appear in the button order.
  for (QPushButton* b : {f.Cmde1, f.Cmde2, f.CmdAs, f.CmdU, f.CmdV, f.CmdW}) b->click();
  EXPECT_EQ(seams_.prompts(), (std::vector<std::string>{kMsgE1, kMsgE2, kMsgAsy, kMsgU, kMsgV, kMsgW}));
  EXPECT_EQ(seams_.prompts()[3], "U is the coeffivient of Sqr[Tan(Theta)] in the HWHM equation");
}

// --- coding dialog ---

std::vector<std::string> Codes(const FrmCode& f) {
  std::vector<std::string> out;
  for (const QComboBox* box : f.cboPar) out.push_back(Text(box));
  return out;
}

// Loading the coding dialog always shows all sixteen codes as "0". Refine All then sets 1 except
// where profile, modulation or class fix a parameter. For example, Edgeworth with modulation frees
// positions 2 and 7 to 9, and rhombohedral axes free positions 13 to 15.
TEST_F(FitDialogs, CodingDialogForcesCodesAtLoadAndOnRefineAll) {
  const struct {
    const char* name;
    int profile;  // Combo2 position
    bool modulated;
    int laue;  // CboGroup position
    std::vector<std::string> all;
  } cases[] = {
      {"defaults: pseudo-Voigt, hexagonal, no modulation", 5, false, 7,
       {"1", "0", "1", "1", "1", "1", "0", "0", "0", "1", "1", "1", "0", "0", "0", "1"}},
      {"Edgeworth keeps e2, modulation keeps d1..d3", 4, true, 0,
       {"1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1"}},
      {"modified Lorentzian fixes e2, rhombohedral keeps the angles", 3, false, 12,
       {"1", "0", "1", "1", "1", "1", "0", "0", "0", "1", "1", "1", "1", "1", "1", "1"}},
  };
  for (const auto& c : cases) {
    // The profile, modulation and class choices persist in the record, so each case starts from a
    // fresh one.
    FitRecord() = FitControl();
    FrmGelvan& main = Main();
    Pick(main.Combo2, c.profile);
    main.CmdLatPro->click();
    FrmLatPro& lat = LatProForm().Load();
    Pick(lat.CboGroup, c.laue);
    if (c.modulated) lat.ChkModu->click();
    lat.CmdCode->click();
    FrmCode& code = CodeForm().Load();
    EXPECT_EQ(Codes(code), std::vector<std::string>(16, "0")) << c.name;
    code.CmdAllRef->click();
    EXPECT_EQ(Codes(code), c.all) << c.name;
    // Unloading lets the next case load every dialog again from its own choices.
    UnloadAll();
  }
}

TEST_F(FitDialogs, CodingDialogTakesAChosenEntryAtOnceAndTypedTextAtFinish) {
  Main().CmdLatPro->click();
  LatProForm()->CmdCode->click();
  FrmCode& code = CodeForm().Load();
  // A picked entry is stored at once: entry 2 of combo 9 writes "%1" to ParCodes(10).
  Pick(code.cboPar[9], 2);  // a: "%1"
  EXPECT_EQ(FitRecord().ParCodes(10), "%1");
  // Typed text is not stored until the coding Finish.
  code.cboPar[15]->setEditText(QStringLiteral("%3"));
  EXPECT_EQ(FitRecord().ParCodes(16), "");
  // Finish hides the coding dialog and leaves the lattice dialog showing. Combos never touched are
  // stored as "0".
  code.CmdCode->click();
  EXPECT_FALSE(code.isVisible());
  EXPECT_TRUE(LatProForm()->isVisible());
  EXPECT_EQ(FitRecord().ParCodes(16), "%3");
  EXPECT_EQ(FitRecord().ParCodes(1), "0");
}

// --- refinement control dialog ---

TEST_F(FitDialogs, RefinementFinishTakesTheLoadedTexts) {
  Main().CmdFit->click();
  FrmRefine& f = RefineForm().Load();
  EXPECT_EQ(f.windowTitle().toStdString(), "Refinemant Control Parameters");
  // The refinement dialog writes nothing when it loads. Its texts only reach the record through a
  // change or Finish.
  EXPECT_EQ(FitRecord().FitCycles, 0);  // nothing taken before a change or Finish
  f.Command1->click();
  EXPECT_FALSE(f.isVisible());
  const FitControl& fit = FitRecord();
  EXPECT_EQ(fit.FitCycles, 1);
  EXPECT_EQ(fit.FitEpsilon, 0.2f);
  const float factors[8] = {0.2f, 0.2f, 0.0f, 0.2f, 0.2f, 0.2f, 0.2f, 0.0f};
  for (long i = 1; i <= 8; ++i) EXPECT_EQ(fit.RelaxFactors(i), factors[i - 1]) << "factor " << i;
}

TEST_F(FitDialogs, RefinementScrollBarsDriveTheirBoxes) {
  Main().CmdFit->click();
  FrmRefine& f = RefineForm().Load();
  // A bar's value shows in its box divided by 1000. The loaded bars start at 0, so one arrow step
  // shows 0.001, a page step 0.05 and a factor bar's maximum 1. The cycles bar's maximum shows as
  // 50.
  const struct {
    const char* name;
    QScrollBar* bar;
    QLineEdit* box;
    QAbstractSlider::SliderAction action;
    const char* text;
  } cases[] = {
      {"one arrow step from the loaded position", f.HsbRelax[0], f.TxtRelax[0], QAbstractSlider::SliderSingleStepAdd, "0.001"},
      {"one page step", f.HsbRelax[3], f.TxtRelax[3], QAbstractSlider::SliderPageStepAdd, "0.05"},
      {"far right of a factor", f.HsbRelax[7], f.TxtRelax[7], QAbstractSlider::SliderToMaximum, "1"},
      {"far right of the cycles", f.Hsbcycle, f.TxtCycle, QAbstractSlider::SliderToMaximum, "50"},
      {"epsilon arrow step", f.HSbEpsilon, f.TxtEpsilon, QAbstractSlider::SliderSingleStepAdd, "0.001"},
  };
  for (const auto& c : cases) {
    c.bar->triggerAction(c.action);
    EXPECT_EQ(Text(c.box), c.text) << c.name;
  }
  EXPECT_EQ(FitRecord().RelaxFactors(1), 0.001f);
  EXPECT_EQ(FitRecord().RelaxFactors(8), 1.0f);
  EXPECT_EQ(FitRecord().FitCycles, 50);
  EXPECT_EQ(FitRecord().FitEpsilon, 0.001f);
  // Typing leaves the bar where it was; its next move replaces the typed value.
  f.TxtRelax[0]->setText(QStringLiteral("0.5"));
  EXPECT_EQ(FitRecord().RelaxFactors(1), 0.5f);
  // The bar still sits at value 1, so its next arrow step shows 0.002 and replaces the typed 0.5.
  EXPECT_EQ(f.HsbRelax[0]->value(), 1);
  f.HsbRelax[0]->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(Text(f.TxtRelax[0]), "0.002");
}

TEST_F(FitDialogs, RefinementCyclesRoundHalvesToEven) {
  Main().CmdFit->click();
  FrmRefine& f = RefineForm().Load();
  const struct {
    const char* text;
    int16_t cycles;
  } cases[] = {{"2.5", 2}, {"3.5", 4}, {"abc", 0}, {"1e9", 0}};
  for (const auto& c : cases) {
    f.TxtCycle->setText(QString::fromLatin1(c.text));
    EXPECT_EQ(FitRecord().FitCycles, c.cycles) << c.text;
  }
  // Clicking the epsilon label shows its help message once.
  QTest::mouseClick(f.LblEpsilon, Qt::LeftButton);
  ASSERT_EQ(seams_.prompts().size(), 1u);
  EXPECT_EQ(seams_.prompts()[0], kMsgEpsilon);
}

// --- from the main window ---

class FitFromMainWindow : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    FitRecord() = FitControl();
  }
};

// The question of the dialog's Exit is up and nothing has ended or closed until it is answered.
TEST_F(FitFromMainWindow, ExitOfTheFittingDialogLeavesTheProgramRunningWithAQuestionUp) {
  // Item 1 of the mnuPatt menu is expected to bring up the main fitting dialog.
  auto* main = qobject_cast<FrmGelvan*>(choose("mnuPatt", 1, "FrmGelvan"));
  ASSERT_NE(main, nullptr);
  main->mnuFileItem[5]->trigger();
  EXPECT_EQ(seams_->prompts(), std::vector<std::string>{kMsgExitFit});
  EXPECT_TRUE(seams_->exits.empty());
  EXPECT_TRUE(main->isVisible());
  // Only the question is recorded. No exit is recorded, and both the fitting dialog and the chart
  // stay visible.
  EXPECT_TRUE(chart_->isVisible());
}

TEST_F(FitFromMainWindow, PatternGelvanOpensTheMainFittingDialogThatTheOthersShowAgain) {
  QWidget* w = choose("mnuPatt", 1, "FrmGelvan");
  auto* main = qobject_cast<FrmGelvan*>(w);
  ASSERT_NE(main, nullptr);
  EXPECT_TRUE(main->isVisible());
  // The menu shows the same instance that GelvanForm().Load() returns.
  EXPECT_EQ(&GelvanForm().Load(), main);
  main->CmdFit->click();
  main->hide();
  // The refinement Finish shows the main dialog again even after it was hidden. Choosing the menu
  // once more returns that same instance rather than a new one.
  RefineForm()->Command1->click();
  EXPECT_TRUE(main->isVisible());
  EXPECT_EQ(choose("mnuPatt", 1, "FrmGelvan"), main);
}

}  // namespace
}  // namespace kestrel::testing
