// Fuzz target: the Philips RD binary reader over arbitrary bytes.
#include "reader_fuzz.h"
#include "readers/rd.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return kestrel::fuzz::FuzzReader(kestrel::readers::ParseRdData, data, size);
}
