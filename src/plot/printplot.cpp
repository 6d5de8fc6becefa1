// Printing a plot picture on the page and the main window's fine plot.
#include "plot/printplot.h"

#include <string>

#include "platform/seams.h"
#include "plot/fftplot.h"
#include "plot/frmh.h"
#include "plot/mainplot.h"
#include "store/plottags.h"
#include "store/state.h"

namespace kestrel {

void PaintPlotOnPage(const QImage& picture, platform::Canvas& page, bool landscape) {
  page.SetScaleMode(platform::ScaleUnit::Millimetre);
  if (landscape) {
    page.PaintPicture(picture, 30, 18, 220, 160);
  } else {
    page.PaintPicture(picture, 25, 25, 160, 116);
  }
}

bool PrintPlot(const QImage& picture, platform::PageCanvas& page) {
  PaintPlotOnPage(picture, page, page.Landscape());
  return page.EndDoc();
}

FinePlotOutcome FinePlotMain(std::string_view tag, platform::PageCanvas& page) {
  platform::RasterCanvas& hidden = HiddenPic();
  hidden.SetAutoRedraw(false);
  hidden.Cls();
  hidden.SetScaleMode(platform::ScaleUnit::Twip);
  hidden.ResizeTwips(38362, 29950);

  // The curves that are shown alone (the Fourier view aside).
  const bool single = SingleCurve(tag) != nullptr;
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
  page.SetPrintQuality(vbPRPQHigh);
  const bool printed = PrintPlot(picture, page);
  if (pair) hidden.Cls();
  return printed ? FinePlotOutcome::Printed : FinePlotOutcome::PrinterFailed;
}

}  // namespace kestrel
