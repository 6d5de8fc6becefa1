// The main window's plot area as the drawing target of the plot routines, and its redraw by
// the plot tag.
#pragma once

#include "platform/canvas.h"

namespace kestrel {

// Canvas of the main window's plot area Picture1; nullptr while there is no main window.
platform::Canvas* MainPicture();

// Redraws Picture1 by the current plot tag (after an import, on resize).
void RedrawMainPlot();

}  // namespace kestrel
