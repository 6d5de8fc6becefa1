// Fuzz target: the BD90 raw binary reader over arbitrary bytes.
#include "reader_fuzz.h"
#include "readers/bd90.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return kestrel::fuzz::FuzzReader(kestrel::readers::ParseBD90Data, data, size);
}
