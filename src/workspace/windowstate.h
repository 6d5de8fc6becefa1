// What belongs to the main window rather than to the pattern: its open/save dialog and the
// processing dialog recorded last by a menu. Lives as long as the program, like the store.
#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/seams.h"

namespace kestrel {

struct WindowState {
  // The main window's open/save dialog: import, Save Data and the peak listing share its name.
  platform::CommonDialog CDialog1;
  // The processing dialog recorded last by a menu; reads as null once that window is gone.
  QPointer<QWidget> ActiveDialog;
  bool DialogActive = false;
};

// The one window state of the program.
WindowState& W();
// Replaces it by a fresh one (tests; never while windows hold references).
void ResetWindowState();

}  // namespace kestrel
