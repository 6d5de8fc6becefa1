// Fuzz target: the MAC Science ASCII reader over arbitrary bytes.
#include "reader_fuzz.h"
#include "readers/mac_asc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return kestrel::fuzz::FuzzReader(kestrel::readers::ParseMacAscData, data, size);
}
