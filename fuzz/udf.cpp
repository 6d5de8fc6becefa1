// Fuzz target: the Philips UDF text reader over arbitrary bytes.
#include "reader_fuzz.h"
#include "readers/udf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return kestrel::fuzz::FuzzReader(kestrel::readers::ParseUdfData, data, size);
}
