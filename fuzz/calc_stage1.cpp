// Fuzz target: a card deck as bytes through stage 1 of the calculator in a scratch folder; an
// intermediate file it writes must then run through stage 2 without being called damaged.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "calc_fuzz.h"
#include "calculator/stage1/zerk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kestrel;
  const fuzz::InScratchFolder scratch;
  {
    std::ofstream deck(calc::kDeckFile, std::ios::binary | std::ios::trunc);
    deck.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  calc::RecordCollector listing;
  const calc::zerk::ZerkStatus status = calc::zerk::RunZerk(listing);
  if (listing.records.empty() || listing.records.back() != " END OF  Z E R K") std::abort();
  std::error_code ec;
  const bool written = std::filesystem::exists(calc::kIntermediateFile, ec);
  if (written != status.completed) std::abort();  // a stopped call leaves no intermediate file
  if (!written) return 0;
  std::ifstream in(calc::kIntermediateFile, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!fuzz::RunStage2Checked(std::move(bytes)).completed) std::abort();
  return 0;
}
