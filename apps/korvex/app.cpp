// Start-up of the program: installs the desktop seams, opens the main window, runs the loop.
#include "korvex/app.h"

#include <QApplication>

#include "platform/qt_seams.h"
#include "korvex/windows.h"
#include "workspace/frmchart.h"

namespace kestrel {

int RunKorvex(QApplication& app) {
  // Message boxes, file dialogs and the help viewer as Qt windows.
  platform::InstallQtSeams();
  // The program ends when its last visible window closes.
  app.setQuitOnLastWindowClosed(true);
  // The windows the menus open, by name.
  RegisterWindows();
  auto* chart = new FrmChart();
  chart->show();
  return app.exec();
}

}  // namespace kestrel
