// Builders for card decks and a reader of intermediate files, for the calculator tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "calc_test_support.h"
#include "calculator/records.h"

namespace kestrel::calc::testing {

// One card: texts placed at given columns (1-based), blanks in between.
class CardText {
 public:
  explicit CardText(const std::string& keyword) : text_(keyword) {}
  CardText& At(int column, const std::string& text) {
    const std::size_t start = static_cast<std::size_t>(column - 1);
    if (text_.size() < start + text.size()) text_.resize(start + text.size(), ' ');
    text_.replace(start, text.size(), text);
    return *this;
  }
  // Right-aligns a field text in columns first .. first + width - 1.
  CardText& Field(int first, int width, const std::string& text) {
    const std::string padded = text.size() >= static_cast<std::size_t>(width)
                                   ? text
                                   : std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
    return At(first, padded);
  }
  operator std::string() const { return text_; }  // NOLINT
  const std::string& str() const { return text_; }

 private:
  std::string text_;
};

inline std::string TitleCard(const std::string& title) { return CardText("TI").At(7, title); }

// AT card: symbol, label, three coordinate texts, B and occupancy fields as written.
inline std::string AtomCard(const std::string& symbol, const std::string& label, const std::string& x,
                            const std::string& y, const std::string& z, const std::string& b = "",
                            const std::string& occupancy = "") {
  return CardText("AT").At(8, symbol).At(12, label).Field(14, 8, x).Field(22, 8, y).Field(30, 8, z)
      .Field(38, 6, b).Field(44, 5, occupancy);
}

// CE card with field texts as written (lengths F8.4, angles F9.3).
inline std::string CellCard(const std::string& a, const std::string& b = "", const std::string& c = "",
                            const std::string& alpha = "", const std::string& beta = "",
                            const std::string& gamma = "") {
  return CardText("CE").Field(14, 8, a).Field(22, 8, b).Field(30, 8, c).Field(38, 9, alpha)
      .Field(47, 9, beta).Field(56, 9, gamma);
}

// CO card: anode, wavelength, theta limits, mode letter, plot steps, geometry, dispersion switch.
inline std::string ConditionsCard(const std::string& anode, const std::string& wave = "",
                                  const std::string& thmin = "", const std::string& thmax = "",
                                  const std::string& mode = " ", const std::string& nplot = "",
                                  const std::string& geometry = "  ", const std::string& dispersion = " ") {
  return CardText("CO").At(11, anode).Field(15, 7, wave).Field(22, 5, thmin).Field(27, 5, thmax)
      .At(33, mode).Field(34, 2, nplot).At(36, geometry).At(39, dispersion);
}

inline std::string SymmetryCard(const std::string& text) { return CardText("SY").At(7, text); }
inline std::string SpaceGroupCard(const std::string& text) { return CardText("SP").At(7, text); }

// Joins cards into a deck text with the given line end.
inline std::string Deck(const std::vector<std::string>& cards, const std::string& lineEnd = "\r\n") {
  std::string text;
  for (const std::string& card : cards) text += card + lineEnd;
  return text;
}

// The records of an intermediate file, read back.
struct IntermediateFile {
  bool ok = false;
  std::string problem;
  std::vector<std::vector<std::uint8_t>> records;
};

inline IntermediateFile ReadIntermediate(const std::filesystem::path& path) {
  IntermediateFile file;
  UnformattedInput in;
  in.OpenBytes(kUnitDeck, ReadBytes(path));
  for (;;) {
    std::vector<std::uint8_t> record;
    const auto status = in.ReadRecord(record);
    if (status == UnformattedInput::Status::EndOfFile) break;
    if (status == UnformattedInput::Status::Damaged) {
      file.problem = in.message();
      return file;
    }
    file.records.push_back(record);
  }
  file.ok = in.sawEndByte();
  if (!file.ok) file.problem = "no end byte";
  return file;
}

}  // namespace kestrel::calc::testing
