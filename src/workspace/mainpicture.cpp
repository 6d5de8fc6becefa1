// The main window's plot area as a drawing target, and its redraw by the plot tag.
#include "workspace/mainpicture.h"

#include <string>

#include "platform/picturebox.h"
#include "plot/mainplot.h"
#include "store/state.h"
#include "workspace/frmchart.h"

namespace kestrel {

platform::Canvas* MainPicture() {
  FrmChart* chart = FrmChart::Instance();
  if (!chart) return nullptr;
  auto* box = qobject_cast<platform::PictureBox*>(chart->Picture1());
  return box ? &box->canvas() : nullptr;
}

void RedrawMainPlot() {
  platform::Canvas* picture = MainPicture();
  if (!picture) return;
  const std::string tag = S().PlotTag;
  DrawPlotByTag(*picture, tag);
  if (FrmChart* chart = FrmChart::Instance()) chart->Picture1()->update();
}

}  // namespace kestrel
