// Built-in indexing of the listed input files: the cell handed on for the lattice window must
// describe the lattice of the expected cell (same reduced cell).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "indexing/reduced_cell.h"
#include "indexing/treor.h"
#include "support/scripted_seams.h"  // TempDir

namespace kestrel::indexing {
namespace {

namespace fs = std::filesystem;
using testing::LatticeCell;

// Crystal systems whose trial tests are built; rows of other systems are skipped with a note.
const std::set<std::string> kCoveredSystems = {"cubic", "tetragonal", "hexagonal", "orthorhombic",
                                                 "monoclinic", "triclinic"};

double CellVolume(const LatticeCell& x) {
  const auto g = testing::Metric(x);
  return std::sqrt(g[0] * g[1] * g[2] + 2 * g[3] * g[4] * g[5] - g[0] * g[3] * g[3] -
                   g[1] * g[4] * g[4] - g[2] * g[5] * g[5]);
}

// The figure of merit the verdict advises to exceed ("... INCREASE THE PARAMETER MERIT ABOVE
// n"), 0 when the report gives none.
int AdvisedMerit(const fs::path& report) {
  std::ifstream in(report);
  std::string line;
  const std::string key = "INCREASE THE PARAMETER MERIT ABOVE";
  int merit = 0;
  while (std::getline(in, line))
    if (const auto at = line.find(key); at != std::string::npos)
      merit = std::atoi(line.c_str() + at + key.size());
  return merit;
}

// The input file with its card's MERIT replaced.
std::string WithMerit(const std::string& input, int merit) {
  std::ifstream in(input, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto at = text.find("MERIT=");
  const auto end = at == std::string::npos ? at : text.find(',', at);
  if (end == std::string::npos) return text;
  return text.substr(0, at) + "MERIT=" + std::to_string(merit) + text.substr(end);
}

// Folders with an indexing.tsv, looked up when the tests run: our own cases, the shared cases
// beside the checkout, and $KESTREL_SAMPLES (the folder itself or its "indexing" folder).
std::vector<fs::path> ManifestFolders() {
  std::vector<fs::path> out;
  auto add = [&](const fs::path& p) {
    if (fs::exists(p / "indexing.tsv")) out.push_back(p);
  };
  const fs::path src(KESTREL_SOURCE_DIR);
  add(src / "tests/data/indexing");
  add(src.parent_path() / "shared/indexing");
  if (const char* env = std::getenv("KESTREL_SAMPLES"); env && *env) {
    add(fs::path(env));
    add(fs::path(env) / "indexing");
  }
  return out;
}

struct ManifestRow {
  std::string file, system;
  LatticeCell cell{};
};

std::vector<ManifestRow> ReadManifest(const fs::path& tsv) {
  std::vector<ManifestRow> rows;
  std::ifstream in(tsv);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    ManifestRow r;
    double volume = 0;
    std::getline(fields, r.file, '\t');
    std::getline(fields, r.system, '\t');
    fields >> r.cell.a >> r.cell.b >> r.cell.c >> r.cell.alpha >> r.cell.beta >> r.cell.gamma >> volume;
    rows.push_back(r);
  }
  return rows;
}

// Runs every covered row of the folder's manifest; returns one message per failed row.
std::vector<std::string> CheckManifest(const fs::path& folder, std::vector<std::string>* notes = nullptr) {
  std::vector<std::string> failures;
  const auto rows = ReadManifest(folder / "indexing.tsv");
  if (rows.empty()) failures.push_back(folder.string() + ": indexing.tsv has no rows");
  kestrel::testing::TempDir tmp;
  for (const auto& row : rows) {
    const std::string where = (folder / row.file).string();
    if (!kCoveredSystems.count(row.system)) {
      if (notes) notes->push_back(where + ": " + row.system + " not covered yet, skipped");
      continue;
    }
    if (!fs::exists(folder / row.file)) {
      failures.push_back(where + ": file missing");
      continue;
    }
    const auto run = [&](const std::string& input, LatticeCell& found) {
      std::vector<IndexedCell> cells;
      const bool written = RunIndexing(input, tmp.file(row.file + ".OUT"), tmp.file(row.file + ".CDS"),
                                       {}, kDefaultTrialBudget, nullptr,
                                       [&](const IndexedCell& c) { cells.push_back(c); });
      if (!written || cells.empty()) return false;
      const auto& c = cells.back().cell;
      found = {c[0], c[1], c[2], c[3], c[4], c[5]};
      return true;
    };
    LatticeCell found{};
    if (!run(where, found)) {
      failures.push_back(where + ": no cell handed on");
      continue;
    }
    const LatticeCell want = testing::NiggliCell(row.cell);
    LatticeCell got = testing::NiggliCell(found);
    // The triclinic zone test builds its cells on nets through lines 1 to 3; when those lines lie
    // in no common zone of the lattice it can store only supercells, and one indexing every line
    // is accepted (its verdict asks for a common factor). The user then raises MERIT above the
    // figure the verdict names, which rejects that supercell, and again while another follows,
    // until the general test runs: the lattice must be found that way.
    std::string input = where;
    for (int again = 1; again <= 4 && row.system == "triclinic" && !testing::SameReducedCell(want, got);
         ++again) {
      const double ratio = CellVolume(found) / CellVolume(row.cell);
      if (ratio < 1.5 || std::fabs(ratio - std::round(ratio)) > 0.01) break;
      const int merit = AdvisedMerit(tmp.file(row.file + ".OUT"));
      if (merit <= 0) break;
      const std::string next = tmp.file("merit" + std::to_string(again) + "-" + row.file);
      std::ofstream(next, std::ios::binary) << WithMerit(input, merit + 1);
      input = next;
      if (!run(input, found)) break;
      got = testing::NiggliCell(found);
      if (notes)
        notes->push_back(where + ": a " + std::to_string(std::lround(ratio)) +
                         "-fold supercell; run again with MERIT=" + std::to_string(merit + 1) +
                         " as the verdict advises");
    }
    if (!testing::SameReducedCell(want, got)) {
      std::ostringstream m;
      m << where << ": found " << found.a << " " << found.b << " " << found.c << " " << found.alpha
        << " " << found.beta << " " << found.gamma << ", reduced " << got.a << " " << got.b << " "
        << got.c << " " << got.alpha << " " << got.beta << " " << got.gamma << "; expected reduced "
        << want.a << " " << want.b << " " << want.c << " " << want.alpha << " " << want.beta << " "
        << want.gamma;
      failures.push_back(m.str());
    }
  }
  return failures;
}

TEST(IndexingManifest, EveryListedCellIsFound) {
  const auto folders = ManifestFolders();
  ASSERT_FALSE(folders.empty());
  for (const auto& folder : folders) {
    std::vector<std::string> notes;
    for (const auto& f : CheckManifest(folder, &notes)) ADD_FAILURE() << f;
    for (const auto& n : notes) std::cout << "[ NOTE     ] " << n << "\n";
  }
}

// A copy of one of our cases under a cell that is not its own, in a folder named by
// $KESTREL_SAMPLES only now.
TEST(IndexingManifest, FolderNamedAtTestTimeIsUsedAndAWrongCellFails) {
  kestrel::testing::TempDir dir;
  const fs::path own = fs::path(KESTREL_SOURCE_DIR) / "tests/data/indexing/rutile.ndx";
  fs::copy_file(own, dir.file("rutile.ndx"));
  std::ofstream(dir.file("indexing.tsv"))
      << "# file\tsystem\ta\tb\tc\talpha\tbeta\tgamma\tvolume\n"
      << "rutile.ndx\ttetragonal\t4.5937\t4.5937\t2.9700\t90\t90\t90\t62.7\n"
      << "other.ndx\tmonoclinic\t5\t6\t7\t90\t100\t90\t206.8\n";
  const char* old = std::getenv("KESTREL_SAMPLES");
  const std::string saved = old ? old : "";
  ::setenv("KESTREL_SAMPLES", dir.path().c_str(), 1);
  const auto folders = ManifestFolders();
  if (old) ::setenv("KESTREL_SAMPLES", saved.c_str(), 1);
  else ::unsetenv("KESTREL_SAMPLES");
  ASSERT_FALSE(folders.empty());
  EXPECT_EQ(folders.back(), fs::path(dir.path()));
  std::vector<std::string> notes;
  const auto failures = CheckManifest(dir.path(), &notes);
  ASSERT_EQ(failures.size(), 2u);
  EXPECT_NE(failures[0].find("rutile.ndx: found"), std::string::npos) << failures[0];
  EXPECT_NE(failures[1].find("other.ndx: file missing"), std::string::npos) << failures[1];
  EXPECT_TRUE(notes.empty());
}

// The comparison itself: the same lattice in another setting agrees, a strained one does not.
TEST(IndexingManifest, ReducedCellsCompareLatticesNotSettings) {
  struct Case {
    const char* name;
    LatticeCell x, y;
    bool same;
  };
  const Case cases[] = {
      {"axes permuted", {4, 5, 6, 90, 90, 90}, {6, 4, 5, 90, 90, 90}, true},
      // a' = a + b spans the same lattice as a, b (cctbx: niggli_cell gives 3.0 4.0 5.0 90 90 90)
      {"sheared setting", {3, 4, 5, 90, 90, 90}, {3, 5, 5, 90, 90, 126.8698976}, true},
      {"hexagonal 120 or 60", {3, 3, 5, 90, 90, 120}, {3, 3, 5, 90, 90, 60}, true},
      {"edge 0.3% off", {4, 5, 6, 90, 90, 90}, {4, 5, 6.018, 90, 90, 90}, false},
      {"angle 0.3 deg off", {4, 5, 6, 90, 90, 90}, {4, 5, 6, 90, 90.3, 90}, false},
      {"edge within 0.1%", {4, 5, 6, 90, 90, 90}, {4, 5, 6.006, 90, 90, 90}, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(testing::SameReducedCell(testing::NiggliCell(c.x), testing::NiggliCell(c.y)), c.same) << c.name;
}

}  // namespace
}  // namespace kestrel::indexing
