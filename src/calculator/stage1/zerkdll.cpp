// Exported entry of the stage-1 library: runs the card deck, its listing kept beside "ZERK.OUT".
#include "calculator/seqfile.h"
#include "calculator/stage1/zerk.h"

extern "C" __attribute__((visibility("default"))) void ZERKDLL() {
  // No status reaches the caller and nothing may end the host process: every problem is a
  // line of the listing. A graphical host has no console, so the listing goes to its own file
  // (replaced safely, like the stage-2 listing); only when that cannot be made does it go to
  // standard output.
  try {
    kestrel::calc::FormattedOutput listing;
    if (!listing.Open(kestrel::calc::kUnitListing, kestrel::calc::kStage1ListingFile)) {
      listing.OpenStandardOutput(kestrel::calc::kUnitListing);
    }
    kestrel::calc::zerk::RunZerk(listing);
    listing.Close();
  } catch (...) {
  }
}
