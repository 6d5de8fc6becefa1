// The zoom window frmZoom ("Zoom"): an enlarged part of the main chart in which peaks are picked
// or dropped by clicks and background points are set for a spline background, with the cursor
// read-out, plain and fine printing, and Finish, which hands the result back to the main plot.
#pragma once

#include <QElapsedTimer>
#include <QPointF>
#include <QRect>
#include <QWidget>
#include <array>

#include "plot/zoomedit.h"
#include "plot/zoomplot.h"

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QShowEvent;

namespace kestrel {

namespace platform {
class PictureBox;
}

// Prompts of the Task menu's items.
inline constexpr const char* kPromptPick = "Click the peak position ";
inline constexpr const char* kPromptBackground = "Click to set background points!";
inline constexpr const char* kPeakSearchNotAvailable = "Peak search is not available for current plot!";

class frmZoom : public QWidget {
  Q_OBJECT

 public:
  frmZoom();
  ~frmZoom() override;

  QMenuBar* MenuBar = nullptr;
  QMenu* mnuOption = nullptr;           // "Task "
  std::array<QAction*, 6> mnuTask{};    // the Task menu's items 0..5
  platform::PictureBox* ZoomPicture = nullptr;
  QPushButton* cmdFinish = nullptr;
  QLabel* Label1 = nullptr;             // the prompt
  QLabel* lblxy = nullptr;              // the cursor read-out; enabled = read-out on

  bool PickMode = false;        // the peak task is on
  bool BackgroundMode = false;  // the background task is on
  BackgroundPoints& Points() { return points_; }
  // The x axis of the picture counts point indices (the last zoom was the Fourier output).
  bool ByIndex() const { return byIndex_; }

  // The window is created: no background points, an invalid peak list emptied (and with it the
  // record of the peaks picked by hand), the wavelength dialog loaded hidden.
  void MDIForm_Load();
  // The window is shown or resized: the zoom redrawn by the plot tag (not while the main window
  // is minimised or before any import), with the ticks of the peaks picked by hand and the
  // background line of the points set.
  void MDIForm_Resize();
  // Draws the zoom rectangle of the store by the plot tag into ZoomPicture, and over it what the
  // window's tasks add: while the zoom plot leaves the peak list out (it is not valid), the ticks
  // of the peaks picked by hand since the list was emptied; and the line of the background points. The drag on the main plot
  // and the zoom-parameter dialog call this after showing the window; every background point
  // set or dropped redraws the picture so.
  ZoomOutcome ShowZoom();

 public slots:
  // ShowZoom for a caller that knows the window by its name only (the main plot's drag).
  void DrawZoom() { ShowZoom(); }

 public:

  void mnuTask_Click(int index);
  void CmdFinish_Click();
  void ZoomPicture_MouseDown(int button, int shift, double X, double Y);
  void ZoomPicture_KeyDown(int keyCode, int shift);
  void ZoomPicture_MouseMove(int button, int shift, double X, double Y);
  void ZoomPicture_DblClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void SetReadOut(bool on);
  // Gives the prompt label the room its text needs, whoever set the text: its own place when the
  // text fits there, else wider up to the Finish button, and higher only for a text that still
  // wraps.
  void FitPrompt();
  void PrintZoomPlot();
  void FinePlot();
  // Finish of the background task: false when the window is to stay open (too few points);
  // otherwise the peak list is left out of date, whether the background was subtracted or the
  // plot refused.
  bool FinishBackground();
  // Finish of the peak task: an out-of-date list first keeps only the peaks picked by hand.
  void peakplot();

  BackgroundPoints points_;
  bool byIndex_ = false;
  QRect promptPlace_;  // the prompt label's own place, in pixels
  QElapsedTimer lastPick_;  // the last press that picked, to know a double click's second press
  QPointF lastPickAt_;
};

}  // namespace kestrel
