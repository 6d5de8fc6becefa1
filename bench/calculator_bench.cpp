// Timing of the structure calculator in-process: a card deck through both stages to the listing.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "calculator/seqfile.h"
#include "calculator/stage1/zerk.h"
#include "calculator/stage2/terramix.h"

namespace {

using namespace kestrel::calc;

// One card: texts placed at given columns (1-based), fields right-aligned.
class Card {
 public:
  // The card text starts as the keyword, so a two-letter keyword fills columns 1 and 2 and every
  // placed text lands after it or overwrites it.
  explicit Card(const std::string& keyword) : text_(keyword) {}
  // Pads the card with spaces only when it is too short, then overwrites in place, so a later text
  // placed over an earlier one replaces it; for example Card("TI").At(7, "X") gives "TI", four
  // spaces, then "X" in column 7.
  Card& At(int column, const std::string& text) {
    const auto start = static_cast<std::size_t>(column - 1);
    if (text_.size() < start + text.size()) text_.resize(start + text.size(), ' ');
    text_.replace(start, text.size(), text);
    return *this;
  }
  // Right-aligns by padding on the left to the width; a text as long as the width or longer is
  // placed unpadded from the first column. Example: Field(22, 5, "5") writes four spaces and puts
  // "5" in column 26.
  Card& Field(int first, int width, const std::string& text) {
    const auto w = static_cast<std::size_t>(width);
    return At(first, text.size() >= w ? text : std::string(w - text.size(), ' ') + text);
  }
  std::string str() const { return text_; }

 private:
  std::string text_;
};

std::string Title(const std::string& t) { return Card("TI").At(7, t).str(); }
// An empty field still writes its eight spaces, so a cubic cell with one edge leaves columns 22 to
// 37 blank.
std::string Cell(const std::string& a, const std::string& b = "", const std::string& c = "") {
  return Card("CE").Field(14, 8, a).Field(22, 8, b).Field(30, 8, c).str();
}
std::string Group(const std::string& symbol) { return Card("SP").At(7, symbol).str(); }
// Cu radiation, theta from 5 to 60 degrees (2theta 10 to 120), plot in steps of 1/4 degree.
std::string Conditions() {
  // "CU" goes in columns 11 and 12, the two theta limits are right-aligned in columns 22–26 and
  // 27–31, column 33 is a blank, and "2" sits in column 35 of the two-column field at 34.
  return Card("CO").At(11, "CU").Field(22, 5, "5").Field(27, 5, "60").At(33, " ").Field(34, 2, "2").str();
}
std::string Atom(const std::string& symbol, const std::string& label, const std::string& x,
                 const std::string& y, const std::string& z, const std::string& b) {
  // Element in column 8, label from column 12, the three coordinates in eight-column fields from
  // column 14, the last value in columns 38 to 43; fractions such as "1/2" stay as text.
  return Card("AT").At(8, symbol).At(12, label).Field(14, 8, x).Field(22, 8, y).Field(30, 8, z)
      .Field(38, 6, b).str();
}

// Rock salt (F m -3 m), alpha-quartz (P 32 2 1) and forsterite (P n m a setting).
std::vector<std::string> Deck(int which) {
  // Any value other than 0 and 1 gives forsterite.
  switch (which) {
    case 0:
      return {Title("SODIUM CHLORIDE"), Cell("5.6402"), Group("F M 3 M"), Conditions(),
              Atom("NA", "N1", "0", "0", "0", "100"), Atom("CL", "C1", "1/2", "1/2", "1/2", "80"),
              "EN", "FI"};
    case 1:
      return {Title("ALPHA QUARTZ"), Cell("4.9134", "4.9134", "5.4052"), Group("P 32 2 1"),
              Conditions(), Atom("SI", "S1", "0.4697", "0", "2/3", "60"),
              Atom("O", "O1", "0.4135", "0.2669", "0.7858", "120"), "EN", "FI"};
    default:
      return {Title("FORSTERITE"), Cell("10.207", "5.980", "4.756"), Group("P N M A"),
              Conditions(), Atom("MG", "M1", "0", "0", "0", "50"),
              Atom("MG", "M2", "0.2774", "0.25", "0.9915", "50"),
              Atom("SI", "S1", "0.0940", "0.25", "0.4262", "40"),
              Atom("O", "O1", "0.0913", "0.25", "0.7657", "60"),
              Atom("O", "O2", "0.4474", "0.25", "0.2215", "60"),
              Atom("O", "O3", "0.1628", "0.0331", "0.2777", "60"), "EN", "FI"};
  }
}

// Deck (range 0: 0 rock salt, 1 quartz, 2 forsterite) in a folder on tmpfs (range 1 = 0) or on
// the disk (range 1 = 1); each iteration runs stage 1 and stage 2 to ZERK.OUT and FIN.
void BM_Calculator(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  const bool disk = state.range(1) != 0;
  namespace fs = std::filesystem;
  // Falls back to the temporary directory when the disk run is asked for or the machine has no
  // /dev/shm, so a tmpfs case may in fact run on disk.
  const fs::path base = disk || !fs::is_directory("/dev/shm") ? fs::temp_directory_path()
                                                              : fs::path("/dev/shm");
  // The process id keeps two benchmark processes from sharing one folder.
  const fs::path dir = base / ("kestrel-calc-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path previous = fs::current_path();
  // The deck is written and the listing is measured under plain relative names, so the folder must
  // be current before either happens.
  fs::current_path(dir);
  {
    // Binary mode keeps each card's "\r\n" exactly as written; the enclosing block closes the
    // stream, so the file is complete before the first timed run.
    std::ofstream deck("ZERK.DAT", std::ios::binary);
    for (const std::string& card : Deck(which)) deck << card << "\r\n";
  }
  std::size_t listingBytes = 0;
  for (auto _ : state) {
    // A fresh collector each iteration keeps records from piling up across runs.
    RecordCollector stage1;
    zerk::RunZerk(stage1);
    trmx::RunTerramix();
    benchmark::DoNotOptimize(stage1.records.data());
  }
  // Measured once after the loop, so the label shows the listing size of the last run.
  listingBytes = static_cast<std::size_t>(fs::file_size("ZERK.OUT"));
  // The old folder is restored before the scratch folder is removed, so the process never sits in
  // a deleted folder.
  fs::current_path(previous);
  fs::remove_all(dir);
  // Indexed by the deck number, so only 0 to 2 have names; every registered case stays in that
  // range.
  const char* names[] = {"rock salt", "quartz", "forsterite"};
  state.SetLabel(std::string(names[which]) + (disk ? ", disk" : ", tmpfs") + ", listing " +
                 std::to_string(listingBytes) + " bytes");
}
// All three decks run on tmpfs, and quartz runs on disk as well, so one deck shows the cost of the
// disk.
BENCHMARK(BM_Calculator)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
