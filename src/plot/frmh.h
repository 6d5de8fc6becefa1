// The hidden window FrmH and its picture area HiddenPic: the off-screen canvas of the fine plots.
#pragma once

#include "platform/canvas_raster.h"

namespace kestrel {

// HiddenPic of the never-shown window FrmH: a raster canvas that is not visible, so the plot
// routines draw into it in print styling. A fine plot sizes it in twips (15 twips a pixel).
platform::RasterCanvas& HiddenPic();

}  // namespace kestrel
