// Exported entry of the stage-1 library: runs the card deck with the listing on standard output.
#include "calculator/seqfile.h"
#include "calculator/stage1/zerk.h"

extern "C" __attribute__((visibility("default"))) void ZERKDLL() {
  // No status reaches the caller and nothing may end the host process: every problem is a
  // line of the listing.
  try {
    kestrel::calc::FormattedOutput listing;
    listing.OpenStandardOutput(kestrel::calc::kUnitListing);
    kestrel::calc::zerk::RunZerk(listing);
    listing.Close();
  } catch (...) {
  }
}
