// Exported entry of the stage-2 library: runs "TRMX.DAT" into "ZERK.OUT" and "FIN".
#include "calculator/stage2/terramix.h"

extern "C" __attribute__((visibility("default"))) void TRMX4DLL() {
  // No status reaches the caller and nothing may end the host process: every problem is a
  // line of the listing.
  try {
    kestrel::calc::trmx::RunTerramix();
  } catch (...) {
  }
}
