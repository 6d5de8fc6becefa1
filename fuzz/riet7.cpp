// Fuzz target: the RIET7 text reader over arbitrary bytes.
#include "reader_fuzz.h"
#include "readers/riet7.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return kestrel::fuzz::FuzzReader(kestrel::readers::ParseRiet7Data, data, size);
}
