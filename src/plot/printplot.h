// Printing a finished plot picture on a page, and the main window's fine plot drawn on the
// large hidden canvas and printed.
#pragma once

#include <QImage>
#include <string_view>

#include "platform/canvas.h"

namespace kestrel {

using platform::vbPRPQHigh;

// Paints a picture on a page canvas in millimetres, stretched to 220 x 160 mm at (30, 18) on a
// landscape page or to 160 x 116 mm at (25, 25) on a portrait page. The page's scale unit
// becomes the millimetre.
void PaintPlotOnPage(const QImage& picture, platform::Canvas& page, bool landscape);

// Prints a picture on a page by PaintPlotOnPage in the page's own orientation and ends the
// print job. False when the printer could not be used (none installed, an output file that
// cannot be written); nothing is then printed.
bool PrintPlot(const QImage& picture, platform::PageCanvas& page);

// What the main window's fine plot did.
enum class FinePlotOutcome {
  Printed,       // the page went to the printer
  NoDataSet,     // the tag names no data set: "Error in data set!" was shown, nothing printed
  NotDrawn,      // the plot routine refused the data and said so; nothing printed
  PrinterFailed  // the printer could not be used
};

// Fine plot of the main window: sizes HiddenPic to 38362 x 29950 twips without persistent
// drawing, draws by the plot tag on it (a pair of curve letters by ComparePlot, "YYF" by
// FFTPlot, "Yint", "YYS", "YYR", "YYC", "YYK", "YYD" by XRDPlot), sets the highest print
// quality and prints the canvas's picture on the page by PrintPlot. A pair that names no
// overlay prints the empty canvas. After a pair the canvas is cleared again. The page is not
// touched unless something is printed.
FinePlotOutcome FinePlotMain(std::string_view tag, platform::PageCanvas& page);

}  // namespace kestrel
