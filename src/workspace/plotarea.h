// The main window's plot area between plots: cursor read-out, rubber-band zoom, typed
// annotations, and the File commands Save Plot, Print Plot and Fine Plot.
#pragma once

namespace kestrel {

class FrmChart;

// Connects Picture1's mouse events, the annotation box Text1 (getting the focus, Enter) to the
// handlers below. Called once by the main window when its plot area is built.
void ConnectPlotArea(FrmChart& form);

// Mouse events on Picture1; positions in the plot area's user units, buttons and shift as
// vbLeftButton, vbShiftMask.
void Picture1_MouseDown(FrmChart& form, int button, int shift, double X, double Y);
void Picture1_MouseMove(FrmChart& form, int button, int shift, double X, double Y);
void Picture1_MouseUp(FrmChart& form, int button, int shift, double X, double Y);
// Switches the x,y read-out.
void Picture1_DblClick(FrmChart& form);

// Annotation box: font and rotation angle are asked when it gets the focus after the text tool
// was switched on; Enter (code 13) prints the typed text on the plot area.
void Text1_GotFocus(FrmChart& form);
void Text1_KeyPress(FrmChart& form, int keyAscii);

// File > Save Plot: the plot area's image, annotations included, as a bitmap file.
void SavePlot(FrmChart& form);
// File > Print Plot: the plot area's image on the printer, then "Printer plot finished!".
void PrintMainPlot(FrmChart& form);
// File > Fine Plot: the plot redrawn on the large hidden canvas and printed.
void FinePlot(FrmChart& form);

// The message of every failed File command of the plot area.
inline constexpr const char* kPlotFileError = "Error! bad file format or name?";

}  // namespace kestrel
