// The processing-dialog frame: placement above the main window, list entries, box values, the
// choice of the source curve by the plot tag, and the run and end steps shared by the dialogs.
#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "store/state.h"

class QComboBox;

namespace kestrel::processing {

// Keeps a dialog above every other window with its outer top-left corner at screen pixel
// (600, 150); no minimise or maximise box.
void PlaceOnTop(QWidget* dialog);

// An editable combo box of a dialog under its control name: the user picks an entry or types any
// text, which is used as it stands (no completion, nothing added to the list).
QComboBox* MakeListBox(QWidget* parent, const char* name);

// A number in the list-entry form: a blank where a minus sign would stand, no zero before the
// point of a value below 1 (" 3", " .05"), single-precision digits.
std::string ListEntry(double value);
// Appends the entries of the values in the list-entry form.
void AppendEntries(QComboBox* box, std::initializer_list<double> values);
void AppendEntries(QComboBox* box, double first, double last, double step);

// The text of a box as Latin-1 bytes, and its value by the leading-number rule (0 without a
// leading number). nullopt for a number beyond the double range.
std::string BoxText(const QComboBox* box);
std::optional<double> BoxValue(const QComboBox* box);
std::optional<double> TextValue(std::string_view text);
// The value of a box rounded half to even to a 16-bit count; nullopt beyond that range.
std::optional<int16_t> BoxCount(const QComboBox* box);

// Refusals of typed Savitzky-Golay settings that no 16-bit count can hold.
inline constexpr const char* kMsgSavgolPointsRange =
    "The number of points must be a whole number from 3 to 105.";
inline constexpr const char* kMsgSavgolOrderRange =
    "The polynomial order must be a whole number from 0 to 10.";

// Which source table a dialog follows.
enum class SourceKind { Smoothing, Noise, Background, Alpha2, Derivative, Peak };

// What the source tag of a run chooses.
struct SourceChoice {
  bool refused = false;
  std::string refusal;      // text replacing the dialog's own refusal ("" = the dialog's own)
  Curve* source = nullptr;  // curve the routine reads
  bool copyToWorkCopy = false;  // copy `source` into YYA at this run and read YYA from then on
  std::string tag;          // tag written after the run: overlay, or the single-curve tag
};

// The source table of the frame. firstRun: the dialog has not run yet (run flag clear);
// plotTag: the tag on show now (the work-copy overlay is used only while it is on show).
SourceChoice ChooseSource(SourceKind kind, std::string_view sourceTag, bool firstRun,
                          std::string_view plotTag);

// The frame's description of one dialog.
struct FrameSpec {
  const char* name;             // window name, also the object name
  const char* caption;
  SourceKind kind;
  const char* refusal;          // message of a refused source
  Curve State::*shown;          // result drawn over the source at a run
  Curve State::*result;         // result drawn alone at the end
  bool State::*resultFlag;
  int plotItem;                 // View > Plot item enabled by a run, -1 for none
  const char* singleTag;        // tag after the end
};

// A modeless frame dialog. A subclass builds its controls, connects its buttons and calls
// FrameRun / FrameEnd from them; closing it by any means makes its name free for a fresh load.
class FrameDialog : public QWidget {
  Q_OBJECT

 public:
  explicit FrameDialog(const FrameSpec& spec);

  const FrameSpec& Spec() const { return spec_; }
  bool RunFlag() const { return runFlag_; }
  const std::string& SourceTag() const { return sourceTag_; }

  // The dialog closes itself and clears DialogActive (end button, refusal).
  void Unload();

 protected:
  // Run steps 2 to 8: fixes the source tag, chooses the source (a refusal shows the message and
  // unloads), keeps a work copy, runs the routine from the source and, when it did not refuse,
  // overlays source and result, writes the tag, the flags and the View > Plot item. A routine
  // returns false when it refused its arguments; it has then changed nothing, and neither has
  // the run.
  void FrameRun(const std::function<bool(const Curve& source)>& routine);
  // End: the result alone when its flag is set, then unload.
  void FrameEnd();
  // Refusal of the source: the message, then unload.
  void RefuseSource(const SourceChoice& choice);
  // The tag chosen at the first run that got past the source choice.
  void FixSourceTag(const std::string& tag) {
    sourceTag_ = tag;
    runFlag_ = true;
  }

  void closeEvent(QCloseEvent* event) override;

 private:
  FrameSpec spec_;
  bool runFlag_ = false;
  std::string sourceTag_;
};

// Sets the hourglass on a dialog for the life of the object.
class Hourglass {
 public:
  explicit Hourglass(QWidget* w);
  ~Hourglass();
  Hourglass(const Hourglass&) = delete;
  Hourglass& operator=(const Hourglass&) = delete;

 private:
  QWidget* w_;
};

// Enables item k of the main window's View > Plot menu, when there is a main window.
void EnablePlotItem(int item);

// The one curve drawn alone / two curves overlaid on the main plot area, when there is one.
void PlotAlone(const Curve& y);
void PlotOverlay(const Curve& first, const Curve& second);

}  // namespace kestrel::processing
