// Shared pieces of the zero-shift, displacement and aberration dialogs: text boxes and labels
// under their control names, box values, the peak list as positions, and the pair report.
#pragma once

#include <QString>
#include <span>
#include <string>

class QGridLayout;
class QLabel;
class QLineEdit;
class QWidget;

namespace kestrel::processing {

// Refusal of the displacement and aberration corrections without a valid peak list.
inline constexpr const char* kMsgPeakSearchFirst = "You must do peak search first!";

// A label and a centred text box under their control names, with the box's first text and an
// optional tooltip on the box.
QLabel* MakeLabel(QWidget* parent, const char* name, const char* caption);
QLineEdit* MakeTextBox(QWidget* parent, const char* name, const char* text, const char* tip = nullptr);

// Lays out a frame's rows of label and box: labels take the free width, boxes and buttons share
// one fixed column at the right, so the boxes of every frame line up.
void AlignRows(QGridLayout* grid);

// Centres a dialog over the main window, when there is one.
void CentreOverMain(QWidget* dialog);

// The text of a box as Latin-1 bytes, and the value by the leading-number rule (0 without a
// leading number; NaN for a number beyond the double range, which every routine refuses).
std::string LineText(const QLineEdit* box);
double LineValue(const QLineEdit* box);
// The value in single precision; NaN also for a number beyond the single-precision range.
float SingleValue(const QLineEdit* box);
void SetLineText(QLineEdit* box, const std::string& latin1);

// The displacement and aberration work on 2theta peaks of a valid peak list: shows
// "Displacement needs 2-theta data!" for energy-dispersive data, else `noPeakList` while
// PeaksValid is clear, and returns true when it refused.
bool RefuseUnlessAnglePeaks(const char* noPeakList);

// Positions 1..PeakCount of the peak list (an empty span for a count below 1).
std::span<float> PeakPositions();

// Captions of the pair reports, which no file holds.
inline constexpr const char* kZeroShiftPairsCaption = "Zero Shift Line Pairs";
inline constexpr const char* kDisplacementPairsCaption = "Displacement Line Pairs";

// The pair report of a search replaces the editor's text under its caption and the editor is
// shown. The search asks MayDiscardEditorText() before it writes its values into its boxes, so
// that a Cancel leaves them, and the editor's text, as they were.
void ShowPairReport(const std::string& report, const char* caption);

}  // namespace kestrel::processing
