// Printing a plot picture on the page and the main window's fine plot.
#include "plot/printplot.h"

#include <exception>
#include <string>

#include "platform/canvas_printer.h"
#include "platform/seams.h"
#include "plot/fftplot.h"
#include "plot/frmh.h"
#include "plot/mainplot.h"
#include "plot/xrdplot.h"
#include "workspace/state.h"

namespace kestrel {

QPrinter& Printer() {
  // Lives for the whole run, like the printer object it stands for; never destroyed, so no
  // print engine is torn down after the application object.
  static QPrinter* printer = new QPrinter(QPrinter::HighResolution);
  return *printer;
}

void SetPrintQuality(QPrinter& printer, int quality) {
  constexpr int kHighDotsPerInch = 600;
  if (quality == vbPRPQHigh && printer.resolution() < kHighDotsPerInch)
    printer.setResolution(kHighDotsPerInch);
}

void PaintPlotOnPage(const QImage& picture, platform::Canvas& page, bool landscape) {
  page.SetScaleMode(platform::ScaleUnit::Millimetre);
  if (landscape) {
    page.PaintPicture(picture, 30, 18, 220, 160);
  } else {
    page.PaintPicture(picture, 25, 25, 160, 116);
  }
}

bool PrintPlot(const QImage& picture, QPrinter& printer) {
  platform::PrinterCanvas page(printer);
  PaintPlotOnPage(picture, page, page.Landscape());
  return page.EndDoc();
}

bool PrintPlot(const QImage& picture) { return PrintPlot(picture, Printer()); }

FinePlotOutcome FinePlotMain(std::string_view tag, QPrinter& printer) {
  platform::RasterCanvas& hidden = HiddenPic();
  hidden.SetAutoRedraw(false);
  hidden.Cls();
  hidden.SetScaleMode(platform::ScaleUnit::Twip);
  hidden.ResizeTwips(38362, 29950);

  const std::string_view singles[] = {"YYD", "Yint", "YYC", "YYS", "YYK", "YYR"};
  bool single = false;
  for (std::string_view t : singles) single = single || tag == t;
  const bool pair = tag.size() == 2;
  State& s = S();
  if (pair) {
    // An overlay is drawn as on the screen; a pair that names none leaves the canvas empty.
    DrawPlotByTag(hidden, tag);
  } else if (tag == "YYF") {
    if (!FFTPlot(hidden, s.FourierRe, s.FourierIm, s.FFTLength)) return FinePlotOutcome::NotDrawn;
  } else if (single) {
    DrawPlotByTag(hidden, tag);
  } else {
    platform::MsgBox("Error in data set!");
    return FinePlotOutcome::NoDataSet;
  }

  const QImage picture = hidden.Image();
  SetPrintQuality(printer, vbPRPQHigh);
  const bool printed = PrintPlot(picture, printer);
  if (pair) hidden.Cls();
  return printed ? FinePlotOutcome::Printed : FinePlotOutcome::PrinterFailed;
}

}  // namespace kestrel
