// The main window's plot area as a drawing target, and its redraw by the plot tag.
#include "plot/mainplot.h"

#include <string>

#include "platform/picturebox.h"
#include "plot/fftplot.h"
#include "plot/xrdplot.h"
#include "workspace/frmchart.h"
#include "workspace/state.h"

namespace kestrel {

platform::Canvas* MainPicture() {
  FrmChart* chart = FrmChart::Instance();
  if (!chart) return nullptr;
  auto* box = qobject_cast<platform::PictureBox*>(chart->Picture1());
  return box ? &box->canvas() : nullptr;
}

bool DrawPlotByTag(platform::Canvas& target, std::string_view tag) {
  State& s = S();
  if (tag.size() == 2) {
    const std::string_view firstLetters = "TSRCKA", secondLetters = "TSRCKAB";
    if (tag[0] == tag[1] || firstLetters.find(tag[0]) == std::string_view::npos ||
        secondLetters.find(tag[1]) == std::string_view::npos) {
      return false;
    }
    Curve* first = CurveByLetter(tag[0]);
    Curve* second = CurveByLetter(tag[1]);
    if (!first || !second) return false;
    ComparePlot(target, *first, *second);
    return true;
  }
  // The Fourier view, once a transform has been made.
  if (tag == "YYF") return s.FFTLength >= 1 && FFTPlot(target, s.FourierRe, s.FourierIm, s.FFTLength);
  Curve* curve = nullptr;
  if (tag == "Yint") curve = &s.Yint;
  else if (tag == "YYS") curve = &s.YYS;
  else if (tag == "YYR") curve = &s.YYR;
  else if (tag == "YYC") curve = &s.YYC;
  else if (tag == "YYK") curve = &s.YYK;
  else if (tag == "YYD") curve = &s.YYD;
  if (!curve) return false;
  XRDPlot(target, *curve);
  return true;
}

void RedrawMainPlot() {
  platform::Canvas* picture = MainPicture();
  if (!picture) return;
  const std::string tag = S().PlotTag;
  DrawPlotByTag(*picture, tag);
  if (FrmChart* chart = FrmChart::Instance()) chart->Picture1()->update();
}

}  // namespace kestrel
