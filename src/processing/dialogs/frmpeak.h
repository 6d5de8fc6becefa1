// The four peak-search dialogs: FrmPeak1 (Simple Peak), frmPeak2 (2nd Derivative), frmPeak3
// (Test) and frmPeak4 (Zero Convolution), each a Show that fills the peak list and an OK that
// leads on to the peak listing.
#pragma once

#include <cstdint>

#include "processing/dialogs/frame.h"
#include "processing/peaksearch.h"

class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;

namespace kestrel::processing {

inline constexpr const char* kMsgPeakRefusal = "Peak search is not available for current plot!";

// What the four dialogs share: the frame, the Show and OK buttons and their handlers.
class PeakDialog : public FrameDialog {
  Q_OBJECT

 public:
  QPushButton* cmdPeak = nullptr;
  QPushButton* CmdOK = nullptr;

  // Show: reads the boxes, searches the curve of the source tag, ticks the peaks on it.
  void cmdPeak_Click();
  // OK: closes, then the peak listing when a wavelength is known, else the wavelength dialog.
  void CmdOK_Click();

 protected:
  explicit PeakDialog(const FrameSpec& spec);
  // A labelled editable combo box on the next row.
  QComboBox* AddBox(const char* name, const char* label, const char* labelName);
  // Puts the buttons below the boxes; called once the boxes stand.
  void AddButtons();
  // Reads the boxes into the search's arguments; false (message shown) when a value cannot be
  // taken at all.
  virtual bool ReadBoxes() = 0;
  // Runs the dialog's search on the source curve with the values read.
  virtual SearchStatus Search(const Curve& source) = 0;

  // The three kinds of box values.
  static bool ReadPoints(const QComboBox* box, int16_t& points);
  static bool ReadFraction(const QComboBox* box, float& fraction);  // percent x 0.01
  static bool ReadPlain(const QComboBox* box, float& value);

  // The default point count: `atStep002` for a step of exactly 0.02, `otherwise` else.
  static const char* DefaultPoints(const char* atStep002, const char* otherwise);

 private:
  QGridLayout* grid_ = nullptr;
  int rows_ = 0;
};

class FrmPeak1 : public PeakDialog {
  Q_OBJECT

 public:
  FrmPeak1();
  QComboBox* CmbPoint = nullptr;
  QComboBox* CmbThresh = nullptr;

 protected:
  bool ReadBoxes() override;
  SearchStatus Search(const Curve& source) override;

 private:
  int16_t points_ = 0;
  float intensityLimit_ = 0;
};

class frmPeak2 : public PeakDialog {
  Q_OBJECT

 public:
  frmPeak2();
  QComboBox* CmbPoint = nullptr;
  QComboBox* CmbThresh = nullptr;
  QComboBox* CmbDhl = nullptr;

 protected:
  bool ReadBoxes() override;
  SearchStatus Search(const Curve& source) override;

 private:
  int16_t points_ = 0;
  float intensityLimit_ = 0;
  float derivLimit_ = 0;
};

class frmPeak3 : public PeakDialog {
  Q_OBJECT

 public:
  frmPeak3();
  QComboBox* CmbIntLimit = nullptr;
  QComboBox* CmbAreaLimit = nullptr;
  QComboBox* CmbNoiseLimit = nullptr;

 protected:
  bool ReadBoxes() override;
  SearchStatus Search(const Curve& source) override;

 private:
  float intensityLimit_ = 0;
  float areaLimit_ = 0;
  float noiseFactor_ = 0;
};

class frmPeak4 : public PeakDialog {
  Q_OBJECT

 public:
  frmPeak4();
  QComboBox* CmbPoint = nullptr;
  QComboBox* CmbThresh = nullptr;
  QComboBox* CmbDhl = nullptr;

 protected:
  bool ReadBoxes() override;
  SearchStatus Search(const Curve& source) override;

 private:
  int16_t points_ = 0;
  float intensityLimit_ = 0;
  float areaLimit_ = 0;
};

}  // namespace kestrel::processing
