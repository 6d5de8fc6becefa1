// Fuzz target: arbitrary bytes as the intermediate file "TRMX.DAT" through the stage-2 driver.
#include "calc_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kestrel::fuzz::RunStage2Checked(std::vector<std::uint8_t>(data, data + size));
  return 0;
}
