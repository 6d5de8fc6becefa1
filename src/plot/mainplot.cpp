// Drawing the curve or pair named by a plot tag on a target.
#include "plot/mainplot.h"

#include "plot/fftplot.h"
#include "plot/xrdplot.h"
#include "store/plottags.h"
#include "store/state.h"

namespace kestrel {

bool DrawPlotByTag(platform::Canvas& target, std::string_view tag) {
  State& s = S();
  if (tag.size() == 2) {
    if (!IsOverlayTag(tag)) return false;
    ComparePlot(target, *CurveByLetter(tag[0]), *CurveByLetter(tag[1]));
    return true;
  }
  // The Fourier view, once a transform has been made.
  if (tag == "YYF") return s.FFTLength >= 1 && FFTPlot(target, s.FourierRe, s.FourierIm, s.FFTLength);
  Curve* curve = SingleCurve(tag);
  if (!curve) return false;
  XRDPlot(target, *curve);
  return true;
}

}  // namespace kestrel
