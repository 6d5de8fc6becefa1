// Shared body of the instrument-reader fuzz targets: parse the bytes into a scratch pattern and
// stop on any result that breaks the reader contract.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "readers/reader_common.h"

namespace kestrel::fuzz {

template <typename Parser>
int FuzzReader(Parser parse, const uint8_t* data, std::size_t size) {
  static readers::ReadPattern* pattern = new readers::ReadPattern();
  readers::PrimeFromState(*pattern);
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const readers::ReadOutcome outcome = parse(bytes, *pattern);
  if (outcome.read()) {
    // A good read never holds more points than the store, nor none.
    if (pattern->Npts < 1 || pattern->Npts > kMaxPoints) std::abort();
  } else if (outcome.message.empty()) {
    std::abort();  // a failure always says why
  }
  return 0;
}

}  // namespace kestrel::fuzz
