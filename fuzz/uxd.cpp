// Fuzz target: the Siemens UXD text reader over arbitrary bytes.
#include "reader_fuzz.h"
#include "readers/uxd.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return kestrel::fuzz::FuzzReader(kestrel::readers::ParseUxdData, data, size);
}
