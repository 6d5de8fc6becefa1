// Fuzz target: the Rigaku .dat text reader over arbitrary bytes.
#include "reader_fuzz.h"
#include "readers/rigaku.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return kestrel::fuzz::FuzzReader(kestrel::readers::ParseRigakuData, data, size);
}
