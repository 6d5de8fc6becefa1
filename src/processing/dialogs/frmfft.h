// The Fourier transform dialog frmFFT ("Fourier Transform"): the curve to transform, forward or
// inverse transform; the transform replaces the chart under the tag "YYF".
#pragma once

#include <array>

#include "processing/dialogs/frame.h"

class QGroupBox;
class QPushButton;
class QRadioButton;

namespace kestrel::processing {

class frmFFT : public FrameDialog {
  Q_OBJECT

 public:
  // Loads the dialog: placement; "Original" and "FFT" selected; the other data sets enabled
  // only when their curves exist (decided here, at load, only).
  frmFFT();

  QGroupBox* FramFourier = nullptr;
  // 0 "Original" Yint, 1 "Smoothed" YYS, 2 "Background Removed" YYC, 3 "Alpha2 Striped" YYK,
  // 4 "Current Derivative " YYD.
  std::array<QRadioButton*, 5> Option1{};
  QGroupBox* Frame1 = nullptr;
  std::array<QRadioButton*, 2> OptFFT{};  // 0 forward, 1 inverse
  QPushButton* CmdFFT = nullptr;
  QPushButton* CmdOK = nullptr;

  // Show: the chosen curve made even and transformed into the shared Fourier arrays, drawn
  // with the tag "YYF"; the dialog stays open and comes to the front.
  void CmdFFT_Click();
  // OK: the dialog closes; DialogActive stays as the menu set it.
  void CmdOK_Click();
};

}  // namespace kestrel::processing
