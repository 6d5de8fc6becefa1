// Fuzz target: the Sietronics CPI text reader over arbitrary bytes.
#include "reader_fuzz.h"
#include "readers/cpi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return kestrel::fuzz::FuzzReader(kestrel::readers::ParseCPIData, data, size);
}
