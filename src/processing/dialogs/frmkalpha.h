// The K-alpha2 strip dialogs frmLadell ("Ladell Method"), frmSingleLine ("Single K-Alpha1(a)"),
// frmAlpha2c ("Alpha2 Strip (KELD)") and frmAlphaf ("Alpha2 Strip (KELD fast)"), and what all
// five K-alpha2 dialogs share: the ratio box and the refusal of energy-dispersive data.
#pragma once

#include <array>
#include <functional>
#include <optional>

#include "processing/dialogs/frame.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace kestrel::processing {

inline constexpr const char* kMsgRachingerRefusal = "Rachinger method cann't be used for current Data!";
inline constexpr const char* kMsgLadellRefusal = "Current plot cann't use Ladell method!";
inline constexpr const char* kMsgKeldRefusal = " Load data for K-alpha2 strip please!";
inline constexpr const char* kMsgSingleLineRefusal = "Current plot cann't do K-alpha2 strip!";
inline constexpr const char* kMsgStrippedAlready = "K-alpha2 has been stripped already!";
inline constexpr const char* kMsgNeedsTwoTheta = "K-alpha2 strip needs 2-theta data!";

// A K-alpha2 dialog: source rule of the K-alpha2 strips, result YYK, flag StrippedExists.
class KalphaDialog : public FrameDialog {
  Q_OBJECT

 public:
  QLabel* Label2 = nullptr;        // the ratio box's label, alpha2/alpha1 (%)
  QComboBox* CmbRatio = nullptr;   // K-alpha2 : K-alpha1 ratio in percent

 protected:
  explicit KalphaDialog(const FrameSpec& spec);

  // Makes Label2 and CmbRatio: list 45 to 55, text "49.0".
  void MakeRatioBox();
  // The ratio box's value in percent; a text beyond the number range shows a message and gives
  // nullopt (the dialog stays open).
  std::optional<double> RatioPercent();
  // One run: energy-dispersive data are refused like an unsuitable curve (message, the dialog
  // closes); otherwise the frame's run with the strip from the chosen source into YYK.
  void StripRun(const std::function<bool(const Curve& source)>& strip);
};

class frmLadell : public KalphaDialog {
  Q_OBJECT

 public:
  // Loads the dialog: placement, " Three-Bar" selected, run flag clear.
  frmLadell();

  QGroupBox* FrmHistogram = nullptr;
  std::array<QRadioButton*, 3> Option1{};  // " Three-Bar", " Five-Bar", " Seven-Bar"
  QPushButton* CmdTest = nullptr;
  QPushButton* CmdFinish = nullptr;

  // Choosing a histogram changes nothing until Test.
  void Option1_Click(int index);
  // Test: the Ladell strip of the source into YYK with 3, 5 or 7 bars, overlaid on the source.
  void CmdTest_Click();
  // Finish: YYK alone when a stripped curve exists, then the dialog closes.
  void CmdFinish_Click();
};

class frmSingleLine : public KalphaDialog {
  Q_OBJECT

 public:
  // Loads the dialog: placement, the ratio list, run flag clear.
  frmSingleLine();

  QLabel* Label1 = nullptr;
  QPushButton* CmdTest = nullptr;
  QPushButton* CmdFinish = nullptr;

  // Test: the single-line strip of the source into YYK, overlaid on the source.
  void CmdTest_Click();
  void CmdFinish_Click();
};

class frmAlpha2c : public KalphaDialog {
  Q_OBJECT

 public:
  // Loads the dialog: placement, the ratio list, the bar list 3 to 55 (odd), "Remove" selected.
  frmAlpha2c();

  QLabel* Label1 = nullptr;
  QComboBox* CmbIcode = nullptr;               // number of histogram bars
  QGroupBox* Frame1 = nullptr;                 // "Satellite"
  std::array<QRadioButton*, 2> Optsat{};       // 0 "Keep", 1 "Remove"
  QPushButton* CmdTest = nullptr;
  QPushButton* CmdFinish = nullptr;

  // Test: the KELD strip of the source into YYK, overlaid on the source.
  void CmdTest_Click();
  void CmdFinish_Click();
};

class frmAlphaf : public KalphaDialog {
  Q_OBJECT

 public:
  // Loads the dialog: placement, the ratio list, the bar list 3, 5, 7, 9, 15, 25, 55.
  frmAlphaf();

  QLabel* Label1 = nullptr;
  QComboBox* CmbIcode = nullptr;
  QPushButton* CmdTest = nullptr;
  QPushButton* CmdFinish = nullptr;

  // Test: the KELD fast strip of the source into YYK, overlaid on the source.
  void CmdTest_Click();
  void CmdFinish_Click();
};

}  // namespace kestrel::processing
