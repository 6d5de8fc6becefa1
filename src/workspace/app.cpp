// Start-up of the program.
#include "workspace/app.h"

#include <QApplication>
#include <QMainWindow>

namespace kestrel {

int RunKorvex(QApplication& app) {
  QMainWindow window;
  window.setWindowTitle("Kestrel");
  window.show();
  return app.exec();
}

}  // namespace kestrel
