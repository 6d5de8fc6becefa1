// Proposed file names for the export and peak-listing save dialogs.
#include <gtest/gtest.h>

#include "workspace/filenames.h"

namespace kestrel {
namespace {

// One table row: a label printed on failure, the name handed to ProposedName, the extension
// without its dot, and the name expected back.
struct NameCase {
  const char* what;
  const char* current;
  const char* extension;
  const char* proposed;
};

// Expected values worked by hand: keep the folder, cut the file name after its first dot.
const NameCase kNameCases[] = {
    {"windows path, plain name", "C:\\scan\\quartz.raw", "pow", "C:\\scan\\quartz.pow"},
    {"dot in a windows folder is not cut", "C:\\my.data\\quartz.raw", "pow",
     "C:\\my.data\\quartz.pow"},
    {"dot in a posix folder is not cut", "/home/u/my.data/quartz.raw", "txt",
     "/home/u/my.data/quartz.txt"},
    {"first dot of the file name counts", "q.v2.raw", "pow", "q.pow"},
    {"first dot of the file name counts below a folder", "/d/q.v2.raw", "dat", "/d/q.dat"},
    {"name without a dot gives the bare extension", "quartz", "pow", "pow"},
    {"Untitled gives the bare extension", "Untitled", "xrd", "xrd"},
    {"empty name gives the bare extension", "", "cpi", "cpi"},
    {"dotless file name in a dotted folder keeps the folder", "C:\\my.data\\quartz", "pow",
     "C:\\my.data\\pow"},
    {"trailing dot keeps the dot", "quartz.", "int", "quartz.int"},
    {"mixed separators: the last one counts", "C:\\a.b/c.d\\e.raw", "duo", "C:\\a.b/c.d\\e.duo"},
    {"hidden file name cuts at its leading dot", "/scan/.raw", "xdd", "/scan/.xdd"},
    {"name ending in a separator gives folder and extension", "/scan.d/", "pow", "/scan.d/pow"},
};

// An empty fixture: TestWithParam supplies only GetParam, so each row of kNameCases runs and
// reports as its own test.
class ProposedNameTable : public ::testing::TestWithParam<NameCase> {};

TEST_P(ProposedNameTable, KeepsFolderAndCutsFileNameAtFirstDot) {
  const NameCase& c = GetParam();
  // The label is streamed after the comparison so a failing row names itself. For example, "first
  // dot of the file name counts" fails here if "q.v2.raw" with "pow" gives anything other than
  // "q.pow".
  EXPECT_EQ(ProposedName(c.current, c.extension), c.proposed) << c.what;
}

// ValuesIn walks the whole array, so a row added to kNameCases is tested with no other change.
INSTANTIATE_TEST_SUITE_P(Names, ProposedNameTable, ::testing::ValuesIn(kNameCases));

}  // namespace
}  // namespace kestrel
