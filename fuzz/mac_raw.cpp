// Fuzz target: the MAC Science raw binary reader over arbitrary bytes.
#include "reader_fuzz.h"
#include "readers/mac_raw.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return kestrel::fuzz::FuzzReader(kestrel::readers::ParseMacRawData, data, size);
}
