// File > Import Data: reads the chosen instrument file into the pattern and resets the workspace.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "readers/reader_common.h"

namespace kestrel {

// The command's own message, for a fault of its own steps (dialog, menus, caption).
inline constexpr const char* kImportFailed = "bad file format or file name!";

// One row of the Import Data menu: caption, file-dialog filter, preselected filter (from 1),
// the reader's name and the reader.
struct ImportFormat {
  const char* caption;
  const char* filter;
  int filterIndex;
  const char* readerName;
  readers::ReadOutcome (*reader)(const std::string& FileName, readers::ReadPattern& pattern);
};

inline constexpr int kImportFormats = 13;

// The thirteen rows, by menu index 0..12; the Import menu and the toolbar's Import pop-up
// both use this table.
const std::array<ImportFormat, kImportFormats>& ImportFormats();

// Menu index of the format read by the named reader ("ReadXYData"), or -1.
int ImportIndexOfReader(std::string_view readerName);

// mnuData_Click: asks for a file of the format with the given menu index (0..12) through
// the main window's file dialog, reads it, and on a complete read makes it the pattern and
// resets the workspace (flags, wavelength, menus, caption, tag "Yint", plot). A cancelled
// dialog changes nothing; a failed read shows the reader's message and changes nothing.
// Returns true when a new pattern was taken.
bool ImportData(int index);

// The same without the file dialog, for a file name already chosen.
bool ImportFile(int index, const std::string& fileName);

// Makes a complete read the program's pattern: the store (points 1..Npts; entries above keep
// what they held), Npts, StepSize, YMax, title, anode, detector angle, energy flag and the
// current file name.
void CommitPattern(const readers::ReadPattern& pattern, const std::string& fileName);

}  // namespace kestrel
