// The wavelength dialog: load in either mode, anode and line choices from the radiation table,
// mode switches, the positive-value rule on typing and on OK, and the close box.
#include <QGroupBox>
#include <QLabel>
#include <QTest>

#include "processing/dialogs/frmwavel.h"
#include "processing/dialogs/radiation.h"
#include "processing/dialogs/dialog_fixture.h"
#include "workspace/frmeditor.h"

namespace kestrel::testing {
namespace {

using processing::frmWaveL;

// Each test starts from the synthetic pattern with an empty but valid peak list. OK therefore
// still lists the peaks and offers to save them, with a header and no rows.
class WaveLDialog : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    BuildSyntheticPattern();
    S().PeakCount = 0;
    S().PeaksValid = true;
  }
  // Finds the dialog through ShowWindow by name. A wrong type fails the expectation and returns
  // nullptr.
  frmWaveL* show() {
    QWidget* w = ShowWindow("frmWaveL");
    auto* dialog = qobject_cast<frmWaveL*>(w);
    EXPECT_NE(dialog, nullptr);
    return dialog;
  }
  // Box and label texts are read as Latin-1, so they compare directly with the narrow literals.
  static std::string box(frmWaveL* d) { return d->TxtWvl->text().toLatin1().toStdString(); }
  static std::string label(frmWaveL* d) { return d->LblWvL->text().toLatin1().toStdString(); }
  // Picks an anode in the anode list with the mouse.
  static void chooseAnode(frmWaveL* d, const char* anode) {
    // The anode must be in the list; if it is not, the assertion ends this helper only, and the
    // calling test goes on.
    const int index = d->CmbRad->findText(QString::fromLatin1(anode));
    ASSERT_GE(index, 0) << anode;
    d->CmbRad->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, so the signal is sent by hand as a mouse pick would
    // send it.
    emit d->CmbRad->activated(index);
  }
  static std::vector<std::string> anodes(frmWaveL* d) {
    std::vector<std::string> out;
    for (int i = 0; i < d->CmbRad->count(); ++i) out.push_back(d->CmbRad->itemText(i).toStdString());
    return out;
  }
  // The anodes in list order. Anode() counts from 1 in this order, so Cu is 4.
  static const std::vector<std::string>& sixAnodes() {
    static const std::vector<std::string> six = {"Cr", "Fe", "Co", "Cu", "Mo", "Ag"};
    return six;
  }
};

TEST_F(WaveLDialog, AngularLoadOffersCopperAlpha1AndAlreadySetsTheWavelength) {
  S().WaveLength = 0;
  // Loading without showing already writes Cu alpha1 into WaveLength, so a caller that never shows
  // the dialog still gets a wavelength.
  QWidget* hidden = LoadWindow("frmWaveL");  // as the zoom window loads it, unseen
  auto* d = qobject_cast<frmWaveL*>(hidden);
  ASSERT_NE(d, nullptr);
  EXPECT_FALSE(d->isVisible());
  EXPECT_DOUBLE_EQ(S().WaveLength, 1.540598);
  EXPECT_EQ(box(d), " 1.540598");
  EXPECT_EQ(label(d), "Wavelength");
  EXPECT_EQ(d->windowTitle(), QStringLiteral("Input WaveLength"));
  EXPECT_EQ(d->FraWV->title(), QStringLiteral("Wavelength"));
  EXPECT_EQ(anodes(d), sixAnodes());
  EXPECT_EQ(d->CmbRad->currentText(), QStringLiteral("Cu"));
  EXPECT_EQ(d->Anode(), 4);
  EXPECT_EQ(d->Line(), 2);
  EXPECT_TRUE(d->Option1[0]->isChecked());
  EXPECT_FALSE(d->CmbRad->isHidden());
  EXPECT_FALSE(S().EnergyDispersive);
}

// OptA indices 0 to 2 give Line() 1 to 3.
struct ChoiceRow {
  const char* anode;
  int line;          // OptA index 0 Average, 1 Alpha1, 2 Beta
  const char* text;  // the box afterwards
  double value;      // WaveLength afterwards (published K-line wavelengths)
};

// The box texts drop the leading zero of values below 1, for example " .63229".
constexpr ChoiceRow kChoices[] = {
    {"Mo", 2, " .63229", 0.63229},  {"Cr", 0, " 2.29092", 2.29092}, {"Fe", 1, " 1.93604", 1.93604},
    {"Co", 2, " 1.62079", 1.62079}, {"Cu", 0, " 1.54178", 1.54178}, {"Ag", 1, " .55936", 0.55936},
    {"Ag", 0, " .560834", 0.560834},
};

TEST_F(WaveLDialog, AnodeAndLineChoicesWriteTheTableValueIntoBoxAndWavelength) {
  for (const auto& row : kChoices) {
    SCOPED_TRACE(std::string(row.anode) + " line " + std::to_string(row.line));
    frmWaveL* d = show();
    chooseAnode(d, row.anode);
    d->OptA[static_cast<std::size_t>(row.line)]->click();
    EXPECT_EQ(box(d), row.text);
    EXPECT_DOUBLE_EQ(S().WaveLength, row.value);
    // The chosen line is stored one above its button index.
    EXPECT_EQ(d->Line(), row.line + 1);
    CloseWindowsBut(chart_);
  }
  EXPECT_TRUE(seams_->messages.empty());
}

TEST_F(WaveLDialog, RadiationTableHoldsEighteenEntriesByAnodeAndLine) {
  // Six anodes times three lines give eighteen entries, looked up by anode and line counting from
  // 1. Any index outside 1..6 or 1..3 gives 0.
  EXPECT_FLOAT_EQ(processing::RadiationWavelength(1, 1), 2.29092f);
  EXPECT_FLOAT_EQ(processing::RadiationWavelength(4, 2), 1.540598f);
  EXPECT_FLOAT_EQ(processing::RadiationWavelength(6, 3), 0.49707f);
  EXPECT_EQ(processing::RadiationWavelength(0, 2), 0.0f);
  EXPECT_EQ(processing::RadiationWavelength(7, 1), 0.0f);
  EXPECT_EQ(processing::RadiationWavelength(4, 4), 0.0f);
}

TEST_F(WaveLDialog, ALineWithoutAnAnodeAsksForTheRadiationFirst) {
  frmWaveL* d = show();
  d->CmbRad->setFocus();
  d->CmbRad->lineEdit()->selectAll();
  // Typing a text that matches no entry sets Anode() to 0.
  QTest::keyClicks(d->CmbRad->lineEdit(), QStringLiteral("Xx"));
  EXPECT_EQ(d->Anode(), 0);
  EXPECT_EQ(box(d), " 1.540598");  // a text that selects no entry leaves the box
  d->OptA[2]->click();
  EXPECT_EQ(seams_->prompts(), std::vector<std::string>{"Please Select Radiation type first"});
  EXPECT_EQ(box(d), " 1.540598");
  // The line is still recorded even though the prompt asks for an anode and the box keeps its
  // value.
  EXPECT_EQ(d->Line(), 3);
}

TEST_F(WaveLDialog, EnergyDispersiveLoadShowsTheDetectorAngle) {
  struct Row {
    const char* name;
    double detector;
    const char* text;
    double after;
  };
  // A detector angle of 0 is replaced by 5 at load; a known angle is shown as it is.
  const Row rows[] = {{"no angle known: 5", 0.0, " 5", 5.0}, {"a reader's angle", 7.25, " 7.25", 7.25}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    State& s = S();
    s.EnergyDispersive = true;
    s.DetectorAngle = row.detector;
    s.WaveLength = 0;
    frmWaveL* d = show();
    EXPECT_EQ(label(d), "2Theta Angle of Detector");
    EXPECT_EQ(box(d), row.text);
    EXPECT_DOUBLE_EQ(s.DetectorAngle, row.after);
    // In energy mode the second option is checked, and the anode list, its label and the line
    // buttons are hidden. The anode list is also empty.
    EXPECT_TRUE(d->Option1[1]->isChecked());
    EXPECT_TRUE(d->CmbRad->isHidden());
    EXPECT_TRUE(d->LblRadiation->isHidden());
    EXPECT_TRUE(d->OptA[0]->isHidden());
    EXPECT_EQ(d->CmbRad->count(), 0);
    d->TxtWvl->setText(QStringLiteral("12.5"));
    EXPECT_EQ(s.WaveLength, 0.0);  // typing in energy mode changes nothing outside the box
    d->CmdOK->click();
    // OK in energy mode stores the box into DetectorAngle only.
    EXPECT_DOUBLE_EQ(s.DetectorAngle, 12.5);
    EXPECT_EQ(s.WaveLength, 0.0);
    EXPECT_TRUE(gone("frmWaveL"));
    CloseWindowsBut(chart_);
  }
}

TEST_F(WaveLDialog, SwitchingModesBackAndForth) {
  State& s = S();
  s.DetectorAngle = 0;
  frmWaveL* d = show();
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    d->Option1[1]->click();
    EXPECT_TRUE(s.EnergyDispersive);
    // Switching into energy mode labels the box "Bragg Angle", a different label from the one
    // shown at an energy-mode load. It also puts 5 in the box and in DetectorAngle when no angle
    // is known.
    EXPECT_EQ(label(d), "Bragg Angle");
    EXPECT_EQ(box(d), " 5");
    EXPECT_DOUBLE_EQ(s.DetectorAngle, 5.0);
    EXPECT_TRUE(d->CmbRad->isHidden());
    d->Option1[0]->click();
    EXPECT_FALSE(s.EnergyDispersive);
    EXPECT_EQ(label(d), "Wavelength");
    // Switching back restores the anode list with Cu chosen and its alpha1 wavelength.
    EXPECT_EQ(box(d), " 1.540598");
    EXPECT_EQ(anodes(d), sixAnodes());
    EXPECT_EQ(d->Anode(), 4);
    EXPECT_FALSE(d->CmbRad->isHidden());
  }
  // The line chosen stays through a switch.
  d->OptA[2]->click();
  d->Option1[1]->click();
  d->Option1[0]->click();
  // After the switches, Cu's beta line, 1.39222, is shown, so the line survives the round trip.
  EXPECT_EQ(box(d), " 1.39222");
}

TEST_F(WaveLDialog, CloseBoxStoresNothingMoreAndListsNothing) {
  State& s = S();
  W().DialogActive = true;
  frmWaveL* d = show();
  chooseAnode(d, "Fe");
  d->close();
  EXPECT_TRUE(gone("frmWaveL"));
  // Choosing Fe already stored its wavelength. Closing adds nothing more, opens no file dialog and
  // shows no editor.
  EXPECT_DOUBLE_EQ(s.WaveLength, 1.93604);
  EXPECT_TRUE(seams_->fileDialogs.empty());
  EXPECT_EQ(FindOpenWindow("frmEditor"), nullptr);
  EXPECT_FALSE(W().DialogActive);  // the dialog's end clears the flag
}

// Each row is the text typed in either mode, the WaveLength right after typing, the OK message if
// any, and the value stored after OK.
struct TypedRow {
  const char* name;
  bool energy;
  const char* typed;
  double wavelengthAfterTyping;  // angular mode: the last positive value stays in force
  const char* okMessage;         // nullptr: OK stores and lists
  double stored;                 // WaveLength or DetectorAngle after OK
};

// The leading number of the text is used, so " 0.7093 A" gives 0.7093. Zero, negatives, text
// without a number and 1e999 all count as not positive. In energy mode WaveLength stays 0, and a
// refused OK leaves the 5 set at load.
constexpr TypedRow kTyped[] = {
    {"positive wavelength", false, "1.2", 1.2, nullptr, 1.2},
    {"leading number with a tail", false, " 0.7093 A", 0.7093, nullptr, 0.7093},
    {"zero wavelength", false, "0", 1.540598, "Wavelength must be greater than 0!", 1.540598},
    {"negative wavelength", false, "-1.5", 1.540598, "Wavelength must be greater than 0!", 1.540598},
    {"no number", false, "abc", 1.540598, "Wavelength must be greater than 0!", 1.540598},
    {"overflowing number", false, "1e999", 1.540598, "Wavelength must be greater than 0!", 1.540598},
    {"positive detector angle", true, "8", 0, nullptr, 8},
    {"zero detector angle", true, "0", 0, "Detector angle must be greater than 0!", 5},
    {"negative detector angle", true, "-3", 0, "Detector angle must be greater than 0!", 5},
};

TEST_F(WaveLDialog, OnlyPositiveValuesAreStored) {
  for (const auto& row : kTyped) {
    SCOPED_TRACE(row.name);
    State& s = S();
    s.EnergyDispersive = row.energy;
    s.DetectorAngle = 0;
    s.WaveLength = 0;
    seams_->messages.clear();
    seams_->fileDialogs.clear();
    frmWaveL* d = show();
    // setText fires the box's change handler, the same as typing does.
    d->TxtWvl->setText(QString::fromLatin1(row.typed));
    EXPECT_DOUBLE_EQ(s.WaveLength, row.wavelengthAfterTyping);
    d->CmdOK->click();
    if (row.okMessage) {
      EXPECT_EQ(seams_->prompts(), std::vector<std::string>{row.okMessage});
      EXPECT_FALSE(gone("frmWaveL"));  // the dialog stays open for a better value
      EXPECT_TRUE(seams_->fileDialogs.empty());
    } else {
      EXPECT_TRUE(seams_->messages.empty());
      EXPECT_TRUE(gone("frmWaveL"));
      EXPECT_EQ(seams_->fileDialogs.size(), 1u);  // the listing offers to save
    }
    // The stored value is checked in whichever of the two fields the mode uses.
    EXPECT_DOUBLE_EQ(row.energy ? s.DetectorAngle : s.WaveLength, row.stored);
    CloseWindowsBut(chart_);
  }
}

TEST_F(WaveLDialog, EveryKeystrokeOfAPositiveValueIsFollowed) {
  frmWaveL* d = show();
  d->TxtWvl->selectAll();
  // The intermediate texts "0" and "0." are not positive, so only the final 0.71 takes effect.
  QTest::keyClicks(d->TxtWvl, QStringLiteral("0.71"));  // "0" and "0." leave 1.540598 in force
  EXPECT_DOUBLE_EQ(S().WaveLength, 0.71);
  QTest::keyClick(d->TxtWvl, Qt::Key_Backspace);
  QTest::keyClick(d->TxtWvl, Qt::Key_Backspace);
  // Each keystroke that leaves a positive value updates WaveLength, so removing "1" set 0.7, and
  // the "0" that follows leaves it.
  QTest::keyClick(d->TxtWvl, Qt::Key_Backspace);  // "0": not positive, 0.7 stays
  EXPECT_DOUBLE_EQ(S().WaveLength, 0.7);
}

TEST_F(WaveLDialog, OkListsThePeaksWithDSpacings) {
  State& s = S();
  s.PeakCount = 1;
  s.PeakPos(1) = 30.0f;
  s.PeakHeight(1) = 1000.0f;
  s.PeakArea(1) = 20.0f;
  s.PeakFWHM(1) = 0.1f;
  frmWaveL* d = show();
  d->CmdOK->click();
  // d = 1.540598 / (2 sin 15 degrees) = 2.97621 (Bragg's law)
  const std::string listing = Editor().Text();
  // The row prints position, d, height, area and FWHM in fixed-width columns.
  EXPECT_NE(listing.find("    30.000   2.97621    1000.0      20.0    0.1000"), std::string::npos) << listing;
}

}  // namespace
}  // namespace kestrel::testing
