// Stage 1 of the structure calculator (ZERK): card deck in, intermediate file out.
#pragma once

#include <string>

#include "calculator/seqfile.h"

namespace kestrel::calc::zerk {

// What a call did. A deck that cannot be run (missing or unreadable, ending before its FI
// card, a numeric field that cannot be read) or an intermediate file that cannot be written
// ends the call early with completed false; no "TRMX.DAT" is then left behind.
struct ZerkStatus {
  bool completed = false;
  int jobs = 0;          // jobs of the deck (NJOBS)
  int jobsWritten = 0;   // jobs that passed their checks
  std::string problem;   // why the call ended early
};

// Runs the card deck "ZERK.DAT" of the current directory into "TRMX.DAT", writing the stage-1
// listing to `listing`. Every call starts from a clean state.
ZerkStatus RunZerk(ListingSink& listing);

}  // namespace kestrel::calc::zerk
