// korvex: the Kestrel workbench program.
#include <QApplication>
#include <csignal>

#include "korvex/app.h"

int main(int argc, char** argv) {
  // A write past the file-size limit (ulimit -f, a quota) then fails with EFBIG like a full
  // disk, so the writer keeps the target whole and reports it, instead of the signal's default
  // ending the program and the session with it.
  std::signal(SIGXFSZ, SIG_IGN);
  QApplication app(argc, argv);
  return kestrel::RunKorvex(app);
}
