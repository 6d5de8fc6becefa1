// Fuzz target: the X-Y text reader over arbitrary bytes.
#include "reader_fuzz.h"
#include "readers/xy.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return kestrel::fuzz::FuzzReader(kestrel::readers::ParseXYData, data, size);
}
