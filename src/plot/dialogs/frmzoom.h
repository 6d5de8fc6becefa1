// The zoom window frmZoom ("Zoom"): an enlarged part of the main chart in which peaks are picked
// or dropped by clicks and background points are set for a spline background, with the cursor
// read-out, plain and fine printing, and Finish, which hands the result back to the main plot.
#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QPointF>
#include <QWidget>
#include <array>

#include "plot/zoomedit.h"
#include "plot/zoomplot.h"

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;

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

  // The window is created: no background points, an invalid peak list emptied, the wavelength
  // dialog loaded hidden.
  void MDIForm_Load();
  // The window is shown or resized: the zoom redrawn by the plot tag (not while the main window
  // is minimised or before any import), with the background line of the points set.
  void MDIForm_Resize();
  // Draws the zoom rectangle of the store by the plot tag into ZoomPicture (the drag on the main
  // plot and the zoom-parameter dialog call this after showing the window).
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

 private:
  void SetReadOut(bool on);
  // Puts the picture back as it was under the background line and draws the line of the
  // current points over it.
  void RedrawBackgroundLine();
  void PrintZoomPlot();
  void FinePlot();
  // Finish of the background task: false when the window is to stay open.
  bool FinishBackground();
  // Finish of the peak task.
  void peakplot();

  BackgroundPoints points_;
  bool byIndex_ = false;
  QImage underLine_;  // the picture without the background line
  QElapsedTimer lastPick_;  // the last press that picked, to know a double click's second press
  QPointF lastPickAt_;
};

}  // namespace kestrel
