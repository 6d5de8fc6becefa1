// Proposed file names: the current file name with its extension replaced by a format's own.
#pragma once

#include <string>

namespace kestrel {

// The name offered by a save dialog for a new kind of file made from the current one: the folder
// part of currentName kept as it is, and its file name cut after the file name's first "." with
// the extension appended ("C:\my.data\quartz.raw" + "pow" gives "C:\my.data\quartz.pow",
// "q.v2.raw" gives "q.pow"). A file name without "." is replaced by the bare extension
// ("quartz" gives "pow", "/scan/quartz" gives "/scan/pow"). Both "\" and "/" separate folders.
std::string ProposedName(const std::string& currentName, const std::string& extension);

// True when nothing stands at path, or when the user answers Yes to "Overwrite existing file?"
// (No is the default button).
bool MayReplace(const std::string& path);

}  // namespace kestrel
