// The main window's toolbar images, drawn in code.
#pragma once

#include <QIcon>

namespace kestrel {

// The image of toolbar button 1..10 (Import, Editor, Zoom, Smooth, Background, Alpha2, Peak,
// Text, Show x,y, Help), 24 x 24 pixels; any other number gives the Help image.
QIcon ToolIcon(int number);

}  // namespace kestrel
