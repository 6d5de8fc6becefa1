// Start-up of the program: installs the desktop seams, opens the main window, runs the loop.
#pragma once

class QApplication;

namespace kestrel {
int RunKorvex(QApplication& app);
}
