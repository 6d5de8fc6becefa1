// korvex: the Kestrel workbench program.
#include <QApplication>

#include "korvex/app.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  return kestrel::RunKorvex(app);
}
